/*
 * Tests ClusterReads end to end on indexed FASTQ files written to a temporary directory, along
 * with the helpers it is built from: DotFileName, LengthRanks, MakeReadVariants and
 * AdjustedFilter. Reads come from fixture sequences drawn from fixed-seed generators, so every run
 * sees the same bases, and the log is captured and compared line by line. The cases cover two
 * haplotypes split by a SNP, the fallback to length clusters when there is no bubble, DOT output
 * that appears only at DEBUG and never overwrites an input, thread counts that leave results and
 * log order unchanged, and a run stopped by the first failing locus in map order.
 */
#include "nuvora/cluster/LocusClustering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/testing/CapturedLog.h"
#include "nuvora/cluster/testing/ClusterSettings.h"
#include "nuvora/cluster/testing/LocusFixtures.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"
#include "tessel/KmerParser.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::Logging::LogLevel;

namespace {

/// Prefixes of one random sequence: 5 of 1000 bases, 5 of 1100 and 2 of
/// 900; no bubble, three rounded lengths.
std::vector<FastqRecord> LengthLocusReads(std::mt19937& random)
{
    // Twelve hundred bases leave room for the longest prefix of 1100. Because every read is a
    // prefix of this one sequence, the graph gets no bubble.
    const auto bases = RandomBases(random, 1200);
    std::vector<FastqRecord> records;
    const std::vector<std::pair<size_t, size_t>> lengths{{1000, 5}, {1100, 5}, {900, 2}};
    for (const auto& [length, count] : lengths) {
        for (size_t i = 0; i < count; ++i) {
            // Names are numbered by push order, so they stay unique across the three length
            // groups: read000 to read011.
            records.push_back({ReadName(records.size()), bases.substr(0, length), ""});
        }
    }
    return records;
}

/// The files a run added beside the reads: graph files and nothing else,
/// no temporary file among them.
std::set<std::string> DotFiles(const TempDirectory& dir)
{
    // A graph file is named readFile + "_" + group + ".dot". Matching the "s3.fastq" prefix finds
    // those files, and the read file and its index are excluded by name.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator{dir.Path()}) {
        const std::string name = entry.path().filename().string();
        // rfind(..., 0) == 0 is a prefix test: it searches only from position 0.
        if (name.rfind("s3.fastq", 0) == 0 && name != "s3.fastq" && name != "s3.fastq.fai")
            files.insert(name);
    }
    return files;
}

}  // namespace

TEST(LocusClusteringTest, SnpSeparatesTwoHaplotypes)
{
    TempDirectory dir;
    std::mt19937 random{21};
    const auto haps = MakeSnpHaplotypes(random, 400);
    // Forty reads come from the first haplotype and thirty from the second. The check on
    // ReadName(40) below relies on this order.
    auto records = SnpLocusReads(haps, 40, 30);
    // A read of low quality is left out of the graph and of every cluster.
    records.push_back({"read070", haps.first, std::string(haps.first.size(), '+')});
    const auto file = WriteIndexedFastq(dir, "lib.s1.fastq", records);
    LocusReadMap loci{{LocusKey{file, "locusA"}, LocusReads(records, file, "locusA")}};

    CapturedLog log{LogLevel::INFO};
    // nreads in the summary counts all 71 reads of the locus, including the one left out of the
    // graph.
    const auto clusters = ClusterReads(loci, DefaultClusterSettings());

    EXPECT_EQ(log.Messages("INFO", "ClusterReads"),
              std::vector<std::string>{"Clustered sample: " + file +
                                       " locus: locusA nreads: 71 nvariants before filter: 1"
                                       " nvariants after filter: 1 nclusters: 2"});
    ASSERT_EQ(clusters.size(), 2u);
    std::vector<size_t> sizes;
    std::set<std::string> labels;
    std::map<std::string, bool> reverse;
    for (const auto& [key, cluster] : clusters) {
        EXPECT_EQ(key.readFile, file);
        EXPECT_EQ(key.groupName, "locusA");
        EXPECT_EQ(cluster.cluster, key.cluster);
        EXPECT_EQ(cluster.locusClusters, 2);
        // The sample is taken from the read file's name: "lib.s1.fastq" gives "s1".
        EXPECT_EQ(cluster.sample, "s1");
        EXPECT_EQ(cluster.readFile, file);
        EXPECT_EQ(cluster.groupName, "locusA");
        sizes.push_back(cluster.reads.size());
        // All reads of a cluster come from one haplotype and share its label.
        const auto& first = cluster.reads.begin()->second;
        labels.insert(first.label);
        for (const auto& [name, read] : cluster.reads) {
            SCOPED_TRACE(name);
            EXPECT_EQ(read.label, first.label);
            EXPECT_EQ(read.cluster, key.cluster);
            // Mixture probabilities stay strictly inside (0, 1): each lies between 1e-5 and
            // 0.99999.
            EXPECT_GE(read.clusterProb, 1e-5);
            EXPECT_LE(read.clusterProb, 0.99999);
            // The names are zero-padded, so string order is number order. A read and the cluster's
            // first read fall on the same side of read040, which means each cluster holds one
            // haplotype only.
            EXPECT_EQ(name < ReadName(40), first.name < ReadName(40));
            reverse[name] = read.reverse;
        }
    }
    EXPECT_EQ(std::multiset<size_t>(sizes.begin(), sizes.end()), (std::multiset<size_t>{40, 30}));
    EXPECT_EQ(labels, (std::set<std::string>{"0", "1"}));
    // The fixture stores every third read (i % 3 == 2) as a reverse complement. Orientation puts
    // those reads back on the graph's strand and marks exactly them reverse.
    for (size_t i = 0; i < 70; ++i) EXPECT_EQ(reverse.at(ReadName(i)), i % 3 == 2) << i;
    // The clustered reads moved into their clusters; the table keeps only the
    // read that no cluster took.
    ASSERT_EQ(loci.begin()->second.size(), 1u);
    // read070 was never added to the graph, so it is the only read left behind in the table.
    EXPECT_EQ(loci.begin()->second.begin()->first, "read070");
}

