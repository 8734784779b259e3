/*
 * Tests that the indexed FASTA and FASTQ readers refuse a stale ".fai" index and accept every
 * tolerated layout of valid data. Each case writes a two-record file, plain or bgzipped with a
 * ".gzi", indexes it, then damages the index or rewrites the data under the old one. Fetches and
 * CheckRecordBounds must then fail with the stale-index message. Separate tests drive
 * CheckRecordHeader and CheckRecordEnd directly on in-memory bytes through a DataBytes function.
 */
#include "rellix/fastx/RecordBoundsCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/testing/DamagedIndex.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// The second record's bases: 120, so that it can shrink by 100.
const std::string kR2 = "GGCCTTAAGG" + std::string(110, 'T');

/// Two records, the first with a comment; `comment` makes it longer.
std::string Records(bool fastq, const std::string& comment, const std::string& r1 = "ACGTACGTAC",
                    const std::string& r2 = kR2)
{
    // With an empty comment the FASTA text is ">r1 c\n", 10 bases, "\n>r2\n", then r2's 120 bases.
    // In FASTQ each sequence line is followed by "+\n" and an equally long line of 'I'.
    return fastq ? "@r1 c" + comment + "\n" + r1 + "\n+\n" + std::string(r1.size(), 'I') +
                       "\n@r2\n" + r2 + "\n+\n" + std::string(r2.size(), 'I') + "\n"
                 : ">r1 c" + comment + "\n" + r1 + "\n>r2\n" + r2 + "\n";
}

/// Writes the records (bgzipped when asked) with a fresh index; returns the
/// data file's name.
std::string WriteIndexed(const TempDirectory& dir, const std::string& name, const std::string& text,
                         bool bgzip)
{
    // bgzip --index replaces the file with its ".gz" and writes a ".gzi". The index is made only
    // after that, so it describes the file the readers will open.
    std::string file = dir.Write(name, text);
    if (bgzip) {
        RunCommand("bgzip --index '" + file + "'");
        file += ".gz";
    }
    FaiIndex::Create(file);
    return file;
}

/// Rewrites the data file under its old index (and ".gzi", made anew).
void Rewrite(const std::string& file, const std::string& text, bool bgzip)
{
    // Drops the 3 bytes of ".gz" to find the plain name. --force overwrites the old ".gz" and
    // writes a new ".gzi", while the ".fai" is left as it was, which makes it stale.
    const std::string plain = bgzip ? file.substr(0, file.size() - 3) : file;
    std::ofstream{plain, std::ios::trunc} << text;
    if (bgzip) RunCommand("bgzip --force --index '" + plain + "'");
}

bool IsFastq(const std::string& file)
{
    // Tests choose the reader by the name WriteIndexed was given, which contains ".fq" only for
    // FASTQ.
    return file.find(".fq") != std::string::npos;
}

/// The bases [0, end) of a record, or all of them.
std::string Fetch(const std::string& file, const std::string& name, int32_t end = -1)
{
    // An end of -1 fetches the whole record through SequenceLength. A FASTQ fetch must also return
    // one quality per base.
    if (IsFastq(file)) {
        IndexedFastqReader reader{file};
        if (end < 0) end = static_cast<int32_t>(reader.SequenceLength(name));
        auto [bases, qualities] = reader.Subsequence(name, 0, end);
        EXPECT_EQ(qualities.size(), bases.size());
        return bases;
    }
    const IndexedFastaReader reader{file};
    return reader.Subsequence(name, 0, end < 0 ? reader.SequenceLength(name) : end);
}

void CheckAll(const std::string& file)
{
    // Runs the reader's own check of every record's bounds, the path that CheckAll in the library
    // serves.
    if (IsFastq(file))
        IndexedFastqReader{file}.CheckRecordBounds();
    else
        IndexedFastaReader{file}.CheckRecordBounds();
}

}  // namespace

