/*
 * Tests ReadAssigner on hand-built reads, and AssignReadToGuide on small FASTA, FASTQ and FOFN
 * inputs, all with k 5. Guides gives guide g + 1 its name and the canonical value of one marker
 * k-mer, and Read builds reads from marker copies, so each test sets every guide's hit count
 * directly. Captured log text is compared line by line after LogTexts strips each line's prefix,
 * which also checks the order of the lines. The worker tests compare runs on several threads with
 * a run on one thread, for both results and failures.
 */
#include "nuvora/cluster/ReadAssigner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/CapturedLog.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::Logging::LogLevel;

namespace {

// The k-mer size used by every test; each marker is exactly this long.
constexpr uint8_t K = 5;
/// One k-mer per guide, free of homopolymers; N between copies keeps every
/// other window from forming.
const std::vector<std::string> Markers{"ACAGT", "ATCGA", "AGTCA"};

uint64_t CanonicalValue(const std::string& kmer)
{
    // Parsing a marker of exactly K bases gives one k-mer, whose canonical value is the key the
    // assigner looks up.
    return Nuvora::Tessel::KmerParser{K}.Parse(kmer).at(0).CanonicalValue();
}

GuideInfo Guides(const std::vector<std::string>& names)
{
    GuideInfo guides;
    for (size_t g = 0; g < names.size(); ++g) {
        // Guide numbers start at 1, matching ReadAssigner's convention of keeping guide g's name
        // in slot g - 1.
        guides.nameToGuide[names[g]] = static_cast<int32_t>(g + 1);
        guides.kmerToGuide[CanonicalValue(Markers[g])] = static_cast<int32_t>(g + 1);
    }
    return guides;
}

/// A read with `counts[g]` copies of guide g's marker, padded with N to
/// `length` bases when that is longer.
std::string Read(const std::vector<uint32_t>& counts, size_t length = 0)
{
    std::string read;
    for (size_t g = 0; g < counts.size(); ++g) {
        // Each copy adds one k-mer: counts {1, 3} give "ACAGTN" once followed by "ATCGAN" three
        // times.
        for (uint32_t c = 0; c < counts[g]; ++c) read += Markers[g] + "N";
    }
    // Padding with N adds length but no k-mer; Read({1, 0}, 49) is six marker-and-separator bases
    // followed by 43 N.
    if (read.size() < length) read.append(length - read.size(), 'N');
    return read;
}

}  // namespace

TEST(ReadAssignerTest, HitTableDecidesBestAndSecondGuide)
{
    struct Case {
        std::vector<std::string> guides;
        std::vector<uint32_t> counts;
        std::string group;
        std::string second;
        uint32_t best, secondHits, total;
        double share;
    };
    // Shares follow bestHits / (bestHits + secondHits): {1, 3, 0} gives 3 / 4 = 0.75, and the tied
    // {5, 0, 5} gives 0.5 with g3 ranked first. Only the best guide's group is cut to the part
    // after "|".
    const std::vector<Case> table{
        {{"g1", "g2", "g3"}, {0, 5, 0}, "g2", "g3", 5, 0, 5, 1.0},
        {{"g1", "g2", "g3"}, {5, 0, 5}, "g3", "g1", 5, 5, 10, 0.5},
        {{"g1", "g2", "g3"}, {1, 3, 0}, "g2", "g1", 3, 1, 4, 0.75},
        {{"solo"}, {4}, "solo", "NA", 4, 0, 4, 1.0},
        {{"g1_a|locusA", "g2_a|locusB"}, {1, 2}, "locusB", "g1_a|locusA", 2, 1, 3, 2.0 / 3},
    };
    for (const auto& c : table) {
        const auto guides = Guides(c.guides);
        ReadAssigner assign{guides, c.guides, false, K};
        const auto read = assign("r1", Read(c.counts), "dir/s1.fastq");
        ASSERT_TRUE(read) << c.group;
        EXPECT_EQ(read->name, "r1");
        EXPECT_EQ(read->readFile, "dir/s1.fastq");
        EXPECT_EQ(read->guide, c.group);
        EXPECT_EQ(read->secondGuide, c.second);
        EXPECT_EQ(read->bestHits, c.best);
        EXPECT_EQ(read->secondHits, c.secondHits);
        EXPECT_EQ(read->totalHits, c.total);
        EXPECT_DOUBLE_EQ(read->bestShare, c.share);
        // Assignment leaves reverse and label at their defaults.
        EXPECT_FALSE(read->reverse);
        EXPECT_TRUE(read->label.empty());
    }
}

