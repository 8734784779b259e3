// End-to-end runs of "tovra cluster" on the bundled example data set, whose
// true haplotypes are listed in examples/data/truth.tsv.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/ExampleData.h"
#include "nuvora/cluster/testing/RunTovra.h"

using namespace Nuvora::Selvo;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path{TOVRA_SOURCE_DIR} / "examples" / "data";
constexpr size_t kTrimEnds = 20;

using Nuvora::Selvo::testing::ExampleTruth;
using Nuvora::Selvo::testing::ReadClusterFasta;

class ClusterExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream fofn{dir_.File("reads.fofn")};
        for (const char* name : {"sample1.fastq.gz", "sample2.fastq", "sample3.fastq"}) {
            fofn << (kData / name).string() << '\n';
        }
    }

    Nuvora::Selvo::testing::TovraRun Cluster(std::vector<std::string> options,
                                             const std::string& prefix,
                                             const std::string& threads = "4")
    {
        std::vector<std::string> args{"cluster", "-j", threads};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((kData / "guides.fasta").string());
        args.push_back(dir_.File("reads.fofn"));
        args.push_back(prefix);
        return Nuvora::Selvo::testing::RunTovra(dir_, args);
    }

    Nuvora::BAM::testing::TempDirectory dir_;
};

}  // namespace

TEST_F(ClusterExampleTest, RecoversEveryHaplotypeExactly)
{
    const auto run = Cluster({}, dir_.File("run"));
    ASSERT_EQ(run.status, 0) << run.err;

    auto truth = ExampleTruth(0);
    const auto passed = ReadClusterFasta(dir_.File("run_passed_cluster_sequences.fasta"));
    size_t expected = 0;
    for (const auto& [locus, haplotypes] : truth) expected += haplotypes.size();
    EXPECT_EQ(passed.size(), expected);

    std::set<std::string> recovered;
    for (const auto& record : passed) {
        const auto sampleEnd = record.header.find("_cluster-");
        const std::string locus = record.header.substr(8, sampleEnd - 8);
        bool matched = false;
        for (const auto& haplotype : truth[locus]) {
            std::string trimmed = haplotype.substr(kTrimEnds, haplotype.size() - 2 * kTrimEnds);
            std::string reverse = trimmed;
            ReverseComplement(reverse);
            if (record.sequence == trimmed || record.sequence == reverse) {
                matched = recovered.insert(locus + haplotype).second;
            }
        }
        EXPECT_TRUE(matched) << record.header;
        EXPECT_NE(record.header.find(" filters: none"), std::string::npos) << record.header;
    }

    std::ifstream info{dir_.File("run_read_info.txt")};
    std::string line;
    size_t lines = 0;
    while (std::getline(info, line)) {
        std::istringstream fields{line};
        std::vector<std::string> values{std::istream_iterator<std::string>{fields}, {}};
        ASSERT_EQ(values.size(), 12u) << line;
        ++lines;
    }
    EXPECT_GT(lines, 300u);
}

TEST_F(ClusterExampleTest, SkipConsensusAndOffTargetGroupsFailClusters)
{
    {
        std::ofstream offTarget{dir_.File("off.txt")};
        offTarget << "locus1\n";
    }
    const auto run = Cluster({"--skip-consensus", "--off-target-groups", dir_.File("off.txt")},
                             dir_.File("skip"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadClusterFasta(dir_.File("skip_passed_cluster_sequences.fasta")).empty());
    const auto failed = ReadClusterFasta(dir_.File("skip_failed_cluster_sequences.fasta"));
    ASSERT_FALSE(failed.empty());
    for (const auto& record : failed) {
        EXPECT_EQ(record.sequence, "NNN");
        EXPECT_NE(record.header.find(" fail-no-consensus-generated"), std::string::npos);
        const bool offTarget = record.header.find("_guide-locus1_") != std::string::npos;
        EXPECT_EQ(record.header.find(" fail-in-offtarget-list") != std::string::npos, offTarget)
            << record.header;
    }
}

TEST_F(ClusterExampleTest, SameOutputsOnEveryRunAndAtAnyThreadCount)
{
    const std::vector<std::string> suffixes{"_read_info.txt", "_passed_cluster_sequences.fasta",
                                            "_failed_cluster_sequences.fasta"};
    const auto outputs = [&](const std::string& prefix) {
        std::vector<std::string> texts;
        for (const auto& suffix : suffixes) {
            texts.push_back(Nuvora::BAM::testing::ReadFile(dir_.File(prefix + suffix)));
        }
        return texts;
    };
    ASSERT_EQ(Cluster({}, dir_.File("j1"), "1").status, 0);
    const auto expected = outputs("j1");
    EXPECT_FALSE(expected[1].empty());
    // Each run is a process of its own, with its own start values.
    for (const std::string threads : {"3", "8"}) {
        const std::string prefix = "j" + threads;
        const auto run = Cluster({}, dir_.File(prefix), threads);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto texts = outputs(prefix);
        for (size_t i = 0; i < suffixes.size(); ++i) {
            EXPECT_TRUE(texts[i] == expected[i]) << suffixes[i] << " differs at -j " << threads;
        }
    }
}

TEST_F(ClusterExampleTest, PrefixInMissingDirectoryLeavesNoOutput)
{
    const auto run = Cluster({"--log-file", dir_.File("run.log")}, dir_.File("missing/run"));
    EXPECT_EQ(run.status, 1);
    const std::string log = Nuvora::BAM::testing::ReadFile(dir_.File("run.log"));
    EXPECT_NE(log.find(" -|- ERROR -|- KivRunner -|- "), std::string::npos) << log;
    EXPECT_NE(log.find("output directory does not exist: " + dir_.File("missing")),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(dir_.File("missing")));
}

TEST_F(ClusterExampleTest, LinksUnderTheOutputNamesAreReplacedNotWrittenThrough)
{
    const std::string victim = (kData / "sample2.fastq").string();
    const std::string copy = dir_.File("victim.fastq");
    fs::copy_file(victim, copy);
    const std::string before = Nuvora::BAM::testing::ReadFile(copy);
    const std::string prefix = dir_.File("run");
    fs::create_symlink(copy, prefix + "_read_info.txt.tmp");
    fs::create_symlink(copy, prefix + "_passed_cluster_sequences.fasta");
    fs::create_symlink(dir_.File("nowhere"), prefix + "_failed_cluster_sequences.fasta.tmp");

    const auto run = Cluster({}, prefix);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(copy), before);
    EXPECT_FALSE(fs::exists(dir_.File("nowhere")));
    for (const char* suffix :
         {"_read_info.txt", "_passed_cluster_sequences.fasta", "_failed_cluster_sequences.fasta"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefix + suffix))) << suffix;
        EXPECT_FALSE(fs::exists(fs::symlink_status(prefix + suffix + ".tmp"))) << suffix;
    }
    EXPECT_FALSE(ReadClusterFasta(prefix + "_passed_cluster_sequences.fasta").empty());
}
