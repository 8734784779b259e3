#include "rellix/fastx/FaiIndex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/testing/DamagedIndex.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Renders the index through the stream form of Save, so tests can compare it as text with an index
// file.
std::string Saved(const FaiIndex& index)
{
    std::ostringstream out;
    index.Save(out);
    return out.str();
}

}  // namespace

TEST(FaiIndexTest, CreateMatchesSamtoolsAndRoundTrips)
{
    const TempDirectory dir;
    for (const std::string name : {"multi.fa", "multi.fq"}) {
        const std::string data = CopyTestData(dir, name);
        // samtools faidx indexes the FASTA copy and fqidx indexes the FASTQ one; --fai-idx writes
        // their index under a .expected name, so it does not collide with the .fai that Create
        // writes.
        const std::string tool = name == "multi.fa" ? "faidx" : "fqidx";
        RunCommand("samtools " + tool + " '" + data + "' --fai-idx '" + data + ".expected'");

        FaiIndex::Create(data);
        const std::string created = ReadFile(data + ".fai");
        EXPECT_EQ(created, ReadFile(data + ".expected")) << name;

        // Loading, then saving both to a stream and to a file, must give back the created bytes
        // exactly, so no column is lost or reformatted on the way.
        const FaiIndex loaded{data + ".fai"};
        EXPECT_EQ(Saved(loaded), created) << name;
        loaded.Save(dir.File("resaved.fai"));
        EXPECT_EQ(ReadFile(dir.File("resaved.fai")), created) << name;
    }
}

TEST(FaiIndexTest, CreateIndexesBgzfData)
{
    const TempDirectory dir;
    const std::string plain = CopyTestData(dir, "multi.fq");
    // A second copy is bgzipped and indexed too; since offsets count uncompressed bytes, its index
    // must equal the plain one.
    CopyTestData(dir, "multi.fq", "bgzf.fq");
    RunCommand("bgzip '" + dir.File("bgzf.fq") + "'");
    FaiIndex::Create(plain);
    FaiIndex::Create(dir.File("bgzf.fq.gz"));
    EXPECT_EQ(ReadFile(dir.File("bgzf.fq.gz.fai")), ReadFile(plain + ".fai"));
    // Indexing BGZF data is also expected to leave a .gzi file beside it.
    EXPECT_TRUE(std::ifstream{dir.File("bgzf.fq.gz.gzi")}.good());
}

TEST(FaiIndexTest, CreateFailsForMissingData)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.fa");
    // The expected reason line is the text of ENOENT, the error of the missing data file.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex::Create(missing); }),
              "[rellix] FAI index ERROR: could not create *.fai for file:\n  file: " + missing +
                  "\n  reason: " + std::strerror(ENOENT));
}

TEST(FaiIndexTest, LoadsFastaAndFastqLines)
{
    const TempDirectory dir;
    // One line for each case: a FASTA line of 5 fields, a FASTQ line with a quality offset, values
    // past 32 bits followed by a trailing tab, and a CR LF line end.
    const FaiIndex index{dir.Write("x.fai",
                                   "chr1\t150\t19\t60\t61\n"
                                   "read1\t25\t15\t10\t11\t45\n"
                                   "big\t5000000000\t6000000000\t65537\t65538\t\n"
                                   "crlf\t7\t8\t9\t10\r\n")};
    EXPECT_EQ(index.Names(), (std::vector<std::string>{"chr1", "read1", "big", "crlf"}));
    EXPECT_EQ(index.Entry("chr1"), (FaiEntry{150, 19, 60, 61, -1}));
    // Row 3 is the fourth name, crlf; if the CR were not popped, its last field would read as
    // '10\r' and be refused.
    EXPECT_EQ(index.Entry(3), (FaiEntry{7, 8, 9, 10, -1}));
    EXPECT_EQ(index.Entry("read1"), (FaiEntry{25, 15, 10, 11, 45}));
    // Line values keep their full width; a trailing tab adds no field.
    EXPECT_EQ(index.Entry("big"), (FaiEntry{5000000000, 6000000000, 65537, 65538, -1}));
    EXPECT_EQ(index.Entry("crlf"), (FaiEntry{7, 8, 9, 10, -1}));
    EXPECT_TRUE(index.HasSequence("big"));
    EXPECT_FALSE(index.HasSequence("chr9"));
    // Only 4 names are held, so row 4 fails in names.at.
    EXPECT_THROW(index.Entry(4), std::out_of_range);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { index.Entry("chr9"); }),
              "[rellix] FAI index ERROR: could not find entry for sequence name: chr9");
}

