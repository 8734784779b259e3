#pragma once

#include <vector>

#include "nuvora/cluster/KivSettings.h"
#include "tessel/Bubble.h"

namespace Nuvora {
namespace Selvo {

/// The bubbles that look like real variants, copied in input order. A read
/// counts for a branch when it holds more than bubblePathFilter of the
/// branch's nodes. A bubble is dropped when
///  - noIndel is set and its branch sequences differ in length by exactly 1;
///  - the smaller branch's share of the counted reads is below
///    minVarFrequency;
///  - either branch has fewer than minPathCoverage reads (a negative setting
///    drops every bubble);
///  - the share of reads counted on both branches exceeds minVarFrequency.
/// Throws std::runtime_error when a bubble keeps no read at all, which only
/// a minPathCoverage of 0 or less lets through.
std::vector<Tessel::Bubble> FilterBubbles(const std::vector<Tessel::Bubble>& bubbles,
                                          const KivSettings& settings);

}  // namespace Selvo
}  // namespace Nuvora