TEST(ReadAssignerTest, LengthsAreRoundedToTheNearestHundred)
{
    const std::vector<std::string> names{"g1", "g2"};
    const auto guides = Guides(names);
    ReadAssigner assign{guides, names, false, K};
    const std::vector<std::pair<size_t, int32_t>> table{
        {49, 0}, {50, 100}, {149, 100}, {1449, 1400}, {1450, 1500}};
    for (const auto& [length, rounded] : table) {
        // Every read is padded to its length around one marker copy, so each one is assigned.
        const auto read = assign("r", Read({1, 0}, length), "s.fastq");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->length, length);
        EXPECT_EQ(read->roundedLength, rounded) << length;
    }
}

TEST(ReadAssignerTest, NoHpcCompressesTheReadBeforeCounting)
{
    const std::vector<std::string> names{"g1", "g2"};
    const auto guides = Guides(names);
    // "AAAACCCG" compresses to "ACG"; the marker copies stay whole.
    const std::string bases = "AAAACCCGN" + Read({0, 2});
    ReadAssigner compressing{guides, names, true, K};
    const auto read = compressing("r", bases, "s.fastq");
    ASSERT_TRUE(read);
    // The compressed "ACGN" is 4 bases, followed by two copies of six bases each.
    EXPECT_EQ(read->length, 4u + 2 * 6);
    EXPECT_EQ(read->bestHits, 2u);
    ReadAssigner plain{guides, names, false, K};
    // Without compression the length is the raw 9 + 12 = 21 bases.
    EXPECT_EQ(plain("r", bases, "s.fastq")->length, bases.size());
}

TEST(ReadAssignerTest, ReadsWithoutHitsAreSkippedWithAWarning)
{
    const std::vector<std::string> names{"g1", "g2"};
    const auto guides = Guides(names);
    CapturedLog log{LogLevel::INFO};
    uint64_t tooShort = 0;
    {
        ReadAssigner assign{guides, names, false, K};
        // Sixteen G bases do form k-mers, but none of them belongs to a guide.
        EXPECT_FALSE(assign("random", "GGGGGGGGGGGGGGGG", "s.fastq"));
        // Three bases and zero bases are below k, so these two reads are the ones counted as too
        // short; eight N bases are long enough but hold no k-mer, so that read counts as having no
        // hits.
        EXPECT_FALSE(assign("short", "ACA", "s.fastq"));
        EXPECT_FALSE(assign("empty", "", "s.fastq"));
        EXPECT_FALSE(assign("only-n", "NNNNNNNN", "s.fastq"));
        EXPECT_TRUE(assign("hit", Read({1}), "s.fastq"));
        tooShort = assign.TooShort();
    }
    const auto text = log.Text();
    for (const std::string name : {"random", "only-n"}) {
        // Both reads skipped for lack of hits must appear as WARN lines from the call operator.
        EXPECT_NE(text.find("WARN -|- operator() -|- "), std::string::npos);
        EXPECT_NE(text.find(" -|- " + name + " has no guide hits, skipping read.\n"),
                  std::string::npos)
            << text;
    }
    // Reads shorter than a k-mer are named with their file and counted.
    EXPECT_NE(text.find(" -|- read: short in s.fastq: 3 bases, fewer than the k-mer size 5; "
                        "skipped.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" -|- read: empty in s.fastq: 0 bases,"), std::string::npos) << text;
    // Only "short" and "empty" are counted; "random" and "only-n" are not.
    EXPECT_EQ(tooShort, 2u);
    // A read with a hit produces no warning.
    EXPECT_EQ(text.find("hit has no"), std::string::npos);
}

TEST(ReadAssignerTest, UnknownGuideNumberStopsTheRun)
{
    GuideInfo guides = Guides({"g1", "g2"});
    // Guide 3 is given a k-mer but no name, so the assigner knows only two guides.
    guides.kmerToGuide[CanonicalValue(Markers[2])] = 3;
    ReadAssigner assign{guides, {"g1", "g2"}, false, K};
    try {
        assign("r", Read({0, 0, 1}), "s.fastq");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The test expects this exact message for a guide number beyond the known names.
        EXPECT_STREQ(e.what(), "Index bounds error, unknown read index.");
    }
}

TEST(AssignReadToGuideTest, ReadsOfAllFilesOrderedByGroupThenBestShare)
{
    const TempDirectory dir;
    // x is in locusB, while y and z are in locusA, so locusA reads come first whatever the guide
    // numbers.
    const std::vector<std::string> names{"x|locusB", "y|locusA", "z|locusA"};
    const auto guides = Guides(names);
    // The FASTA file holds three reads with hits and one without; the FASTQ file adds a read split
    // between y and z.
    const auto fasta = WriteIndexedFasta(dir, "s1.fa",
                                         {{"b1", Read({2, 0, 0})},
                                          {"a-even", Read({0, 2, 2})},
                                          {"none", "GGGGGGGGGGGG"},
                                          {"a-best", Read({0, 3, 0})}});
    const auto fastq = WriteFastq(dir, "s2.fastq", {{"a-mixed", Read({0, 1, 3})}});
    const auto fofn = dir.Write("reads.fofn", fasta + "\n" + fastq + "\n");

    CapturedLog log{LogLevel::INFO};
    std::vector<ReadInfo> reads;
    {
        reads = AssignReadToGuide(guides, InputFiles{fofn}, false, K);
    }
    struct Expected {
        std::string name, group, file;
        double share;
    };
    // Within locusA the order is by best share, highest first: a-best with 3 of 3, a-mixed with 3
    // of 4 (z best), a-even with 2 of 4. Reads of both files are merged before sorting.
    const std::vector<Expected> expected{{"a-best", "locusA", fasta, 1.0},
                                         {"a-mixed", "locusA", fastq, 0.75},
                                         {"a-even", "locusA", fasta, 0.5},
                                         {"b1", "locusB", fasta, 1.0}};
    ASSERT_EQ(reads.size(), expected.size());
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].name, expected[i].name);
        EXPECT_EQ(reads[i].guide, expected[i].group);
        EXPECT_EQ(reads[i].readFile, expected[i].file);
        EXPECT_DOUBLE_EQ(reads[i].bestShare, expected[i].share);
    }
    // The read without hits is left out and warned about.
    EXPECT_NE(log.Text().find("none has no guide hits, skipping read."), std::string::npos);
}

