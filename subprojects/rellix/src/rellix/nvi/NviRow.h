#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// The index values of one BAM record, as the NVI builder stores them in its
/// columns. The defaults are those of an unmapped record without tags.
struct NviRow {
    // BasicData
    int32_t rgId = 0;
    int32_t qStart = 0;
    int32_t qEnd = 0;
    int32_t holeNumber = 0;
    float readQual = 0;
    uint8_t ctxt_flag = 0;
    int64_t fileOffset = 0;  ///< BGZF virtual offset of the record in its BAM file

    // MappedData; -1 positions are stored as 0xFFFFFFFF
    int32_t tId = -1;
    uint32_t tStart = 0xFFFFFFFF;
    uint32_t tEnd = 0xFFFFFFFF;
    uint32_t aStart = 0xFFFFFFFF;
    uint32_t aEnd = 0xFFFFFFFF;
    uint8_t revStrand = 0;
    uint32_t nM = 0;
    uint32_t nMM = 0;
    uint8_t mapQV = 255;

    // BarcodeData, stored only when hasBarcodes (else -1, -1, -1)
    bool hasBarcodes = false;
    int16_t bc_forward = -1;
    int16_t bc_reverse = -1;
    int8_t bc_qual = -1;
};

}  // namespace BAM
}  // namespace Nuvora
