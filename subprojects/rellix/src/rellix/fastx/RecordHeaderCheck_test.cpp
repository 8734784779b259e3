/*
 * Checks that a stale index is refused by the FASTA and FASTQ indexed readers, on plain and
 * bgzipped data, and tests CheckRecordHeader directly on single header windows. Each reader case
 * writes fresh records with a fresh index and confirms that a fetch works. It then damages the
 * index, or rewrites the data under the old index, and expects the stale-index error both from a
 * fetch and from checking every record. A further case shows that a header line far longer than
 * one look-back still passes.
 */
#include "rellix/fastx/RecordHeaderCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/testing/DamagedIndex.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// Two records, the first with a comment; `comment` makes it longer.
std::string Records(bool fastq, const std::string& comment)
{
    // In the FASTQ text r2's sequence starts at byte 34 (6 + 11 + 2 + 11 bytes of r1, then 4 of
    // "@r2\n"), in the FASTA text at byte 21; any added comment moves both later by its length.
    return fastq
               ? "@r1 c" + comment + "\nACGTACGTAC\n+\nIIIIIIIIII\n@r2\nGGCCTTAAGG\n+\nIIIIIIIIII\n"
               : ">r1 c" + comment + "\nACGTACGTAC\n>r2\nGGCCTTAAGG\n";
}

/// Writes the records (bgzipped when asked) with a fresh index; returns the
/// data file's name.
std::string WriteIndexed(const TempDirectory& dir, const std::string& name, const std::string& text,
                         bool bgzip)
{
    std::string file = dir.Write(name, text);
    if (bgzip) {
        // bgzip --index replaces the file with its ".gz" and writes the ".gzi" that
        // RecordHeaderReader loads for compressed data.
        RunCommand("bgzip --index '" + file + "'");
        file += ".gz";
    }
    FaiIndex::Create(file);
    return file;
}

/// Rewrites the data file under its old index (and ".gzi", made anew).
void Rewrite(const std::string& file, const std::string& text, bool bgzip)
{
    // Strips ".gz" to get the plain name that bgzip compresses from; the ".fai" is left untouched,
    // so its offsets still describe the old text.
    const std::string plain = bgzip ? file.substr(0, file.size() - 3) : file;
    std::ofstream{plain, std::ios::trunc} << text;
    if (bgzip) RunCommand("bgzip --force --index '" + plain + "'");
}

std::string Fetch(const std::string& file, const std::string& name)
{
    // The reader is chosen by ".fq" anywhere in the name, which also matches a bgzipped ".fq.gz".
    if (file.find(".fq") != std::string::npos)
        return IndexedFastqReader{file}.Subsequence(name, 0, 10).first;
    return IndexedFastaReader{file}.Subsequence(name, 0, 10);
}

void CheckAll(const std::string& file)
{
    if (file.find(".fq") != std::string::npos)
        IndexedFastqReader{file}.CheckRecordHeaders();
    else
        IndexedFastaReader{file}.CheckRecordHeaders();
}

}  // namespace

