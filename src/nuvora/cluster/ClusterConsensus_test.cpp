/*
 * Tests ClusterConsensus and GenConsensus on FASTQ files written to a temporary folder. Random
 * haplotypes come from a seeded generator, and noisy copies of them keep their first and last 60
 * bases exact. A ReadFile gathers FASTQ text while it builds each ClusterInfo that points at that
 * file. Write must follow every Cluster call and come before any consensus is built, because the
 * reader needs the file and its index. The tests cover trimming and orientation, independence from
 * thread count and aligner reuse, read filtering and its warnings, the count, coverage and length
 * limits, and errors reaching the caller.
 */
#include "nuvora/cluster/ClusterConsensus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logging/Logger.h"
#include "nuvora/cluster/ConsensusAligner.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace Selvo {
namespace {

using BAM::testing::TempDirectory;

// Each base is the generator's next output modulo 4, used as an index into the four letters. The
// same generator state therefore always gives the same sequence.
std::string RandomSequence(const size_t length, std::mt19937& rng)
{
    std::string seq;
    for (size_t i = 0; i < length; ++i) seq += "ACGT"[rng() % 4];
    return seq;
}

/// A read of the haplotype with about 3% substitutions, insertions and
/// deletions, none within 60 bases of either end.
std::string SequencedCopy(const std::string& haplotype, std::mt19937& rng)
{
    // The 60 bases at each end are copied exactly. With 20 bases trimmed from each end, the
    // consensus can be compared base for base with the haplotype's middle. For a haplotype of 120
    // bases or fewer the loop adds nothing and the two ends overlap.
    std::string read = haplotype.substr(0, 60);
    for (size_t i = 60; i + 60 < haplotype.size(); ++i) {
        // Out of each 100 draws, 0 substitutes, 1 keeps the base and inserts a random one after
        // it, 2 deletes it, and the other 97 copy it. A substitution may draw the same base, so
        // bases actually change in about 0.75% of positions, not 1%.
        switch (rng() % 100) {
            case 0:
                read += "ACGT"[rng() % 4];
                break;
            case 1:
                read += haplotype[i];
                read += "ACGT"[rng() % 4];
                break;
            case 2:
                break;
            default:
                read += haplotype[i];
        }
    }
    return read + haplotype.substr(haplotype.size() - 60);
}

// Tests build these with brace initialisation in field order (name, bases, reverse, meanQv,
// roundedLength). Reordering the fields would silently change what those tests mean.
struct Read {
    std::string name;
    std::string bases;  // in the locus orientation
    bool reverse = false;
    float meanQv = 30.0f;
    // A negative value makes Cluster round the base count to the nearest hundred. For example,
    // 1049 gives 1000 and 1050 gives 1100.
    int32_t roundedLength = -1;  // from the length when negative
};

/// A FASTQ read file with its index, holding reads marked reverse as their
/// reverse complement, as the instrument saw them.
class ReadFile {
public:
    explicit ReadFile(const TempDirectory& dir, const std::string& name = "reads.fastq")
        : path_{dir.File(name)}
    {
    }

    // Several clusters may share one file. Each call only adds its reads to the pending text, and
    // Write later stores the reads of every call so far. Every quality character is '5', so all
    // bases weigh the same in the alignment.
    ClusterInfo Cluster(const std::vector<Read>& reads)
    {
        ClusterInfo cluster;
        cluster.readFile = path_;
        for (const Read& read : reads) {
            std::string stored = read.bases;
            // A read marked reverse is stored reversed, as the instrument would see it. The
            // consensus must turn it back, so a failure to reorient shows up in the expected
            // sequence.
            if (read.reverse) ReverseComplement(stored);
            fastq_ +=
                "@" + read.name + "\n" + stored + "\n+\n" + std::string(stored.size(), '5') + "\n";
            ReadInfo info;
            info.name = read.name;
            info.reverse = read.reverse;
            info.meanQv = read.meanQv;
            const auto length = static_cast<int32_t>(read.bases.size());
            info.roundedLength =
                read.roundedLength >= 0 ? read.roundedLength : (length + 50) / 100 * 100;
            cluster.reads.emplace(read.name, info);
        }
        return cluster;
    }

