/*
 * Tests GetGuideInfo, which numbers the guide records of one input argument across all its files
 * and keeps only the k-mers found in exactly one record. Guides runs it with the process-wide
 * logger replaced by one that writes INFO lines into a string, so tests can check what it logs.
 * Canonical turns one k-mer string into the form kmerToGuide is keyed by, so tests can look
 * entries up. The tests cover numbering across a list, the effect of noHpc, agreement with the
 * filtered guide graph, the exact error messages for bad input and stale indexes, and the warning
 * for a guide left with no k-mer of its own.
 */
#include "nuvora/cluster/GuideInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logging/Logger.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"
#include "rellix/testing/Fixtures.h"
#include "tessel/DBGraph.h"
#include "tessel/KmerParser.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::Logging::Logger;
using Nuvora::Logging::LogLevel;

namespace {

uint64_t Canonical(const std::string& kmer)
{
    // The parser's k is the string's own length, so the string holds exactly one k-mer and at(0)
    // is it.
    const Nuvora::Tessel::KmerParser parser{static_cast<uint8_t>(kmer.size())};
    return parser.Parse(kmer).at(0).CanonicalValue();
}

/// GetGuideInfo with its INFO lines captured.
GuideInfo Guides(const std::string& input, uint8_t k, bool noHpc, std::string* log = nullptr)
{
    std::ostringstream out;
    GuideInfo guides;
    {
        Logger logger{out, LogLevel::INFO};
        // Logger::Current is process-wide and the logger is local: it must be set back to the
        // default before the block ends, on the error path too, or the current logger would
        // outlive it.
        Logger::Current(&logger);
        try {
            guides = GetGuideInfo(InputFiles{input}, k, noHpc);
        } catch (...) {
            Logger::Current(&Logger::Default());
            throw;
        }
        Logger::Current(&Logger::Default());
    }
    // The text is copied only after the logger's block has ended.
    if (log) *log = out.str();
    return guides;
}

}  // namespace

TEST(GuideInfoTest, KeepsKmersOfExactlyOneGuideRecord)
{
    const TempDirectory dir;
    // k = 3: AAC is shared; AAA repeats inside g1 and stays, ACG is g2's.
    const auto fasta =
        WriteIndexedFasta(dir, "guides.fasta", {{"g1|A", "AAAAC"}, {"g2|B", "AACG"}});
    std::string log;
    // With k = 3, g1 "AAAAC" gives AAA, AAA, AAC and g2 "AACG" gives AAC, ACG: three distinct
    // k-mers. AAC is dropped because two records hold it, while AAA repeats only inside g1 and is
    // kept.
    const auto guides = Guides(fasta, 3, false, &log);
    EXPECT_EQ(guides.nameToGuide,
              (std::unordered_map<std::string, int32_t>{{"g1|A", 1}, {"g2|B", 2}}));
    ASSERT_EQ(guides.kmerToGuide.size(), 2u);
    EXPECT_EQ(guides.kmerToGuide.at(Canonical("AAA")), 1);
    EXPECT_EQ(guides.kmerToGuide.at(Canonical("ACG")), 2);

    // The fragments must appear in this order; each search starts where the previous match ended,
    // so other text may sit between them.
    const std::vector<std::string> order{
        "GraphProcessing -|- ",         "2 sequence entries.\n",
        "3 nodes before filtering.\n",  // AAA, AAC, ACG
        "2 nodes after filtering.\n\n", "GetGuideInfo -|- ",
        "Processing 2 guide loci.\n",   "There are 2 unique kmers within guide sequence(s).\n\n"};
    size_t at = 0;
    for (const auto& text : order) {
        const auto found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << log;
        at = found + text.size();
    }
}

TEST(GuideInfoTest, NumbersRecordsAcrossTheFilesOfAList)
{
    const TempDirectory dir;
    std::mt19937 random{3};
    const auto first = WriteIndexedFasta(
        dir, "a.fasta", {{"r1", RandomBases(random, 40)}, {"r2", RandomBases(random, 40)}});
    // r3 is in the second file but is numbered 3, after a.fasta's two records.
    const auto second = WriteIndexedFasta(dir, "b.fa", {{"r3", RandomBases(random, 40)}});
    const auto fofn = dir.Write("guides.fofn", first + "\n" + second + "\n");
    std::string log;
    const auto guides = Guides(fofn, 11, false, &log);
    EXPECT_EQ(guides.nameToGuide,
              (std::unordered_map<std::string, int32_t>{{"r1", 1}, {"r2", 2}, {"r3", 3}}));
    EXPECT_NE(log.find("Processing 3 guide loci."), std::string::npos) << log;
    // Each 40-base record has 40 - 11 + 1 = 30 eleven-mers; with this seed none of the 90 is
    // shared or repeated, so all are kept.
    EXPECT_EQ(guides.kmerToGuide.size(), 3u * 30);

    // An empty list is not an error here: it gives no guides.
    EXPECT_TRUE(Guides(dir.Write("empty.fofn", ""), 11, false).nameToGuide.empty());
}

