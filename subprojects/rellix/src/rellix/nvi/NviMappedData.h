#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Nuvora {
namespace BAM {

class BamRecord;

/// The MappedData section of an NVI index: the alignment values of each
/// record. Positions that a record lacks are -1, stored as 0xFFFFFFFF in the
/// unsigned columns.
struct NviMappedData {
    std::vector<int32_t> tId;
    std::vector<uint32_t> tStart;
    std::vector<uint32_t> tEnd;
    std::vector<uint32_t> aStart;
    std::vector<uint32_t> aEnd;
    std::vector<uint8_t> revStrand;
    std::vector<uint32_t> nM;   ///< bases in "=" CIGAR operations
    std::vector<uint32_t> nMM;  ///< bases in "X" CIGAR operations
    std::vector<uint8_t> mapQV;

    NviMappedData() = default;
    /// Empty columns with room for count rows each.
    explicit NviMappedData(size_t count);

    /// Appends the record's nine alignment values; an unmapped record gets
    /// its accessors' unmapped values (-1 positions, mapping quality as
    /// stored).
    void AddRecord(const BamRecord& record);

    /// (deleted, inserted) bases of a row, computed modulo 2^32 from the
    /// reference and query spans less the matches and mismatches. Throws
    /// std::out_of_range when a column is too short for the row.
    std::pair<uint32_t, uint32_t> DeletedAndInsertedBasesAt(size_t row) const;
    uint32_t DeletedBasesAt(size_t row) const { return DeletedAndInsertedBasesAt(row).first; }
    uint32_t InsertedBasesAt(size_t row) const { return DeletedAndInsertedBasesAt(row).second; }
};

}  // namespace BAM
}  // namespace Nuvora
