/*
 * Tests KSeqReader's parsing rules and failure messages by writing text or test data into a
 * temporary directory and reading every record back through ParseFile. The case table covers
 * FASTA, FASTQ and mixed input; further tests cover very long lines, gzip and BGZF copies, damaged
 * and missing files, and a reader moved in the middle of a file.
 */
#include "rellix/fastx/KSeqReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <tuple>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// name, bases, qualities of one parsed record
using Parsed = std::tuple<std::string, std::string, std::string>;

// Reads records until ReadNext returns false, then calls it once more: a finished reader must keep
// returning false rather than restart or throw.
std::vector<Parsed> ParseFile(const std::string& filename)
{
    std::vector<Parsed> records;
    KSeqReader reader{filename};
    while (reader.ReadNext())
        records.emplace_back(reader.Name(), reader.Bases(), reader.Qualities());
    EXPECT_FALSE(reader.ReadNext());  // stays at the end
    return records;
}

// The directory lives only for this call, so the whole file is parsed before it is removed.
std::vector<Parsed> ParseText(const std::string& text)
{
    const TempDirectory dir;
    return ParseFile(dir.Write("input.txt", text));
}

}  // namespace

TEST(KSeqReaderTest, RecordRules)
{
    struct Case {
        std::string label, text;
        std::vector<Parsed> expected;
    };
    // Rules the table pins down: CR before LF is dropped, a name ends at the first white space,
    // blanks inside sequence lines are kept while line ends and empty lines are not, and text
    // before the first marker is skipped. FASTQ quality lines are taken whole until there are at
    // least as many as bases, so a line starting with '@' or '+' can be quality text: q1's 7 bases
    // take "@III" and "+II". "II" then "III" gives 5 qualities for 3 bases.
    const Case cases[] = {
        {"crlf fasta", ">r1\r\nAC\r\nGT\r\n>r2\r\nT\r\n", {{"r1", "ACGT", ""}, {"r2", "T", ""}}},
        {"header comment", ">read1 some comment\nACGT\n", {{"read1", "ACGT", ""}}},
        {"inner blanks stay", ">r\nAC GT \n GG\n", {{"r", "AC GT  GG", ""}}},
        {"empty lines skipped", ">r\nAC\n\n\nGT\n\n>s\nA", {{"r", "ACGT", ""}, {"s", "A", ""}}},
        {"empty name", "> desc\nAC\n", {{"", "AC", ""}}},
        {"text before first header", "junk\nmore>r\nA\n", {{"r", "A", ""}}},
        {"no header at all", "ACGT\nACGT\n", {}},
        {"empty", "", {}},
        {"header byte at end", ">", {}},
        {"fastq multi-line qualities, '@' and '+' as quality text",
         "@q1 c\nACGTA\nCG\n+q1\n@III\n+II\n@q2\nA\n+\n#\n",
         {{"q1", "ACGTACG", "@III+II"}, {"q2", "A", "#"}}},
        {"fastq short qualities at end", "@q\nACGT\n+\nII", {{"q", "ACGT", "II"}}},
        {"fastq '+' line without newline at end", "@q\nACGT\n+", {{"q", "ACGT", ""}}},
        {"fastq qualities overshoot",
         "@q\nACG\n+\nII\nIII\n@r\nA\n+\nI\n",
         {{"q", "ACG", "IIIII"}, {"r", "A", "I"}}},
        {"fastq crlf", "@q\r\nAC\r\n+\r\nII\r\n", {{"q", "AC", "II"}}},
        {"fasta then fastq", ">a\nAC\n@b\nGG\n+\nII\n", {{"a", "AC", ""}, {"b", "GG", "II"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseText(c.text), c.expected) << c.label;
}

// A 300000-byte base line and quality line must each come back whole, and the record after them
// must still parse.
TEST(KSeqReaderTest, LinesLongerThanTheReadBuffer)
{
    const std::string bases(300000, 'A');
    const std::string qualities(300000, 'I');
    EXPECT_EQ(ParseText("@long\n" + bases + "\n+\n" + qualities + "\n@next\nC\n+\nI\n"),
              (std::vector<Parsed>{{"long", bases, qualities}, {"next", "C", "I"}}));
}

// gzip and bgzip each replace their copy with a ".gz" file. Both must parse to the same 4 records
// as the plain file.
TEST(KSeqReaderTest, CompressedCopiesReadLikeThePlainFile)
{
    const TempDirectory dir;
    for (const std::string name : {"multi.fa", "multi.fq"}) {
        const std::string plain = CopyTestData(dir, name);
        CopyTestData(dir, name, "gzip_" + name);
        CopyTestData(dir, name, "bgzf_" + name);
        RunCommand("gzip '" + dir.File("gzip_" + name) + "'");
        RunCommand("bgzip '" + dir.File("bgzf_" + name) + "'");

        const std::vector<Parsed> expected = ParseFile(plain);
        EXPECT_EQ(expected.size(), 4u);
        EXPECT_EQ(ParseFile(dir.File("gzip_" + name + ".gz")), expected) << name;
        EXPECT_EQ(ParseFile(dir.File("bgzf_" + name + ".gz")), expected) << name;
    }
}

// 2000 records give a compressed stream long enough that the first 600 bytes stop in the middle of
// it. Inverting bytes 200 to 259 damages the data inside the stream. rfind(prefix, 0) == 0 is a
// starts-with test, because the reason text after the prefix varies.
TEST(KSeqReaderTest, DamagedGzipFailsNamingTheFile)
{
    const TempDirectory dir;
    std::string records;
    for (int i = 0; i < 2000; ++i)
        records += "@read" + std::to_string(i) + "\nACGTACGTTGCA\n+\nIIIIIIIIIIII\n";
    dir.Write("reads.fq", records);
    RunCommand("gzip '" + dir.File("reads.fq") + "'");
    const std::string compressed = ReadFile(dir.File("reads.fq.gz"));

    const std::string truncated = dir.Write("truncated.fq.gz", compressed.substr(0, 600));
    std::string corrupt = compressed;
    for (size_t i = 200; i < 260; ++i) corrupt[i] = static_cast<char>(~corrupt[i]);
    const std::string damaged = dir.Write("corrupt.fq.gz", corrupt);

    for (const std::string& file : {truncated, damaged}) {
        const std::string error = ErrorOf<std::runtime_error>([&] { ParseFile(file); });
        EXPECT_EQ(error.rfind("[rellix] kseq FASTX reader ERROR: could not read file:\n  file: " +
                                  file + "\n  reason: ",
                              0),
                  0u)
            << error;
    }
}

// The whole message is fixed, including the blank line before the reason and strerror(ENOENT) as
// the reason.
TEST(KSeqReaderTest, MissingFileFailsWithReason)
{
    const TempDirectory dir;
    const std::string missing = dir.File("reads.fq");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { KSeqReader{missing}; }),
              "[rellix] kseq FASTX reader ERROR: could not open file:\n  file: " + missing +
                  "\n\n  reason: " + std::strerror(ENOENT));
}

// The move happens after the first record, so the second reader must go on at "b" and then reach
// the end.
TEST(KSeqReaderTest, MovedReaderKeepsReading)
{
    const TempDirectory dir;
    KSeqReader first{dir.Write("x.fa", ">a\nA\n>b\nC\n")};
    ASSERT_TRUE(first.ReadNext());
    KSeqReader second = std::move(first);
    ASSERT_TRUE(second.ReadNext());
    EXPECT_EQ(second.Name(), "b");
    EXPECT_FALSE(second.ReadNext());
}
