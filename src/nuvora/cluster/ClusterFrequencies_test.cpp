/*
 * Checks that per-locus shares are computed separately for each locus, with 6, 3 and 1 reads
 * giving 0.6, 0.3 and 0.1, and that an empty cluster raises the documented error.
 */
#include "nuvora/cluster/ClusterFrequencies.h"

#include <gtest/gtest.h>

using namespace Nuvora::Selvo;

namespace {

ClusterInfo WithReads(int count)
{
    ClusterInfo cluster;
    // Distinct names are needed because reads are keyed by name, so a repeated name would not add
    // a read.
    for (int i = 0; i < count; ++i) cluster.reads["r" + std::to_string(i)] = ReadInfo{};
    return cluster;
}

}  // namespace

TEST(ClusterFrequenciesTest, SharesOfEachLocusAddUpToOne)
{
    LocusClusterMap loci;
    loci[{"a.fastq", "g1"}] = {WithReads(6), WithReads(3), WithReads(1)};
    loci[{"a.fastq", "g2"}] = {WithReads(4)};
    // A locus with no clusters must pass without an error or a division by zero.
    loci[{"b.fastq", "g1"}] = {};
    ComputeClusterFrequencies(loci);
    const auto& g1 = loci[{"a.fastq", "g1"}];
    EXPECT_DOUBLE_EQ(g1[0].frequency, 0.6);
    EXPECT_DOUBLE_EQ(g1[1].frequency, 0.3);
    EXPECT_DOUBLE_EQ(g1[2].frequency, 0.1);
    EXPECT_DOUBLE_EQ((loci[{"a.fastq", "g2"}][0].frequency), 1.0);
}

TEST(ClusterFrequenciesTest, EmptyClusterIsAnError)
{
    LocusClusterMap loci;
    loci[{"a.fastq", "g1"}] = {WithReads(2), WithReads(0)};
    try {
        ComputeClusterFrequencies(loci);
        // Reached only if nothing was thrown; an exception of another type escapes the catch and
        // also fails the test.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Empty cluster in frequency calculation.");
    }
}
