#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// The XML schema a dataset element belongs to. Every value but NONE has a
/// default prefix and URI in a NamespaceTable.
enum class SchemaNamespace : int32_t {
    NONE = 0,  ///< plain elements; no prefix, no URI
    AUTOMATION_CONSTRAINTS = 1,
    BASE_DATA_MODEL = 2,
    COLLECTION_METADATA = 3,
    COMMON_MESSAGES = 4,
    DATA_MODEL = 5,
    DATA_STORE = 6,
    DATASETS = 7,
    DECL_DATA = 8,
    PART_NUMBERS = 9,
    PRIMARY_METRICS = 10,
    REAGENT_KIT = 11,
    RIGHTS_AND_ROLES = 12,
    SAMPLE_INFO = 13,
    SEEDING_DATA = 14,
};

}  // namespace BAM
}  // namespace Nuvora
