#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nuvora {
namespace BAM {

class BamRecord;

/// The BarcodeData section of an NVI index: a record's barcode indices and
/// barcode quality, -1 in all three for a record without barcodes.
struct NviBarcodeData {
    std::vector<int16_t> bc_forward;
    std::vector<int16_t> bc_reverse;
    std::vector<int8_t> bc_qual;

    NviBarcodeData() = default;
    /// Empty columns with room for count rows each.
    explicit NviBarcodeData(size_t count);

    /// Appends the record's barcodes and barcode quality when it carries both
    /// tags, else -1, -1, -1. A quality above 127 does not fit the column:
    /// it throws boost::numeric::positive_overflow and nothing is appended.
    void AddRecord(const BamRecord& record);
};

}  // namespace BAM
}  // namespace Nuvora
