/*
 * Tests MixtureModel on small read sets built from bit strings. They cover its text form before
 * fitting, the constructor's errors, haplotype ranking and seeding, separation of two haplotypes,
 * the single-cluster case, stability on long reads, and a fit with no iterations.
 */
#include "nuvora/cluster/MixtureModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

using namespace Nuvora::Selvo;
using Nuvora::Tessel::ReadVariants;

namespace {

// Each read in a group gets the group's bit string, and the names r1, r2, ... and the ids keep
// counting across groups, so every read is distinct.
std::vector<ReadVariants> Reads(const std::vector<std::pair<std::string, int>>& groups)
{
    std::vector<ReadVariants> reads;
    uint32_t id = 1;
    for (const auto& [bits, count] : groups) {
        for (int i = 0; i < count; ++i, ++id) {
            reads.emplace_back("r" + std::to_string(id), id, bits);
        }
    }
    return reads;
}

// Takes the reads by value so the constructor can change the copy; returns the error text, or an
// empty string when construction succeeds.
std::string ErrorOf(std::vector<ReadVariants> reads, int32_t k)
{
    try {
        MixtureModel model{reads, k, 300};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(MixtureModelTest, TextFormBeforeFitting)
{
    auto reads = Reads({{"10", 6}, {"01", 4}});
    MixtureModel model{reads, 10, 300};
    const std::string text = model.ToString();
    // rfind from position 0 only matches at the start, so this checks a prefix; minValue prints in
    // default stream format as 1e-06.
    EXPECT_EQ(text.rfind("nIterations: 300 nClusters: 10 nVars: 2 minValue: 1e-06\n"
                         "cluster:0 -- 0.5 0.5 \n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("cluster:9 -- 0.5 0.5 \n"), std::string::npos);
}

TEST(MixtureModelTest, RefusesModelsWithoutData)
{
    EXPECT_EQ(ErrorOf({}, 10), "No haplotypes");
    EXPECT_EQ(ErrorOf({ReadVariants{"r1", 1, 0}}, 10), "No variants in data");
    EXPECT_EQ(ErrorOf(Reads({{"1", 1}}), 0), "Model not Initialized, or  no data?");
    EXPECT_EQ(ErrorOf(Reads({{"1", 1}}), -3), "Model not Initialized, or  no data?");
}

TEST(MixtureModelTest, RanksStringsByCountThenDescendingText)
{
    auto reads = Reads({{"10", 6}, {"01", 4}, {"11", 4}});
    MixtureModel model{reads, 10, 300};
    EXPECT_EQ(model.HaplotypeRank("10"), 0);
    EXPECT_EQ(model.HaplotypeRank("11"), 1);
    EXPECT_EQ(model.HaplotypeRank("01"), 2);
    // The first read ("10", rank 0) is seeded to cluster 0 at 0.5; the last read ("11", rank 1)
    // has 0.5 on cluster 1 and less on cluster 0.
    EXPECT_DOUBLE_EQ(reads.front().ClusterProbability(0), 0.5);
    EXPECT_DOUBLE_EQ(reads.back().ClusterProbability(1), 0.5);
    EXPECT_LT(reads.back().ClusterProbability(0), 0.5);
}

TEST(MixtureModelTest, SeparatesTwoHaplotypes)
{
    // Each read keeps its own starting probabilities as a prior, so equal
    // reads may spread over more than one cluster; the two haplotypes must
    // never share one.
    auto reads = Reads({{"10", 6}, {"01", 4}});
    MixtureModel model{reads, 10, 300};
    model.Fit(reads);
    std::set<int32_t> first;
    std::set<int32_t> second;
    for (size_t i = 0; i < reads.size(); ++i) {
        (i < 6 ? first : second).insert(reads[i].ClusterAssignment());
    }
    for (int32_t k : first) EXPECT_EQ(second.count(k), 0u) << k;
    EXPECT_GE(MixtureModel::CountClusters(reads, 0), 2);
}

TEST(MixtureModelTest, SingleClusterClampsEveryReadToTheUpperBound)
{
    auto reads = Reads({{"10", 3}, {"01", 2}});
    MixtureModel model{reads, 1, 5};
    model.Fit(reads);
    for (const auto& read : reads) {
        EXPECT_EQ(read.ClusterAssignment(), 0);
        // With K = 1 each normalised weight is 1, which Clamp cuts to kMaxProbability.
        EXPECT_DOUBLE_EQ(read.ClusterProbability(0), MixtureModel::kMaxProbability);
    }
    EXPECT_EQ(MixtureModel::CountClusters(reads, 0), 1);
}

TEST(MixtureModelTest, LongDisagreeingVectorsStayDefined)
{
    // 2,000 variant bits per read: plain likelihood products underflow for
    // every cluster, which must not turn probabilities into NaN.
    std::mt19937 random{5};
    std::vector<ReadVariants> reads;
    for (uint32_t id = 1; id <= 60; ++id) {
        std::string bits(2000, '0');
        for (char& bit : bits) bit = (random() % 2) ? '1' : '0';
        reads.emplace_back("r" + std::to_string(id), id, bits);
    }
    // At the all-0.5 start each cluster's product is 0.5^2000, about 1e-602, far below the
    // smallest double, so every read takes the log-space path.
    MixtureModel model{reads, 4, 20};
    model.Fit(reads);
    for (const auto& read : reads) {
        for (int32_t k = 0; k < 4; ++k) {
            const double p = read.ClusterProbability(k);
            ASSERT_FALSE(std::isnan(p)) << read.Name();
            EXPECT_GE(p, MixtureModel::kMinProbability);
            EXPECT_LE(p, MixtureModel::kMaxProbability);
        }
    }
    for (const auto& row : model.Theta()) {
        for (double t : row) ASSERT_FALSE(std::isnan(t));
    }
}

TEST(MixtureModelTest, NoIterationsKeepsTheStart)
{
    auto reads = Reads({{"1", 2}});
    MixtureModel model{reads, 3, 0};
    model.Fit(reads);
    // Fit returns before copying anything, so the read keeps its start: "1" has rank 0 with K = 3,
    // and the test expects 0.5 on cluster 0 with assignment 0.
    EXPECT_DOUBLE_EQ(reads[0].ClusterProbability(0), 0.5);
    EXPECT_EQ(reads[0].ClusterAssignment(), 0);
}