TEST(LocusClusteringTest, LocusWithoutVariantsIsClusteredByLengthOrNotAtAll)
{
    TempDirectory dir;
    std::mt19937 random{4};
    const auto records = LengthLocusReads(random);
    const auto file = WriteIndexedFastq(dir, "s2.fastq", records);
    const LocusReadMap input{{LocusKey{file, "locusB"}, LocusReads(records, file, "locusB")}};

    // Each run needs its own copy of the input, because ClusterReads moves the clustered reads out
    // of the map it is given.
    auto byLength = input;
    CapturedLog log{LogLevel::INFO};
    const auto clusters = ClusterReads(byLength, DefaultClusterSettings());
    EXPECT_EQ(log.Messages("INFO", "ClusterReads"),
              std::vector<std::string>{"Clustered sample: " + file +
                                       " locus: locusB nreads: 12 nvariants before filter: 0"
                                       " nvariants after filter: 0 nclusters: 3"});
    // LengthRanks gives the cluster numbers. 1100 and 1000 both have five reads, and the tie goes
    // to the longer length, so 1100 is cluster 0. The index into this vector is the cluster
    // number.
    const std::vector<std::pair<std::string, size_t>> expected{
        {"bp-1100", 5}, {"bp-1000", 5}, {"bp-900", 2}};
    ASSERT_EQ(clusters.size(), expected.size());
    for (int32_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const auto& cluster = clusters.at(ClusterKey{file, "locusB", c});
        EXPECT_EQ(cluster.locusClusters, 3);
        EXPECT_EQ(cluster.reads.size(), expected[c].second);
        for (const auto& [name, read] : cluster.reads) {
            EXPECT_EQ(read.label, expected[c].first);
            // Length clusters are certain: every read gets a probability of exactly 1.0.
            EXPECT_EQ(read.clusterProb, 1.0);
            EXPECT_EQ(read.cluster, c);
        }
    }

    // byLength was emptied by the first run, so the second run starts from the input again.
    auto single = input;
    auto settings = DefaultClusterSettings();
    settings.noClusterByLength = true;
    const auto one = ClusterReads(single, settings);
    ASSERT_EQ(one.size(), 1u);
    const auto& cluster = one.at(ClusterKey{file, "locusB", 0});
    EXPECT_EQ(cluster.locusClusters, 1);
    EXPECT_EQ(cluster.reads.size(), records.size());
    for (const auto& [name, read] : cluster.reads) {
        EXPECT_EQ(read.label, "NA");
        EXPECT_EQ(read.clusterProb, 1.0);
        EXPECT_EQ(read.cluster, 0);
    }
}

