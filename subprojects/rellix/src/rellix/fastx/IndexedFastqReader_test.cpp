/*
 * Tests indexed FASTQ reading against samtools and against the sequential FastqReader, using plain
 * and BGZF copies of one file. The fixture copies the test data twice, bgzips one copy with a
 * ".gzi", and builds ".fai" indexes for both with samtools, so each test starts from freshly
 * indexed files. Other tests build broken, empty, gzip-compressed or cut-short inputs and check
 * the exact error text. A final test spreads records over several BGZF blocks.
 */
#include "rellix/fastx/IndexedFastqReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "rellix/fastx/FastqReader.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Nuvora::Data::QualityValues;

namespace {

class IndexedFastqReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain = CopyTestData(dir, "multi.fq");
        bgzf = CopyTestData(dir, "multi.fq", "bgzf.fq");
        // bgzip replaces bgzf.fq with bgzf.fq.gz and writes its ".gzi" beside it, so the name is
        // moved to the compressed file before it is indexed.
        RunCommand("bgzip --index '" + bgzf + "'");
        bgzf += ".gz";
        // samtools fqidx writes a ".fai" beside each file, which is the name the readers load.
        RunCommand("samtools fqidx '" + plain + "' && samtools fqidx '" + bgzf + "'");
    }

    /// The bases and quality text samtools prints for a region.
    std::pair<std::string, std::string> SamtoolsFqidx(const std::string& region) const
    {
        const std::string out = dir.File("samtools.fq");
        RunCommand("samtools fqidx '" + plain + "' '" + region + "' > '" + out + "'");
        // samtools prints one record for one region, so the first record read back is the whole
        // answer.
        const FastqSequence record = FastqReader::ReadAll(out).at(0);
        return {record.Bases(), record.Qualities().Fastq()};
    }

    static std::pair<std::string, std::string> AsText(const FastqRange& range)
    {
        return {range.first, range.second.Fastq()};
    }

    TempDirectory dir;
    std::string plain;
    std::string bgzf;
};

}  // namespace

TEST_F(IndexedFastqReaderTest, WholeRecordsAndRegionsAgreeWithSamtools)
{
    const std::vector<FastqSequence> records = FastqReader::ReadAll(plain);
    for (const std::string& file : {plain, bgzf}) {
        IndexedFastqReader reader{file};
        ASSERT_EQ(reader.NumSequences(), records.size());
        for (size_t row = 0; row < records.size(); ++row) {
            const FastqSequence& record = records[row];
            EXPECT_EQ(reader.Name(row), record.Name());
            EXPECT_TRUE(reader.HasSequence(record.Name()));
            const uint64_t length = reader.SequenceLength(record.Name());
            EXPECT_EQ(length, record.Bases().size());
            const FastqRange whole =
                reader.Subsequence(record.Name(), 0, static_cast<int32_t>(length));
            EXPECT_EQ(whole.first, record.Bases()) << file;
            EXPECT_EQ(whole.second, record.Qualities()) << file;
        }
        EXPECT_EQ(reader.Names(), (std::vector<std::string>{"read1", "read2", "read3", "read4"}));

        // samtools regions are 1-based and inclusive, so the reader's half-open [2, 5) matches
        // read3:3-5.
        EXPECT_EQ(AsText(reader.Subsequence("read3", 2, 5)), SamtoolsFqidx("read3:3-5"));
        EXPECT_EQ(AsText(reader.Subsequence(Nuvora::Data::GenomicInterval{"read3", 2, 5})),
                  SamtoolsFqidx("read3:3-5"));
        EXPECT_EQ(AsText(reader.Subsequence("read1", 9, 21)), SamtoolsFqidx("read1:10-21"));
        // End 500 is cut to read3's 31 bases, so [20, 500) matches samtools read3:21-31.
        EXPECT_EQ(AsText(reader.Subsequence("read3", 20, 500)), SamtoolsFqidx("read3:21-31"));
        // A begin equal to the length (31) and an empty range such as [4, 4) both give an empty
        // pair, not an error.
        EXPECT_EQ(AsText(reader.Subsequence("read3", 31, 40)),
                  (std::pair<std::string, std::string>{}));
        EXPECT_EQ(AsText(reader.Subsequence("read2", 4, 4)),
                  (std::pair<std::string, std::string>{}));
    }
}

TEST_F(IndexedFastqReaderTest, InvalidRegionsAndUnknownNames)
{
    IndexedFastqReader reader{plain};
    struct Case {
        int32_t begin, end;
    };
    // Begin 32 is past read3's 31 bases; the other cases are a negative begin, a negative end, and
    // an end before its begin. Each gets the same message with the region exactly as requested.
    for (const Case c : {Case{32, 40}, Case{-1, 3}, Case{2, -1}, Case{5, 2}}) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence("read3", c.begin, c.end); }),
                  "[rellix] FASTQ reader ERROR: invalid subsequence region requested:\n"
                  "  FASTQ file: " +
                      plain + "\n  requested region: read3:" + std::to_string(c.begin) + "-" +
                      std::to_string(c.end) + "\n  sequence length:  31\n");
    }
    const std::string lookup =
        "[rellix] FAI index ERROR: could not find entry for sequence name: nope";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.SequenceLength("nope"); }), lookup);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence("nope", 0, 1); }), lookup);
    EXPECT_FALSE(reader.HasSequence("nope"));
    // The four records fill rows 0 to 3, so row 4 is out of range.
    EXPECT_THROW(reader.Name(4), std::out_of_range);
}