TEST(FaiIndexTest, MalformedLinesNameTheirFieldCountAndLine)
{
    const TempDirectory dir;
    const std::string ok = "chr1\t150\t19\t60\t61\n";
    // A long damaged line is counted, not split, and quoted short.
    const std::string manyTabs(60000, '\t');
    struct Case {
        std::string contents, line;
        int observed, number;
    };
    // The observed counts come from FieldCount: 3 tabs give 4 fields, 6 tabs give 7, and an empty
    // line gives 0 whether it is in the middle or last. The 60000 tabs before a final x give
    // 60001; that line is still under kMaxLineLength, so it reaches the field count and is quoted
    // as its first 200 characters plus '...'.
    const Case cases[] = {
        {"chr1\t150\t19\t60\n", "chr1\t150\t19\t60", 4, 1},
        {ok + "r\t1\t2\t3\t4\t5\t6\n", "r\t1\t2\t3\t4\t5\t6", 7, 2},
        {ok + "\nchr2\t1\t2\t3\t4\n", "", 0, 2},
        {ok + "chr2\t1\t2\t3\t4\n\n", "", 0, 3},
        {ok + "r" + manyTabs + "x\n", "r" + manyTabs.substr(0, 199) + "...", 60001, 2},
    };
    for (const Case& c : cases) {
        const std::string fai = dir.Write("bad.fai", c.contents);
        // Each case rewrites bad.fai, and constructing the index must throw the field-count
        // message naming the line and the file.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{fai}; }),
                  "[rellix] FAI index ERROR: malformed index line, incorrect number of fields:\n"
                  "  expected: 5 for FASTA, or 6 for FASTQ\n"
                  "  observed: " +
                      std::to_string(c.observed) + " in line " + std::to_string(c.number) + ":\n" +
                      c.line + "\n  file: " + fai);
    }
}

TEST(FaiIndexTest, BadLinesNameTheFileAndLine)
{
    const TempDirectory dir;
    const std::string ok = "chr1\t150\t19\t60\t61\n";
    const std::string notNumber = " is not a non-negative decimal number within 64 bits: ";
    struct Case {
        std::string contents, message;
    };
    // The cases follow the checks of NumberField and ParseEntry. 99999999999999999999 is above
    // 2^64 - 1, so from_chars reports it out of range. A sign or a leading blank fails the
    // leading-digit test, 3x stops before the end, and an empty field fails the empty test.
    // 9223372036854775808 is 2^63, one past the int64 maximum. In the first extent case, 2^64 - 1
    // bases at 1 per line and 2 bytes per line need (2^64 - 2) × 2 bytes, which overflows. In the
    // second, 10 bases end 10 bytes after offset 2^64 - 6, which is past 2^64 - 1.
    const Case cases[] = {
        {ok + "chr2\tabc\t19\t60\t61\n", "line 2: field 2 (length)" + notNumber + "'abc'"},
        {"r\t1\t2\t3\t4\tx\n", "line 1: field 6 (quality offset)" + notNumber + "'x'"},
        {"r\t1\t99999999999999999999\t3\t4\n",
         "line 1: field 3 (offset)" + notNumber + "'99999999999999999999'"},
        // What the standard conversions would have read as another number.
        {"r\t1\t-2\t3\t4\n", "line 1: field 3 (offset)" + notNumber + "'-2'"},
        {"r\t1\t+2\t3\t4\n", "line 1: field 3 (offset)" + notNumber + "'+2'"},
        {"r\t1\t 2\t3\t4\n", "line 1: field 3 (offset)" + notNumber + "' 2'"},
        {"r\t1\t2\t3x\t4\n", "line 1: field 4 (line bases)" + notNumber + "'3x'"},
        {"r\t" + std::string(300, 'a') + "\t2\t3\t4\n",
         "line 1: field 2 (length)" + notNumber + "'" + std::string(200, 'a') + "...'"},
        {"r\t1\t2\t\t4\n", "line 1: field 4 (line bases)" + notNumber + "''"},
        {"r\t1\t2\t3\t4\t9223372036854775808\n",
         "line 1: field 6 (quality offset) is beyond 63 bits: '9223372036854775808'"},
        {ok + "r/1/ccs\t1406\t22\t0\t1407\n", "line 2: 0 bases per line"},
        {"r\t10\t2\t10\t5\n", "line 1: 5 bytes per line, fewer than its 10 bases per line"},
        {"r\t18446744073709551615\t2\t1\t2\n",
         "line 1: the record's extent does not fit in 64 bits"},
        {"r\t10\t18446744073709551610\t10\t11\n",
         "line 1: the record's extent does not fit in 64 bits"},
        {ok + "chr2\t1\t2\t3\t4\n" + ok,
         "line 3: duplicate sequence name 'chr1'; names must be unique in a FASTA/FASTQ file"},
    };
    for (const Case& c : cases) {
        const std::string fai = dir.Write("bad.fai", c.contents);
        // Line errors put the index file name after the prefix, then the line number and the
        // reason.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{fai}; }),
                  "[rellix] FAI index ERROR: " + fai + ", " + c.message)
            << c.contents;
    }
}