TEST(RecordBoundsCheckTest, StaleIndexesAreRefusedByEveryIndexedReader)
{
    const TempDirectory dir;
    // grown adds 100 bases after r2's 120; longer adds 100 to r1's 10.
    const std::string grown = kR2 + std::string(100, 'A');
    const std::string longer = "ACGTACGTAC" + std::string(100, 'A');
    struct Staleness {
        std::string what;
        std::string record;  ///< the record fetched, named in the error
        std::function<void(const std::string& file, bool fastq, bool bgzip)> make;
        /// A record that has shrunk may leave the index reaching past the
        /// data: that is found as the reader opens, and the error names the
        /// first record that no longer fits (r2) with its index line.
        bool mayReachPastData = false;
    };
    const Staleness cases[] = {
        {"names swapped", "r2",
         [](const std::string& file, bool, bool) {
             // Swapping the two names sends each fetch to the other record's offset, where the
             // header line names the other record.
             DamageFaiField(file + ".fai", 1, 1, "r2");
             DamageFaiField(file + ".fai", 2, 1, "r1");
         }},
        {"a name the file lacks", "r2x",
         [](const std::string& file, bool, bool) { DamageFaiField(file + ".fai", 2, 1, "r2x"); }},
        {"offset shifted", "r2",
         [](const std::string& file, bool fastq, bool) {
             // r2's real offset is 34 in FASTQ (6 + 11 + 2 + 11 + 4) and 21 in FASTA (6 + 11 + 4).
             // 33 and 20 place it one byte early, so the byte before it is '2' rather than a line
             // end.
             DamageFaiField(file + ".fai", 2, 3, fastq ? "33" : "20");
         }},
        {"file rewritten with a longer header", "r2",
         [](const std::string& file, bool fastq, bool bgzip) {
             // A longer header moves every later byte, so r2's old offset no longer follows its
             // header line.
             Rewrite(file, Records(fastq, " and a longer comment"), bgzip);
         }},
        {"the last record grown by 100 bases", "r2",
         [&](const std::string& file, bool fastq, bool bgzip) {
             // r2's header still matches. Only the end check sees that bases go on past the 120th.
             Rewrite(file, Records(fastq, "", "ACGTACGTAC", grown), bgzip);
         }},
        {"the last record shrunk by a base", "r2",
         [](const std::string& file, bool fastq, bool bgzip) {
             // One base fewer can leave the index reaching past the end of the data, so the
             // open-time error is accepted too.
             Rewrite(file, Records(fastq, "", "ACGTACGTAC", kR2.substr(0, 119)), bgzip);
         },
         true},
        {"the last record shrunk by 100 bases", "r2",
         [](const std::string& file, bool fastq, bool bgzip) {
             Rewrite(file, Records(fastq, "", "ACGTACGTAC", kR2.substr(0, 20)), bgzip);
         },
         true},
        {"the first record grown, fetched alone", "r1",
         [&](const std::string& file, bool fastq, bool bgzip) {
             // r1 is fetched alone here, so the error must come from r1's own bounds even though
             // r2 has moved as well.
             Rewrite(file, Records(fastq, "", longer), bgzip);
         }},
        {"the first record shrunk, fetched alone", "r1",
         [](const std::string& file, bool fastq, bool bgzip) {
             Rewrite(file, Records(fastq, "", "ACGTACGTA"), bgzip);
         },
         true},
    };
    // Every case runs for FASTQ and FASTA, plain and bgzipped, on a freshly numbered file. The
    // first fetch proves the fresh index works before the damage is applied.
    int made = 0;
    for (const bool fastq : {true, false}) {
        for (const bool bgzip : {false, true}) {
            for (const Staleness& c : cases) {
                const std::string file =
                    WriteIndexed(dir, std::to_string(++made) + (fastq ? ".fq" : ".fa"),
                                 Records(fastq, ""), bgzip);
                ASSERT_EQ(Fetch(file, "r2", 10), "GGCCTTAAGG");
                c.make(file, fastq, bgzip);
                const auto stale = [&](const std::string& record) {
                    return "[rellix] FAI index ERROR: " + file + ".fai: record " + record +
                           " does not match " + file +
                           "; the index is stale: rebuild it (samtools faidx / samtools fqidx)";
                };
                // An error is accepted when it is the exact stale message for the fetched record.
                // For the shrink cases only, the open-time form naming r2, its index line and a
                // byte count is accepted as well.
                const auto expected = [&](const std::string& error) {
                    return error == stale(c.record) ||
                           (c.mayReachPastData &&
                            error.starts_with(stale("r2") + "\n  index line 2: ") &&
                            error.ends_with(" bytes)"));
                };
                // Fetches of the first 5 bases and of the whole record must both fail, so a short
                // fetch cannot skip the check.
                for (const bool whole : {false, true}) {
                    const std::string error =
                        ErrorOf<std::runtime_error>([&] { Fetch(file, c.record, whole ? -1 : 5); });
                    EXPECT_TRUE(expected(error)) << c.what << ", " << file << ": " << error;
                }
                // Only the prefix and the stale phrase are checked, because the record reported
                // first differs between cases.
                const std::string error = ErrorOf<std::runtime_error>([&] { CheckAll(file); });
                EXPECT_TRUE(
                    error.starts_with("[rellix] FAI index ERROR: " + file + ".fai: record ") &&
                    error.find("; the index is stale: rebuild it") != std::string::npos)
                    << c.what << ", " << file << ": " << error;
            }
        }
    }
}

