#pragma once

#include <cstdint>

namespace Nuvora {
namespace Align {

/// The four scores of a local alignment. All are positive: the aligner adds
/// the match score and subtracts the three penalties.
struct LocalAlignConfig {
    uint8_t matchScore;
    uint8_t mismatchPenalty;
    uint8_t gapOpenPenalty;
    uint8_t gapExtendPenalty;

    /// Match 2, mismatch 2, gap open 3, gap extend 1.
    static LocalAlignConfig Default() { return {2, 2, 3, 1}; }
};

}  // namespace Align
}  // namespace Nuvora
