/*
 * Tests ChemistryLookup against the built-in table, against a bundle named by the environment
 * variable, and through read-group caching. The fixture clears ZEPH_CHEMISTRY_BUNDLE_DIR, so only
 * the built-in table answers unless a test brings a ChemistryBundle. BuiltIn() fixes one known row
 * to probe with.
 */
#include "rellix/header/ChemistryLookup.h"

#include <gtest/gtest.h>

#include <cctype>

#include "rellix/header/ChemistryTable.h"
#include "rellix/header/ReadGroupRecord.h"
#include "rellix/testing/ChemistryBundle.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// A combination of the built-in table and its answer.
const ChemistryTableRow& BuiltIn()
{
    // Index 13 is the NB-0310 / NS-0320 / 3.1 row, which answers V3.
    return BuiltInChemistryTable().at(13);
}

class ChemistryLookupTest : public ::testing::Test {
protected:
    ScopedEnvironmentVariable unset_{"ZEPH_CHEMISTRY_BUNDLE_DIR", std::nullopt};
};

}  // namespace

TEST_F(ChemistryLookupTest, BuiltInTableAnswersOnTheMajorMinorVersion)
{
    const ChemistryTableRow& row = BuiltIn();
    // Each suffix reduces to "3.1" in the lookup: "3.1", "3.1.0" and "3.1.4.123456" all give V3.
    for (const std::string suffix : {"", ".0", ".4.123456"}) {
        EXPECT_EQ(
            ChemistryLookup(row.bindingKit, row.sequencingKit, row.basecallerVersion + suffix),
            row.chemistry)
            << suffix;
    }
    // Every row of the table is found (first match wins, no row is shadowed).
    for (const ChemistryTableRow& r : BuiltInChemistryTable())
        EXPECT_EQ(ChemistryLookup(r.bindingKit, r.sequencingKit, r.basecallerVersion), r.chemistry);

    // An empty variable counts as unset, so the built-in table still answers.
    const ScopedEnvironmentVariable empty{"ZEPH_CHEMISTRY_BUNDLE_DIR", ""};
    EXPECT_EQ(ChemistryLookup(row.bindingKit, row.sequencingKit, row.basecallerVersion),
              row.chemistry);
}

TEST_F(ChemistryLookupTest, UnknownCombinationMessageNamesTheTextsAsPassed)
{
    const std::string expected =
        "[rellix] chemistry compatibility ERROR: unsupported sequencing chemistry combination:\n"
        "    binding kit:        NB-9999\n"
        "    sequencing kit:     NS-0320\n"
        "    basecaller version: 3.1.2.34567\n"
        "See ZEPH Link release documentation for details about consumables compatibility or "
        "contact Nuvora Technical Support.\n";
    try {
        ChemistryLookup("NB-9999", "NS-0320", "3.1.2.34567");
        FAIL() << "no exception";
    } catch (const InvalidSequencingChemistryException& e) {
        // The message keeps the full "3.1.2.34567", not its major.minor cut.
        EXPECT_EQ(std::string{e.what()}, expected);
        EXPECT_EQ(e.BindingKit(), "NB-9999");
        EXPECT_EQ(e.SequencingKit(), "NS-0320");
        EXPECT_EQ(e.BasecallerVersion(), "3.1.2.34567");
    }

    // Matching is exact: case, blanks and an empty first piece count.
    const ChemistryTableRow& row = BuiltIn();
    std::string lower = row.bindingKit;
    // "NB-0310" becomes "nB-0310", which no row equals.
    lower[0] = static_cast<char>(std::tolower(lower[0]));
    EXPECT_THROW(ChemistryLookup(lower, row.sequencingKit, row.basecallerVersion),
                 InvalidSequencingChemistryException);
    EXPECT_THROW(ChemistryLookup(row.bindingKit + " ", row.sequencingKit, row.basecallerVersion),
                 InvalidSequencingChemistryException);
    // ".3.1" has an empty first piece, so its major.minor is ".3" and no row matches; it is not
    // rejected as too short.
    EXPECT_THROW(ChemistryLookup(row.bindingKit, row.sequencingKit, "." + row.basecallerVersion),
                 InvalidSequencingChemistryException);
}

TEST_F(ChemistryLookupTest, VersionWithoutMinorPartIsTooShort)
{
    // None of these yields two pieces, "3." and "." included, so each throws std::runtime_error
    // before any table is read.
    for (const std::string version : {"", "3", "3.", "."}) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                      ChemistryLookup(BuiltIn().bindingKit, BuiltIn().sequencingKit, version);
                  }),
                  "[rellix] read group ERROR: basecaller version is too short: " + version)
            << version;
    }
}