TEST(FaiIndexTest, RecordsReachingPastTheDataAreTheStaleIndexErrorOfTheFirstOfThem)
{
    const TempDirectory dir;
    // 25 bases in lines of 10 every 11 bytes: 2 lines and 5 bases
    // take 27 bytes.
    const FaiIndex index{dir.Write("x.fai",
                                   "ok\t25\t15\t10\t11\t45\n"
                                   "empty\t0\t72\t1\t2\n")};
    // At 72 bytes both extents fit: ok's bases end at 15 + 27 = 42 and its qualities at 45 + 27 =
    // 72. Empty's 0 bases end at their offset, 72, which is not past the data.
    EXPECT_NO_THROW(index.CheckFits("x.fq", 72));
    const std::string stale = "[rellix] FAI index ERROR: " + dir.File("x.fai") +
                              ": record ok does not match x.fq; the index is stale: rebuild it "
                              "(samtools faidx / samtools fqidx)\n  index line 1: ";
    struct Case {
        uint64_t dataSize, maxLineWidth;
        std::string message;
    };
    // At 71 bytes the qualities, which end at 72, no longer fit. At 41 the bases, which end at 42
    // and are checked first, no longer fit. At 14 even the offset 15 is past the data. The
    // line-width case throws although the data fits, because the width is checked before the
    // extents.
    const Case cases[] = {
        {71, 100,
         stale + "the record's 25 bases from quality offset 45 end at byte 72, past the end of "
                 "the data (71 bytes)"},
        {41, 100,
         stale + "the record's 25 bases from offset 15 end at byte 42, past the end of the data "
                 "(41 bytes)"},
        {14, 100, stale + "offset 15 is past the end of the data (14 bytes)"},
        // Not a matter of the data's size: the reader's own bound.
        {72, 10,
         "[rellix] FAI index ERROR: " + dir.File("x.fai") +
             ", line 1: 11 bytes per line, more than the 10 this reader holds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf<std::runtime_error>(
                      [&] { index.CheckFits("x.fq", c.dataSize, c.maxLineWidth); }),
                  c.message);
    }
}

TEST(FaiIndexTest, ARestrictedIndexLoadsAndChecksItsOwnLinesAlone)
{
    const TempDirectory dir;
    // Line 2 is damaged, but only a reader of "b" ever looks at it.
    const std::string fai = dir.Write("x.fai",
                                      "a\t10\t3\t10\t11\t16\n"
                                      "b\tdamaged\n"
                                      "c\t25\t31\t10\t11\t60\n"
                                      "d\t5\t90\t10\t11\t98\n");
    const FaiIndex index{fai, {"d", "a", "z"}};
    EXPECT_EQ(index.Names(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(index.Entry("d").offset, 90u);
    EXPECT_FALSE(index.HasSequence("c"));
    // Errors name the line of the file, not the row of the index.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { index.CheckFits("x.fq", 100); }),
              "[rellix] FAI index ERROR: " + fai +
                  ": record d does not match x.fq; the index is stale: rebuild it (samtools "
                  "faidx / samtools fqidx)\n  index line 4: the record's 5 bases from quality "
                  "offset 98 end at byte 103, past the end of the data (100 bytes)");
    // c's 25 bases take 27 bytes, so they end at 31 + 27 = 58 and the qualities at 60 + 27 = 87; a
    // 103-byte data file holds both.
    EXPECT_NO_THROW((FaiIndex{fai, {"c"}}.CheckFits("x.fq", 103)));
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                  FaiIndex{fai, {"b"}};
              }).substr(0, 60),
              "[rellix] FAI index ERROR: malformed index line, incorrect nu");
}

