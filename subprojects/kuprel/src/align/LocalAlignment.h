#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Nuvora {
namespace Align {

/// One local alignment of a query against a target. Positions are 0-based
/// and inclusive. The CIGAR runs along the query: "S" for unaligned query
/// bases at either end, then "=", "X", "I" and "D" for the aligned part; it
/// never holds "M".
///
/// An alignment that found nothing (an empty query or target, or no pair of
/// bases scoring above 0) is the value-initialised record: score 0, every
/// position 0 and an empty CIGAR.
struct LocalAlignment {
    int32_t targetBegin = 0;
    int32_t targetEnd = 0;
    int32_t queryBegin = 0;
    int32_t queryEnd = 0;
    /// Mismatching aligned bases plus the lengths of all insertions and
    /// deletions; soft clips do not count.
    int32_t mismatches = 0;
    uint16_t score = 0;
    /// Packed BAM form: length << 4 | code, codes in the order "MIDNSHP=X".
    std::vector<uint32_t> cigar;
    std::string cigarText;
};

}  // namespace Align
}  // namespace Nuvora
