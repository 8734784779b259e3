/*
 * Pins down ReadVariants: the exact ToString text, SetVariants reading only left branches and
 * never clearing, the empty record, the text constructor, the bounds and falling order of both
 * random starts, and their dependence on the name alone. It also checks every out-of-range
 * refusal. BubbleWithReads builds a Bubble from (read id, count) pairs on each branch.
 */
#include "tessel/ReadVariants.h"

#include <gtest/gtest.h>

using namespace Nuvora::Tessel;

namespace {

Bubble BubbleWithReads(std::vector<std::pair<uint32_t, uint32_t>> left,
                       std::vector<std::pair<uint32_t, uint32_t>> right)
{
    Bubble bubble;
    bubble.leftReads = std::move(left);
    bubble.rightReads = std::move(right);
    return bubble;
}

}  // namespace

TEST(ReadVariantsTest, ExactTextForm)
{
    ReadVariants record{"r7", 3, 3};
    // Read 3 is only on the right branch of bubble 0 and on the left of bubbles 1 and 2, giving
    // "011".
    std::vector<Bubble> bubbles{BubbleWithReads({{1, 2}}, {{3, 1}}), BubbleWithReads({{3, 1}}, {}),
                                BubbleWithReads({{2, 1}, {3, 4}}, {})};
    record.SetVariants(bubbles);
    EXPECT_EQ(record.ToString(), "r7 3 011");

    // The two random values are overwritten so the text is fixed, and assignment 0 selects 0.5.
    record.InitClusterProbabilities(2);
    record.SetClusterProbability(0, 0.5);
    record.SetClusterProbability(1, 0.25);
    EXPECT_EQ(record.ToString(),
              "r7 3 011 nclusters:2 0.5 0.25 clusterAssignment: 0 clusterProb:0.5");
}

TEST(ReadVariantsTest, SetVariantsReadsOnlyLeftBranchesAndNeverClears)
{
    ReadVariants record{"r", 5, 3};
    // Bubble 0 holds read 5 only on the right and bubble 1 on the left, so only bit 1 is set.
    record.SetVariants({BubbleWithReads({}, {{5, 1}}), BubbleWithReads({{5, 2}}, {{5, 1}})});
    EXPECT_EQ(record.VariantString(), "010");
    // Bit 0 is added, and the empty bubble 1 leaves bit 1 set.
    record.SetVariants({BubbleWithReads({{5, 1}}, {}), BubbleWithReads({}, {})});
    EXPECT_EQ(record.VariantString(), "110");
    EXPECT_TRUE(record.HasVariant(1));
    EXPECT_FALSE(record.HasVariant(2));
}

TEST(ReadVariantsTest, ZeroVariants)
{
    ReadVariants record{"r", 1, 0};
    EXPECT_EQ(record.VariantString(), "");
    // An empty bit string leaves a trailing blank, so after the init there are two blanks before
    // "nclusters".
    EXPECT_EQ(record.ToString(), "r 1 ");
    record.SetClusterAssignment(0);
    record.InitClusterProbabilities(1);
    // Only the prefix is compared, since the probability itself is random.
    EXPECT_EQ(record.ToString().rfind("r 1  nclusters:1 ", 0), 0u) << record.ToString();
}

TEST(ReadVariantsTest, TextConstructorRoundTrips)
{
    ReadVariants record{"r", 2, std::string{"0110"}};
    EXPECT_EQ(record.NumVariants(), 4);
    EXPECT_EQ(record.VariantString(), "0110");
    EXPECT_TRUE(record.HasVariant(1));
    EXPECT_TRUE(record.HasVariant(2));
    EXPECT_FALSE(record.HasVariant(3));
    EXPECT_EQ(record.ClusterProbability(0), 0.0);
    // The default stream format prints 0.0 as "0".
    EXPECT_EQ(record.ToString(), "r 2 0110 nclusters:1 0 clusterAssignment: 0 clusterProb:0");

    try {
        ReadVariants bad{"r", 2, std::string{"01x"}};
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid binary sequence. String must only contain [0,1]");
    }
}