TEST(LocusClusteringTest, DotFilePerLocusAtDebugOnly)
{
    TempDirectory dir;
    std::mt19937 random{8};
    const auto records = LengthLocusReads(random);
    const auto file = WriteIndexedFastq(dir, "s3.fastq", records);
    // In map order the group "up/../x" sorts after "locusC". Its graph file name,
    // "s3.fastq_up_.._x.dot", stays in the read file's directory.
    const LocusReadMap input{{LocusKey{file, "locusC"}, LocusReads(records, file, "locusC")},
                             {LocusKey{file, "up/../x"}, LocusReads(records, file, "up/../x")}};

    {
        CapturedLog quietLog{LogLevel::WARN};
        auto quiet = input;
        // At WARN, WritesLocusGraphs is false, so no graph file is written for either locus.
        ClusterReads(quiet, DefaultClusterSettings());
        EXPECT_TRUE(DotFiles(dir).empty());
    }

    // A graph file is checked as every output is: an input under its name
    // (here the off-target list) stays, and the graph is skipped.
    auto settings = DefaultClusterSettings();
    settings.logLevel = LogLevel::DEBUG;
    // The off-target list is written at exactly the DOT path of the second locus. That makes the
    // path one of the run's inputs, so the graph must not replace it.
    settings.offTargetGroups = dir.Write("s3.fastq_up_.._x.dot", "locusZ\n");
    auto loud = input;
    CapturedLog log{LogLevel::DEBUG};
    ClusterReads(loud, settings);
    // Only locusC adds a file. The other name exists only because the test wrote the off-target
    // list there.
    EXPECT_EQ(DotFiles(dir),
              (std::set<std::string>{"s3.fastq_locusC.dot", "s3.fastq_up_.._x.dot"}));
    EXPECT_NE(Nuvora::BAM::testing::ReadFile(file + "_locusC.dot").find("digraph"),
              std::string::npos);
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(settings.offTargetGroups), "locusZ\n");
    const auto debug = log.Messages("DEBUG", "ClusterReads");
    ASSERT_GE(debug.size(), 3u);
    // locusC sorts first, so its lines open the DEBUG log: the filter adjustment comes first, then
    // the node counts before and after the coverage cut.
    EXPECT_EQ(debug[0], "Adjusting filter from: 3 to: 3 read depth: 12");
    EXPECT_EQ(debug[1].rfind("N nodes before filtering: ", 0), 0u);
    EXPECT_EQ(debug[2].rfind("N nodes after filtering: ", 0), 0u);
    // The skip message names the same path twice, once as the output and once as the input it
    // would overwrite.
    const std::string skipped = "Graph file not written: output file " + settings.offTargetGroups +
                                " is the input file " + settings.offTargetGroups;
    EXPECT_NE(std::find(debug.begin(), debug.end(), skipped), debug.end());
}

TEST(LocusClusteringTest, DotFileNameKeepsTheGroupInOneFileName)
{
    // The directory part of the read file is kept as it is. Only the group is rewritten.
    EXPECT_EQ(DotFileName("data/s1.fastq", "locusA"), "data/s1.fastq_locusA.dot");
    // Dots stay, but every '/' in the group becomes '_'. The result is one file name beside the
    // read file, not a path that climbs out of its directory.
    EXPECT_EQ(DotFileName("s1.fastq", "../../etc/x"), "s1.fastq_.._.._etc_x.dot");
}

TEST(LocusClusteringTest, LengthRanksPreferCommonThenLongerLengths)
{
    ReadsByName reads;
    // The counts are 5, 5, 2 and 2, which gives two ties. Each tie is broken toward the longer
    // length.
    const std::vector<std::pair<int32_t, int>> lengths{{1000, 5}, {1100, 5}, {900, 2}, {800, 2}};
    for (const auto& [length, count] : lengths) {
        for (int i = 0; i < count; ++i) {
            const auto name = std::to_string(length) + "_" + std::to_string(i);
            // Only roundedLength is set. LengthRanks sees nothing else of these records.
            reads[name].roundedLength = length;
        }
    }
    EXPECT_EQ(LengthRanks(reads),
              (std::map<int32_t, int32_t>{{1100, 0}, {1000, 1}, {900, 2}, {800, 3}}));
}