TEST(GuideInfoTest, NoHpcCompressesGuides)
{
    const TempDirectory dir;
    const auto fasta = WriteIndexedFasta(dir, "g.fasta", {{"g", "AAACCG"}});
    // With noHpc true, AAACCG collapses to ACG, whose only 3-mer is ACG. With false, its 3-mers
    // AAA, AAC, ACC and CCG give 4 entries.
    const auto compressed = Guides(fasta, 3, true);
    ASSERT_EQ(compressed.kmerToGuide.size(), 1u);
    EXPECT_TRUE(compressed.kmerToGuide.contains(Canonical("ACG")));
    EXPECT_EQ(Guides(fasta, 3, false).kmerToGuide.size(), 4u);
}

TEST(GuideInfoTest, RefusesDuplicateNamesShortGuidesAndBadSizes)
{
    const TempDirectory dir;
    const auto duplicate = WriteIndexedFasta(
        dir, "dup.fasta", {{"g1", "ACGTACGT"}, {"g2", "TTGACC"}, {"g1", "GGCATT"}});
    // The message names both record numbers and the file of the second occurrence.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Guides(duplicate, 3, false); }),
              "Duplicate guide sequence name: \"g1\" (guide records 1 and 3, the second in " +
                  duplicate + "). Guide names must be unique.");

    const auto shortGuide = WriteIndexedFasta(dir, "short.fasta", {{"g1", "ACGTACGT"}});
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { Guides(shortGuide, 9, false); }),
        "Guide record \"g1\" in \"" + shortGuide + "\" has 8 bases, fewer than the k-mer size 9.");
    // k = 0 is refused by the k-mer parser's own range check, so that message and exception type
    // come through unchanged.
    EXPECT_EQ(ErrorOf<std::invalid_argument>([&] { Guides(shortGuide, 0, false); }),
              "[tessel] parsing ERROR: kmerSize must be in the range [1, 32].");
}

TEST(GuideInfoTest, KeepsWhatTheFilteredGuideGraphKeeps)
{
    // Guides that share stretches with each other and repeat within themselves.
    const TempDirectory dir;
    std::mt19937 random{11};
    const auto shared = RandomBases(random, 30);
    std::vector<std::pair<std::string, std::string>> records;
    for (int g = 0; g < 6; ++g) {
        const auto own = RandomBases(random, 50);
        // Even-numbered guides are their own 50 bases three times over, so they repeat within
        // themselves. Odd-numbered ones put the same 30-base stretch in the middle, so they share
        // it with each other.
        records.emplace_back("g" + std::to_string(g), own + (g % 2 ? shared : own) + own);
    }
    const auto fasta = WriteIndexedFasta(dir, "guides.fasta", records);
    for (const bool noHpc : {false, true}) {
        Nuvora::Tessel::DBGraph graph{9, 6};
        // The expected map is built independently, by running the graph filtering on the same
        // files and taking each remaining node's FirstReadId as its guide number.
        GraphProcessing(InputFiles{fasta}, graph, noHpc, 9, 1, true);
        KmerToGuideMap expected;
        for (const auto& [value, node] : graph.Nodes()) {
            expected.emplace(value, static_cast<int32_t>(node.FirstReadId()));
        }
        // Both settings of noHpc must give the same map as the graph.
        EXPECT_EQ(Guides(fasta, 9, noHpc).kmerToGuide, expected);
    }
}

