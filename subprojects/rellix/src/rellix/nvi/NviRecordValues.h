#pragma once

#include <cstdint>

#include "rellix/nvi/NviRow.h"

namespace Nuvora {
namespace BAM {

class BamRecord;

namespace internal {

// How a record's index values are worked out, shared by the section types'
// AddRecord and by NviBuilder::AddRecord. Each function fills only its own
// section's part of the row, so a caller appends a row only once every value
// it needs was computed.

/// rgId, qStart, qEnd, holeNumber, readQual and ctxt_flag, and fileOffset.
/// Passes on the record's failures (a read group missing from the header,
/// a malformed name) and std::stoul's for a base ID that is not hexadecimal.
void TakeBasicValues(const BamRecord& record, int64_t fileOffset, NviRow& row);

/// The nine alignment values; an unmapped record gets its accessors'
/// unmapped values.
void TakeMappedValues(const BamRecord& record, NviRow& row);

/// Barcode qualities run 0 to 255 while the column holds int8.
enum class BarcodeQualityFit {
    Checked,  ///< above 127 throws boost::numeric::positive_overflow
    LowBits,  ///< the low 8 bits, so 128 to 255 become -128 to -1
};

/// Both barcodes and the quality when the record carries the barcode and the
/// barcode-quality tags (hasBarcodes set); else -1, -1, -1.
void TakeBarcodeValues(const BamRecord& record, BarcodeQualityFit fit, NviRow& row);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
