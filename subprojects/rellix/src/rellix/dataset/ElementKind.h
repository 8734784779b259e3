#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace BAM {

/// The element class the XML reader builds for an element's local name.
/// The values are fixed, including their order.
enum class ElementKind : int32_t {
    GENERIC = 0,  ///< any label without a class of its own
    DATASET_METADATA = 1,
    AUTOMATION = 2,
    AUTOMATION_PARAMETER = 3,
    AUTOMATION_PARAMETERS = 4,
    BINDING_KIT = 5,
    BIO_SAMPLE = 6,
    BIO_SAMPLES = 7,
    DNA_BARCODE = 8,
    DNA_BARCODES = 9,
    COLLECTIONS = 10,
    COLLECTION_METADATA = 11,
    CONTROL_KIT = 12,
    EXTENSION_ELEMENT = 13,
    EXTENSIONS = 14,
    EXTERNAL_RESOURCE = 15,
    EXTERNAL_RESOURCES = 16,
    FILE_INDEX = 17,
    FILE_INDICES = 18,
    FILTER = 19,
    FILTERS = 20,
    PARENT_TOOL = 21,
    PPA_CONFIG = 22,
    PROPERTY = 23,
    PROPERTIES = 24,
    PROVENANCE = 25,
    SEQUENCING_KIT_PLATE = 26,
    TEMPLATE_PREP_KIT = 27,
    DATASET = 28,
    ALIGNMENT_SET = 29,
    BARCODE_SET = 30,
    CONSENSUS_ALIGNMENT_SET = 31,
    CONSENSUS_READ_SET = 32,
    CONTIG_SET = 33,
    HDF_SUBREAD_SET = 34,
    REFERENCE_SET = 35,
    SUBREAD_SET = 36,
    TRANSCRIPT_SET = 37,
    TRANSCRIPT_ALIGNMENT_SET = 38,
    SUBDATASETS = 39,  ///< the label "DataSets"
};

/// The kind of an element's local name: exact, case-sensitive bytes, without
/// prefix ("Filters" is FILTERS; "nvds:Filters" and "filters" are GENERIC).
ElementKind ElementKindFromLabel(const std::string& label);

}  // namespace BAM
}  // namespace Nuvora