TEST(GuideInfoTest, RefusesEmptyGroupsAndStaleIndexes)
{
    const TempDirectory dir;
    const auto emptyGroup = WriteIndexedFasta(dir, "group.fasta", {{"a|", "ACGTACGT"}});
    // A name ending in '|' is refused because its group name would be empty.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Guides(emptyGroup, 3, false); }),
              "Guide record \"a|\" in \"" + emptyGroup +
                  "\" has an empty group name (nothing follows its '|').");

    // The file or its index changed after the index was made.
    const auto stale =
        WriteIndexedFasta(dir, "stale.fasta", {{"g1", "ACGTACGT"}, {"g3", "GGCATT"}});
    // The file holds ">g1\nACGTACGT\n>g3\nGGCATT\n", 24 bytes: g1's bases start at offset 4, g3's
    // header at 13 and its bases at 17. The index written alongside lists those two records.
    const std::string fasta = ReadFile(stale);
    const std::string fai = ReadFile(stale + ".fai");
    const auto staleCount = [&](const std::string& records) {
        return "The index \"" + stale + ".fai\" does not match its FASTA file \"" + stale +
               "\": it lists 2 records, the file holds " + records + ". Rebuild the index.";
    };
    const auto staleRecord = [&](const std::string& name) {
        return "[rellix] FAI index ERROR: " + stale + ".fai: record " + name + " does not match " +
               stale + "; the index is stale: rebuild it (samtools faidx / samtools fqidx)";
    };
    struct Case {
        std::string contents, index, error;
    };
    // In order, the cases are: a third record appended, so the index lists 2 of 3; g1 made longer
    // than its index line says; the file cut to 13 bytes, so g3's offset 17 lies past the end; an
    // index naming g2 where the file has g3; and an index whose offsets are each one byte late.
    const Case cases[] = {
        {fasta + ">g4\nTTGACC\n", fai, staleCount("3")},
        {">g1\nACGTACGTACGTACGTAC\n", fai, staleRecord("g1")},
        // Shorter than the index says: refused before anything is read.
        {">g1\nACGTACGT\n", fai,
         staleRecord("g3") + "\n  index line 2: offset 17 is past the end of the data (13 bytes)"},
        {fasta, "g1\t8\t4\t8\t9\ng2\t6\t17\t6\t7\n", staleRecord("g2")},  // a wrong name
        {fasta, "g1\t8\t5\t8\t9\ng3\t6\t18\t6\t7\n", staleRecord("g1")},  // shifted offsets
    };
    // Each case rewrites both files at the same path, so every message names the same stale path.
    for (const auto& [contents, index, error] : cases) {
        dir.Write("stale.fasta", contents);
        dir.Write("stale.fasta.fai", index);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Guides(stale, 3, false); }), error);
    }
}

TEST(GuideInfoTest, RefusesIdenticalGuidesOnEitherStrandNamingBoth)
{
    const TempDirectory dir;
    std::mt19937 random{5};
    // Greater than its reverse complement: the strand must not follow from the order.
    const auto a = 'T' + RandomBases(random, 38) + 'T';
    auto reverse = a;
    ReverseComplement(reverse);

    const auto fasta = WriteIndexedFasta(
        dir, "guides.fasta",
        {{"locus1", a}, {"other", RandomBases(random, 40)}, {"locus1_copy|locus1", a}});
    // The same sequence appears twice in one file; the message names both records and their files.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Guides(fasta, 11, false); }),
              "Guide records \"locus1\" (in \"" + fasta + "\") and \"locus1_copy|locus1\" (in \"" +
                  fasta +
                  "\") have the same sequence: reads could not tell them apart. Remove "
                  "one of them.");

    const auto first = WriteIndexedFasta(dir, "a.fasta", {{"g1|A", a}});
    const auto second = WriteIndexedFasta(dir, "b.fasta", {{"g2|B", reverse}});
    const auto fofn = dir.Write("guides.fofn", first + "\n" + second + "\n");
    // Across a list, the second file holds the first's reverse complement. The message is prefixed
    // with the list line of the later file.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Guides(fofn, 11, false); }),
              fofn + ", line 2: Guide records \"g1|A\" (in \"" + first + "\") and \"g2|B\" (in \"" +
                  second +
                  "\") have the same sequence, one as the reverse complement of the other: reads "
                  "could not tell them apart. Remove one of them.");
}

TEST(GuideInfoTest, WarnsOnceAboutEachGuideWithoutAKmerOfItsOwn)
{
    const TempDirectory dir;
    std::mt19937 random{9};
    const auto full = RandomBases(random, 80);
    // "inner" lies inside "full": every k-mer of it is shared.
    const auto fasta = WriteIndexedFasta(dir, "guides.fasta",
                                         {{"full|A", full}, {"inner|B", full.substr(20, 30)}});
    std::string log;
    const auto guides = Guides(fasta, 11, false, &log);
    EXPECT_EQ(guides.nameToGuide.size(), 2u);
    const std::string warning = "WARN -|- GetGuideInfo -|- ";
    const std::string text =
        "Guide \"inner|B\" of group \"B\" has no k-mer of its own (every k-mer is shared with "
        "other guides): no read can be assigned to it.\n";
    const auto at = log.find(text);
    ASSERT_NE(at, std::string::npos) << log;
    // The warning prefix must come before the text, at the start of the same log line.
    EXPECT_NE(log.rfind(warning, at), std::string::npos) << log;
    // The text must appear only once.
    EXPECT_EQ(log.find(text, at + 1), std::string::npos) << log;
    // full still has k-mers of its own, so it gets no warning.
    EXPECT_EQ(log.find("Guide \"full|A\""), std::string::npos) << log;
}