TEST_F(IndexedFastqReaderTest, RecordsWithoutMatchingQualitiesAreErrors)
{
    // Indexes that point at records with short qualities and with no '+' line.
    const std::string file =
        dir.Write("broken.fq", "@short\nACGT\n+\nII\n@noplus\nACGT\n@x\nA\n+\nI\n");
    // For "short", the bases start after the 7-byte header line and the qualities at byte 14,
    // after "ACGT\n+\n", where only two quality characters follow. For "noplus", the qualities are
    // placed where a '+' line would end, but the next record begins there instead.
    dir.Write("broken.fq.fai", "short\t4\t7\t4\t5\t14\nnoplus\t4\t25\t4\t5\t32\n");
    IndexedFastqReader reader{file};
    for (const std::string name : {"short", "noplus"}) {
        // Both faults get the same "likely truncated quality string" reason.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence(name, 0, 4); }),
                  "[rellix] FASTQ reader ERROR: could not read FASTQ record:\n  FASTQ file: " +
                      file + "\n  requested region: " + name +
                      ":0-4\n  reason: likely truncated quality string\n");
    }
}

TEST_F(IndexedFastqReaderTest, CompressionAndIndexErrors)
{
    const std::string gzip = CopyTestData(dir, "multi.fq", "gzip.fq");
    RunCommand("gzip '" + gzip + "'");
    const std::string gz = gzip + ".gz";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { IndexedFastqReader{gz}; }),
              "[rellix] FASTQ reader ERROR: random-access is not supported for plain gzipped "
              "file " +
                  gz +
                  "\n\nCompressed files must be bgzipped, with accompanying *.gzi index.\n\n"
                  "To keep the original gzipped file unchanged:\n"
                  "  $ gunzip -c " +
                  gz +
                  " > <unzipped_file>\n"
                  "or discard the gzipped file:\n"
                  "  $ gunzip " +
                  gz +
                  "\n\n"
                  "Re-compress & create *.gzi index:\n"
                  "  $ bgzip --index <unzipped_file>\n\n");

    // Without the ".gzi", the BGZF reader fails in its constructor, and the reason is the
    // missing-file errno.
    std::filesystem::remove(bgzf + ".gzi");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { IndexedFastqReader{bgzf}; }),
              "[rellix] FASTQ reader ERROR: could not load *.gzi index data:\n  FASTQ file: " +
                  bgzf + "\n  index file: " + bgzf + ".gzi\n  reason: " + std::strerror(ENOENT));

    // A plain copy never given to fqidx, so only the missing ".fai" is at fault.
    const std::string unindexed = CopyTestData(dir, "multi.fq", "unindexed.fq");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { IndexedFastqReader{unindexed}; }),
              "[rellix] FASTQ index ERROR: could not open index file:\n  FAI file: " + unindexed +
                  ".fai\n  reason: " + std::strerror(ENOENT));

    // The extension is refused before the path is opened, so the missing directory is never
    // reported.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { IndexedFastqReader{"/no/such/reads.txt"}; }),
              "[rellix] FASTQ reader ERROR: not a recognized FASTQ extension:\n"
              "  file: /no/such/reads.txt");
}

TEST_F(IndexedFastqReaderTest, AFileThatHoldsNoDataNeedsNoIndexAndHoldsNoRecord)
{
    // The index tools refuse to index such a file; none of these has an
    // index beside it.
    const std::string empty = dir.Write("empty.fq", "");
    // bgzip of an empty file still writes a compressed file, and gzip of one gives the plain-gzip
    // case. Both pass the holds-no-data check, so even plain gzip is accepted here.
    const std::string bgzfOfNothing = dir.Write("nothing.fq", "");
    RunCommand("bgzip '" + bgzfOfNothing + "'");
    const std::string gzipOfNothing = dir.Write("nothing.fastq", "");
    RunCommand("gzip '" + gzipOfNothing + "'");
    for (const std::string& file : {empty, bgzfOfNothing + ".gz", gzipOfNothing + ".gz"}) {
        IndexedFastqReader reader{file};
        EXPECT_EQ(reader.NumSequences(), 0u) << file;
        EXPECT_FALSE(reader.HasSequence("read1")) << file;
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence("read1", 0, 1); }),
                  "[rellix] FAI index ERROR: could not find entry for sequence name: read1")
            << file;
        // The copy goes through Reopen and again takes the empty path without needing an index.
        const IndexedFastqReader copy{reader};
        EXPECT_EQ(copy.NumSequences(), 0u) << file;
        // Also checks that reading never created an index.
        EXPECT_FALSE(std::filesystem::exists(file + ".fai")) << file;
    }
}

