/*
 * Checks that GroupClustersByLocus splits clusters into loci and ranks each locus's clusters by
 * read count, with ties kept in cluster-number order. It also checks that the numbers are
 * rewritten in the reads, that a copied-in map is left untouched and that an empty map gives no
 * loci.
 */
#include "nuvora/cluster/GroupClustersByLocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {
namespace {

// Builds a cluster of readCount reads whose consensus and read names carry the group and original
// number, so a renumbered cluster can still be traced to its source.
ClusterInfo Cluster(const std::string& readFile, const std::string& group, const int32_t number,
                    const int readCount)
{
    ClusterInfo cluster;
    cluster.readFile = readFile;
    cluster.groupName = group;
    cluster.cluster = number;
    cluster.consensus = group + "-" + std::to_string(number);
    for (int i = 0; i < readCount; ++i) {
        ReadInfo read;
        read.name = cluster.consensus + "/read" + std::to_string(i);
        read.cluster = number;
        cluster.reads.emplace(read.name, read);
    }
    return cluster;
}

void Add(ClusterMap& map, const ClusterInfo& cluster)
{
    map.emplace(ClusterKey{cluster.readFile, cluster.groupName, cluster.cluster}, cluster);
}

TEST(GroupClustersByLocus, RenumbersClustersByReadCountInClustersAndReads)
{
    ClusterMap clusters;
    Add(clusters, Cluster("f.fastq", "g2", 0, 5));
    Add(clusters, Cluster("f.fastq", "g2", 1, 30));
    Add(clusters, Cluster("f.fastq", "g2", 9, 50));
    Add(clusters, Cluster("f.fastq", "g2", 10, 30));
    Add(clusters, Cluster("f.fastq", "g10", 4, 7));
    Add(clusters, Cluster("F.fastq", "g2", 3, 2));
    const ClusterMap before = clusters;

    const LocusClusterMap loci = GroupClustersByLocus(clusters);

    std::vector<LocusKey> keys;
    for (const auto& [key, locus] : loci) keys.push_back(key);
    // The expected order compares names character by character: "F.fastq" comes before "f.fastq",
    // and "g10" before "g2".
    EXPECT_EQ(keys,
              (std::vector<LocusKey>{{"F.fastq", "g2"}, {"f.fastq", "g10"}, {"f.fastq", "g2"}}));

    const std::vector<ClusterInfo>& g2 = loci.at({"f.fastq", "g2"});
    ASSERT_EQ(g2.size(), 4u);
    const std::vector<size_t> counts{50, 30, 30, 5};
    for (size_t rank = 0; rank < g2.size(); ++rank) {
        EXPECT_EQ(g2[rank].reads.size(), counts[rank]);
        EXPECT_EQ(g2[rank].cluster, static_cast<int32_t>(rank));
        for (const auto& [name, read] : g2[rank].reads) {
            EXPECT_EQ(read.cluster, static_cast<int32_t>(rank)) << name;
        }
    }
    // Cluster 9 had 50 reads, the most, so its consensus leads at rank 0; clusters 1 and 10 tie at
    // 30 and take ranks 1 and 2.
    EXPECT_EQ(g2[0].consensus, "g2-9");
    EXPECT_EQ(loci.at({"f.fastq", "g10"}).at(0).cluster, 0);
    EXPECT_EQ(loci.at({"F.fastq", "g2"}).at(0).cluster, 0);

    // The cluster map keeps its own numbers.
    ASSERT_EQ(clusters.size(), before.size());
    for (const auto& [key, cluster] : clusters) {
        EXPECT_EQ(cluster.cluster, key.cluster);
        EXPECT_EQ(cluster.reads.begin()->second.cluster, key.cluster);
    }
}

TEST(GroupClustersByLocus, EmptyMapGivesNoLocus)
{
    EXPECT_TRUE(GroupClustersByLocus(ClusterMap{}).empty());
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