namespace {

/// A data file of two records and its index, for damaging line 2 of the
/// index: plain or bgzipped FASTQ or FASTA.
struct IndexedData {
    IndexedData(const TempDirectory& dir, const std::string& name, bool bgzip)
    {
        const bool fastq = name.ends_with(".fq");
        const std::string text = fastq ? "@r1\nACGTACGTAC\n+\nIIIIIIIIII\n"
                                         "@r2\nGGCCTTAAGG\n+\nIIIIIIIIII\n"
                                       : ">r1\nACGTACGTAC\n>r2\nGGCCTTAAGG\n";
        // dataSize is the uncompressed text length: 56 for FASTQ and 30 for FASTA. Index offsets
        // count these bytes even when the file is bgzipped.
        dataSize = text.size();
        // r2's bases follow r1's 4-byte header and 11-byte bases line. For FASTQ they also follow
        // the 2-byte '+' line, the 11-byte quality line and r2's 4-byte header, giving 4 + 11 + 2
        // + 11 + 4 = 32. For FASTA they follow r2's 4-byte header, giving 4 + 11 + 4 = 19.
        r2Offset = fastq ? 32 : 19;
        file = dir.Write(name, text);
        if (bgzip) {
            RunCommand("bgzip --index '" + file + "'");
            // From here on the bgzipped file is the one indexed and read.
            file += ".gz";
        }
        FaiIndex::Create(file);
        fai = file + ".fai";
    }

    std::string file, fai;
    uint64_t dataSize = 0;
    uint64_t r2Offset = 0;  ///< where the bases of r2 start
};

}  // namespace

TEST(FaiIndexTest, DamagedIndexesStopEveryIndexedReaderBeforeItsFirstSeek)
{
    const TempDirectory dir;
    struct Damage {
        size_t field;
        std::string value;
        std::function<std::string(const IndexedData&)> what;
        bool stale = false;  ///< reaches past the data, as an index of a longer file would
    };
    // Fields are numbered from 1, as in the messages. Damages refused while loading give the line
    // error; the stale ones are caught later by CheckFits. A length of 100 at 10 bases per 11
    // bytes ends 9 lines and 10 bases in, at r2Offset + 109, which is past either data size.
    const Damage damages[] = {
        {3, "-2",
         [](const IndexedData&) {
             return "field 3 (offset) is not a non-negative decimal number within 64 bits: '-2'";
         }},
        {3, "100000",
         [](const IndexedData& data) {
             return "offset 100000 is past the end of the data (" + std::to_string(data.dataSize) +
                    " bytes)";
         },
         true},
        {2, "100",  // starts inside the data, but does not end there
         [](const IndexedData& data) {
             return "the record's 100 bases from offset " + std::to_string(data.r2Offset) +
                    " end at byte " + std::to_string(data.r2Offset + 9 * 11 + 10) +
                    ", past the end of the data (" + std::to_string(data.dataSize) + " bytes)";
         },
         true},
        {4, "0", [](const IndexedData&) { return "0 bases per line"; }},
        {5, "5",
         [](const IndexedData&) { return "5 bytes per line, fewer than its 10 bases per line"; }},
    };
    const std::function<void(const std::string&)> readers[] = {
        [](const std::string& file) { IndexedFastqReader{file}.Subsequence("r2", 0, 10); },
        [](const std::string& file) { IndexedFastaReader{file}.Subsequence("r2", 0, 10); },
    };
    // A counter gives each of the 20 cases its own data file, so no index from an earlier case is
    // reused.
    int made = 0;
    for (const std::string format : {"fq", "fa"}) {
        for (const bool bgzip : {false, true}) {
            for (const Damage& damage : damages) {
                const IndexedData data{dir, std::to_string(++made) + "." + format, bgzip};
                DamageFaiField(data.fai, 2, damage.field, damage.value);
                const auto& read = readers[format == "fq" ? 0 : 1];
                // Stale damages are reported through the stale-index error, which names the data
                // file including any .gz; all other damages are reported through the line error.
                const std::string where =
                    damage.stale ? ": record r2 does not match " + data.file +
                                       "; the index is stale: rebuild it (samtools faidx / "
                                       "samtools fqidx)\n  index line 2: "
                                 : ", line 2: ";
                EXPECT_EQ(ErrorOf<std::runtime_error>([&] { read(data.file); }),
                          "[rellix] FAI index ERROR: " + data.fai + where + damage.what(data))
                    << data.file;
            }
        }
    }
}