TEST_F(IndexedFastqReaderTest, DamagedBgzfIsAnError)
{
    const std::string bytes = ReadFile(bgzf);
    // Keeps the first half of the compressed bytes but copies the full file's indexes, so the
    // ".gzi" and ".fai" describe data that is no longer there.
    const std::string damaged = dir.Write("damaged.fq.gz", bytes.substr(0, bytes.size() / 2));
    dir.Write("damaged.fq.gz.fai", ReadFile(bgzf + ".fai"));
    dir.Write("damaged.fq.gz.gzi", ReadFile(bgzf + ".gzi"));
    // Found when the reader measures the data, before any record is read.
    EXPECT_THROW(IndexedFastqReader{damaged}, std::runtime_error);
}

TEST_F(IndexedFastqReaderTest, CopiesAreIndependentReaders)
{
    IndexedFastqReader original{bgzf};
    IndexedFastqReader copy{original};
    // Both readers read the same BGZF file with separate handles, so each read leaves the other's
    // position alone.
    EXPECT_EQ(copy.Subsequence("read2", 0, 12), original.Subsequence("read2", 0, 12));
    IndexedFastqReader other{plain};
    // Assignment replaces the plain-file reader with a reopened reader on the BGZF file.
    other = copy;
    EXPECT_EQ(other.Subsequence("read3", 1, 9), original.Subsequence("read3", 1, 9));
}

TEST_F(IndexedFastqReaderTest, ARestrictedReaderReadsItsRecordsAloneAndCopiesStaySo)
{
    for (const std::string& file : {plain, bgzf}) {
        SCOPED_TRACE(file);
        IndexedFastqReader whole{file};
        // Names in any order; one the file lacks is simply not there.
        IndexedFastqReader some{file, {"read3", "nosuchread", "read1"}};
        // The names come back in the file's order, read1 before read3, not in the requested order.
        EXPECT_EQ(some.Names(), (std::vector<std::string>{"read1", "read3"}));
        EXPECT_EQ(some.Subsequence("read3", 0, 1000), whole.Subsequence("read3", 0, 1000));
        EXPECT_EQ(some.Subsequence("read1", 2, 9), whole.Subsequence("read1", 2, 9));
        EXPECT_FALSE(some.HasSequence("read2"));
        // read2 is in the file but outside the restriction, so it is refused as unknown.
        EXPECT_THROW(some.Subsequence("read2", 0, 5), std::runtime_error);

        IndexedFastqReader copy{some};
        EXPECT_EQ(copy.Names(), some.Names());
        EXPECT_EQ(copy.Subsequence("read1", 0, 1000), whole.Subsequence("read1", 0, 1000));
        IndexedFastqReader assigned{file};
        // Assignment carries the restriction over, just as copy construction does.
        assigned = some;
        EXPECT_FALSE(assigned.HasSequence("read2"));
    }
}

namespace {

/// The text in lines of 600 characters.
std::string Wrapped(const std::string& text)
{
    std::string lines;
    // The last line may be shorter than 600 characters; every line, the last included, ends with a
    // newline.
    for (size_t i = 0; i < text.size(); i += 600) lines += text.substr(i, 600) + '\n';
    return lines;
}

}  // namespace

TEST(IndexedFastqReaderBlocksTest, RecordsAcrossManyBgzfBlocksMatchTheSequentialReader)
{
    // About 300 kB: several 64 kB BGZF blocks, records straddling their borders.
    const TempDirectory dir;
    std::string text;
    for (int i = 0; i < 150; ++i) {
        // Record lengths run from 1000 up to 1000 + 149 * 7 = 2043, so no two records have the
        // same length.
        const size_t length = 1000 + static_cast<size_t>(i) * 7;
        std::string bases(length, 'A');
        std::string qualities(length, '~');
        for (size_t j = 0; j < length; ++j) {
            bases[j] = "ACGT"[(i * 31 + j * 7) % 4];
            // Quality characters stay within the 60 printable values from '!' onward.
            qualities[j] = static_cast<char>('!' + (i + j) % 60);
        }
        text +=
            "@r" + std::to_string(i) + " sample\n" + Wrapped(bases) + "+\n" + Wrapped(qualities);
    }
    const std::string file = dir.Write("many.fq", text);
    // bgzip leaves many.fq.gz and its ".gzi", and fqidx indexes that compressed file.
    RunCommand("bgzip --index '" + file + "' && samtools fqidx '" + file + ".gz'");

    const std::vector<FastqSequence> records = FastqReader::ReadAll(file + ".gz");
    ASSERT_EQ(records.size(), 150u);
    IndexedFastqReader reader{file + ".gz"};
    // Reading in reverse makes each fetch seek backward across blocks instead of just continuing
    // forward.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const auto length = static_cast<int32_t>(reader.SequenceLength(record->Name()));
        const FastqRange range = reader.Subsequence(record->Name(), 0, length);
        EXPECT_EQ(range.first, record->Bases()) << record->Name();
        EXPECT_EQ(range.second, record->Qualities()) << record->Name();
    }
}