TEST(LocusClusteringTest, ReadVariantsCarryTheLeftBranchReadsOfKeptBubbles)
{
    // The graph uses k = 5. The four reads get ids 1 to 4, and their names are in reverse
    // alphabetical order, so id order and name order differ.
    Nuvora::Tessel::KnockGraph graph{5, 4};
    const Nuvora::Tessel::KmerParser parser{5};
    const std::vector<std::string> names{"d", "c", "b", "a"};
    for (uint32_t id = 1; id <= 4; ++id)
        graph.AddRead(parser.Parse("ACGTACGATC"), id, names[id - 1]);
    // Reading the expectation: the first member of a leftReads pair is the read id. Read 4 gets
    // bit 0 even though its second member is 9, so the second member does not set the bit.
    // rightReads never set a bit.
    std::vector<Nuvora::Tessel::Bubble> kept(3);
    kept[0].leftReads = {{2, 1}, {4, 9}};
    kept[1].leftReads = {{1, 3}};
    kept[2].rightReads = {{1, 3}, {2, 3}};

    const auto variants = MakeReadVariants(kept, graph);
    ASSERT_EQ(variants.size(), 4u);
    std::vector<std::string> seen;
    for (const auto& v : variants) seen.push_back(v.Name() + ":" + v.VariantString());
    // Records come out in id order (d, c, b, a), not name order. Read 1 is only in kept[1] and
    // gets "010". Reads 2 and 4 are in kept[0] and get "100". Read 3 is in no left branch and gets
    // "000".
    EXPECT_EQ(seen, (std::vector<std::string>{"d:010", "c:100", "b:000", "a:100"}));
}

TEST(LocusClusteringTest, CoverageThresholdFollowsTheDepth)
{
    struct Case {
        int32_t filter;
        double minVarFrequency;
        size_t depth;
        int32_t threshold;
    };
    // Each row is traced through ceil(depth × frequency). 100 × 0.05 = 5 raises the filter to 5.
    // 61 × 0.05 = 3.05 rounds up to 4. 60 × 0.05 = 3 keeps 3. 40 gives 2, which is below the
    // filter, so 3 stays. 1000 gives 50. A filter of 0 at depth 10 becomes ceil(0.5) = 1.
    const std::vector<Case> table{
        {3, 0.05, 100, 5}, {3, 0.05, 61, 4},    {3, 0.05, 60, 3},
        {3, 0.05, 40, 3},  {3, 0.05, 1000, 50}, {0, 0.05, 10, 1},
    };
    for (const auto& c : table) {
        EXPECT_EQ(AdjustedFilter(c.filter, c.minVarFrequency, c.depth), c.threshold)
            << c.filter << " " << c.depth;
    }
}

namespace {

/// Four loci in two read files (two with a SNP, two of one haplotype but
/// reads of three lengths), each with one read of too low quality named
/// after its locus.
LocusReadMap FourLoci(const TempDirectory& dir, std::mt19937& random)
{
    // There is one read file per sample, each holding a "snp" locus and a "len" locus. Map order
    // is therefore s1 len, s1 snp, s2 len, s2 snp.
    LocusReadMap loci;
    for (const std::string sample : {"s1", "s2"}) {
        const auto haps = MakeSnpHaplotypes(random, 500);
        auto snp = SnpLocusReads(haps, 25, 15);
        auto lengths = LengthLocusReads(random);
        // The prefix keeps the length reads' names apart from the SNP reads' names, since both
        // loci share one read file.
        for (auto& r : lengths) r.name = "len_" + r.name;
        for (auto* records : {&snp, &lengths}) {
            const std::string group = records == &snp ? "snp" : "len";
            // The low-quality read is named lowqv_<sample>_<group> so that LocusLines can tell
            // from its warning which locus it belongs to.
            records->push_back(
                {"lowqv_" + sample + "_" + group, haps.first, std::string(haps.first.size(), '+')});
        }
        auto all = snp;
        all.insert(all.end(), lengths.begin(), lengths.end());
        const auto file = WriteIndexedFastq(dir, sample + ".fastq", all);
        loci[LocusKey{file, "snp"}] = LocusReads(snp, file, "snp");
        loci[LocusKey{file, "len"}] = LocusReads(lengths, file, "len");
    }
    return loci;
}

/// The locus of each "Clustered sample" line and of each low-quality
/// warning, in log order.
std::vector<std::string> LocusLines(const std::string& log)
{
    std::vector<std::string> seen;
    std::istringstream lines{log};
    for (std::string line; std::getline(lines, line);) {
        const auto lowQv = line.find("lowqv_");
        const auto locus = line.find(" locus: ");
        if (lowQv != std::string::npos) {
            // A warning yields the text between "lowqv_" and the next space, such as "s1_len".
            seen.push_back("warn " + line.substr(lowQv + 6, line.find(' ', lowQv) - lowQv - 6));
        } else if (locus != std::string::npos) {
            // A summary line yields two characters after the last '/' before " locus: ", which is
            // the sample from the file name "s1.fastq", followed by the locus name up to the next
            // space.
            const auto sample = line.substr(line.rfind('/', locus) + 1, 2);
            seen.push_back("info " + sample + "_" +
                           line.substr(locus + 8, line.find(' ', locus + 8) - locus - 8));
        }
    }
    return seen;
}

}  // namespace