TEST(RecordBoundsCheckTest, ValidFilesOfEveryToleratedFormRead)
{
    const TempDirectory dir;
    const std::string r1 = "ACGTACGTACGTACGTACGTACGTA";
    const std::string r2 = "GGCCTTAAGGCCTTAAGGCCTTA";
    struct Form {
        std::string what;
        size_t width = 0;  ///< bases per line; 0: one line
        std::string comment = " c";
        bool lower = false;
        bool crlf = false;
        bool blankLines = false;      ///< empty lines after each record
        bool trailingBlanks = false;  ///< blanks ending each record's last lines
        bool finalNewline = true;
    };
    const Form forms[] = {
        {"one line each"},
        {"lines of 7 bases", 7},
        {"lines of 5 bases, the last one full", 5},
        {"a tab and a long comment", 0, "\tcomment " + std::string(300, 'c')},
        {"lower case", 7, " c", true},
        {"CR LF line ends", 7, " c", false, true},
        {"empty lines after each record", 7, " c", false, false, true},
        {"CR LF empty lines after each record", 7, " c", false, true, true},
        {"blanks ending the last lines", 7, " c", false, false, false, true},
        {"no final newline", 7, " c", false, false, false, false, false},
        {"CR LF, no final newline", 0, " c", false, true, false, false, false},
    };
    // Splits text into lines of the form's width, or one line when the width is 0. Blanks go only
    // on the last line. Example: 25 bases at width 7 give lines of 7, 7, 7 and 4; at width 5, five
    // full lines.
    const auto lines = [](const std::string& text, const Form& form) {
        const size_t width = form.width == 0 ? text.size() : form.width;
        std::string out;
        for (size_t at = 0; at < text.size(); at += width) {
            out += text.substr(at, width);
            if (at + width >= text.size() && form.trailingBlanks) out += "  ";
            out += '\n';
        }
        return out;
    };
    // Case is changed in the written text and in the expected fetch alike, so a fetch must return
    // bases as written.
    const auto expected = [](std::string bases, const Form& form) {
        if (form.lower)
            std::transform(bases.begin(), bases.end(), bases.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
        return bases;
    };
    // The comment goes on r1's header only. Quality lines are split like the bases. The final
    // newline is removed before CR LF conversion, so the last line then ends with neither byte,
    // and every remaining LF becomes CR LF.
    const auto text = [&](bool fastq, const Form& form) {
        std::string out;
        for (const auto& [name, bases] : {std::pair{"r1", r1}, std::pair{"r2", r2}}) {
            const std::string header = std::string{fastq ? "@" : ">"} + name +
                                       (name == std::string{"r1"} ? form.comment : "") + "\n";
            out += header + lines(expected(bases, form), form);
            if (fastq) out += "+\n" + lines(std::string(bases.size(), 'I'), form);
            if (form.blankLines) out += "\n\n";
        }
        if (!form.finalNewline) out.pop_back();
        if (form.crlf) {
            std::string crlf;
            for (const char c : out) crlf += c == '\n' ? std::string{"\r\n"} : std::string{c};
            out = crlf;
        }
        return out;
    };
    int made = 0;
    for (const bool fastq : {true, false}) {
        for (const bool bgzip : {false, true}) {
            for (const Form& form : forms) {
                const std::string file =
                    WriteIndexed(dir, std::to_string(++made) + (fastq ? ".fq" : ".fa"),
                                 text(fastq, form), bgzip);
                // The check must accept the layout, and whole fetches must return the bases
                // without line ends or trailing blanks.
                EXPECT_NO_THROW(CheckAll(file)) << form.what << ", " << file;
                EXPECT_EQ(Fetch(file, "r1"), expected(r1, form)) << form.what << ", " << file;
                EXPECT_EQ(Fetch(file, "r2"), expected(r2, form)) << form.what << ", " << file;
            }
        }
    }
}

// Each form runs for FASTQ and FASTA, plain and bgzipped; both records must pass the check and
// fetch whole.
TEST(RecordBoundsCheckTest, HeadersWithLongCommentsAreFoundFurtherBack)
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
            EXPECT_NO_THROW(CheckAll(file)) << file;
            EXPECT_EQ(Fetch(file, "r1"), "ACGTACGTAC") << file;
            EXPECT_EQ(Fetch(file, "r2"), kR2) << file;
        }
    }
}

