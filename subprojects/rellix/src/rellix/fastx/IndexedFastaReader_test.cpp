/*
 * Checks IndexedFastaReader against samtools and the sequential FastaReader, on a plain copy of
 * multi.fa and a bgzip-compressed copy, both indexed in SetUp. Other tests cover the exact texts
 * of range, name and length errors; a missing index, which must fail and not be built; files that
 * hold no data; copy independence; and the indexed FASTA files shipped with htslib's tests.
 */
#include "rellix/fastx/IndexedFastaReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/FastaReader.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// The bases samtools prints for a region, joined without line ends.
std::string SamtoolsFaidx(const std::string& fasta, const std::string& region,
                          const TempDirectory& dir)
{
    const std::string out = dir.File("samtools.out");
    RunCommand("samtools faidx '" + fasta + "' '" + region + "' > '" + out + "'");
    const std::string text = ReadFile(out);
    std::string bases;
    // samtools prints a header line and then the bases wrapped over lines: the header is skipped
    // and the line ends are dropped.
    for (char c : text.substr(text.find('\n') + 1))
        if (c != '\n') bases += c;
    return bases;
}

class IndexedFastaReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plain = CopyTestData(dir, "multi.fa");
        bgzf = CopyTestData(dir, "multi.fa", "bgzf.fa");
        // bgzip replaces bgzf.fa with bgzf.fa.gz.
        RunCommand("bgzip '" + bgzf + "'");
        bgzf += ".gz";
        // Both indexes are made before any reader opens, since the reader never builds one.
        FaiIndex::Create(plain);
        FaiIndex::Create(bgzf);
    }

    TempDirectory dir;
    std::string plain;
    std::string bgzf;
};

}  // namespace

TEST_F(IndexedFastaReaderTest, AgreesWithSamtoolsForRecordsAndRegions)
{
    // The sequential reader's records serve as the expected bases for both files.
    const std::vector<FastaSequence> records = FastaReader::ReadAll(plain);
    for (const std::string& file : {plain, bgzf}) {
        const IndexedFastaReader reader{file};
        ASSERT_EQ(reader.NumSequences(), 4);
        for (size_t row = 0; row < records.size(); ++row) {
            const std::string& name = records[row].Name();
            EXPECT_EQ(reader.Name(row), name);
            EXPECT_TRUE(reader.HasSequence(name));
            const int32_t length = reader.SequenceLength(name);
            EXPECT_EQ(reader.Subsequence(name, 0, length), records[row].Bases()) << file;
            // samtools always reads the plain file, so the BGZF reader must give the same bases as
            // the plain one.
            EXPECT_EQ(reader.Subsequence(name.c_str()), SamtoolsFaidx(plain, name, dir));
        }
        EXPECT_EQ(reader.Names(), (std::vector<std::string>{"chr1", "chr2", "chr3", "chr4"}));

        // 150 bases over three 60-base lines, and a region text.
        EXPECT_EQ(reader.Subsequence("chr1", 0, 150).size(), 150u);
        // The 1-based inclusive region 11-20 is the 0-based half-open range [10, 20).
        EXPECT_EQ(reader.Subsequence("chr1:11-20"), SamtoolsFaidx(plain, "chr1:11-20", dir));
        EXPECT_EQ(reader.Subsequence("chr1", 10, 20), SamtoolsFaidx(plain, "chr1:11-20", dir));
        EXPECT_EQ(reader.Subsequence(Nuvora::Data::GenomicInterval{"chr1", 10, 20}),
                  reader.Subsequence("chr1", 10, 20));
        EXPECT_EQ(reader.Subsequence("chr4", 55, 95), SamtoolsFaidx(plain, "chr4:56-95", dir));
        // "chr4:56" runs to the sequence end; matching 56-95 shows that chr4 is 95 bases long.
        EXPECT_EQ(reader.Subsequence("chr4:56"), SamtoolsFaidx(plain, "chr4:56-95", dir));
        EXPECT_EQ(reader.Subsequence("chr2", 7, 7), "");
        // An empty range returns before the name is looked up, so an unknown name still gives "".
        EXPECT_EQ(reader.Subsequence("unknown", 3, 3), "");
        EXPECT_FALSE(reader.HasSequence("unknown"));
    }
}

TEST_F(IndexedFastaReaderTest, RefusesRangesOutsideTheSequence)
{
    const IndexedFastaReader reader{plain};
    const std::string prefix =
        "[rellix] indexed FASTA reader ERROR: could not fetch subsequence from region: ";
    const std::string fileLine = "\n  FASTA file: " + plain;
    struct Case {
        std::string name;
        int32_t begin, end;
    };
    const Case cases[] = {
        {"chr3", 5, 2}, {"chr3", -1, 3}, {"chr3", -2, -1}, {"chr3", 0, 8}, {"unknown", 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence(c.name, c.begin, c.end); }),
                  prefix + c.name + " [" + std::to_string(c.begin) + ", " + std::to_string(c.end) +
                      ")" + fileLine);
    }
    // "chr3:9" runs to the end, but its begin lies past chr3's end, so the range is inverted and
    // refused.
    for (const char* region : {"chr3:6-9", "chr3:5-2", "unknown:1-2", "chr3:9"}) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Subsequence(region); }),
                  prefix + region + fileLine);
    }
}

