#pragma once

#include <cstdint>

namespace Nuvora {
namespace BAM {

/// The rows of one reference in an index of a BAM file grouped by reference:
/// [beginRow, endRow). tId -1 stands for the unmapped records; beginRow and
/// endRow -1 mean that no record of the reference was seen.
struct NviReferenceRange {
    int32_t tId = -1;
    int32_t beginRow = -1;
    int32_t endRow = -1;

    NviReferenceRange() = default;
    explicit NviReferenceRange(int32_t tId_) : tId{tId_} {}
    NviReferenceRange(int32_t tId_, int32_t beginRow_, int32_t endRow_)
        : tId{tId_}, beginRow{beginRow_}, endRow{endRow_}
    {
    }

    bool operator==(const NviReferenceRange&) const = default;
};

}  // namespace BAM
}  // namespace Nuvora
