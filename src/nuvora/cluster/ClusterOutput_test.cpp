/*
 * Exercises the cluster output path: the diversity and quality summaries, the filter's verdicts
 * over a sequence of clusters, and the exact text of a FASTA header and a read line. It also runs
 * WriteClusterOutputs in a scratch directory. Those file tests check how records split between the
 * passed and failed files, and that empty input still yields three empty files. They also check
 * that a missing directory, a cluster error part-way or a failed final move leaves the directory
 * as it was before the call.
 */
#include "nuvora/cluster/ClusterOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuvora/cluster/ClusterDiversity.h"
#include "nuvora/cluster/ReverseComplement.h"

using namespace Nuvora::Selvo;
namespace fs = std::filesystem;

namespace {

// Builds a cluster of reads named r0, r1, and so on, which all share the sample's file, the group,
// one label and a mean quality of 30. Its frequency of 0.5 clears the 0.1 cutoff used below.
ClusterInfo MakeCluster(const std::string& sample, const std::string& group,
                        const std::string& consensus, int reads, const std::string& label = "0")
{
    ClusterInfo cluster;
    cluster.sample = sample;
    cluster.readFile = sample + ".fastq";
    cluster.groupName = group;
    cluster.consensus = consensus;
    cluster.frequency = 0.5;
    for (int i = 0; i < reads; ++i) {
        ReadInfo read;
        read.name = "r" + std::to_string(i);
        read.guide = group;
        read.readFile = cluster.readFile;
        read.label = label;
        read.meanQv = 30.0f;
        cluster.reads[read.name] = read;
    }
    return cluster;
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in{path};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempDir {
public:
    // Named after the process id so that test processes running at the same time do not share it.
    // It is removed on entry in case an earlier crash left it, and again on exit.
    TempDir() : path_{fs::temp_directory_path() / ("tovra-output-" + std::to_string(::getpid()))}
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(ClusterDiversityTest, PairwiseHammingDistanceWeightedByShares)
{
    EXPECT_DOUBLE_EQ(ClusterDiversity({}), 0.0);
    // A single label has no other label to differ from, so its diversity is 0.
    EXPECT_DOUBLE_EQ(ClusterDiversity({{"NA", 7.0}}), 0.0);
    // Counts 3 and 1 become shares 0.75 and 0.25, and the two labels differ at two of four
    // positions; the expected result is 0.375.
    EXPECT_DOUBLE_EQ(ClusterDiversity({{"0011", 3.0}, {"0110", 1.0}}), 0.375);
    try {
        ClusterDiversity({{"01", 1.0}, {"011", 1.0}});
        FAIL();
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("strings are not same size: '", 0), 0u) << text;
    }
}

TEST(ClusterOutputTest, DiversityAndQualityOfACluster)
{
    ClusterInfo lengthCluster = MakeCluster("s1", "g", "ACGT", 2, "bp-1100");
    // Any label containing "bp" marks a length cluster and makes the result -1 at once.
    EXPECT_DOUBLE_EQ(LabelDiversity(lengthCluster), -1.0);

    ClusterInfo cluster = MakeCluster("s1", "g", "ACGT", 2);
    cluster.reads["r0"].meanQv = 30.0f;
    cluster.reads["r1"].meanQv = 34.0f;
    EXPECT_DOUBLE_EQ(AverageClusterQv(cluster), 32.0);

    for (auto& [name, read] : cluster.reads) read.meanQv = -1.0f;
    // Negative qualities do not reach the sum-is-zero rule: (-1 + -1) / 2 is -1 by plain
    // arithmetic.
    EXPECT_DOUBLE_EQ(AverageClusterQv(cluster), -1.0);

    // All-Q0 reads (kept with --min-read-qv 0) and an empty cluster have no
    // usable quality: marked -1, the run goes on.
    for (auto& [name, read] : cluster.reads) read.meanQv = 0.0f;
    EXPECT_DOUBLE_EQ(AverageClusterQv(cluster), -1.0);
    EXPECT_DOUBLE_EQ(AverageClusterQv(MakeCluster("s1", "g", "", 0)), -1.0);
}

TEST(ClusterFilterTest, FiltersInOrder)
{
    const std::string hap = "ACGTTGCAAGGCTTAC";
    std::string hapRc = hap;
    ReverseComplement(hapRc);

    struct Case {
        ClusterInfo cluster;
        double diversity;
        std::string expected;
    };
    ClusterInfo chimeric = MakeCluster("s4", "g1", "TTTTGGGCCCAAA", 6);
    chimeric.chimeraScore = 1.0;
    ClusterInfo lowFrequency = MakeCluster("s5", "g1", "CACACAGAGAG", 6);
    lowFrequency.frequency = 0.05;
    ClusterInfo offTarget = MakeCluster("s6", "off", "GAGATATCTC", 6);
    ClusterInfo noConsensus = MakeCluster("s1", "g1", "", 5);
    noConsensus.frequency = 0.0;

    // The same filter sees the cases in this order and remembers earlier clusters, so each
    // duplicate case depends on the cases above it.
    std::vector<Case> cases{
        {MakeCluster("s1", "g1", hap, 6), 0.0, "filters: none"},
        // Differs only in one homopolymer's length: a duplicate after compression.
        {MakeCluster("s1", "g2", "ACGTTTTGCAAGGCTTAC", 6), 0.0, "filters: fail-duplicate-cluster"},
        {MakeCluster("s2", "g1", hap, 6), 0.0, "filters: none"},
        {MakeCluster("s1", "g1", "GCAAGGC", 6), 0.0, "filters: fail-duplicate-nested-cluster"},
        {MakeCluster("s1", "g3", "CTGCAC", 6), 0.0,
         "filters: fail-duplicate-nested-cluster-reverse-comp"},
        {MakeCluster("s1", "g3", hapRc, 6), 0.0, "filters: fail-duplicate-cluster-reverse-comp"},
        {MakeCluster("s3", "g1", "ACACAC", 4), 0.0, "filters: fail-too-few-reads"},
        {MakeCluster("s3", "g1", "AGAGAG", 5), 0.6, "filters: fail-high-diversity"},
        {chimeric, 0.375, "filters: fail-high-chimera-score"},
        {lowFrequency, -1.0, "filters: fail-cluster-is-low-frequency"},
        {offTarget, 0.0, "filters: fail-in-offtarget-list"},
        {noConsensus, 0.0, "filters: fail-no-consensus-generated fail-cluster-is-low-frequency"},
    };
    // The settings are, in order, a minimum read count of 5, a minimum frequency of 0.1 and the
    // off-target group set {"off"}, the same order in which the phase runner builds them.
    ClusterFilter filter{{5, 0.1, {"off"}}};
    for (const auto& c : cases) {
        EXPECT_EQ(filter.Apply(c.cluster, c.diversity), c.expected) << c.cluster.consensus;
    }
}

TEST(ClusterOutputTest, RecordAndReadLineFormats)
{
    ClusterInfo cluster = MakeCluster("sample7", "locusA", "", 1, "bp-1100");
    cluster.cluster = 2;
    cluster.frequency = 1.0 / 12.0;
    cluster.chimeraScore = -1.0;
    cluster.leftParent = "N/A";
    cluster.rightParent = "N/A";
    // With an empty consensus, the sequence line reads NNN.
    EXPECT_EQ(ClusterRecord(cluster, -1.0, 37.142857, "filters: fail-too-few-reads"),
              ">sample-sample7_guide-locusA_cluster-2_ReadCount-1 uchime_score:-1 "
              "uchime_left_parent: N/A uchime_right_parent: N/A cluster_freq:0.0833333 "
              "diversity:-1 avg_quality:37.1429 filters: fail-too-few-reads\nNNN\n");

    ReadInfo read;
    read.name = "m1/2/ccs";
    read.guide = "locusA";
    read.reverse = true;
    read.secondGuide = "NA";
    read.bestShare = 6.0 / 7.0;
    read.bestHits = 6;
    read.secondHits = 1;
    read.totalHits = 7;
    read.readFile = "dir/s1.fastq";
    read.label = "011";
    read.cluster = 1;
    read.clusterProb = 1.0;
    // The reverse strand prints as '-', the share 6/7 prints with six decimals, and the three hit
    // counts are joined as f:, s: and sum:.
    EXPECT_EQ(ReadInfoLine(read, 3, -1.0),
              "m1/2/ccs locusA - NA 0.857143 f:6/s:1/sum:7 dir/s1.fastq 011 1 1.000000 3 "
              "-1.000000\n");
}

TEST(ClusterOutputTest, WritesThreeFilesAndRoutesByFilters)
{
    TempDir dir;
    const std::string prefix = (dir.Path() / "run").string();
    LocusClusterMap loci;
    loci[{"s1.fastq", "g1"}] = {MakeCluster("s1", "g1", "ACGGATTCA", 6),
                                MakeCluster("s1", "g1", "ACGGATTCA", 5)};
    // The two clusters share a sequence and a sample, so the first in list order, with 6 reads,
    // passes and the second fails as a duplicate.
    WriteClusterOutputs(loci, prefix, {});

    const ClusterOutputFiles files{prefix};
    EXPECT_EQ(Slurp(files.passed).rfind(">sample-s1_guide-g1_cluster-0_ReadCount-6 ", 0), 0u);
    EXPECT_NE(Slurp(files.failed).find("filters: fail-duplicate-cluster\nACGGATTCA\n"),
              std::string::npos);
    std::istringstream lines{Slurp(files.readInfo)};
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) ++count;
    // One line per read: 6 + 5 = 11.
    EXPECT_EQ(count, 11);
    // Exactly three entries means no temporary file is left beside the outputs.
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, fs::directory_iterator{}), 3);
}

