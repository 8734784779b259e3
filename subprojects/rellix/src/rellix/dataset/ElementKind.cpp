/*
 * Maps an element's local name to the ElementKind the XML reader builds for it, through one hash
 * table; any name absent from the table maps to GENERIC. The table is a function-local static, so
 * it is built once and only read afterwards. The namespace-scope reference below forces that
 * construction during static initialisation.
 */
#include "rellix/dataset/ElementKind.h"

#include <unordered_map>

namespace Nuvora {
namespace BAM {
namespace {

const std::unordered_map<std::string, ElementKind>& ElementKinds()
{
    using K = ElementKind;
    // Keys are exact, case-sensitive local names without a prefix. "DataSets" maps to SUBDATASETS,
    // while "DataSet" maps to DATASET.
    static const std::unordered_map<std::string, ElementKind> table{
        {"DataSetMetadata", K::DATASET_METADATA},
        {"Automation", K::AUTOMATION},
        {"AutomationParameter", K::AUTOMATION_PARAMETER},
        {"AutomationParameters", K::AUTOMATION_PARAMETERS},
        {"BindingKit", K::BINDING_KIT},
        {"BioSample", K::BIO_SAMPLE},
        {"BioSamples", K::BIO_SAMPLES},
        {"DNABarcode", K::DNA_BARCODE},
        {"DNABarcodes", K::DNA_BARCODES},
        {"Collections", K::COLLECTIONS},
        {"CollectionMetadata", K::COLLECTION_METADATA},
        {"ControlKit", K::CONTROL_KIT},
        {"ExtensionElement", K::EXTENSION_ELEMENT},
        {"Extensions", K::EXTENSIONS},
        {"ExternalResource", K::EXTERNAL_RESOURCE},
        {"ExternalResources", K::EXTERNAL_RESOURCES},
        {"FileIndex", K::FILE_INDEX},
        {"FileIndices", K::FILE_INDICES},
        {"Filter", K::FILTER},
        {"Filters", K::FILTERS},
        {"ParentTool", K::PARENT_TOOL},
        {"PPAConfig", K::PPA_CONFIG},
        {"Property", K::PROPERTY},
        {"Properties", K::PROPERTIES},
        {"Provenance", K::PROVENANCE},
        {"SequencingKitPlate", K::SEQUENCING_KIT_PLATE},
        {"TemplatePrepKit", K::TEMPLATE_PREP_KIT},
        {"DataSet", K::DATASET},
        {"AlignmentSet", K::ALIGNMENT_SET},
        {"BarcodeSet", K::BARCODE_SET},
        {"ConsensusAlignmentSet", K::CONSENSUS_ALIGNMENT_SET},
        {"ConsensusReadSet", K::CONSENSUS_READ_SET},
        {"ContigSet", K::CONTIG_SET},
        {"HdfSubreadSet", K::HDF_SUBREAD_SET},
        {"ReferenceSet", K::REFERENCE_SET},
        {"SubreadSet", K::SUBREAD_SET},
        {"TranscriptSet", K::TRANSCRIPT_SET},
        {"TranscriptAlignmentSet", K::TRANSCRIPT_ALIGNMENT_SET},
        {"DataSets", K::SUBDATASETS},
    };
    return table;
}

// Built before main so that no lookup pays for the first construction.
[[maybe_unused]] const auto& elementKindsAtStartUp = ElementKinds();

}  // namespace

ElementKind ElementKindFromLabel(const std::string& label)
{
    const auto& table = ElementKinds();
    const auto found = table.find(label);
    // A miss returns GENERIC instead of throwing; for example "filters" or "nvds:Filters" both
    // give GENERIC.
    return found == table.end() ? ElementKind::GENERIC : found->second;
}

}  // namespace BAM
}  // namespace Nuvora