TEST(LocusClusteringTest, LociOnWorkersGiveTheResultAndLogOfOneAfterAnother)
{
    TempDirectory dir;
    std::mt19937 random{5};
    const LocusReadMap input = FourLoci(dir, random);
    // Each locus's warning, then its summary; loci in map order.
    const std::vector<std::string> expectedLog{"warn s1_len", "info s1_len", "warn s1_snp",
                                               "info s1_snp", "warn s2_len", "info s2_len",
                                               "warn s2_snp", "info s2_snp"};

    // Each run builds its own settings and log capture, and checks that the log order is the same
    // at every thread count.
    const auto run = [&](uint64_t threads, LocusReadMap& loci) {
        auto settings = DefaultClusterSettings();
        settings.numThreads = threads;
        CapturedLog log{LogLevel::INFO};
        auto clusters = ClusterReads(loci, settings);
        EXPECT_EQ(LocusLines(log.Text()), expectedLog) << "-j " << threads;
        return clusters;
    };
    auto oneLoci = input;
    const auto one = run(1, oneLoci);
    // The two SNP loci give 2 clusters each and the two length loci give 3 each: 2 × (2 + 3) = 10.
    ASSERT_EQ(one.size(), 10u);
    for (const uint64_t threads : {2, 8}) {
        auto loci = input;
        const auto clusters = run(threads, loci);
        ASSERT_EQ(clusters.size(), one.size());
        // ClusterMap and the reads maps are ordered, so walking both side by side compares equal
        // elements. clusterProb must match exactly, not just closely.
        for (auto a = one.begin(), b = clusters.begin(); a != one.end(); ++a, ++b) {
            ASSERT_EQ(a->first, b->first);
            ASSERT_EQ(a->second.reads.size(), b->second.reads.size());
            for (auto r = a->second.reads.begin(), s = b->second.reads.begin();
                 r != a->second.reads.end(); ++r, ++s) {
                EXPECT_EQ(r->first, s->first);
                EXPECT_EQ(r->second.label, s->second.label);
                EXPECT_EQ(r->second.clusterProb, s->second.clusterProb);
                EXPECT_EQ(r->second.reverse, s->second.reverse);
            }
        }
    }
}

TEST(LocusClusteringTest, FirstFailedLocusInMapOrderEndsTheRun)
{
    TempDirectory dir;
    std::mt19937 random{6};
    auto loci = FourLoci(dir, random);
    // Two loci whose read files are gone: "s1x" sorts after s1's loci and
    // before s2's, "z2" after everything.
    const auto reads = loci.begin()->second;
    loci[LocusKey{dir.File("s1x.fastq"), "snp"}] = reads;
    loci[LocusKey{dir.File("z2.fastq"), "snp"}] = reads;

    for (const uint64_t threads : {1, 4}) {
        auto settings = DefaultClusterSettings();
        settings.numThreads = threads;
        auto copy = loci;
        CapturedLog log{LogLevel::INFO};
        try {
            ClusterReads(copy, settings);
            // Reaching this line means the run returned without throwing.
            FAIL() << "no error at -j " << threads;
        } catch (const std::exception& e) {
            const std::string what = e.what();
            // Both added loci fail, but the error is the one for s1x.fastq, the first of them in
            // map order. That holds even with four workers, where z2 may fail first.
            EXPECT_NE(what.find("s1x.fastq"), std::string::npos) << what;
        }
        // The loci before the failed one, and nothing after it.
        EXPECT_EQ(LocusLines(log.Text()), (std::vector<std::string>{"warn s1_len", "info s1_len",
                                                                    "warn s1_snp", "info s1_snp"}))
            << "-j " << threads;
    }
}
