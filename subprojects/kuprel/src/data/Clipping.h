#pragma once

#include <cstdint>

#include "data/Cigar.h"
#include "data/Strand.h"

namespace Nuvora {
namespace Data {

/// What clipping to a query window needs to know about a read.
struct QueryClipSettings {
    uint64_t seqLength = 0;  // carried for the caller; the clip functions do not read it
    int32_t qStart = 0;      // the current query span
    int32_t qEnd = 0;
    int32_t clipStart = 0;  // the query window
    int32_t clipEnd = 0;
    int32_t refPos = -1;  // reference position of the alignment's first base
    Strand strand = Strand::FORWARD;
    Cigar cigar;  // in reference order
    bool isMapped = false;
};

/// What clipping to a reference window needs: the query settings, the
/// alignment's reference end and the window.
struct ReferenceClipSettings : QueryClipSettings {
    int32_t refEnd = -1;  // one past the alignment's last reference position
    int32_t refWindowStart = 0;
    int32_t refWindowEnd = 0;
    /// Also remove an insertion left at either end of the trimmed CIGAR.
    bool exciseFlankingInserts = false;

    ReferenceClipSettings(const QueryClipSettings& settings, int refEnd, int refWindowStart,
                          int refWindowEnd, bool exciseFlankingInserts);
};

/// The result of a clip: drop `clipOffset` elements from the front of the
/// stored sequence and of every per-base feature and keep qEnd - qStart of
/// them.
struct ClipOutcome {
    uint64_t clipOffset = 0;
    int32_t qStart = 0;
    int32_t qEnd = 0;
    int32_t refPos = -1;  // only meaningful for mapped input
    Cigar cigar;          // the trimmed CIGAR; empty for unmapped input
};

/// Clips to the query window [clipStart, clipEnd), which must lie within the
/// query span [qStart, qEnd] (std::out_of_range otherwise). Moves the CIGAR
/// out of the settings.
ClipOutcome ClipToQueryWindow(QueryClipSettings& settings);

/// Clips an alignment to the reference window [refWindowStart,
/// refWindowEnd). Trims the settings' CIGAR in place and copies it into the
/// outcome.
ClipOutcome ClipToReferenceWindow(ReferenceClipSettings& settings);

}  // namespace Data
}  // namespace Nuvora
