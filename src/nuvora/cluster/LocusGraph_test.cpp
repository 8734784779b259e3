/*
 * Tests how reads enter a locus graph through OrientAndAddRead and BuildKFG. The cases are: which
 * k-mers survive end trimming and homopolymer compression; which strand a read joins; how reads
 * too short after trimming are skipped, warned about and counted; that lower-case bases are
 * treated as upper case; that FASTQ reads are filtered by rounded length and mean quality and take
 * no id when dropped; that FASTA reads skip both filters and get meanQv -1; and that a read name
 * absent from the index makes the build throw.
 */
#include "nuvora/cluster/LocusGraph.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/CapturedLog.h"
#include "nuvora/cluster/testing/LocusFixtures.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::Logging::LogLevel;
using Nuvora::Tessel::KmerParser;
using Nuvora::Tessel::KnockGraph;

namespace {

constexpr int32_t DefaultK = 31;

/// The graph of one read added with the given rules, its read record after.
struct OneRead {
    KnockGraph graph;
    ReadInfo read;
};

// Builds a fresh graph from one read. The return value of OrientAndAddRead is dropped, so callers
// judge the result by the graph's nodes.
OneRead AddOne(const std::string& bases, uint8_t k, int32_t trim, bool noHpc)
{
    const KmerParser parser{k};
    OneRead result{KnockGraph{k, 1}, ReadInfo{}};
    result.read.name = "r";
    OrientAndAddRead({trim, noHpc, parser, result.graph}, result.read, 1, bases);
    return result;
}

bool Contains(const KnockGraph& graph, const std::string& kmer)
{
    // The parser is sized to the k-mer itself, so at(0) is its only k-mer. A string shorter than
    // the parser's size would make at throw.
    const KmerParser parser{static_cast<uint8_t>(kmer.size())};
    return graph.Contains(parser.Parse(kmer).at(0));
}

}  // namespace

TEST(LocusGraphTest, TrimmingAndCompressionDecideWhichKmersGoIn)
{
    std::mt19937 random{7};
    const auto hundred = RandomBases(random, 100);
    const auto forty = RandomBases(random, 40);
    struct Case {
        std::string bases;
        int32_t trim;
        bool noHpc;
        uint64_t nodes;
    };
    // The node counts assume random bases give distinct k-mers. For 100 bases trimmed by 20 at
    // each end, 60 bases remain, giving 60 − 11 + 1 = 50 k-mers. For 40 bases, the read is not
    // longer than twice the trim, so it is kept whole.
    const std::vector<Case> table{
        {hundred, 20, true, 60 - 11 + 1},  // bases 21 to 80
        {forty, 20, true, 40 - 11 + 1},    // exactly 2 x trim: untrimmed
        // Trimmed first, then compressed to "ACGTGACTGATCAGATC".
        {std::string(20, 'C') + "AAAACCCGGTTGACTGATCAGGGAATC" + std::string(20, 'G'), 20, false,
         17 - 11 + 1},
        {"AAAACCCGGTTGACTGATCAGGGAATC", 0, true, 27 - 11 + 1},
        {"AAAACCCGGTTGACTGATCAGGGAATC", 0, false, 17 - 11 + 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.bases);
        EXPECT_EQ(AddOne(c.bases, 11, c.trim, c.noHpc).graph.NumNodes(), c.nodes);
    }

    const auto graph = AddOne(hundred, 11, 20, true).graph;
    // After trimming, bases 20 to 79 remain. So the first k-mer starts at 20 and the last at 69,
    // while those at 19 and 70 reach into the trimmed ends.
    EXPECT_TRUE(Contains(graph, hundred.substr(20, 11)));
    EXPECT_TRUE(Contains(graph, hundred.substr(69, 11)));
    EXPECT_FALSE(Contains(graph, hundred.substr(19, 11)));
    EXPECT_FALSE(Contains(graph, hundred.substr(70, 11)));
}

