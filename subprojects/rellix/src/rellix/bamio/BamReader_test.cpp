/*
 * Runs BamReader over BAM files and the standard input and checks its output. Records keep the
 * reader's header after the reader is gone. Non-BGZF-BAM inputs, broken headers, truncated data
 * and damaged blocks each give their own error. Virtual offsets return to a record. Two derived
 * readers override ReadRawData: FailingReader returns a fixed status to drive GetNext's error
 * mapping, and ThreadedReader switches on htslib worker threads so that each failure is also
 * checked with threads on. The last test compares record counts and names with samtools.
 */
#include "rellix/bamio/BamReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/bamio/BamFile.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/FullDisk.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Reads from the reader's current position to the end and collects the full name of each record.
std::vector<std::string> NamesOf(BamReader& reader)
{
    std::vector<std::string> names;
    BamRecord record;
    while (reader.GetNext(record)) names.push_back(record.FullName());
    return names;
}

const std::vector<std::string> SmallSamNames{"r1", "r2", "r3", "u1", "u2"};

/// A reader whose raw reads end with a given status.
class FailingReader : public BamReader {
public:
    FailingReader(const std::string& filename, int32_t status)
        : BamReader{filename}, status_{status}
    {
    }

protected:
    // Nothing is read, so the stream's error code stays 0 and GetNext decides on this status
    // alone.
    int32_t ReadRawData(htsFile*, bam1_t*) override { return status_; }

private:
    int32_t status_;
};

/// A reader that inflates blocks on htslib worker threads.
class ThreadedReader : public BamReader {
public:
    explicit ThreadedReader(const std::string& filename) : BamReader{filename} {}

protected:
    int32_t ReadRawData(htsFile* file, bam1_t* record) override
    {
        // The base constructor has already read the header, so the threads start only with the
        // first record and are switched on once.
        if (!started_) hts_set_threads(file, 4);
        started_ = true;
        return BamReader::ReadRawData(file, record);
    }

private:
    bool started_ = false;
};

}  // namespace

TEST(BamReaderTest, RecordsShareTheReadersHeaderBeyondItsLife)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    std::vector<BamRecord> records;
    {
        BamReader reader{name};
        EXPECT_EQ(reader.Header().SequenceNames(), (std::vector<std::string>{"chr1", "chr2"}));
        BamRecord record;
        while (reader.GetNext(record)) records.push_back(record);
        // The comment is added after every record was read, yet each record sees it: all of them
        // hold the reader's header, not a copy.
        reader.Header().AddComment("seen by every record");
        // After false, a further GetNext still returns false rather than failing.
        EXPECT_FALSE(reader.GetNext(record));  // the end stays the end
    }
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].FullName(), "r1");
    EXPECT_EQ(records[1].Impl().Position(), 16383);
    EXPECT_EQ(records[4].FullName(), "u2");
    for (const BamRecord& record : records) {
        EXPECT_TRUE(record.Header().HasReadGroup("rg1"));
        EXPECT_EQ(record.Header().Comments().size(), 1u);
    }
    // The tag map was rebuilt for the record's own optional fields.
    EXPECT_EQ(records[1].Impl().TagValue("RG").ToString(), "rg1");
    EXPECT_TRUE(records[1].Impl().HasTag("NM"));
    EXPECT_FALSE(records[2].Impl().HasTag("NM"));
    EXPECT_TRUE(records[4].Impl().HasTag("XY"));
}

TEST(BamReaderTest, ReadsFromABamFileOrTheStandardInput)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    BamReader fromFile{BamFile{name}};
    EXPECT_EQ(NamesOf(fromFile), SmallSamNames);
    int records = 0;
    for (const BamRecord& record : BamReader{name}) records += record.FullName().empty() ? 0 : 1;
    EXPECT_EQ(records, 5);

    const StandardInputFrom input{name};
    BamReader fromStdin;
    EXPECT_EQ(NamesOf(fromStdin), SmallSamNames);
}