TEST(ReadVariantsTest, RandomStarts)
{
    ReadVariants record{"r", 1, 0};
    // A nonzero assignment is set first to show that the init resets it.
    record.SetClusterAssignment(2);
    record.InitClusterProbabilities(5);
    EXPECT_EQ(record.ClusterAssignment(), 0);
    double previous = 1.0;
    for (int k = 0; k < 5; ++k) {
        const double p = record.ClusterProbability(k);
        // Each p_k lies in [0.001, 0.999) times p_{k-1}, with 1.0 before the first.
        EXPECT_GE(p, 0.001 * previous);
        EXPECT_LT(p, 0.999 * previous);
        previous = p;
    }
    // A second start replaces the first; the list never grows beyond n.
    record.InitClusterProbabilities(2);
    EXPECT_THROW(record.ClusterProbability(2), std::out_of_range);

    record.SetClusterAssignment(1);
    // With seed 2, cluster 2 is 0.5 and cluster 3 falls from cluster 1, because the seed is
    // skipped.
    record.InitSeededClusterProbabilities(4, 2);
    EXPECT_EQ(record.ClusterAssignment(), 0);
    EXPECT_EQ(record.ClusterProbability(2), 0.5);
    EXPECT_LT(record.ClusterProbability(0), 0.5);
    EXPECT_LE(record.ClusterProbability(1), record.ClusterProbability(0));
    EXPECT_LE(record.ClusterProbability(3), record.ClusterProbability(1));
    // The list holds exactly n = 4 values.
    EXPECT_THROW(record.ClusterProbability(4), std::out_of_range);

    // Zero clusters leaves the list empty, so ToString prints the bits alone.
    record.InitClusterProbabilities(0);
    EXPECT_EQ(record.ToString(), "r 1 ");
}

TEST(ReadVariantsTest, RandomStartsDependOnlyOnTheName)
{
    ReadVariants read{"movie1_s1/7/ccs", 1, 2};
    // A different index and variant count with the same name must give the same values.
    ReadVariants sameName{"movie1_s1/7/ccs", 9, 5};
    ReadVariants other{"movie1_s1/8/ccs", 1, 2};
    read.InitClusterProbabilities(4);
    sameName.InitClusterProbabilities(4);
    other.InitClusterProbabilities(4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(read.ClusterProbability(k), sameName.ClusterProbability(k));
    EXPECT_NE(read.ClusterProbability(0), other.ClusterProbability(0));
    // The same on every build: the name's hash is computed by the record, not
    // by std::hash, and the Mersenne Twister's output is fixed by the standard.
    EXPECT_DOUBLE_EQ(read.ClusterProbability(0), 0.67139475814477545);

    read.InitSeededClusterProbabilities(3, 1);
    sameName.InitSeededClusterProbabilities(3, 1);
    // With seed 1, cluster 2 falls from cluster 0, so both records agree.
    EXPECT_EQ(read.ClusterProbability(2), sameName.ClusterProbability(2));
    // The first draw is (0.67139475814477545 - 0.001) / 0.998 ≈ 0.6717382. Times the starting 0.5
    // this gives ≈ 0.3358691.
    EXPECT_DOUBLE_EQ(read.ClusterProbability(0), 0.33586911730700175);
}

TEST(ReadVariantsTest, OutOfRangeIndexesAreRefused)
{
    ReadVariants record{"r", 1, 2};
    // Bits are 0 and 1 only, so 2 and -1 are refused.
    EXPECT_THROW(record.HasVariant(2), std::out_of_range);
    EXPECT_THROW(record.HasVariant(-1), std::out_of_range);
    // The count constructor leaves the probability list empty, so even cluster 0 is out of range.
    EXPECT_THROW(record.ClusterProbability(0), std::out_of_range);
    EXPECT_THROW(record.SetClusterProbability(0, 0.5), std::out_of_range);
    EXPECT_THROW(record.SetVariants(std::vector<Bubble>(3, BubbleWithReads({{1, 1}}, {}))),
                 std::out_of_range);
    EXPECT_EQ(record.VariantString(), "00");  // the refused call changed nothing

    record.InitClusterProbabilities(2);
    record.SetClusterAssignment(2);
    // Assignment 2 on a list of 2 makes ToString's own lookup throw.
    EXPECT_THROW(record.ToString(), std::out_of_range);
    EXPECT_THROW((ReadVariants{"r", 1, -1}), std::invalid_argument);
}