TEST(AssignReadToGuideTest, ReadFilesAreCheckedAsTheyAreRead)
{
    const TempDirectory dir;
    const std::vector<std::string> names{"g1", "g2"};
    const auto guides = Guides(names);
    // Two records named r1 in one file end the run, with the file named in the error.
    const auto twice = WriteFastq(dir, "twice.fastq", {{"r1", Read({1})}, {"r1", Read({0, 1})}});
    try {
        AssignReadToGuide(guides, InputFiles{twice}, false, K);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string{e.what()}, "Read name \"r1\" occurs twice in read file \"" + twice +
                                             "\"; read names must be unique in a file.");
    }

    // One name in two files is two reads; files of one sample name and
    // files without reads are named, and the run goes on.
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    // r1 repeats across a and b, which is allowed; r2 is too short and becomes the one skipped
    // read.
    const auto a = WriteFastq(dir, "a/s2.fastq", {{"r1", Read({1})}, {"r2", "ACA"}});
    const auto b = WriteFastq(dir, "b/s2.fastq", {{"r1", Read({0, 1})}});
    // An empty file yields a warning, not an error.
    const auto empty = dir.Write("s3.fastq", "");
    const auto fofn = dir.Write("reads.fofn", a + "\n" + b + "\n" + empty + "\n");
    CapturedLog log{LogLevel::INFO};
    std::vector<ReadInfo> reads;
    {
        reads = AssignReadToGuide(guides, InputFiles{fofn}, false, K);
    }
    // a's r1 hits g1 and b's r1 hits g2, so sorting by group puts a's read first.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].readFile, a);
    EXPECT_EQ(reads[1].readFile, b);
    const auto text = log.Text();
    for (const std::string& line : std::vector<std::string>{
             "WARN -|- AssignReadToGuide -|- 0x",
             " -|- Read files " + a + " " + b +
                 " share the sample name \"s2\": each file is clustered on its own, but the "
                 "duplicate filters compare their clusters as one sample's, so one haplotype "
                 "can pass once per file and record names can repeat. Concatenate the runs of "
                 "one library into one read file; give different samples names that differ in "
                 "the sample name (the part before the only dot, or between the first and the "
                 "second dot: lib2.s7.reads.fastq is s7).\n",
             " -|- Read file " + empty + " holds no reads.\n",
             " -|- Skipped 1 read(s) with fewer bases than the k-mer size 5.\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The sample-name warning comes before any file is read, so it precedes r2's too-short line.
    EXPECT_LT(text.find("share the sample name"), text.find("read: r2 in"));
}

namespace {

/// The text of every line, in log order, without time stamp and thread.
std::vector<std::string> LogTexts(const std::string& log)
{
    std::vector<std::string> texts;
    std::istringstream lines{log};
    for (std::string line; std::getline(lines, line);) {
        // Cutting after the last separator keeps only the message text; lines without a separator
        // are left out.
        const auto at = line.rfind(" -|- ");
        if (at != std::string::npos) texts.push_back(line.substr(at + 5));
    }
    return texts;
}

}  // namespace

TEST(AssignReadToGuideTest, ReadFilesOnWorkersGiveTheResultAndLogOfOneAfterAnother)
{
    const TempDirectory dir;
    const std::vector<std::string> names{"x|locusB", "y|locusA", "z|locusA"};
    const auto guides = Guides(names);
    // Files of different sizes, so that they finish out of list order, each
    // with reads of every group, a read without hits and one too short.
    std::string fofn;
    std::vector<std::string> expectedLog;
    // Files shrink from 240 reads to 40, so with several workers later files tend to finish first.
    for (int f = 0; f < 6; ++f) {
        const std::string tag = "f" + std::to_string(f);
        std::vector<Record> records;
        for (int r = 0; r < 40 * (6 - f); ++r) {
            // y always gets 2 hits while x gets n and z gets n % 3, so some reads go to locusA,
            // some to locusB (n = 3), and n = 2 ties all three; the lengths 200 + r make each read
            // distinct.
            const auto n = static_cast<uint32_t>(r % 4);
            records.push_back({tag + "-r" + std::to_string(r), Read({n, 2, n % 3}, 200 + r)});
        }
        records.push_back({tag + "-none", "GGGGGGGGGGGG"});
        records.push_back({tag + "-short", "ACA"});
        const auto file = WriteFastq(dir, tag + ".fastq", records);
        fofn += file + "\n";
        // Each file's no-hit line comes before its too-short line in record order, and files
        // follow in list order.
        expectedLog.push_back(tag + "-none has no guide hits, skipping read.");
        expectedLog.push_back("read: " + tag + "-short in " + file +
                              ": 3 bases, fewer than the k-mer size 5; skipped.");
    }
    const auto empty = dir.Write("empty.fastq", "");
    fofn += empty + "\n";
    expectedLog.push_back("Read file " + empty + " holds no reads.");
    // The six too-short reads are summed into one final line after every file's lines.
    expectedLog.push_back("Skipped 6 read(s) with fewer bases than the k-mer size 5.");
    const auto input = dir.Write("reads.fofn", fofn);

    const auto run = [&](uint64_t threads) {
        CapturedLog log{LogLevel::INFO};
        auto reads = AssignReadToGuide(guides, InputFiles{input}, false, K, threads);
        EXPECT_EQ(LogTexts(log.Text()), expectedLog) << "-j " << threads;
        return reads;
    };
    const auto one = run(1);
    // 40 reads per step over 6 + 5 + 4 + 3 + 2 + 1 = 21 steps, with none from the empty file,
    // gives 840 assigned reads.
    ASSERT_EQ(one.size(), 40u * (6 + 5 + 4 + 3 + 2 + 1));
    // Three workers, and more workers than files, must both match the single-thread run in order
    // and content.
    for (const uint64_t threads : {3, 8}) {
        const auto reads = run(threads);
        ASSERT_EQ(reads.size(), one.size());
        for (size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i].name, one[i].name) << i;
            EXPECT_EQ(reads[i].readFile, one[i].readFile) << i;
            EXPECT_EQ(reads[i].guide, one[i].guide) << i;
            EXPECT_EQ(reads[i].secondGuide, one[i].secondGuide) << i;
            EXPECT_EQ(reads[i].totalHits, one[i].totalHits) << i;
            EXPECT_EQ(reads[i].length, one[i].length) << i;
        }
    }
}

