/*
 * Checks the ordering and merging rules of the cluster model's containers. FileReadsByLocus groups
 * reads into loci keyed by read file and group, and by read name within a locus. ClusterMap orders
 * clusters by file, group and number. A default ClusterInfo starts with zero scores, zero counts
 * and empty strings and reads.
 */
#include "nuvora/cluster/ClusterModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Nuvora::Selvo;

namespace {

// Builds a read with only the fields that locus grouping and these checks use; bestHits defaults
// to 1 so a test can tell two reads of one name apart.
ReadInfo Read(const std::string& file, const std::string& group, const std::string& name,
              uint32_t bestHits = 1)
{
    ReadInfo read;
    read.readFile = file;
    read.guide = group;
    read.name = name;
    read.bestHits = bestHits;
    return read;
}

}  // namespace

TEST(ClusterModelTest, LociAreVisitedByFileThenGroupByteWise)
{
    const auto loci =
        FileReadsByLocus({Read("reads.fastq", "g2", "r1"), Read("reads.fastq", "g10", "r2"),
                          Read("Reads.fastq", "g9", "r3")});
    std::vector<LocusKey> order;
    for (const auto& [key, reads] : loci) order.push_back(key);
    // The order is byte-wise: 'R' sorts before 'r', and "g10" sorts before "g2" because '1' is
    // below '2'.
    const std::vector<LocusKey> expected{
        {"Reads.fastq", "g9"}, {"reads.fastq", "g10"}, {"reads.fastq", "g2"}};
    EXPECT_EQ(order, expected);
}

TEST(ClusterModelTest, ClustersOfALocusAreVisitedByNumber)
{
    ClusterMap clusters;
    clusters[{"a.fastq", "g", 10}].cluster = 10;
    clusters[{"a.fastq", "g", 9}].cluster = 9;
    clusters[{"a.fastq", "f", 11}].cluster = 11;
    std::vector<int32_t> order;
    for (const auto& [key, info] : clusters) order.push_back(info.cluster);
    // Group "f" comes first whatever its number, then 9 before 10 as numbers, not as text.
    EXPECT_EQ(order, (std::vector<int32_t>{11, 9, 10}));
}

TEST(ClusterModelTest, LaterReadOfTheSameNameInALocusWins)
{
    const auto loci =
        FileReadsByLocus({Read("a.fastq", "g", "r1", 7), Read("a.fastq", "g", "r1", 3),
                          Read("a.fastq", "h", "r1", 9), Read("b.fastq", "g", "r1", 4)});
    ASSERT_EQ(loci.size(), 3u);
    const auto& same = loci.at({"a.fastq", "g"});
    ASSERT_EQ(same.size(), 1u);
    // The second r1 of a.fastq/g (3 hits) replaced the first (7 hits); an r1 in another group or
    // file stays a separate entry.
    EXPECT_EQ(same.at("r1").bestHits, 3u);
    EXPECT_EQ(loci.at({"a.fastq", "h"}).at("r1").bestHits, 9u);
    EXPECT_EQ(loci.at({"b.fastq", "g"}).at("r1").bestHits, 4u);
}

TEST(ClusterModelTest, NewClusterIsEmpty)
{
    const ClusterInfo info;
    EXPECT_EQ(info.chimeraScore, 0.0);
    EXPECT_EQ(info.frequency, 0.0);
    EXPECT_TRUE(info.leftParent.empty() && info.rightParent.empty() && info.consensus.empty());
    EXPECT_EQ(info.cluster, 0);
    EXPECT_EQ(info.locusClusters, 0);
    EXPECT_TRUE(info.reads.empty());
}