TEST(BamReaderTest, AStreamWithoutItsEndOfFileBlockIsRefusedAtAnyThreadCount)
{
    const TempDirectory dir;
    const std::string bytes = ReadFile(WriteAlignmentFile(dir, "small.bam", SmallSam));
    // Ends at a block boundary: only the missing last block tells it was cut.
    const std::string noEof = dir.Write("no-eof.bam", bytes.substr(0, bytes.size() - 28));
    // For "-" the message ends in " stdin" instead of a file line.
    const std::string error = "[rellix] BAM reader ERROR: missing EOF block: stdin";
    {
        const StandardInputFrom input{noEof};
        BamReader plain;
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { NamesOf(plain); }), error);
    }
    // A new redirection is needed because the first one ended with its scope.
    const StandardInputFrom input{noEof};
    ThreadedReader threaded{"-"};
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { NamesOf(threaded); }), error);
}

TEST(BamReaderTest, InputsThatAreNotBgzfBamAreNotOpened)
{
    const TempDirectory dir;
    const std::string unmapped = "@HD\tVN:1.6\tSO:unknown\nu\t4\t*\t0\t0\t*\t*\t0\t0\tA\t!\n";
    const std::vector<std::string> inputs{
        dir.File("missing.bam"),
        WriteAlignmentFile(dir, "small.sam", SmallSam, "w"),
        WriteAlignmentFile(dir, "small.sam.gz", SmallSam, "wz"),
        WriteAlignmentFile(dir, "small.cram", unmapped, "wc"),
        dir.Write("empty.bam", ""),
        dir.Write("text.bam", "not a BAM file\n"),
    };
    for (const std::string& input : inputs) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamReader{input}; }),
                  "[rellix] BAM reader ERROR: could not open for reading:\n  file: " + input);
    }

    const std::string brokenHeader = WriteBamWithBrokenHeader(dir, "broken-header.bam");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamReader{brokenHeader}; }),
              "[rellix] BAM reader ERROR: could not read header from:\n  file: " + brokenHeader);

    const StandardInputFrom input{inputs[1]};
    // SAM text on the standard input is refused at open, like a SAM file.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamReader{}; }),
              "[rellix] BAM reader ERROR: could not open for reading: stdin");
}

TEST(BamReaderTest, TruncatedFilesAndFailedReadsAreReportedWithTheirReason)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const std::string bytes = ReadFile(name);
    // The header has a block of its own; cutting into the next one breaks it.
    const std::string cut = dir.Write("cut.bam", bytes.substr(0, bytes.size() - 40));
    BamReader truncated{cut};
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { NamesOf(truncated); }),
              "[rellix] BAM reader ERROR: cannot read from corrupted file:\n  file: " + cut +
                  "\n  reason: probably truncated");

    // A file missing only its end-of-file block reads to the end.
    const std::string noEof = dir.Write("no-eof.bam", bytes.substr(0, bytes.size() - 28));
    BamReader unfinished{noEof};
    // Only streams are checked for the end-of-file block in GetNext; a regular file reads to the
    // end, and the check is left to BamFile.
    EXPECT_EQ(NamesOf(unfinished), SmallSamNames);

    const std::string prefix =
        "[rellix] BAM reader ERROR: cannot read from corrupted file:\n  file: " + name +
        "\n  reason: ";
    const std::vector<std::pair<int32_t, std::string>> cases{
        {-2, "probably truncated"},
        {-3, "could not read BAM record's' core data"},
        {-4, "could not read BAM record's' variable-length data"},
        {-5, "unknown reason (status code = -5) (" + name + ")"},
    };
    for (const auto& [status, reason] : cases) {
        FailingReader reader{name, status};
        BamRecord record;
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { reader.GetNext(record); }), prefix + reason);
    }
    // Status -1 with no stream error is the normal end of data, so GetNext returns false.
    FailingReader atEnd{name, -1};
    BamRecord record;
    EXPECT_FALSE(atEnd.GetNext(record));
}