TEST(AssignReadToGuideTest, FirstFailedReadFileInListOrderEndsTheRun)
{
    const TempDirectory dir;
    const std::vector<std::string> names{"g1", "g2"};
    const auto guides = Guides(names);
    const auto good = [&](const std::string& tag) {
        return WriteFastq(dir, tag + ".fastq",
                          {{tag + "-r", Read({1})}, {tag + "-none", "GGGGGG"}});
    };
    const auto before = good("before");
    const auto twice = WriteFastq(dir, "twice.fastq", {{"r1", Read({1})}, {"r1", Read({1})}});
    // A second failing file later in the list must not replace the first file's error.
    const auto alsoTwice = WriteFastq(dir, "also.fastq", {{"r2", Read({1})}, {"r2", Read({1})}});
    const auto after = good("after");
    const auto input =
        dir.Write("reads.fofn", before + "\n" + twice + "\n" + alsoTwice + "\n" + after + "\n");

    // One thread and four threads must end with the same error and the same log.
    for (const uint64_t threads : {1, 4}) {
        CapturedLog log{LogLevel::INFO};
        try {
            AssignReadToGuide(guides, InputFiles{input}, false, K, threads);
            FAIL() << "no error at -j " << threads;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string{e.what()}.find("occurs twice in read file \"" + twice),
                      std::string::npos)
                << e.what();
        }
        // The lines of the files before the failed one, and nothing after.
        EXPECT_EQ(LogTexts(log.Text()),
                  std::vector<std::string>{"before-none has no guide hits, skipping read."})
            << "-j " << threads;
    }
}
