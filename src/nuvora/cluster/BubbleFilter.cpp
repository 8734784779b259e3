/*
 * Keeps the bubbles whose two branches look like a real variant, using the rules listed with
 * FilterBubbles. For each bubble it collects the reads that follow the left branch and those that
 * follow the right, and notes the reads that follow both. It then applies, in order, the
 * indel-length, balance, coverage and both-branch tests. The read lists and the seen set are
 * cleared and reused for every bubble.
 */
#include "nuvora/cluster/BubbleFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include <tsl/robin_set.h>

#include "logging/LogMessage.h"

namespace Nuvora {
namespace Selvo {

namespace {

/// Whether a read holds more than `share` of the branch's nodes.
bool FollowsBranch(uint32_t readNodes, int32_t branchNodes, double share)
{
    // For example, 6 of 10 nodes gives 0.6, which counts with a share of 0.5; 5 of 10 gives
    // exactly 0.5 and does not count.
    return static_cast<double>(readNodes) / branchNodes > share;
}

}  // namespace

std::vector<Tessel::Bubble> FilterBubbles(const std::vector<Tessel::Bubble>& bubbles,
                                          const KivSettings& settings)
{
    std::vector<Tessel::Bubble> kept;
    // Read ids are the graph's own 32-bit ids: a narrower type would mix up
    // the reads of deep loci.
    std::vector<uint32_t> left, right, onBoth;
    tsl::robin_set<uint32_t> seen;
    // The log level is checked once, so the description lines are built only at DEBUG.
    const bool debug = settings.logLevel <= Logging::LogLevel::DEBUG;
    // A negative setting goes through int64 and becomes a huge unsigned value (-1 becomes 2^64 -
    // 1), which no branch reaches, so every bubble is then dropped.
    const auto minCoverage = static_cast<uint64_t>(static_cast<int64_t>(settings.minPathCoverage));

    for (const auto& bubble : bubbles) {
        const auto leftLength = static_cast<int64_t>(bubble.leftSequence.size());
        const auto rightLength = static_cast<int64_t>(bubble.rightSequence.size());
        // Lengths 40 and 41 are dropped under noIndel; 40 and 42 are not.
        if (settings.noIndel && std::abs(leftLength - rightLength) == 1) continue;

        left.clear(), right.clear(), onBoth.clear(), seen.clear();
        for (const auto& [id, nodes] : bubble.leftReads) {
            if (FollowsBranch(nodes, bubble.leftNodeCount, settings.bubblePathFilter)) {
                left.push_back(id);
                seen.insert(id);
            }
        }
        double both = 0.0;
        for (const auto& [id, nodes] : bubble.rightReads) {
            if (!FollowsBranch(nodes, bubble.rightNodeCount, settings.bubblePathFilter)) continue;
            right.push_back(id);
            // seen already holds every left-branch read, so a failed insert marks a read on both
            // branches; at the end, seen is the union of both branches.
            if (!seen.insert(id).second) {
                both += 1;
                onBoth.push_back(id);
            }
        }

        // Reads on both branches count on each side. For example, 10 left and 1 right give 10/11,
        // whose minor share 1/11 ≈ 0.091 passes a 0.05 minimum; 30 against 1 gives 1/31 ≈ 0.032
        // and fails it.
        const double balance =
            static_cast<double>(left.size()) / static_cast<double>(left.size() + right.size());
        if (debug) {
            NUVORA_LOG_DEBUG << "balance: " << left.size() << " " << right.size() << " " << balance
                             << " lseq:" << bubble.leftSequence
                             << " rseq: " << bubble.rightSequence;
            NUVORA_LOG_DEBUG << "left len:" << leftLength << " "
                             << "right len:" << rightLength;
            NUVORA_LOG_DEBUG << "both paths count: " << both;
        }

        if (std::min(balance, 1 - balance) < settings.minVarFrequency) continue;
        if (left.size() < minCoverage || right.size() < minCoverage) continue;
        // seen is empty only when both branches kept no read, and that bubble passes the coverage
        // test only when the minimum is 0.
        if (seen.empty()) throw std::runtime_error{"Problem calculating both path frequency."};
        // For example, 2 shared reads out of 20 distinct reads give 0.1, dropped at 0.05; 1 out of
        // 21 gives about 0.048, kept.
        if (both / static_cast<double>(seen.size()) > settings.minVarFrequency) {
            for (const auto id : onBoth) NUVORA_LOG_DEBUG << "bp read: " << id;
            continue;
        }
        kept.push_back(bubble);
    }
    return kept;
}

}  // namespace Selvo
}  // namespace Nuvora
