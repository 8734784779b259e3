#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "rellix/nvi/NviReferenceRange.h"

namespace Nuvora {
namespace BAM {

/// Follows the reference indices and positions of a BAM file's records, row
/// by row, and records which rows belong to each reference, for as long as
/// the file is grouped by reference: each reference's records together with
/// ascending positions, and the unmapped records (reference -1) last.
class NviReferenceBuilder {
public:
    /// One range per reference 0 .. numReferences-1, and the unmapped one.
    explicit NviReferenceBuilder(size_t numReferences);

    /// Adds the record at row with its reference index and 0-based reference
    /// position. False once the rows are no longer grouped by reference (a
    /// reference seen again, a position going back, a mapped record after an
    /// unmapped one); the ranges are then meaningless. Throws
    /// std::out_of_range ("map::at") for a reference index without a range,
    /// before anything changes.
    bool Add(int32_t tId, int32_t position, int32_t row);

    /// The ranges of references 0, 1, ... and then of the unmapped records.
    std::vector<NviReferenceRange> Entries() const;

private:
    /// -1 (the unmapped records) sorts after every reference.
    struct UnsignedLess {
        bool operator()(int32_t a, int32_t b) const
        {
            return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
        }
    };

    int32_t lastTId_ = -1;
    int32_t lastPosition_ = -1;
    std::map<int32_t, NviReferenceRange, UnsignedLess> ranges_;
};

}  // namespace BAM
}  // namespace Nuvora
