// End-to-end runs of "tovra cluster" on altered copies of the bundled example:
// unusual but fair reads must leave the passed haplotypes as they are.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/ExampleData.h"
#include "nuvora/cluster/testing/LocusFixtures.h"
#include "nuvora/cluster/testing/RunTovra.h"
#include "rellix/fastx/FastqReader.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// Changes the reads of one sample (its number from 1) in place; may add reads.
using Alteration = std::function<void(int sample, std::vector<FastqRecord>& reads)>;

class ClusterInputsTest : public ::testing::Test {
protected:
    /// Writes the example's three samples, altered, as indexed FASTQ listed
    /// in a FOFN, and runs the cluster tool on them.
    TovraRun Cluster(const Alteration& alter)
    {
        std::string fofn;
        int sample = 0;
        for (const char* name : {"sample1.fastq.gz", "sample2.fastq", "sample3.fastq"}) {
            std::vector<FastqRecord> reads;
            for (const auto& r :
                 Nuvora::BAM::FastqReader::ReadAll((ExampleData() / name).string())) {
                reads.push_back({r.Name(), r.Bases(), r.Qualities().Fastq()});
            }
            alter(++sample, reads);
            fofn +=
                WriteIndexedFastq(dir_, "sample" + std::to_string(sample) + ".fastq", reads) + '\n';
        }
        return RunTovra(dir_, {"cluster", "-j", "4", "--log-file", dir_.File("run.log"),
                               (ExampleData() / "guides.fasta").string(),
                               dir_.Write("reads.fofn", fofn), dir_.File("run")});
    }

    std::string Passed() const { return dir_.File("run_passed_cluster_sequences.fasta"); }
    std::string Log() const { return Nuvora::BAM::testing::ReadFile(dir_.File("run.log")); }

    TempDirectory dir_;
};

}  // namespace

TEST_F(ClusterInputsTest, OneUnusualBasePerReadKeepsEveryHaplotype)
{
    // Samples 1 and 3 get an N, sample 2 an IUPAC code, at a random place.
    std::mt19937 random{25};
    const auto run = Cluster([&random](int sample, std::vector<FastqRecord>& reads) {
        for (auto& read : reads) {
            std::uniform_int_distribution<size_t> at{0, read.bases.size() - 1};
            read.bases[at(random)] = sample == 2 ? 'R' : 'N';
        }
    });
    ASSERT_EQ(run.status, 0) << run.err << Log();
    EXPECT_EQ(PassedHaplotypes(Passed()), ExampleTruth());
}

TEST_F(ClusterInputsTest, LowerCaseReadStartsKeepEveryHaplotype)
{
    const auto run = Cluster([](int, std::vector<FastqRecord>& reads) {
        for (auto& read : reads) {
            for (size_t i = 0; i < 100 && i < read.bases.size(); ++i) {
                read.bases[i] = static_cast<char>(std::tolower(read.bases[i]));
            }
        }
    });
    ASSERT_EQ(run.status, 0) << run.err << Log();
    EXPECT_EQ(PassedHaplotypes(Passed()), ExampleTruth());
}

TEST_F(ClusterInputsTest, ReadTooShortForTheKmerSizeIsSkippedAndTheRunCompletes)
{
    const auto run = Cluster([](int sample, std::vector<FastqRecord>& reads) {
        if (sample != 2) return;
        const auto& first = reads.front();
        reads.push_back({"short60", first.bases.substr(0, 60), first.qualities.substr(0, 60)});
    });
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const auto log = Log();
    EXPECT_NE(log.find(" -|- WARN -|- BuildKFG -|- "), std::string::npos) << log;
    EXPECT_NE(log.find(" -|- read: short60 in " + dir_.File("sample2.fastq") +
                       ": 60 bases, too short for the k-mer size 31 after trimming; skipped.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" -|- Skipped 1 read(s) too short for the k-mer size after trimming.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(PassedHaplotypes(Passed()), ExampleTruth());
}
