#include "nuvora/cluster/LabelChimeras.h"

#include <gtest/gtest.h>

#include <string>

#include "nuvora/cluster/ChimeraTestSequences.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// Two parents differing in nine columns on each side of base 400, and the
/// chimera of the first one's left half with the second one's right half.
const testdata::ChimeraSequences s{9, 9};

ClusterInfo Cluster(const std::string& sample, const std::string& readFile,
                    const std::string& group, const int32_t number, const int readCount,
                    const std::string& consensus)
{
    ClusterInfo cluster;
    cluster.sample = sample;
    cluster.readFile = readFile;
    cluster.groupName = group;
    cluster.cluster = number;
    cluster.consensus = consensus;
    for (int i = 0; i < readCount; ++i) {
        const std::string name = "read" + std::to_string(i);
        cluster.reads.emplace(name, ReadInfo{});
    }
    return cluster;
}

void ExpectLabel(const ClusterInfo& cluster, const double score, const std::string& left,
                 const std::string& right)
{
    SCOPED_TRACE(cluster.readFile + " " + cluster.groupName + " " +
                 std::to_string(cluster.cluster));
    EXPECT_DOUBLE_EQ(cluster.chimeraScore, score);
    EXPECT_EQ(cluster.leftParent, left);
    EXPECT_EQ(cluster.rightParent, right);
}

TEST(LabelChimeras, ClustersOfAReadFileAreLabelledLargestFirstAcrossLoci)
{
    LocusClusterMap loci;
    // Labelling order: S_G2_0, S_G1_0 (equal counts: the later one first),
    // then S_G2_1 and S_G1_1.
    loci[{"f.fastq", "G1"}] = {Cluster("S", "f.fastq", "G1", 0, 40, s.p2),
                               Cluster("S", "f.fastq", "G1", 1, 10, s.p2)};
    loci[{"f.fastq", "G2"}] = {Cluster("S", "f.fastq", "G2", 0, 40, s.p1),
                               Cluster("S", "f.fastq", "G2", 1, 12, s.chimera)};

    LabelChimeras(loci);

    ExpectLabel(loci[{"f.fastq", "G2"}][0], -1.0, "N/A", "N/A");
    ExpectLabel(loci[{"f.fastq", "G1"}][0], -1.0, "N/A", "N/A");
    ExpectLabel(loci[{"f.fastq", "G2"}][1], 1.265625, "S_G2_0", "S_G1_0");
    ExpectLabel(loci[{"f.fastq", "G1"}][1], -1.0, "N/A", "N/A");
}

TEST(LabelChimeras, ReadFilesWithTheSameSampleNameKeepTheirOwnLabelsAtAnyThreadCount)
{
    // Read files are labelled side by side; each keeps its own labels.
    for (const uint64_t threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        LocusClusterMap loci;
        loci[{"a/S.fastq", "G1"}] = {Cluster("S", "a/S.fastq", "G1", 0, 40, s.p2)};
        loci[{"a/S.fastq", "G2"}] = {Cluster("S", "a/S.fastq", "G2", 0, 40, s.p1),
                                     Cluster("S", "a/S.fastq", "G2", 1, 12, s.chimera)};
        // The same ids in a second read file: its clusters have no parents of
        // their own, and file a's parents never serve here.
        loci[{"b/S.fastq", "G2"}] = {Cluster("S", "b/S.fastq", "G2", 0, 40, s.p1),
                                     Cluster("S", "b/S.fastq", "G2", 1, 12, s.chimera)};
        // A third file with parents of its own.
        loci[{"c/T.fastq", "G1"}] = {Cluster("T", "c/T.fastq", "G1", 0, 50, s.p2)};
        loci[{"c/T.fastq", "G2"}] = {Cluster("T", "c/T.fastq", "G2", 0, 45, s.p1),
                                     Cluster("T", "c/T.fastq", "G2", 1, 9, s.chimera)};

        LabelChimeras(loci, threads);

        ExpectLabel(loci[{"a/S.fastq", "G2"}][1], 1.265625, "S_G2_0", "S_G1_0");
        ExpectLabel(loci[{"b/S.fastq", "G2"}][0], -1.0, "N/A", "N/A");
        ExpectLabel(loci[{"b/S.fastq", "G2"}][1], -1.0, "N/A", "N/A");
        ExpectLabel(loci[{"c/T.fastq", "G2"}][1], 1.265625, "T_G2_0", "T_G1_0");
    }
}

TEST(LabelChimeras, EmptyConsensusAndEmptyMapAreAccepted)
{
    LocusClusterMap empty;
    EXPECT_NO_THROW(LabelChimeras(empty));

    LocusClusterMap loci;
    loci[{"f.fastq", "G1"}] = {Cluster("S", "f.fastq", "G1", 0, 40, s.p1),
                               Cluster("S", "f.fastq", "G1", 1, 30, s.p2),
                               Cluster("S", "f.fastq", "G1", 2, 3, "")};
    LabelChimeras(loci);
    ExpectLabel(loci[{"f.fastq", "G1"}][2], -1.0, "N/A", "N/A");
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