TEST(RecordBoundsCheckTest, TheHeaderLineMustNameTheRecordWhole)
{
    const std::string file = "x.fq";
    const std::string fai = "x.fq.fai";
    // Every case below settles within `before`. A call to read would throw logic_error, which
    // fails both the no-throw and the runtime_error expectations.
    const DataBytes none = [](uint64_t, size_t) -> std::string {
        throw std::logic_error{"no further read expected"};
    };
    struct Case {
        std::string before;
        uint64_t offset;
        bool matches;
    };
    // The window for "r1" is 2 + 128 = 130 bytes. The padded case is exactly 130 bytes (125 + 5)
    // with an offset past the window, so the header is found after the last newline inside it.
    const std::string pad(RecordHeaderWindow("r1"), 'A');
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

TEST(RecordBoundsCheckTest, TheRecordMustEndWhereItsEntrySays)
{
    // Four bases on one line at offset 100: the last base is byte 103; the
    // record without bases starts there.
    const FaiEntry fasta{4, 100, 4, 5, -1};
    // Each entry's comment gives 4 bases at offset 100. A quality offset of 0 or more marks the
    // entry as FASTQ, which makes '+' the byte expected after the record, not '>'. The empty entry
    // has no bases and starts at 103.
    const FaiEntry fastq{4, 100, 4, 5, 108};
    const FaiEntry empty{0, 103, 4, 5, -1};
    // 100000 line ends are longer than the 64-byte first window, so reaching the next line takes
    // further 65536-byte reads.
    const std::string manyLines(100000, '\n');
    struct Case {
        std::string tail;  ///< the data from the last base (from the offset when there is none)
        const FaiEntry& entry;
        bool matches;
    };
    const Case cases[] = {
        {"T\n>r2\n", fasta, true},
        {"T\r\n>r2\n", fasta, true},
        {"T", fasta, true},  // the data ends without a line end
        {"T\n", fasta, true},
        {"T \t\r\n\n\r\n  \n>r2", fasta, true},
        {"T\n" + manyLines + ">r2", fasta, true},  // found by further reads
        {"T\n+\nIIII\n", fastq, true},
        {"T  \r\n+r1\r\n", fastq, true},
        {">r2\n", empty, true},
        {"", empty, true},
        {"TA\n>r2\n", fasta, false},       // grown on its last line
        {"T\nACGT\n>r2\n", fasta, false},  // grown by a line
        {"T\n" + manyLines + "ACGT", fasta, false},
        {"\n>r2\n", fasta, false},  // shrunk: its last base is gone
        {"", fasta, false},
        {">r2\n", fasta, false},
        {"T >r2\n", fasta, false},  // no line end
        {"T\n+\nIIII\n", fasta, false},
        {"T\n>r2\n", fastq, false},
        {"T\n@r2\n", fastq, false},
        {"A\n>r2\n", empty, false},
    };
    for (const Case& c : cases) {
        // 103 'A' bytes place the tail at byte 103, which is RecordEndStart for all three entries:
        // 100 + 4 - 1 for four bases, or the offset 103 of the empty one. The read function
        // returns fewer bytes, or none, at the end of the data, like a real read.
        const std::string data = std::string(103, 'A') + c.tail;
        const uint64_t start = RecordEndStart(c.entry);
        const DataBytes read = [&](uint64_t from, size_t count) {
            return from < data.size() ? data.substr(from, count) : std::string{};
        };
        const auto check = [&] {
            CheckRecordEnd(read(start, kRecordEndWindow), c.entry, "r1", read, "x.fa.fai", "x.fa");
        };
        if (c.matches)
            EXPECT_NO_THROW(check()) << c.tail.substr(0, 20);
        else
            EXPECT_THROW(check(), std::runtime_error) << c.tail.substr(0, 20);
    }
}