TEST(RecordHeaderCheckTest, StaleIndexesAreRefusedByEveryIndexedReader)
{
    const TempDirectory dir;
    struct Staleness {
        std::string what;
        std::function<void(const std::string& file, bool fastq, bool bgzip)> make;
    };
    // The offset case puts r2 one byte before its sequence (33 instead of 34, 20 instead of 21),
    // so the byte before the offset is the '2' of its own header rather than a newline.
    const Staleness cases[] = {
        {"names swapped",
         [](const std::string& file, bool, bool) {
             DamageFaiField(file + ".fai", 1, 1, "r2");
             DamageFaiField(file + ".fai", 2, 1, "r1");
         }},
        {"a name the file lacks",
         [](const std::string& file, bool, bool) { DamageFaiField(file + ".fai", 2, 1, "r2x"); }},
        {"offset shifted", [](const std::string& file, bool fastq,
                              bool) { DamageFaiField(file + ".fai", 2, 3, fastq ? "33" : "20"); }},
        {"file rewritten with a longer header",
         [](const std::string& file, bool fastq, bool bgzip) {
             // The 21 extra comment bytes move r2 later, so its old offset now falls inside r1's
             // lines.
             Rewrite(file, Records(fastq, " and a longer comment"), bgzip);
         }},
    };
    // Numbers the files so that each of the sixteen runs (two formats, two compressions, four
    // damages) writes under a new name.
    int made = 0;
    for (const bool fastq : {true, false}) {
        for (const bool bgzip : {false, true}) {
            for (const Staleness& c : cases) {
                const std::string file =
                    WriteIndexed(dir, std::to_string(++made) + (fastq ? ".fq" : ".fa"),
                                 Records(fastq, ""), bgzip);
                // A working fetch before the damage shows that the later error comes from the
                // damage alone.
                ASSERT_EQ(Fetch(file, "r2"), "GGCCTTAAGG");
                c.make(file, fastq, bgzip);
                // Only the renamed case asks for a name other than r2, and the expected message
                // must name the record that was asked for.
                const std::string name = c.what == "a name the file lacks" ? "r2x" : "r2";
                const std::string stale =
                    "[rellix] FAI index ERROR: " + file + ".fai: record " + name +
                    " does not match " + file +
                    "; the index is stale: rebuild it (samtools faidx / samtools fqidx)";
                EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Fetch(file, name); }), stale)
                    << c.what << ", " << file;
                // Checking every record stops at the first stale one, which need not be r2
                // (swapped names already fail at r1), so only the 26-character prefix up to
                // "ERROR: " is compared.
                EXPECT_EQ(ErrorOf<std::runtime_error>([&] { CheckAll(file); }).substr(0, 26),
                          "[rellix] FAI index ERROR: ")
                    << c.what << ", " << file;
            }
        }
    }
}

TEST(RecordHeaderCheckTest, HeadersWithLongCommentsAreFoundFurtherBack)
{
    const TempDirectory dir;
    // Longer than one look back, so the header's start takes several.
    const std::string comment(150000, 'c');
    int made = 0;
    for (const bool fastq : {true, false}) {
        for (const bool bgzip : {false, true}) {
            const std::string file =
                WriteIndexed(dir, std::to_string(++made) + (fastq ? ".fq" : ".fa"),
                             Records(fastq, comment), bgzip);
            // Only r1 carries the long comment; its header starts the file, so the backward search
            // finds no earlier newline and ends at byte 0.
            EXPECT_NO_THROW(CheckAll(file)) << file;
            EXPECT_EQ(Fetch(file, "r1"), "ACGTACGTAC") << file;
            EXPECT_EQ(Fetch(file, "r2"), "GGCCTTAAGG") << file;
        }
    }
}

TEST(RecordHeaderCheckTest, TheHeaderLineMustNameTheRecordWhole)
{
    const std::string file = "x.fq";
    const std::string fai = "x.fq.fai";
    // `none` throws std::logic_error, which an EXPECT_THROW for std::runtime_error does not
    // accept, so every case here must be settled from `before` alone.
    const DataBytes none = [](uint64_t, size_t) -> std::string {
        throw std::logic_error{"no further read expected"};
    };
    struct Case {
        std::string before;
        uint64_t offset;
        bool matches;
    };
    // RecordHeaderWindow("r1") is 2 + 128 = 130 bytes.
    const std::string pad(RecordHeaderWindow("r1"), 'A');
    // The padded case is 125 + 5 = 130 bytes at offset 1000, so it meets min(1000, 130) and finds
    // its newline inside the window; "@r1\n" at offset 5 is one byte short of min(5, 130).
    const Case cases[] = {
        {"@r1\n", 4, true},
        {">r1\n", 4, true},
        {"@r1\tcomment\r\n", 13, true},
        {pad.substr(0, pad.size() - 5) + "\n@r1\n", 1000, true},
        {"@r10\n", 5, false},  // another record whose name starts the same
        {"@r\n", 3, false},
        {"+r1\n", 4, false},
        {"@r1", 3, false},    // no line end before the offset
        {"@r1\n", 5, false},  // fewer bytes than the window: data ends before the offset
        {"\n", 1, false},
    };
    for (const Case& c : cases) {
        const auto check = [&] { CheckRecordHeader(c.before, c.offset, "r1", none, fai, file); };
        if (c.matches)
            EXPECT_NO_THROW(check()) << c.before;
        else
            EXPECT_THROW(check(), std::runtime_error) << c.before;
    }
}
