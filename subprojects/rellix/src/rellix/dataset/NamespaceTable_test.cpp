/*
 * Checks a new table's entries and default namespace, how Register and SetDefaultNamespace change
 * them, that copies stay apart, and the static label lookup that ignores the table. Each test
 * builds its own tables, and URIs are rebuilt from SchemaHost rather than spelled out.
 */
#include "rellix/dataset/NamespaceTable.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM;
using S = SchemaNamespace;

namespace {

std::string DefaultUri(const std::string& schemaFile)
{
    return "http://" + std::string{internal::SchemaHost} + "/" + schemaFile;
}

}  // namespace

TEST(NamespaceTableTest, NewTableHoldsTheFifteenDefaultEntries)
{
    struct Case {
        S ns;
        std::string prefix;
        std::string schemaFile;
    };
    // Fourteen rows, half with an empty prefix; NONE is the fifteenth and is checked after the
    // loop because its URI is empty rather than built from a schema file.
    const Case cases[] = {
        {S::AUTOMATION_CONSTRAINTS, "", "NuvoraAutomationConstraints.xsd"},
        {S::BASE_DATA_MODEL, "nvbase", "NuvoraBaseDataModel.xsd"},
        {S::COLLECTION_METADATA, "nvmeta", "NuvoraCollectionMetadata.xsd"},
        {S::COMMON_MESSAGES, "", "NuvoraCommonMessages.xsd"},
        {S::DATA_MODEL, "nvdm", "NuvoraDataModel.xsd"},
        {S::DATA_STORE, "", "NuvoraDataStore.xsd"},
        {S::DATASETS, "nvds", "NuvoraDatasets.xsd"},
        {S::DECL_DATA, "", "NuvoraDeclData.xsd"},
        {S::PART_NUMBERS, "nvpn", "NuvoraPartNumbers.xsd"},
        {S::PRIMARY_METRICS, "", "NuvoraPrimaryMetrics.xsd"},
        {S::REAGENT_KIT, "nvrk", "NuvoraReagentKit.xsd"},
        {S::RIGHTS_AND_ROLES, "", "NuvoraRightsAndRoles.xsd"},
        {S::SAMPLE_INFO, "nvsample", "NuvoraSampleInfo.xsd"},
        {S::SEEDING_DATA, "", "NuvoraSeedingData.xsd"},
    };
    const NamespaceTable table;
    for (const Case& c : cases) {
        EXPECT_EQ(table.Entry(c.ns).Prefix(), c.prefix) << c.schemaFile;
        EXPECT_EQ(table.Entry(c.ns).Uri(), DefaultUri(c.schemaFile));
    }
    EXPECT_EQ(table.Entry(S::NONE).Prefix(), "");
    EXPECT_EQ(table.Entry(S::NONE).Uri(), "");
    EXPECT_TRUE(internal::SchemaHost.ends_with(".example"));

    // Exactly fifteen: 0 to 14 have entries, 15 has none.
    for (int32_t value = 0; value <= 14; ++value) {
        // Relies on the namespaces being the contiguous values 0 to 14, as the header states, so
        // each cast names a default entry.
        EXPECT_NO_THROW(table.Entry(static_cast<S>(value))) << value;
    }
    // Value 15 must throw std::out_of_range with the exact "map::at" text the header documents;
    // reaching FAIL means Entry returned instead of throwing.
    try {
        table.Entry(static_cast<S>(15));
        FAIL() << "no error for namespace 15";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "map::at");
    }
}

TEST(NamespaceTableTest, DefaultNamespaceSelectsTheDefaultEntry)
{
    NamespaceTable table;
    EXPECT_EQ(table.DefaultNamespace(), S::DATASETS);
    EXPECT_EQ(table.DefaultEntry().Prefix(), "nvds");

    table.SetDefaultNamespace(S::BASE_DATA_MODEL);
    EXPECT_EQ(table.DefaultEntry().Prefix(), "nvbase");
    // Moving the default only changes which entry DefaultEntry reads; the DATASETS entry itself is
    // untouched.
    EXPECT_EQ(table.Entry(S::DATASETS).Prefix(), "nvds");

    // SetDefaultNamespace accepts a value with no entry; the failure shows only when DefaultEntry
    // looks it up.
    table.SetDefaultNamespace(static_cast<S>(15));
    EXPECT_THROW(table.DefaultEntry(), std::out_of_range);
}