TEST_F(IndexedFastaReaderTest, NameAndLengthErrors)
{
    const IndexedFastaReader reader{plain};
    // Row 4 equals the count of 4 and is refused.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.Name(4); }),
              "[rellix] indexed FASTA reader ERROR: cannot fetch sequence name. Index (4) is "
              "larger than the number of sequences: (4)\n  FASTA file: " +
                  plain);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.SequenceLength("unknown"); }),
              "[rellix] indexed FASTA reader ERROR: could not determine sequence length of "
              "unknown\n  FASTA file: " +
                  plain);
}

TEST_F(IndexedFastaReaderTest, MissingIndexFailsAndBuildsNothing)
{
    const std::string unindexed = CopyTestData(dir, "multi.fa", "unindexed.fa");
    // The missing index leaves ENOENT, whose text ends the message.
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { IndexedFastaReader{unindexed}; }),
        "[rellix] FASTA reader ERROR: could not load FAI index data:\n  FASTA file: " + unindexed +
            "\n  FAI file: " + unindexed + ".fai\n  reason: " + std::strerror(ENOENT));
    // A failed load leaves no ".fai" behind.
    EXPECT_FALSE(FileUtilities::Exists(unindexed + ".fai"));
}

TEST_F(IndexedFastaReaderTest, AFileThatHoldsNoDataNeedsNoIndexAndHoldsNoSequence)
{
    const std::string empty = dir.Write("empty.fa", "");
    const std::string bgzfOfNothing = dir.Write("nothing.fa", "");
    // A BGZF file that compresses nothing holds no data, like the empty plain file.
    RunCommand("bgzip '" + bgzfOfNothing + "'");
    for (const std::string& file : {empty, bgzfOfNothing + ".gz"}) {
        const IndexedFastaReader reader{file};
        EXPECT_EQ(reader.NumSequences(), 0) << file;
        EXPECT_TRUE(reader.Names().empty()) << file;
        EXPECT_FALSE(reader.HasSequence("chr1")) << file;
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.SequenceLength("chr1"); }),
                  "[rellix] indexed FASTA reader ERROR: could not determine sequence length of "
                  "chr1\n  FASTA file: " +
                      file);
        EXPECT_THROW(reader.Subsequence("chr1", 0, 1), std::runtime_error) << file;
        EXPECT_THROW(reader.Subsequence("chr1:1-2"), std::runtime_error) << file;
        // With no names, the check returns without opening the file.
        reader.CheckRecordBounds();
        // The copy reopens the file by name and still needs no index.
        const IndexedFastaReader copy{reader};
        EXPECT_EQ(copy.NumSequences(), 0) << file;
        EXPECT_FALSE(FileUtilities::Exists(file + ".fai")) << file;
    }
}

TEST_F(IndexedFastaReaderTest, CopiesAreIndependentReaders)
{
    const IndexedFastaReader original{plain};
    IndexedFastaReader copy{original};
    EXPECT_EQ(copy.Subsequence("chr2", 0, 5), original.Subsequence("chr2", 0, 5));
    IndexedFastaReader other{bgzf};
    other = copy;
    // Self-assignment must leave the reader usable for the fetch below.
    other = other;
    EXPECT_EQ(other.Subsequence("chr4", 90, 95), original.Subsequence("chr4", 90, 95));
}

TEST(IndexedFastaReaderHtslibTest, IndexedFilesOfHtslibTestsMatchTheSequentialReader)
{
    size_t files = 0;
    // Only ".fa" files that have a ".fai" beside them are used.
    for (const auto& entry : std::filesystem::directory_iterator{"/usr/share/htslib-test/test"}) {
        const std::string name = entry.path().string();
        if (entry.path().extension() != ".fa" || !FileUtilities::Exists(name + ".fai")) continue;
        ++files;
        const IndexedFastaReader reader{name};
        const std::vector<FastaSequence> records = FastaReader::ReadAll(name);
        ASSERT_EQ(reader.NumSequences(), static_cast<int32_t>(records.size())) << name;
        for (const FastaSequence& record : records) {
            EXPECT_EQ(reader.Subsequence(record.Name(), 0, reader.SequenceLength(record.Name())),
                      record.Bases())
                << name << ' ' << record.Name();
        }
    }
    // Requiring more than five files makes sure the comparison ran on a real set of files.
    EXPECT_GT(files, 5u);
}
