/*
 * Exercises FilterBubbles with the default cluster settings, changing only noIndel,
 * minPathCoverage or the log level. A table covers each drop rule and the cases just past its
 * limit. Further tests show that kept bubbles keep the input order, that a bubble with no reads
 * throws once coverage 0 lets it through, and that the DEBUG lines are exact and appear only at
 * DEBUG.
 */
#include "nuvora/cluster/BubbleFilter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/CapturedLog.h"
#include "nuvora/cluster/testing/ClusterSettings.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::Logging::LogLevel;
using Nuvora::Tessel::Bubble;

namespace {

/// count reads with ids first, first + 1, ..., each on `nodes` nodes.
Bubble::ReadCounts Reads(uint32_t first, uint32_t count, uint32_t nodes = 10)
{
    Bubble::ReadCounts reads;
    // The ids are first through first + count - 1; for example, Reads(11, 10) gives 11..20, each
    // holding `nodes` of the branch's nodes.
    for (uint32_t id = first; id < first + count; ++id) reads.emplace_back(id, nodes);
    return reads;
}

Bubble MakeBubble(Bubble::ReadCounts left, Bubble::ReadCounts right, size_t leftLength = 40,
                  size_t rightLength = 40)
{
    // Both branches have 10 nodes, so a read's node count is its share in tenths. The branch
    // lengths matter only to the noIndel rule.
    return Bubble{std::string(leftLength, 'A'),
                  std::string(rightLength, 'C'),
                  10,
                  10,
                  std::move(left),
                  std::move(right)};
}

Bubble::ReadCounts Join(Bubble::ReadCounts a, const Bubble::ReadCounts& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(BubbleFilterTest, KeepsOnlyBubblesThatLookLikeVariants)
{
    struct Case {
        std::string what;
        Bubble bubble;
        bool noIndel;
        int32_t minPathCoverage;
        bool kept;
    };
    // With Reads(1, 10) against Reads(11, 10), the branches share no read and are exactly
    // balanced, so every other case changes one thing from there.
    const std::vector<Case> table{
        {"balanced", MakeBubble(Reads(1, 10), Reads(11, 10)), false, 2, true},
        {"indel of one with no-indel", MakeBubble(Reads(1, 10), Reads(11, 10), 40, 41), true, 2,
         false},
        {"indel of one without no-indel", MakeBubble(Reads(1, 10), Reads(11, 10), 41, 40), false, 2,
         true},
        {"indel of two with no-indel", MakeBubble(Reads(1, 10), Reads(11, 10), 40, 42), true, 2,
         true},
        // 1/11 is above the minimum frequency; one read is below the path coverage.
        {"10 against 1", MakeBubble(Reads(1, 10), Reads(11, 1)), false, 2, false},
        {"10 against 1, coverage 1", MakeBubble(Reads(1, 10), Reads(11, 1)), false, 1, true},
        {"unbalanced", MakeBubble(Reads(1, 30), Reads(31, 1)), false, 1, false},
        // A read must hold more than half of the branch's nodes to count.
        {"half paths only", MakeBubble(Reads(1, 10, 5), Reads(11, 10)), false, 2, false},
        {"just over half", MakeBubble(Reads(1, 10, 6), Reads(11, 10)), false, 2, true},
        {"negative coverage drops all", MakeBubble(Reads(1, 10), Reads(11, 10)), false, -1, false},
        // 2 of 20 reads on both branches is above the minimum frequency, 1 of 21 is not.
        {"two on both", MakeBubble(Reads(1, 11), Reads(10, 11)), false, 2, false},
        {"one on both", MakeBubble(Reads(1, 11), Reads(11, 11)), false, 2, true},
        // Ids that are equal in their low 16 bits are different reads.
        {"deep locus", MakeBubble(Reads(1, 10), Reads(65537, 10)), false, 2, true},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        auto settings = DefaultClusterSettings();
        settings.noIndel = c.noIndel;
        settings.minPathCoverage = c.minPathCoverage;
        const auto kept = FilterBubbles({c.bubble}, settings);
        ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // The kept bubble must be a full copy, read lists included.
            EXPECT_EQ(kept[0].leftReads, c.bubble.leftReads);
        }
    }
}

TEST(BubbleFilterTest, KeepsTheInputOrder)
{
    // The middle bubble has one right read and falls below coverage 2; the other two are told
    // apart by their lengths, 40 and 50.
    const std::vector<Bubble> bubbles{MakeBubble(Reads(1, 10), Reads(11, 10), 40, 40),
                                      MakeBubble(Reads(1, 10), Reads(11, 1)),
                                      MakeBubble(Reads(1, 10), Reads(11, 10), 50, 50)};
    const auto kept = FilterBubbles(bubbles, DefaultClusterSettings());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].leftSequence.size(), 40u);
    EXPECT_EQ(kept[1].leftSequence.size(), 50u);
}

TEST(BubbleFilterTest, BubbleWithoutReadsFailsWhenCoverageLetsItThrough)
{
    auto settings = DefaultClusterSettings();
    // Coverage 0 lets a bubble with no reads pass the coverage test and reach the empty-set check.
    settings.minPathCoverage = 0;
    try {
        FilterBubbles({MakeBubble({}, {})}, settings);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Problem calculating both path frequency.");
    }
}

TEST(BubbleFilterTest, DebugLinesDescribeEachBubbleAndTheReadsOnBothPaths)
{
    auto settings = DefaultClusterSettings();
    settings.logLevel = LogLevel::DEBUG;
    // Left holds ids 1..10 plus 70000 (11 reads); right holds 11..19, 70000 and 7 (11 reads). The
    // balance is 11/22 = 0.5, and 70000 and 7 are on both branches: 2 of 20 distinct reads, or
    // 0.1, so the bubble is dropped. Id 70000 lies beyond 16 bits.
    const auto bubble = Bubble{"ACGTA",
                               "ACCTA",
                               10,
                               10,
                               Join(Reads(1, 10), Reads(70000, 1)),
                               Join(Reads(11, 9), {{70000, 10}, {7, 10}})};
    CapturedLog log{LogLevel::DEBUG};
    EXPECT_TRUE(FilterBubbles({bubble}, settings).empty());
    // The "bp read" lines follow the right branch's order, which is why 70000 comes before 7.
    EXPECT_EQ(log.Messages("DEBUG", "FilterBubbles"),
              (std::vector<std::string>{"balance: 11 11 0.5 lseq:ACGTA rseq: ACCTA",
                                        "left len:5 right len:5", "both paths count: 2",
                                        "bp read: 70000", "bp read: 7"}));
}

TEST(BubbleFilterTest, NoDescriptionAboveDebug)
{
    // The captured log accepts DEBUG, so any missing line must come from the settings' own log
    // level, which the default settings keep above DEBUG.
    CapturedLog log{LogLevel::DEBUG};
    FilterBubbles({MakeBubble(Reads(1, 10), Reads(11, 10))}, DefaultClusterSettings());
    EXPECT_TRUE(log.Messages("DEBUG", "FilterBubbles").empty());
}