TEST(NamespaceTableTest, NamespaceOfUriMatchesExactly)
{
    const NamespaceTable table;
    const std::string uri = DefaultUri("NuvoraSampleInfo.xsd");
    EXPECT_EQ(table.NamespaceOfUri(uri), S::SAMPLE_INFO);
    EXPECT_EQ(table.NamespaceOfUri(DefaultUri("NuvoraDatasets.xsd")), S::DATASETS);
    // Near misses that must all give NONE: a trailing slash, a lower-cased file name, another host
    // and the empty text, so no normalisation is applied to URIs.
    for (const std::string& other :
         {uri + "/", DefaultUri("nuvorasampleinfo.xsd"),
          std::string{"http://elsewhere.example/x.xsd"}, std::string{}}) {
        EXPECT_EQ(table.NamespaceOfUri(other), S::NONE) << other;
    }
}

TEST(NamespaceTableTest, RegisterReplacesOrAddsAnEntry)
{
    NamespaceTable table;
    const std::string oldUri = table.Entry(S::SAMPLE_INFO).Uri();
    table.Register(S::SAMPLE_INFO, NamespaceEntry{"smp", "http://other.example/samples"});
    EXPECT_EQ(table.Entry(S::SAMPLE_INFO).Prefix(), "smp");
    EXPECT_EQ(table.Entry(S::SAMPLE_INFO).Uri(), "http://other.example/samples");
    // Replacing the entry drops its old URI from lookups rather than keeping both.
    EXPECT_EQ(table.NamespaceOfUri(oldUri), S::NONE);
    EXPECT_EQ(table.NamespaceOfUri("http://other.example/samples"), S::SAMPLE_INFO);
    EXPECT_EQ(table.DefaultNamespace(), S::DATASETS);

    // An unknown prefix lands on NONE, whose lookup by URI still says NONE.
    table.Register(S::NONE, NamespaceEntry{"foo", "http://foo.example/ns"});
    EXPECT_EQ(table.Entry(S::NONE).Prefix(), "foo");
    // The entry holds this URI, yet lookup still gives NONE, so for it a match and a miss give the
    // same answer.
    EXPECT_EQ(table.NamespaceOfUri("http://foo.example/ns"), S::NONE);

    // Two entries with one URI: the lower value wins.
    table.Register(S::SEEDING_DATA, NamespaceEntry{"", table.Entry(S::BASE_DATA_MODEL).Uri()});
    // SEEDING_DATA now shares BASE_DATA_MODEL's URI, and BASE_DATA_MODEL, the lower value, is the
    // answer.
    EXPECT_EQ(table.NamespaceOfUri(table.Entry(S::BASE_DATA_MODEL).Uri()), S::BASE_DATA_MODEL);

    // Beyond the fifteen defaults.
    table.Register(static_cast<S>(15), NamespaceEntry{"x", "http://x.example"});
    EXPECT_EQ(table.Entry(static_cast<S>(15)).Prefix(), "x");
}

TEST(NamespaceTableTest, TablesAreValues)
{
    NamespaceTable table;
    const NamespaceTable copy = table;
    table.Register(S::DATASETS, NamespaceEntry{"ds", "http://ds.example"});
    // The copy was taken before Register and still reads "nvds": the entries are held by value,
    // not shared between tables.
    EXPECT_EQ(copy.Entry(S::DATASETS).Prefix(), "nvds");
}

TEST(NamespaceTableTest, ElementSchemaNamespaceFromTheLabelTable)
{
    struct Case {
        std::string label;
        S ns;
    };
    const Case cases[] = {
        {"TotalLength", S::DATASETS},
        {"NumRecords", S::DATASETS},
        {"DataSetMetdata", S::DATASETS},
        {"TranscriptAlignmentSet", S::DATASETS},
        {"Name", S::COLLECTION_METADATA},
        {"WellSample", S::COLLECTION_METADATA},
        {"Property", S::BASE_DATA_MODEL},
        {"SampleStd", S::BASE_DATA_MODEL},
        {"AutomationParameter", S::BASE_DATA_MODEL},
        {"BioSamplePointer", S::SAMPLE_INFO},
        {"BioSamples", S::SAMPLE_INFO},
        // No row: the metadata label as the typed element spells it, and
        // labels of other schemas.
        {"DataSetMetadata", S::NONE},
        {"DNABarcode", S::NONE},
        {"Extensions", S::NONE},
        {"name", S::NONE},
        {"nvmeta:Name", S::NONE},
        {"", S::NONE},
    };
    const NamespaceTable table;
    for (const Case& c : cases) {
        // Labels match as exact bytes, so "name" differs from "Name" and the prefix in
        // "nvmeta:Name" is not stripped.
        EXPECT_EQ(NamespaceTable::ElementSchemaNamespace(c.label), c.ns) << c.label;
    }
    // The answer does not depend on the table asked.
    NamespaceTable changed;
    // Emptying another table's DATASETS entry must not change the label lookup, which is called
    // here through that table.
    changed.Register(S::DATASETS, NamespaceEntry{"", ""});
    EXPECT_EQ(changed.ElementSchemaNamespace("TotalLength"), S::DATASETS);
}