TEST(FaiIndexTest, LinesLongerThanAnyReaderUsesAreRefusedAsTheyAreRead)
{
    const TempDirectory dir;
    // The name's length is chosen so that the whole line, name plus the 12 bytes of numbers, is
    // exactly kMaxLineLength bytes, the longest line accepted.
    const size_t bound = FaiIndex::kMaxLineLength;
    const std::string numbers = "\t10\t0\t10\t11";
    const std::string longest(bound - numbers.size(), 'n');
    EXPECT_EQ(FaiIndex{dir.Write("ok.fai", longest + numbers + "\n")}.Names().at(0), longest);

    // Junk a byte over the bound, and far over it, is quoted short.
    for (const size_t length : {bound + 1, size_t{8} << 20}) {
        const std::string fai =
            dir.Write("junk.fai", "chr1\t150\t19\t60\t61\n" + std::string(length, 'j') + "\n");
        const std::string message = ErrorOf<std::runtime_error>([&] { FaiIndex{fai}; });
        EXPECT_EQ(message, "[rellix] FAI index ERROR: " + fai + ", line 2: longer than " +
                               std::to_string(bound) +
                               " bytes, more than any index line a reader can use: '" +
                               std::string(200, 'j') + "...'");
        EXPECT_LT(message.size(), 1024u);
    }
}

TEST(FaiIndexTest, AFastaIndexThatCannotBeLoadedSaysWhy)
{
    const TempDirectory dir;
    // A fresh index of a name longer than any index line may be.
    const std::string name(FaiIndex::kMaxLineLength, 'g');
    const std::string fasta = dir.Write("long.fa", ">" + name + "\nACGT\n");
    FaiIndex::Create(fasta);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { IndexedFastaReader{fasta}; }),
              "[rellix] FAI index ERROR: " + fasta + ".fai, line 1: longer than " +
                  std::to_string(FaiIndex::kMaxLineLength) +
                  " bytes, more than any index line a reader can use: '" + name.substr(0, 200) +
                  "...'");

    // A line htslib cannot read, though every field is sound.
    const std::string spaced = dir.Write("spaced.fa", ">a\nACGT\n");
    // Every field here passes FaiIndex's checks, so the failure reported is the reader's own load
    // error instead.
    dir.Write("spaced.fa.fai", "a b\t4\t3\t4\t5\n");
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { IndexedFastaReader{spaced}; }),
        "[rellix] FASTA reader ERROR: could not load FAI index data:\n  FASTA file: " + spaced +
            "\n  FAI file: " + spaced + ".fai\n  reason: the index could not be parsed");
}

TEST(FaiIndexTest, MissingFileFailsWithReasonNamingTheKindOfItsDataFile)
{
    const TempDirectory dir;
    // The kind comes from the name without .fai: .fq.gz and uppercase .FASTQ count as FASTQ.
    // missing.idx, which has no .fai to strip, is judged whole and falls back to FASTA.
    for (const auto& [name, kind] : {std::pair{"missing.fa.fai", "FASTA"},
                                     {"missing.fq.gz.fai", "FASTQ"},
                                     {"missing.FASTQ.fai", "FASTQ"},
                                     {"missing.idx", "FASTA"}}) {
        const std::string missing = dir.File(name);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{missing}; }),
                  "[rellix] " + std::string{kind} +
                      " index ERROR: could not open index file:\n  FAI file: " + missing +
                      "\n  reason: " + std::strerror(ENOENT));
    }
}

TEST(FaiIndexTest, AddAndSave)
{
    FaiIndex index;
    index.Add("a", FaiEntry{10, 3, 10, 11, -1});
    index.Add("b", FaiEntry{4, 20, 4, 5, 27});
    // Adding a twice lists it twice, but the map keeps the first entry, so Save writes a's first
    // values on both of its lines.
    index.Add("a", FaiEntry{1, 1, 1, 1, -1});
    EXPECT_EQ(Saved(index), "a\t10\t3\t10\t11\nb\t4\t20\t4\t5\t27\na\t10\t3\t10\t11\n");

    // The move carries all 3 names over.
    FaiIndex moved = std::move(index);
    EXPECT_EQ(moved.Names().size(), 3u);

    const TempDirectory dir;
    // The parent directory does not exist, so the file never opens, the reason is ENOENT and there
    // is no file to remove.
    const std::string unwritable = dir.File("no/such/dir/x.fai");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { moved.Save(unwritable); }),
              "[rellix] FAI index ERROR: could not save index file:\n  FAI file: " + unwritable +
                  "\n  reason: " + std::strerror(ENOENT));
}
