#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// The kinds of dataset; each is named by its root element's label (see
/// DataSet::TypeToName) and made as the typed dataset of that name.
enum class DataSetKind : int32_t {
    GENERIC = 0,
    ALIGNMENT = 1,
    BARCODE = 2,
    CONSENSUS_ALIGNMENT = 3,
    CONSENSUS_READ = 4,
    CONTIG = 5,
    HDF_SUBREAD = 6,
    REFERENCE = 7,
    SUBREAD = 8,
    TRANSCRIPT = 9,
    TRANSCRIPT_ALIGNMENT = 10,
};

}  // namespace BAM
}  // namespace Nuvora