TEST_F(ChemistryLookupTest, BundleAnswersBeforeTheBuiltInTable)
{
    const ChemistryTableRow& row = BuiltIn();
    // Two bundle rows share the probe's key, and the earlier one must win; the last row maps to an
    // empty chemistry.
    const ChemistryBundle bundle{MappingTableXml(
        MappingXml("NB-X", "NS-X", "9.9", "bundle-only") +
        MappingXml(row.bindingKit, row.sequencingKit, row.basecallerVersion, "bundle-first") +
        MappingXml(row.bindingKit, row.sequencingKit, row.basecallerVersion, "bundle-second") +
        MappingXml("NB-E", "NS-E", "1.0", ""))};

    // "3.1.7" cuts to "3.1", which finds bundle-first ahead of bundle-second and ahead of the
    // built-in V3.
    EXPECT_EQ(ChemistryLookup(row.bindingKit, row.sequencingKit, row.basecallerVersion + ".7"),
              "bundle-first");
    EXPECT_EQ(ChemistryLookup("NB-X", "NS-X", "9.9.1"), "bundle-only");
    // An empty bundle chemistry is returned as the answer, not treated as a miss.
    EXPECT_EQ(ChemistryLookup("NB-E", "NS-E", "1.0"), "");
    // Rows the bundle lacks still come from the built-in table.
    const ChemistryTableRow& last = BuiltInChemistryTable().back();
    // The last built-in row, NB-0310 / NS-0420 / 4.0, is absent from the bundle.
    EXPECT_EQ(ChemistryLookup(last.bindingKit, last.sequencingKit, last.basecallerVersion),
              last.chemistry);
}

TEST_F(ChemistryLookupTest, UnusableBundleFailsEveryLookup)
{
    const ChemistryTableRow& row = BuiltIn();
    // A bundle whose file is absent: the load error propagates even though the built-in table has
    // the probe.
    const ChemistryBundle missing{std::nullopt};
    EXPECT_EQ(ErrorOf<BundleChemistryMappingException>([&] {
                  ChemistryLookup(row.bindingKit, row.sequencingKit, row.basecallerVersion);
              }),
              "[rellix] chemistry bundle ERROR: could not load from" + missing.File() +
                  ", reason: ZEPH_CHEMISTRY_BUNDLE_DIR defined but file not found");

    // The root is MappingTables, not MappingTable, so the file is refused.
    const ChemistryBundle wrongRoot{"<MappingTables/>"};
    EXPECT_EQ(ErrorOf<BundleChemistryMappingException>([&] {
                  ChemistryLookup(row.bindingKit, row.sequencingKit, row.basecallerVersion);
              }),
              "[rellix] chemistry bundle ERROR: could not load from" + wrongRoot.File() +
                  ", reason: MappingTable not found");
}

TEST_F(ChemistryLookupTest, ReadGroupCachesItsChemistryUntilAKitOrVersionChanges)
{
    const ChemistryTableRow& row = BuiltIn();
    ReadGroupRecord record;
    // Version "3.1.1" cuts to "3.1" and matches the probe row.
    record.SetBindingKit(row.bindingKit)
        .SetSequencingKit(row.sequencingKit)
        .SetBasecallerVersion(row.basecallerVersion + ".1");
    {
        const ChemistryBundle bundle{MappingTableXml(
            MappingXml(row.bindingKit, row.sequencingKit, row.basecallerVersion, "from-bundle"))};
        EXPECT_EQ(record.SequencingChemistry(), "from-bundle");
    }
    // The bundle is gone: the cached answer stays while the texts stay.
    EXPECT_EQ(record.SequencingChemistry(), "from-bundle");
    // Setting the same kit and version again, and copying the record, keep the cached
    // "from-bundle".
    record.SetBindingKit(row.bindingKit).SetBasecallerVersion(row.basecallerVersion + ".1");
    EXPECT_EQ(ReadGroupRecord{record}.SequencingChemistry(), "from-bundle");
    // "3.1.2" still cuts to "3.1", but the changed text drops the cache; with the bundle gone, the
    // built-in V3 answers.
    record.SetBasecallerVersion(row.basecallerVersion + ".2");
    EXPECT_EQ(record.SequencingChemistry(), row.chemistry);

    // A failed lookup caches nothing, nor does an empty answer.
    record.SetSequencingKit("unknown");
    // The unknown sequencing kit matches nothing in either table.
    EXPECT_THROW(record.SequencingChemistry(), InvalidSequencingChemistryException);
    {
        const ChemistryBundle bundle{
            MappingTableXml(MappingXml(row.bindingKit, "unknown", row.basecallerVersion, ""))};
        EXPECT_EQ(record.SequencingChemistry(), "");
    }
    // The empty answer from the bundle was not kept, so the lookup runs again and fails now that
    // the bundle is gone.
    EXPECT_THROW(record.SequencingChemistry(), InvalidSequencingChemistryException);
}
