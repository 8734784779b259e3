#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Nuvora {
namespace BAM {

class BamRecord;

/// The BasicData section of an NVI index: one element per record in every
/// column, in record order.
struct NviBasicData {
    std::vector<int32_t> rgId;        ///< read-group number (hexadecimal base ID)
    std::vector<int32_t> qStart;      ///< query start (0 for CCS and transcripts)
    std::vector<int32_t> qEnd;        ///< query end (sequence length for CCS and transcripts)
    std::vector<int32_t> holeNumber;  ///< 0 when the record has none
    std::vector<float> readQual;      ///< read accuracy, 0 when the record has none
    std::vector<uint8_t> ctxt_flag;   ///< local-context flags, 0 when the record has none
    std::vector<int64_t> fileOffset;  ///< BGZF virtual offset of the record in its BAM file
    /// In memory only, never in a file: which BAM file of a dataset the row
    /// belongs to (0 for an index of one file).
    std::vector<uint16_t> fileNumber;

    NviBasicData() = default;
    /// Empty columns with room for count rows each.
    explicit NviBasicData(size_t count);

    /// Appends the row of a record that starts at BGZF virtual offset
    /// `offset` in its file; fileNumber gets 0. The read-group number is the
    /// base ID of the record's read group (or, when that is empty, the ID
    /// computed from its movie name and type) read as hexadecimal. Nothing is
    /// appended when a value cannot be worked out: the record's own errors
    /// (a read group missing from the header, say) and std::stoul's pass on.
    void AddRecord(const BamRecord& record, int64_t offset);
};

}  // namespace BAM
}  // namespace Nuvora