TEST(BamReaderTest, ABlockCutShortIsReportedAtAnyThreadCount)
{
    const TempDirectory dir;
    std::string sam = "@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:chr1\tLN:100000\n";
    // About 3000 records of 100 bases span many BGZF blocks, so cutting the file in half lands
    // inside the data rather than on the header block.
    for (int i = 0; i < 3000; ++i) {
        std::string bases;
        for (int j = 0; j < 100; ++j) bases += "ACGT"[(i * 7 + j * j) % 4];
        sam += "read" + std::to_string(i) + "\t0\tchr1\t" + std::to_string(i + 1) +
               "\t60\t100M\t*\t0\t0\t" + bases + "\t*\n";
    }
    const std::string bytes = ReadFile(WriteAlignmentFile(dir, "many.bam", sam));
    // Cut in the middle of a block, then a valid end-of-file block: the file
    // passes the end-of-file check, but its data stop short.
    const std::string cut =
        dir.Write("cut.bam", bytes.substr(0, bytes.size() / 2) + bytes.substr(bytes.size() - 28));
    ASSERT_TRUE(BamFile{cut}.HasEOF());
    const std::string error =
        "[rellix] BAM reader ERROR: cannot read from corrupted file:\n  file: " + cut +
        "\n  reason: ";

    BamReader plain{cut};
    // Only the prefix is compared: the reason depends on whether bam_read1 reports a short record
    // or the stream reports damaged BGZF data.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { NamesOf(plain); }).rfind(error, 0), 0u);

    // htslib's reading thread leaks a little when it meets the damage, so the
    // threaded reads run in a child that ends without the leak check.
    const auto threadedReadsFail = [&] {
        for (int run = 0; run < 5; ++run) {
            ThreadedReader threaded{cut};
            if (ErrorOf<std::runtime_error>([&] { NamesOf(threaded); }).rfind(error, 0) != 0)
                std::_Exit(1);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(threadedReadsFail(), ::testing::ExitedWithCode(0), "");
}

TEST(BamReaderTest, VirtualOffsetsReturnToARecord)
{
    const TempDirectory dir;
    const std::string name = WriteAlignmentFile(dir, "small.bam", SmallSam);
    BamReader reader{name};
    // The header is read by the constructor, so the first record's offset lies past it and is
    // greater than 0.
    const int64_t first = reader.VirtualTell();
    EXPECT_GT(first, 0);
    BamRecord record;
    ASSERT_TRUE(reader.GetNext(record));
    const int64_t second = reader.VirtualTell();
    // Four records remain after r1.
    EXPECT_EQ(NamesOf(reader).size(), 4u);

    reader.VirtualSeek(second);
    ASSERT_TRUE(reader.GetNext(record));
    EXPECT_EQ(record.FullName(), "r2");
    reader.VirtualSeek(first);
    EXPECT_EQ(NamesOf(reader), SmallSamNames);

    // htslib keeps the handle of a stream whose seek failed when it is closed.
    const ScopedLeakCheckPause failedSeekLeaks;
    BamReader failing{name};
    // A negative virtual offset makes bgzf_seek fail, and the message repeats the offset.
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { failing.VirtualSeek(-65536); }),
        "[rellix] BAM reader ERROR: failed to seek:\n  file: " + name + "\n  vOffset: -65536");
}

TEST(BamReaderHtslibTest, CountsAndNamesEqualSamtoolsView)
{
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not installed";

    const TempDirectory dir;
    size_t files = 0;
    for (const std::string& input : HtslibTestBams()) {
        BamReader reader{input};
        const std::vector<std::string> names = NamesOf(reader);
        // `samtools view -c` prints the count followed by a newline, and `cut -f1` prints one name
        // per line.
        const std::string count = CommandOutput(dir, "samtools view -c '" + input + "'");
        EXPECT_EQ(std::to_string(names.size()) + "\n", count) << input;
        std::string joined;
        for (const std::string& name : names) joined += name + "\n";
        EXPECT_EQ(joined, CommandOutput(dir, "samtools view '" + input + "' | cut -f1")) << input;
        ++files;
    }
    // At least four files must have been read, so an empty list of test files does not pass.
    EXPECT_GE(files, 4u);
}
