/*
 * Maps each schema namespace to its XML prefix and URI, and each plain element label to its
 * namespace. The label table is built once for the whole program. Each NamespaceTable holds its
 * own entries, which Register can replace, and a URI is looked up by scanning them. Labels and
 * URIs that are not known yield SchemaNamespace::NONE.
 */
#include "rellix/dataset/NamespaceTable.h"

#include <string>
#include <unordered_map>

namespace Nuvora {
namespace BAM {
namespace {

std::string SchemaUri(const char* schemaFile)
{
    return "http://" + std::string{internal::SchemaHost} + "/" + schemaFile;
}

// The element labels whose schema namespace the writer looks up for plain
// elements (those stored with namespace NONE). The metadata row is spelled
// "DataSetMetdata" as the documents spell it; the typed metadata element sets
// its namespace itself and never needs a row.
const std::unordered_map<std::string, SchemaNamespace>& LabelNamespaces()
{
    using S = SchemaNamespace;
    // A function-local static, so it is built once even when first reached from several threads.
    // Any label not listed maps to NONE.
    static const std::unordered_map<std::string, SchemaNamespace> table{
        // BASE_DATA_MODEL
        {"AutomationParameter", S::BASE_DATA_MODEL},
        {"AutomationParameters", S::BASE_DATA_MODEL},
        {"BinCount", S::BASE_DATA_MODEL},
        {"BinCounts", S::BASE_DATA_MODEL},
        {"BinLabel", S::BASE_DATA_MODEL},
        {"BinLabels", S::BASE_DATA_MODEL},
        {"BinWidth", S::BASE_DATA_MODEL},
        {"ExternalResource", S::BASE_DATA_MODEL},
        {"ExternalResources", S::BASE_DATA_MODEL},
        {"FileIndex", S::BASE_DATA_MODEL},
        {"FileIndices", S::BASE_DATA_MODEL},
        {"MaxBinValue", S::BASE_DATA_MODEL},
        {"MaxOutlierValue", S::BASE_DATA_MODEL},
        {"MetricDescription", S::BASE_DATA_MODEL},
        {"NumBins", S::BASE_DATA_MODEL},
        {"Properties", S::BASE_DATA_MODEL},
        {"Property", S::BASE_DATA_MODEL},
        {"Sample95thPct", S::BASE_DATA_MODEL},
        {"SampleMean", S::BASE_DATA_MODEL},
        {"SampleMed", S::BASE_DATA_MODEL},
        {"SampleSize", S::BASE_DATA_MODEL},
        {"SampleStd", S::BASE_DATA_MODEL},
        // DATASETS
        {"AdapterDimerFraction", S::DATASETS},
        {"AlignmentSet", S::DATASETS},
        {"BarcodeConstruction", S::DATASETS},
        {"BarcodeSet", S::DATASETS},
        {"ConsensusAlignmentSet", S::DATASETS},
        {"ConsensusReadSet", S::DATASETS},
        {"Contig", S::DATASETS},
        {"Contigs", S::DATASETS},
        {"ContigSet", S::DATASETS},
        {"ControlReadLenDist", S::DATASETS},
        {"ControlReadQualDist", S::DATASETS},
        {"DataSetMetdata", S::DATASETS},
        {"DataSet", S::DATASETS},
        {"DataSets", S::DATASETS},
        {"Filter", S::DATASETS},
        {"Filters", S::DATASETS},
        {"HdfSubreadSet", S::DATASETS},
        {"InsertReadLenDist", S::DATASETS},
        {"InsertReadQualDist", S::DATASETS},
        {"MedianInsertDist", S::DATASETS},
        {"NumRecords", S::DATASETS},
        {"NumSequencingZmws", S::DATASETS},
        {"Organism", S::DATASETS},
        {"ParentTool", S::DATASETS},
        {"Ploidy", S::DATASETS},
        {"ProdDist", S::DATASETS},
        {"Provenance", S::DATASETS},
        {"ReadLenDist", S::DATASETS},
        {"ReadQualDist", S::DATASETS},
        {"ReadTypeDist", S::DATASETS},
        {"ReferenceSet", S::DATASETS},
        {"ShortInsertFraction", S::DATASETS},
        {"SubreadSet", S::DATASETS},
        {"SummaryStats", S::DATASETS},
        {"TotalLength", S::DATASETS},
        {"TranscriptSet", S::DATASETS},
        {"TranscriptAlignmentSet", S::DATASETS},
        // COLLECTION_METADATA
        {"Automation", S::COLLECTION_METADATA},
        {"AutomationName", S::COLLECTION_METADATA},
        {"CellIndex", S::COLLECTION_METADATA},
        {"CellPac", S::COLLECTION_METADATA},
        {"CollectionFileCopy", S::COLLECTION_METADATA},
        {"CollectionMetadata", S::COLLECTION_METADATA},
        {"CollectionNumber", S::COLLECTION_METADATA},
        {"CollectionPathUri", S::COLLECTION_METADATA},
        {"Collections", S::COLLECTION_METADATA},
        {"Concentration", S::COLLECTION_METADATA},
        {"ConfigFileName", S::COLLECTION_METADATA},
        {"CopyFiles", S::COLLECTION_METADATA},
        {"InstCtrlVer", S::COLLECTION_METADATA},
        {"MetricsVerbosity", S::COLLECTION_METADATA},
        {"Name", S::COLLECTION_METADATA},
        {"OutputOptions", S::COLLECTION_METADATA},
        {"PlateId", S::COLLECTION_METADATA},
        {"PPAConfig", S::COLLECTION_METADATA},
        {"Primary", S::COLLECTION_METADATA},
        {"Readout", S::COLLECTION_METADATA},
        {"ResultsFolder", S::COLLECTION_METADATA},
        {"RunDetails", S::COLLECTION_METADATA},
        {"RunId", S::COLLECTION_METADATA},
        {"SampleReuseEnabled", S::COLLECTION_METADATA},
        {"SequencingCondition", S::COLLECTION_METADATA},
        {"SigProcVer", S::COLLECTION_METADATA},
        {"SizeSelectionEnabled", S::COLLECTION_METADATA},
        {"StageHotstartEnabled", S::COLLECTION_METADATA},
        {"UseCount", S::COLLECTION_METADATA},
        {"WellName", S::COLLECTION_METADATA},
        {"WellSample", S::COLLECTION_METADATA},
        // SAMPLE_INFO
        {"BioSample", S::SAMPLE_INFO},
        {"BioSamplePointer", S::SAMPLE_INFO},
        {"BioSamplePointers", S::SAMPLE_INFO},
        {"BioSamples", S::SAMPLE_INFO},
    };
    return table;
}

// Built before main so that no lookup pays for the first construction.
[[maybe_unused]] const auto& labelNamespacesAtStartUp = LabelNamespaces();

}  // namespace

NamespaceTable::NamespaceTable()
{
    using S = SchemaNamespace;
    // Namespaces with an empty prefix still have a URI. Only NONE has an empty URI.
    entries_ = {
        {S::NONE, {"", ""}},
        {S::AUTOMATION_CONSTRAINTS, {"", SchemaUri("NuvoraAutomationConstraints.xsd")}},
        {S::BASE_DATA_MODEL, {"nvbase", SchemaUri("NuvoraBaseDataModel.xsd")}},
        {S::COLLECTION_METADATA, {"nvmeta", SchemaUri("NuvoraCollectionMetadata.xsd")}},
        {S::COMMON_MESSAGES, {"", SchemaUri("NuvoraCommonMessages.xsd")}},
        {S::DATA_MODEL, {"nvdm", SchemaUri("NuvoraDataModel.xsd")}},
        {S::DATA_STORE, {"", SchemaUri("NuvoraDataStore.xsd")}},
        {S::DATASETS, {"nvds", SchemaUri("NuvoraDatasets.xsd")}},
        {S::DECL_DATA, {"", SchemaUri("NuvoraDeclData.xsd")}},
        {S::PART_NUMBERS, {"nvpn", SchemaUri("NuvoraPartNumbers.xsd")}},
        {S::PRIMARY_METRICS, {"", SchemaUri("NuvoraPrimaryMetrics.xsd")}},
        {S::REAGENT_KIT, {"nvrk", SchemaUri("NuvoraReagentKit.xsd")}},
        {S::RIGHTS_AND_ROLES, {"", SchemaUri("NuvoraRightsAndRoles.xsd")}},
        {S::SAMPLE_INFO, {"nvsample", SchemaUri("NuvoraSampleInfo.xsd")}},
        {S::SEEDING_DATA, {"", SchemaUri("NuvoraSeedingData.xsd")}},
    };
}

const NamespaceEntry& NamespaceTable::Entry(const SchemaNamespace ns) const
{
    // at() throws for a namespace with no entry, rather than adding an empty one.
    return entries_.at(ns);
}

const NamespaceEntry& NamespaceTable::DefaultEntry() const
{
    // The default namespace is whatever defaultNamespace_ holds, and it must have an entry.
    return Entry(defaultNamespace_);
}

SchemaNamespace NamespaceTable::NamespaceOfUri(const std::string& uri) const
{
    // A linear scan over the entries, so the first entry in the table's order with that URI wins.
    for (const auto& [ns, entry] : entries_) {
        if (entry.Uri() == uri) return ns;
    }
    // An unknown URI answers NONE, the same as NONE's own empty URI.
    return SchemaNamespace::NONE;
}

void NamespaceTable::Register(const SchemaNamespace ns, const NamespaceEntry& entry)
{
    // Replaces any existing entry for the namespace, so a later Register overrides the built-in
    // prefix and URI.
    entries_.insert_or_assign(ns, entry);
}

SchemaNamespace NamespaceTable::ElementSchemaNamespace(const std::string& label)
{
    const auto& table = LabelNamespaces();
    const auto found = table.find(label);
    // A static look-up, the same for every table, and not affected by Register.
    return found == table.end() ? SchemaNamespace::NONE : found->second;
}

}  // namespace BAM
}  // namespace Nuvora