TEST(LocusGraphTest, ReadsJoinTheStrandTheGraphAlreadyHolds)
{
    std::mt19937 random{11};
    const auto bases = RandomBases(random, 200);
    auto reverse = bases;
    ReverseComplement(reverse);

    const KmerParser parser{DefaultK};
    KnockGraph graph{DefaultK, 3};
    // Compression is on here (noHpc is false) and 20 bases are trimmed from each end.
    const OrientationContext context{20, false, parser, graph};
    ReadInfo first, second, third;
    first.name = "a", second.name = "b", third.name = "c";

    // The first read of an empty graph ties at zero and goes in forward,
    // even when it is itself a reverse complement.
    OrientAndAddRead(context, first, 1, reverse);
    EXPECT_FALSE(first.reverse);
    const auto nodes = graph.NumNodes();
    // The second read is the reverse complement of what the graph holds. Its reverse strand
    // therefore shares more k-mers, it is marked reverse, and no node is added.
    OrientAndAddRead(context, second, 2, bases);
    EXPECT_TRUE(second.reverse);
    EXPECT_EQ(graph.NumNodes(), nodes);  // its reverse complement k-mers were all there
    // The third read matches the stored strand as given, so it goes in forward.
    OrientAndAddRead(context, third, 3, reverse);
    EXPECT_FALSE(third.reverse);
    EXPECT_EQ(graph.NumNodes(), nodes);
}

TEST(LocusGraphTest, ReadShorterThanAKmerAfterTrimmingIsLeftOut)
{
    const KmerParser parser{DefaultK};
    KnockGraph graph{DefaultK, 1};
    ReadInfo read;
    read.name = "r";
    const std::string sixty(60, 'A');
    // Compression is off, and trimming 20 from each end of 60 bases leaves 20, which is fewer than
    // 31. The function returns false, and no node and no read id are added.
    EXPECT_FALSE(OrientAndAddRead({20, true, parser, graph}, read, 1, sixty));
    EXPECT_EQ(graph.NumNodes(), 0u);
    EXPECT_TRUE(graph.ReadIds().empty());
}

TEST(LocusGraphTest, ShortReadsAreSkippedWithAWarningAndCounted)
{
    TempDirectory dir;
    std::mt19937 random{13};
    const auto bases = RandomBases(random, 200);
    const std::vector<FastqRecord> records{
        {"read000", bases, ""}, {"read001", bases.substr(0, 60), ""}, {"read002", bases, ""}};
    const auto file = WriteIndexedFastq(dir, "s1.fastq", records);
    auto reads = LocusReads(records, file, "locusA");

    CapturedLog log{LogLevel::WARN};
    uint64_t tooShort = 0;
    // The arguments are k 31, compression off, a trim of 20, a minimum QV of 20 and a maximum
    // rounded length of 15000. The short-read count is passed by pointer.
    const auto graph = BuildKFG(file, reads, DefaultK, true, 20, 20.0f, 15000, &tooShort);

    EXPECT_EQ(log.Messages("WARN", "BuildKFG"),
              std::vector<std::string>{"read: read001 in " + file +
                                       ": 60 bases, too short for the k-mer size 31 after "
                                       "trimming; skipped."});
    EXPECT_EQ(tooShort, 1u);
    const auto ids = graph.ReadIds();
    EXPECT_EQ(ids.size(), 2u);
    // nextId advances only when a read is added, so read002 takes id 2.
    EXPECT_EQ(ids.at("read002"), 2u);  // the skipped read took no id
}

TEST(LocusGraphTest, LowerCaseBasesAreTheSameBases)
{
    // With compression, "aAAA" would keep two letters where "AAAA" keeps one.
    TempDirectory dir;
    std::mt19937 random{17};
    const auto haps = MakeSnpHaplotypes(random, 300);
    auto upper = SnpLocusReads(haps, 4, 4);
    // Copying base 100 into base 99 makes a run of equal bases across the boundary where the
    // lower-cased prefix ends.
    for (auto& r : upper) r.bases[99] = r.bases[100];  // a run across the case change
    auto lower = upper;
    for (auto& r : lower) {
        for (size_t i = 0; i < 100; ++i) r.bases[i] = static_cast<char>(std::tolower(r.bases[i]));
    }
    const auto upperFile = WriteIndexedFastq(dir, "upper.fastq", upper);
    const auto lowerFile = WriteIndexedFastq(dir, "lower.fastq", lower);
    auto upperReads = LocusReads(upper, upperFile, "locusA");
    auto lowerReads = LocusReads(lower, lowerFile, "locusA");
    const auto a = BuildKFG(upperFile, upperReads, DefaultK, false, 20, 20.0f, 15000);
    const auto b = BuildKFG(lowerFile, lowerReads, DefaultK, false, 20, 20.0f, 15000);
    EXPECT_EQ(a.NumNodes(), b.NumNodes());
    // Identical DOT text shows the two graphs have the same nodes and edges, not just the same
    // node count.
    EXPECT_EQ(a.ToDot(), b.ToDot());
}

