/*
 * Tracks each reference's half-open row range in a map whose unsigned ordering puts -1 last. Add
 * rejects any record that breaks grouping by reference.
 */
#include "rellix/nvi/NviReferenceBuilder.h"

namespace Nuvora {
namespace BAM {

NviReferenceBuilder::NviReferenceBuilder(size_t numReferences)
{
    for (size_t i = 0; i < numReferences; ++i) {
        const auto tId = static_cast<int32_t>(i);
        ranges_.emplace(tId, NviReferenceRange{tId});
    }
    ranges_.emplace(-1, NviReferenceRange{-1});
}

bool NviReferenceBuilder::Add(int32_t tId, int32_t position, int32_t row)
{
    NviReferenceRange& range = ranges_.at(tId);
    if (tId == lastTId_) {
        // Positions may not go back within a mapped reference, while unmapped rows ignore
        // position.
        if (tId >= 0 && position < lastPosition_) return false;
    } else if (tId >= 0) {
        // Moving to a mapped reference fails once any unmapped row was seen or when that reference
        // already has rows.
        if (ranges_.at(-1).beginRow != -1) return false;
        if (range.beginRow != -1) return false;
    }
    lastTId_ = tId;

    if (range.beginRow == -1) range.beginRow = row;
    // Example: rows 3, 4 and 5 on reference 0 give the range [3, 6).
    range.endRow = row + 1;
    lastPosition_ = position;
    return true;
}

std::vector<NviReferenceRange> NviReferenceBuilder::Entries() const
{
    std::vector<NviReferenceRange> entries;
    entries.reserve(ranges_.size());
    for (const auto& [tId, range] : ranges_) entries.push_back(range);
    return entries;
}

}  // namespace BAM
}  // namespace Nuvora