    const std::string& Write()
    {
        // This replaces the file with all pending reads and then indexes it. Reads added by
        // Cluster after this call are neither in the file nor in the index.
        std::ofstream{path_} << fastq_;
        BAM::FaiIndex::Create(path_);
        return path_;
    }

private:
    std::string path_;
    std::string fastq_;
};

// With someReverse, reads with odd indexes are marked reverse, so half of each cluster is stored
// reversed.
std::vector<Read> SequencedReads(const std::string& prefix, const std::string& haplotype,
                                 const int count, const bool someReverse, std::mt19937& rng)
{
    std::vector<Read> reads;
    for (int i = 0; i < count; ++i) {
        reads.push_back(
            {prefix + std::to_string(i), SequencedCopy(haplotype, rng), someReverse && i % 2 == 1});
    }
    return reads;
}

// This matches the 20 bases cut from each end of the expected consensus. MaxAmplicon is far above
// any read here, so the length limit skips nothing.
constexpr int32_t TrimEnds = 20;
constexpr int32_t MaxReads = 100;
constexpr float MinQv = 20.0f;
constexpr int32_t MaxAmplicon = 20000;

class ClusterConsensusTest : public testing::Test {
protected:
    TempDirectory dir_;
    // A fixed seed makes every run of the suite see the same sequences and errors.
    std::mt19937 rng_{2024};
};

TEST_F(ClusterConsensusTest, EachHaplotypeComesBackTrimmedInLocusOrientation)
{
    const std::string h1 = RandomSequence(1200, rng_);
    std::string h2 = h1;
    // This flips a base every 80 positions from 100 through 1060, 13 positions in all, turning A
    // into G and anything else into A. A 3-base deletion at 600 follows, so h2 is 1197 bases long.
    for (size_t i = 100; i < 1100; i += 80) h2[i] = h2[i] == 'A' ? 'G' : 'A';
    h2.erase(600, 3);

    ReadFile file{dir_};
    // The keys differ only in their last field, so both clusters read from the one shared file.
    const ClusterKey mixed{"", "G", 0};
    const ClusterKey forward{"", "G", 1};
    ClusterMap clusters;
    clusters[mixed] = file.Cluster(SequencedReads("h1-", h1, 12, true, rng_));
    clusters[forward] = file.Cluster(SequencedReads("h2-", h2, 12, false, rng_));
    file.Write();

    GenConsensus(clusters, TrimEnds, 2, MaxReads, MinQv, MaxAmplicon);
    // For example, 1200 bases less 20 at each end gives substr(20, 1160). The reads of the mixed
    // cluster come back in locus orientation even though half were stored reversed.
    EXPECT_EQ(clusters[mixed].consensus, h1.substr(20, h1.size() - 40));
    EXPECT_EQ(clusters[forward].consensus, h2.substr(20, h2.size() - 40));
}

TEST_F(ClusterConsensusTest, OneAndEightWorkersGiveIdenticalConsensus)
{
    ReadFile file{dir_};
    ClusterMap one;
    for (int32_t c = 0; c < 12; ++c) {
        // The lengths run from 400 to 950 bases in steps of 50. LargestFirst then submits these
        // clusters in an order different from the map's.
        const std::string haplotype = RandomSequence(400 + 50 * c, rng_);
        one[{"", "G", c}] = file.Cluster(
            SequencedReads("c" + std::to_string(c) + "-", haplotype, 7, c % 2 == 0, rng_));
    }
    file.Write();
    // The copy is taken before any consensus, so both maps start with the same reads and empty
    // consensus fields.
    ClusterMap eight = one;

    GenConsensus(one, TrimEnds, 1, MaxReads, MinQv, MaxAmplicon);
    GenConsensus(eight, TrimEnds, 8, MaxReads, MinQv, MaxAmplicon);
    for (const auto& [key, cluster] : one) {
        EXPECT_FALSE(cluster.consensus.empty());
        EXPECT_EQ(cluster.consensus, eight[key].consensus) << key.cluster;
    }
}

TEST_F(ClusterConsensusTest, AnAlignerKeptAcrossClustersGivesTheConsensusOfAFreshOne)
{
    // Long, short, longer, short again: the kept matrices are larger than
    // the short clusters need and hold the long clusters' values.
    ReadFile file{dir_};
    std::vector<ClusterInfo> clusters;
    for (const size_t length : {1500, 300, 2500, 700}) {
        const std::string name = "c" + std::to_string(length) + "-";
        clusters.push_back(
            file.Cluster(SequencedReads(name, RandomSequence(length, rng_), 9, true, rng_)));
    }
    file.Write();

    ConsensusAligner kept;
    for (ClusterInfo& cluster : clusters) {
        // The fresh copy goes through the five-argument overload, which makes a new aligner for
        // each call.
        ClusterInfo fresh = cluster;
        ClusterConsensus(&fresh, TrimEnds, MaxReads, MinQv, MaxAmplicon);
        ClusterConsensus(&cluster, TrimEnds, MaxReads, MinQv, MaxAmplicon, kept);
        EXPECT_FALSE(cluster.consensus.empty());
        EXPECT_EQ(cluster.consensus, fresh.consensus) << cluster.reads.begin()->first;
    }
}

TEST_F(ClusterConsensusTest, ReadsFarFromModeLengthOrOfLowQualityAreSkippedWithWarning)
{
    const std::string good = RandomSequence(1000, rng_);
    const std::string other = RandomSequence(1000, rng_);
    std::vector<Read> reads;
    // Six reads have rounded length 1000, and the six QV-19.5 reads below also have 1000. The most
    // common rounded length is therefore 1000, ahead of 1100 (two reads) and 1300 (one).
    for (int i = 0; i < 6; ++i) reads.push_back({"a" + std::to_string(i), good, false, 30, 1000});
    // b0 is exactly 100 from the mode. The skip test is strictly greater than 100, so b0 is
    // aligned.
    reads.push_back({"b0", good, false, 30, 1100});
    reads.push_back({"b1", good, false, 20, 1100});  // exactly the minimum: used
    // Skipped reads would pull the consensus their way if they were aligned.
    for (const std::string name : {"c0", "c1", "c2", "c3", "c4", "c5", "c6"}) {
        const bool farLength = name == std::string{"c0"};
        // c0 is 300 from the mode and is skipped for length. c1 to c6 are skipped because 19.5 is
        // below 20.
        reads.push_back({name, other, false, farLength ? 30.0f : 19.5f, farLength ? 1300 : 1000});
    }

    ReadFile file{dir_};
    ClusterInfo cluster = file.Cluster(reads);
    file.Write();
    std::ostringstream log;
    {
        // Only WARN lines and above reach the string stream during this consensus.
        Logging::Logger logger{log, Logging::LogLevel::WARN};
        Logging::Logger::Current(&logger);
        // With trimEnds at 0, eight good reads are aligned. The coverage threshold is then 8 / 2 =
        // 4, and the consensus is the whole 1000-base sequence.
        ClusterConsensus(&cluster, 0, MaxReads, MinQv, MaxAmplicon);
    }
    EXPECT_EQ(cluster.consensus, good);
    const std::string text = log.str();
    EXPECT_NE(text.find("operator() -|- "), std::string::npos) << text;
    EXPECT_NE(text.find("read: c0 rounded length: 1300 skipped > 100 bp. from best length.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("read: c1 QV: 19.5 skipped < Q20.\n"), std::string::npos) << text;
    // A read at exactly the minimum QV logs nothing.
    EXPECT_EQ(text.find("b1"), std::string::npos) << text;
}

TEST_F(ClusterConsensusTest, ReadCountTrimmingAndAmpliconLimitShapeTheConsensus)
{
    const std::string s = RandomSequence(100, rng_);
    const std::string t = RandomSequence(100, rng_);
    // This is the 100-base sequence less 20 bases at each end.
    const std::string trimmed = s.substr(20, 60);
    struct Case {
        std::string name;
        std::vector<std::string> reads;  // in name order
        int32_t maxReads;
        int32_t maxAmplicon;
        std::string consensus;
    };
    // "40 bases" is untouched because 40 is not more than 2 x 20. "42 bases" loses 20 at each end
    // and keeps 2. With maxReads 3, the loop stops once a fourth read is aligned, so r0 to r3 (all
    // s) decide the consensus. With 59, every 60-base trimmed read is skipped, n stays 0 and the
    // consensus stays empty.
    const std::vector<Case> cases{
        {"three reads are enough", {s, s, s}, MaxReads, MaxAmplicon, trimmed},
        {"two reads are not", {s, s}, MaxReads, MaxAmplicon, ""},
        {"40 bases stay untrimmed",
         {s.substr(0, 40), s.substr(0, 40), s.substr(0, 40)},
         MaxReads,
         MaxAmplicon,
         s.substr(0, 40)},
        {"42 bases keep two",
         {s.substr(0, 42), s.substr(0, 42), s.substr(0, 42)},
         MaxReads,
         MaxAmplicon,
         s.substr(20, 2)},
        {"first max+1 reads in name order", {s, s, s, s, t, t, t, t, t}, 3, MaxAmplicon, trimmed},
        {"too long after trimming", {s, s, s}, MaxReads, 59, ""},
        {"as long as allowed", {s, s, s}, MaxReads, 60, trimmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no read file or index carries over between cases.
        TempDirectory dir;
        ReadFile file{dir};
        std::vector<Read> reads;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            // A rounded length of 0 for every read makes them all equal to the mode, so only the
            // limits under test can skip a read.
            reads.push_back({"r" + std::to_string(i), c.reads[i], false, 30, 0});
        }
        ClusterInfo cluster = file.Cluster(reads);
        file.Write();
        ClusterConsensus(&cluster, TrimEnds, c.maxReads, MinQv, c.maxAmplicon);
        EXPECT_EQ(cluster.consensus, c.consensus);
    }
}

TEST_F(ClusterConsensusTest, ReaderErrorsReachTheCaller)
{
    const std::string seq = RandomSequence(200, rng_);
    const std::vector<Read> reads{{"r0", seq}, {"r1", seq}, {"r2", seq}};
    {
        // FASTA read files cluster, but consensus needs FASTQ.
        const std::string fasta = dir_.Write("reads.fasta", ">r0\n" + seq + "\n");
        // The FASTA file has an index, so the cluster can name it. The consensus task still throws
        // std::runtime_error, and GenConsensus rethrows it to the caller.
        BAM::FaiIndex::Create(fasta);
        ClusterMap clusters;
        // The temporary ReadFile is never written. Only the ClusterInfo it builds is used, with
        // its readFile then pointed at the FASTA.
        clusters[{fasta, "G", 0}] = ReadFile{dir_}.Cluster(reads);
        clusters[{fasta, "G", 0}].readFile = fasta;
        EXPECT_THROW(GenConsensus(clusters, TrimEnds, 2, MaxReads, MinQv, MaxAmplicon),
                     std::runtime_error);
    }
    {
        ReadFile file{dir_};
        ClusterMap clusters;
        clusters[{"", "G", 0}] = file.Cluster(reads);
        file.Write();
        // A negative trimEnds makes the task throw std::out_of_range, and this exception also
        // crosses the pool to the caller.
        EXPECT_THROW(GenConsensus(clusters, -1, 2, MaxReads, MinQv, MaxAmplicon),
                     std::out_of_range);
        ReadInfo missing;
        missing.name = "not-in-file";
        // The 200-base reads also round to 200, so this read passes both filters and fails only
        // when it is fetched from the file.
        missing.roundedLength = 200;
        missing.meanQv = 30;
        clusters[{"", "G", 0}].reads.emplace(missing.name, missing);
        EXPECT_THROW(GenConsensus(clusters, TrimEnds, 2, MaxReads, MinQv, MaxAmplicon),
                     std::runtime_error);
    }
}

}  // namespace
}  // namespace Selvo
}  // namespace Nuvora