TEST(LocusGraphTest, FastqLocusIsFilteredByLengthAndQualityAndOriented)
{
    TempDirectory dir;
    std::mt19937 random{3};
    const auto haps = MakeSnpHaplotypes(random, 300);
    // Six reads come from one haplotype and three from the other, named read000 to read008.
    auto records = SnpLocusReads(haps, 6, 3);  // read000 .. read008
    const auto longest = RandomBases(random, 15050);
    records.push_back({"read009", longest.substr(0, 15049), ""});  // rounded 15000: kept
    records.push_back({"read010", longest, ""});                   // rounded 15100: skipped
    // 198 x Q20 and 2 x Q19: a mean of 19.99, a hundredth below the minimum.
    records.push_back(
        {"read011", haps.first.substr(0, 200), std::string(198, '5') + std::string(2, '4')});
    // A mean of exactly 20 meets the minimum, so the quality check is inclusive.
    records.push_back({"read012", haps.first.substr(0, 200), std::string(200, '5')});
    const auto file = WriteIndexedFastq(dir, "s1.fastq", records);
    auto reads = LocusReads(records, file, "locusA");

    CapturedLog log{LogLevel::WARN};
    const auto graph = BuildKFG(file, reads, DefaultK, false, 20, 20.0f, 15000);

    EXPECT_EQ(log.Messages("WARN", "BuildKFG"),
              (std::vector<std::string>{"read: read010 rounded length: 15100 skipped > 15000 bp.",
                                        "read: read011 QV: 19.99 skipped < Q20."}));
    const auto ids = graph.ReadIds();
    // Thirteen records minus the two skipped ones leave 11 reads in the graph.
    EXPECT_EQ(ids.size(), 11u);
    EXPECT_EQ(ids.count("read010") + ids.count("read011"), 0u);
    EXPECT_EQ(ids.at("read000"), 1u);
    EXPECT_EQ(ids.at("read009"), 10u);
    EXPECT_EQ(ids.at("read012"), 11u);  // the skipped reads took no id

    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // As in the fixture used elsewhere, every third read is stored reverse-complemented and
        // comes out marked reverse.
        EXPECT_EQ(reads.at(ReadName(i)).reverse, i % 3 == 2);
        EXPECT_FLOAT_EQ(reads.at(ReadName(i)).meanQv, 40.0f);
    }
    EXPECT_FALSE(reads.at("read000").reverse);
    EXPECT_FLOAT_EQ(reads.at("read011").meanQv, 19.99f);
    EXPECT_FLOAT_EQ(reads.at("read012").meanQv, 20.0f);
    // Filtering only keeps reads out of the graph. Their records stay in the map with meanQv
    // written.
    EXPECT_EQ(reads.size(), records.size());  // skipped reads keep their records
}

TEST(LocusGraphTest, FastaReadsAreNeitherMeasuredNorFiltered)
{
    TempDirectory dir;
    std::mt19937 random{5};
    const auto haps = MakeSnpHaplotypes(random, 300);
    std::vector<Record> fasta;
    std::vector<FastqRecord> records;
    for (const auto& r : SnpLocusReads(haps, 2, 2)) {
        fasta.push_back({r.name, r.bases});
        records.push_back(r);
    }
    const auto file = WriteIndexedFasta(dir, "s1.fasta", fasta);
    auto reads = LocusReads(records, file, "locusA");

    CapturedLog log{LogLevel::WARN};
    // The maximum length of 100 is far below the length of these reads, yet all four go in: the
    // length and quality checks apply only to FASTQ.
    const auto graph = BuildKFG(file, reads, DefaultK, false, 20, 20.0f, 100);

    EXPECT_TRUE(log.Text().empty());
    EXPECT_EQ(graph.ReadIds().size(), 4u);
    for (const auto& [name, read] : reads) EXPECT_FLOAT_EQ(read.meanQv, -1.0f) << name;
    // read002 is a fixture read with i % 3 == 2, so it joins the graph reverse-complemented.
    EXPECT_TRUE(reads.at("read002").reverse);
}

TEST(LocusGraphTest, ReadMissingFromTheIndexStopsTheRun)
{
    TempDirectory dir;
    std::mt19937 random{9};
    const std::vector<FastqRecord> records{{"read000", RandomBases(random, 100), ""}};
    const auto file = WriteIndexedFastq(dir, "s1.fq", records);
    auto reads = LocusReads(records, file, "locusA");
    // The name exists in the read table but not in the file or its index. Fetching it throws and
    // ends the whole build.
    reads["absent"] = reads.at("read000");
    EXPECT_THROW(BuildKFG(file, reads, DefaultK, false, 20, 20.0f, 15000), std::runtime_error);
}