TEST(ClusterOutputTest, NoClusterGivesThreeEmptyFiles)
{
    TempDir dir;
    const std::string prefix = (dir.Path() / "empty").string();
    WriteClusterOutputs({}, prefix, {});
    const ClusterOutputFiles files{prefix};
    for (const auto& path : {files.readInfo, files.passed, files.failed}) {
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(fs::file_size(path), 0u) << path;
    }
}

TEST(ClusterOutputTest, FailureLeavesNoOutputBehind)
{
    TempDir dir;
    try {
        // The directory does not exist, so writing fails, and the error must name the
        // read-information file.
        WriteClusterOutputs({}, (dir.Path() / "missing" / "run").string(), {});
        FAIL();
    } catch (const OutputFileError& e) {
        EXPECT_NE(std::string{e.what()}.find("missing/run_read_info.txt"), std::string::npos)
            << e.what();
    }

    // A cluster error half-way through removes what was written so far.
    const std::string prefix = (dir.Path() / "run").string();
    LocusClusterMap loci;
    ClusterInfo bad = MakeCluster("s1", "g1", "", 2, "01");
    bad.reads.begin()->second.label = "011";  // labels of two lengths: no diversity
    loci[{"s1.fastq", "g1"}] = {MakeCluster("s1", "g1", "ACGT", 6), bad};
    // ClusterDiversity throws on the second cluster, after the first cluster's lines were already
    // streamed; the directory must still end up empty.
    EXPECT_THROW(WriteClusterOutputs(loci, prefix, {}), std::runtime_error);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(ClusterOutputTest, FailedMoveOfTheSecondOutputKeepsTheEarlierRunsOutputs)
{
    TempDir dir;
    const std::string prefix = (dir.Path() / "run").string();
    const ClusterOutputFiles files{prefix};
    for (const auto& path : {files.readInfo, files.passed, files.failed}) {
        std::ofstream{path} << "earlier run";
    }
    LocusClusterMap loci;
    loci[{"s1.fastq", "g1"}] = {MakeCluster("s1", "g1", "ACGGATTCA", 6)};
    // Behaves like std::rename, except that moving a temporary file onto the passed output reports
    // failure.
    const auto failOnPassed = [&files](const char* from, const char* to) {
        if (to == files.passed && std::string{from}.find(".tmp.") != std::string::npos) return -1;
        return std::rename(from, to);
    };
    EXPECT_THROW(WriteClusterOutputs(loci, prefix, {}, failOnPassed), OutputFileError);
    for (const auto& path : {files.readInfo, files.passed, files.failed}) {
        // All three files, not only the passed one, must still hold the earlier run's text, and no
        // temporary file may remain.
        EXPECT_EQ(Slurp(path), "earlier run") << path;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, fs::directory_iterator{}), 3);
}
