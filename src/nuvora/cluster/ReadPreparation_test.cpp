/*
 * Checks trimming, orientation, the two tie rules for rounded lengths, the quality threshold and
 * the warning text.
 */
#include "nuvora/cluster/ReadPreparation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Nuvora::Selvo;

namespace {

// Builds count reads for each length, named "<length>_<i>" so every name is distinct and none
// overwrites another in the map.
ReadsByName ReadsOfLengths(const std::vector<std::pair<int32_t, int>>& lengths)
{
    ReadsByName reads;
    for (const auto& [length, count] : lengths) {
        for (int i = 0; i < count; ++i) {
            ReadInfo read;
            read.name = std::to_string(length) + "_" + std::to_string(i);
            read.roundedLength = length;
            reads[read.name] = read;
        }
    }
    return reads;
}

}  // namespace

TEST(ReadPreparationTest, TrimKeepsShortReadsWholeAndOrientsLikeTheGraph)
{
    std::string exact(40, 'A');
    // 40 bases are exactly 2 x 20, so nothing is cut.
    TrimEnds(exact, 20);
    EXPECT_EQ(exact.size(), 40u);
    std::string longer = std::string(20, 'A') + "C" + std::string(20, 'G');
    TrimEnds(longer, 20);
    EXPECT_EQ(longer, "C");
    EXPECT_THROW(TrimEnds(longer, -1), std::out_of_range);

    // Two bases off each end, then reverse-complemented, qualities reversed.
    PreparedRead read{"AACGTTGGA", "!!#$%&!!(", 0.0f};
    TrimAndOrient(read, 2, true);
    // "AACGTTGGA" trims to "CGTTG", whose reverse complement is "CAACG"; the qualities trim to
    // "#$%&!" and are then reversed.
    EXPECT_EQ(read.bases, "CAACG");
    EXPECT_EQ(read.quality, "!&%$#");
}

TEST(ReadPreparationTest, EachPhaseKeepsItsOwnTieRuleForRoundedLengths)
{
    const auto tied = ReadsOfLengths({{1000, 3}, {1100, 3}, {900, 1}});
    // Length clusters: the longer of two equally common lengths ranks first.
    const auto ranks = LengthRanks(tied);
    EXPECT_EQ(ranks.at(1100), 0);
    EXPECT_EQ(ranks.at(1000), 1);
    EXPECT_EQ(ranks.at(900), 2);
    // Consensus read selection: the shorter one is the mode.
    EXPECT_EQ(ModeRoundedLength(tied), 1000);
    // 1300 with five reads beats 1000 with two, even though 1000 comes first in the ascending
    // order.
    EXPECT_EQ(ModeRoundedLength(ReadsOfLengths({{1000, 2}, {1300, 5}})), 1300);
    EXPECT_EQ(ModeRoundedLength({}), 0);
    EXPECT_TRUE(HasMinQv(20.0f, 20.0f));
    EXPECT_FALSE(HasMinQv(19.99f, 20.0f));
    // The stream prints 19.5f and 20.0f with default formatting, so the threshold shows as "20".
    EXPECT_EQ(LowQvWarning("r1", 19.5f, 20.0f), "read: r1 QV: 19.5 skipped < Q20.");
}
