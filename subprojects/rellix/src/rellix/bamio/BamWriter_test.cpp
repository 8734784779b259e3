/*
 * Tests the BAM writer on real files in a temporary directory. Copies must read back record for
 * record, and byte for byte at any thread count. The target name may only change once the file is
 * complete. Failures in open, flush, close and move must carry the expected message and leave the
 * old target in place. Bins must follow the bin setting, and virtual offsets must find their
 * records. MaskUnique turns the six random characters of a temporary name into "XXXXXX" so that
 * expected texts can be written out.
 */
#include "rellix/bamio/BamWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamReader.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/FullDisk.h"
#include "rellix/testing/UniqueNames.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

using Nuvora::BAM::testing::MaskUnique;

namespace {

/// The BGZF end-of-file block: an empty block of 28 bytes.
const std::string EofBlock{
    "\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00"
    "\x42\x43\x02\x00\x1b\x00\x03\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00",
    28};

// Every BamWriterException text starts with this prefix, followed by the reason and ":\n  file: "
// with the name written to.
const std::string WriterError = "[rellix] BAM writer ERROR: ";

/// Copies every record of the input through the reader and the writer.
void Copy(const std::string& input, const std::string& output, uint64_t threads)
{
    BamReader reader{input};
    // Level 6 with bins recomputed and a temporary file; only the thread count varies between
    // copies.
    BamWriter writer{output, reader.Header(), 6, threads, BamWriter::BinCalculation::ON, true};
    BamRecord record;
    while (reader.GetNext(record)) writer.Write(record);
    // An explicit Close() makes a failed completion throw here, where the destructor would stay
    // silent.
    writer.Close();
}

std::vector<BamRecord> ReadRecords(const std::string& filename)
{
    std::vector<BamRecord> records;
    for (const BamRecord& record : BamReader{filename}) records.push_back(record);
    return records;
}

/// A mapped record on the first reference.
BamRecord Mapped(int32_t position, const std::string& cigar)
{
    BamRecord record;
    // Reference 0 is chr1 in SmallHeader. The position plus the CIGAR set below give the span that
    // the writer bins.
    record.Impl().SetName("m").SetReferenceId(0).SetPosition(position).SetMapped(true);
    record.Impl().SetCigarData(cigar);
    return record;
}

BamHeader SmallHeader()
{
    // One reference of 100000 bases, long enough for every position these tests use (the large
    // file reaches 20000 + 100).
    return BamHeader{"@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:chr1\tLN:100000\n"};
}

}  // namespace

TEST(BamWriterTest, CopyIsCompleteAndTheSameAtAnyThreadCount)
{
    const TempDirectory dir;
    const std::string small = WriteAlignmentFile(dir, "small.bam", SmallSam);
    const std::string smallCopy = dir.File("small-copy.bam");
    // Four worker threads here, while the large copies below also cover one thread and one per
    // processor.
    Copy(small, smallCopy, 4);
    std::vector<std::string> names;
    for (const BamRecord& record : ReadRecords(smallCopy)) names.push_back(record.FullName());
    EXPECT_EQ(names, (std::vector<std::string>{"r1", "r2", "r3", "u1", "u2"}));

    // About 3 MB of records: dozens of blocks for the worker threads.
    const std::string large = dir.File("large.bam");
    {
        // Default Config: level -1, one thread, bins on, temporary file. The writer is completed
        // by its destructor when the block ends.
        BamWriter writer{large, SmallHeader(), BamWriter::Config{}};
        BamRecord record = Mapped(0, "100=");
        const std::string bases = "ACGTTGCAAC";
        for (int i = 0; i < 20000; ++i) {
            std::string sequence;
            // Each step appends a rotation of "ACGTTGCAAC" plus the whole string. For i = 0, j = 0
            // that is 20 bases; the first 100 are kept. Sequences vary with i, so blocks differ in
            // content.
            for (int j = 0; j < 10; ++j) sequence += bases.substr((i + j) % 10) + bases;
            record.Impl().SetName("read" + std::to_string(i)).SetPosition(i);
            record.Impl().SetSequenceAndQualities(sequence.substr(0, 100));
            writer.Write(record);
        }
    }
    std::vector<std::string> copies;
    // 0 asks for one thread per processor. All three copies must be byte-identical, so block
    // boundaries cannot depend on thread count.
    for (const uint64_t threads : {1, 4, 0}) {
        copies.push_back(dir.File("copy" + std::to_string(threads) + ".bam"));
        Copy(large, copies.back(), threads);
        EXPECT_FALSE(std::filesystem::exists(copies.back() + ".tmp"));
    }
    const std::string bytes = ReadFile(copies[0]);
    EXPECT_GT(bytes.size(), 100000u);
    // The last 28 bytes must be the BGZF end-of-file block, which the writer adds when it
    // completes the file.
    EXPECT_TRUE(bytes.ends_with(EofBlock));
    EXPECT_EQ(ReadFile(copies[1]), bytes);
    EXPECT_EQ(ReadFile(copies[2]), bytes);
    EXPECT_TRUE(BamFile{copies[0]}.HasEOF());
    EXPECT_EQ(ReadRecords(copies[0]).size(), 20000u);
}

TEST(BamWriterTest, TargetAppearsOnlyWhenTheFileIsComplete)
{
    const TempDirectory dir;
    // The target starts with plain text so that any early rename or write through it would show.
    const std::string target = dir.Write("out.bam", "old content");
    {
        BamWriter writer{target, SmallHeader(), BamWriter::Config{}};
        writer.Write(Mapped(10, "5="));
        // Even after a flush the records sit only in the temporary file.
        writer.TryFlush();
        EXPECT_EQ(ReadFile(target), "old content");
        EXPECT_EQ(MaskUnique(writer.Filename()), target + ".tmp.XXXXXX");
        EXPECT_TRUE(std::filesystem::exists(writer.Filename()));
    }  // destruction completes the file like Close()
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_TRUE(ReadFile(target).ends_with(EofBlock));
    EXPECT_EQ(ReadRecords(target).size(), 1u);

    // Complete() finishes the file but leaves the move to Close().
    {
        BamWriter writer{target, SmallHeader(), BamWriter::Config{}};
        writer.Write(Mapped(10, "5="));
        writer.Write(Mapped(20, "5="));
        // Complete() writes the end-of-file block and closes the temporary file, so it can be read
        // in full while the target still holds the previous run's single record.
        writer.Complete();
        EXPECT_EQ(MaskUnique(writer.Filename()), target + ".tmp.XXXXXX");
        EXPECT_EQ(ReadRecords(writer.Filename()).size(), 2u);
        EXPECT_EQ(ReadRecords(target).size(), 1u);
        writer.Close();
    }
    EXPECT_EQ(ReadRecords(target).size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    // Without the temporary file, the target is written directly.
    const std::string direct = dir.File("direct.bam");
    // Level 1, one thread, bins off, no temporary file. The target name itself is opened at
    // construction, so it exists at once.
    BamWriter writer{direct, SmallHeader(), 1, 1, BamWriter::BinCalculation::OFF, false};
    EXPECT_TRUE(std::filesystem::exists(direct));
    writer.Close();
    writer.Close();  // a second close does nothing
    EXPECT_TRUE(BamFile{direct}.HasEOF());
    // Writing after Close() throws with no errno reason line.
    EXPECT_EQ(ErrorOf<BamWriterException>([&] { writer.Write(Mapped(1, "1=")); }),
              WriterError + "writer is closed:\n  file: " + direct);
}

TEST(BamWriterTest, FailureWhileWritingLeavesTheTargetAlone)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out.bam", "old content");
    // The caller's exception unwinds through the open writer. Its destructor closes without
    // completing, so the temporary file is removed and the target keeps its text.
    const auto failingRun = [&] {
        BamWriter writer{target, SmallHeader(), BamWriter::Config{}};
        writer.Write(Mapped(10, "5="));
        throw std::runtime_error{"the caller failed"};
    };
    EXPECT_EQ(ErrorOf<std::runtime_error>(failingRun), "the caller failed");
    EXPECT_EQ(ReadFile(target), "old content");
}

TEST(BamWriterTest, OpenFailuresNameTheFileWrittenTo)
{
    const TempDirectory dir;
    // The directory does not exist, so opening fails. With the temporary file on, the message
    // names the temporary path; with it off, the target.
    const std::string missing = dir.File("no-such-directory/out.bam");
    EXPECT_EQ(ErrorOf<BamWriterException>([&] {
                  BamWriter{missing, SmallHeader(), BamWriter::Config{}};
              }),
              WriterError + "could not open file for writing:\n  file: " + missing +
                  ".tmp.XXXXXX\n  reason: No such file or directory");
    EXPECT_EQ(ErrorOf<BamWriterException>([&] {
                  BamWriter{missing, SmallHeader(), 6, 1, BamWriter::BinCalculation::ON, false};
              }),
              WriterError + "could not open file for writing:\n  file: " + missing +
                  "\n  reason: No such file or directory");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                  // An empty name with the temporary file on fails in the temporary-file producer,
                  // as std::runtime_error rather than BamWriterException.
                  BamWriter{"", SmallHeader(), BamWriter::Config{}};
              }),
              "[rellix] temp file producer ERROR: cannot write to file with "
              "empty filename");
    // None of the failed opens leaves a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(BamWriterTest, FullDiskFailsTheCloseAndKeepsTheTarget)
{
    const TempDirectory dir;
    const std::string target = dir.File("out.bam");
    const auto open = [&target] {
        // Level 0 stores data uncompressed, so file size follows the record count closely.
        return BamWriter{target, SmallHeader(), 0, 1, BamWriter::BinCalculation::ON, true};
    };
    // Level 0 stores the records as they are: 10 kB that reach the disk only
    // when the writer is closed.
    const auto writeRecords = [](BamWriter& writer) {
        BamRecord record = Mapped(10, "5=");
        record.Impl().SetSequenceAndQualities(std::string(5, 'A'));
        for (int i = 0; i < 200; ++i) {
            record.Impl().SetName("n" + std::to_string(i));
            writer.Write(record);
        }
    };
    const auto writeFile = [&] {
        BamWriter writer = open();
        writeRecords(writer);
        writer.Close();
    };
    // One run without a limit measures the complete file's size. The target is then reset to text
    // to check that failing runs keep it.
    writeFile();
    const size_t fullSize = ReadFile(target).size();
    dir.Write("out.bam", "old content");

    const auto errorText = [&](const std::string& what) {
        return WriterError + what + ":\n  file: " + target +
               ".tmp.XXXXXX\n  reason: File too large";
    };
    // No room for the records; room for all but the end-of-file block.
    const std::vector<std::pair<rlim_t, std::string>> cases{
        {4096, errorText("could not flush buffer contents")},
        {fullSize - 28, errorText("could not close file")},
    };
    // With a 4096-byte limit the records cannot be written, so the flush fails. With fullSize − 28
    // everything but the 28-byte end-of-file block fits, so only the close fails. Writing past the
    // limit gives "File too large".
    for (const auto& [limit, error] : cases) {
        const ScopedFileSizeLimit fullDisk{limit};
        const ScopedLeakCheckPause failedCloseLeaks;
        EXPECT_EQ(MaskUnique(ErrorOf<BamWriterException>(writeFile)), error);
        EXPECT_EQ(ReadFile(target), "old content");
        EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    }

    // Without Close(), the destructor fails the same way but throws nothing.
    {
        const ScopedFileSizeLimit fullDisk{4096};
        const ScopedLeakCheckPause failedCloseLeaks;
        // The same failure inside the destructor must not escape, and it still leaves the target
        // untouched.
        EXPECT_NO_THROW({
            BamWriter unclosed = open();
            writeRecords(unclosed);
        });
    }
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST(BamWriterTest, AFullDiskIsGivenAsTheReasonWithWorkerThreads)
{
    // The blocks are written on a worker thread; the step that reports the
    // failure (a record, the flush or the close) varies, the reason does not.
    const TempDirectory dir;
    const std::string target = dir.File("out.bam");
    const std::string reason = ":\n  file: " + target + ".tmp.XXXXXX\n  reason: File too large";
    const auto writeFile = [&] {
        // Level 0, four threads and 20000 records: the 4096-byte limit is crossed while blocks are
        // in flight on a worker.
        BamWriter writer{target, SmallHeader(), 0, 4, BamWriter::BinCalculation::ON, true};
        BamRecord record = Mapped(10, "5=");
        record.Impl().SetSequenceAndQualities(std::string(5, 'A'));
        for (int i = 0; i < 20000; ++i) {
            record.Impl().SetName("n" + std::to_string(i));
            writer.Write(record);
        }
        writer.Close();
    };
    // htslib's writing thread leaks a little when its write fails, so the
    // runs go on in a child that ends without the leak check.
    const auto failsWithTheReason = [&] {
        const ScopedFileSizeLimit fullDisk{4096};
        for (int run = 0; run < 5; ++run) {
            // Five runs, since the failing step differs between runs. Each must keep the prefix
            // and reason, and must not leave the target.
            const std::string error = MaskUnique(ErrorOf<BamWriterException>(writeFile));
            if (!error.starts_with(WriterError) || !error.ends_with(reason) ||
                std::filesystem::exists(target)) {
                std::cerr << error;
                // _Exit ends the child without destructors or the leak check. A nonzero code makes
                // EXPECT_EXIT fail, after printing the message that did not match.
                std::_Exit(1);
            }
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(failsWithTheReason(), ::testing::ExitedWithCode(0), "");
}

TEST(BamWriterTest, FailedMoveIsThrownFromCloseAndLinksAreNeverWrittenThrough)
{
    const TempDirectory dir;
    const std::string folder = dir.File("out.bam");
    // A directory under the target name makes the final move fail after the file itself was
    // completed.
    std::filesystem::create_directory(folder);
    BamWriter blocked{folder, SmallHeader(), BamWriter::Config{}};
    blocked.Write(Mapped(10, "5="));
    EXPECT_EQ(MaskUnique(ErrorOf<std::runtime_error>([&] { blocked.Close(); })),
              "[rellix] temp file producer ERROR: could not move temporary file to its target "
              "name:\n  temporary file: " +
                  folder + ".tmp.XXXXXX\n  file: " + folder + "\n  reason: Is a directory");
    // Only the directory remains in the folder: the temporary file was removed after the failed
    // move.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()}, {}), 1);
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::string victim = dir.Write("victim", "victim");
    const std::string linked = dir.File("linked.bam");
    std::filesystem::create_symlink(victim, linked);
    // The target and a name starting like the temporary one both point to the victim file.
    std::filesystem::create_symlink(victim, linked + ".tmp");
    BamWriter writer{linked, SmallHeader(), BamWriter::Config{}};
    writer.Write(Mapped(10, "5="));
    writer.Close();
    // The victim is unchanged. The temporary file is created under a new unique name, and the move
    // replaces the target link rather than writing through it.
    EXPECT_EQ(ReadFile(victim), "victim");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(linked)));
    EXPECT_EQ(ReadRecords(linked).size(), 1u);
}

TEST(BamWriterTest, BinsAreComputedFromTheSpanWhenAsked)
{
    const TempDirectory dir;
    const std::string name = dir.File("bins.bam");
    BamRecord unmapped;
    // The span 0..16383 fits the first 16384-base window, so its bin is (2^15 − 1) / 7 + 0 = 4681.
    BamRecord first = Mapped(0, "16384=");
    // The span 16383..16384 crosses the 16384 boundary, so it rises to the first 2^17-base window:
    // (2^12 − 1) / 7 + 0 = 585.
    BamRecord across = Mapped(16383, "2=");
    RawBamRecord raw = Mapped(16383, "2=").Impl();
    raw.SetBin(7);
    BamRecord kept = Mapped(0, "16384=");
    // The bin is deliberately wrong; with bin calculation off it must stay as it is.
    kept.Impl().SetBin(9);
    {
        BamWriter writer{name, SmallHeader(), BamWriter::Config{}};
        writer.Write(unmapped);
        writer.Write(first);
        writer.Write(across);
        writer.Write(raw);
        writer.Close();
    }
    // The writer updated the caller's BamRecord bins in place. 4680 is one below the first 16 kb
    // bin.
    EXPECT_EQ(unmapped.Impl().Bin(), 4680);
    EXPECT_EQ(first.Impl().Bin(), 4681);
    EXPECT_EQ(across.Impl().Bin(), 585);
    EXPECT_EQ(raw.Bin(), 7);  // only its copy was written

    const std::string off = dir.File("off.bam");
    {
        BamWriter writer{off, SmallHeader(), 6, 1, BamWriter::BinCalculation::OFF, true};
        writer.Write(kept);
    }
    EXPECT_EQ(kept.Impl().Bin(), 9);  // and stored as it stands

    std::vector<uint16_t> bins;
    for (const BamRecord& record : ReadRecords(name)) bins.push_back(record.Impl().Bin());
    // The fourth record is the raw copy: stored with the recomputed 585, not its 7.
    EXPECT_EQ(bins, (std::vector<uint16_t>{4680, 4681, 585, 585}));
}

TEST(BamWriterTest, VirtualOffsetsOfWrittenRecordsFindThem)
{
    const TempDirectory dir;
    const std::string name = dir.File("offsets.bam");
    std::vector<int64_t> offsets(3);
    {
        BamWriter writer{name, SmallHeader(), 6, 4, BamWriter::BinCalculation::ON, true};
        for (int i = 0; i < 3; ++i) {
            BamRecord record = Mapped(10 * i, "5=");
            record.Impl().SetName("n" + std::to_string(i));
            // Each write records the virtual offset at which that record starts, here with four
            // threads.
            writer.Write(record, &offsets[i]);
        }
    }
    BamReader reader{name};
    BamRecord record;
    // Seeking in reverse order shows that each offset finds its record without relying on the
    // reading position.
    for (int i = 2; i >= 0; --i) {
        reader.VirtualSeek(offsets[i]);
        ASSERT_TRUE(reader.GetNext(record));
        EXPECT_EQ(record.FullName(), "n" + std::to_string(i));
    }
}

TEST(BamWriterTest, MoveAssignmentCompletesTheOldOutput)
{
    const TempDirectory dir;
    const std::string first = dir.File("first.bam");
    const std::string second = dir.File("second.bam");
    BamWriter writer{first, SmallHeader(), BamWriter::Config{}};
    writer.Write(Mapped(1, "1="));
    // Move assignment completes first.bam before taking over the new writer's output.
    writer = BamWriter{second, SmallHeader(), BamWriter::Config{}};
    EXPECT_EQ(ReadRecords(first).size(), 1u);
    // The second writer still writes under its temporary name, so the target does not exist yet.
    EXPECT_FALSE(std::filesystem::exists(second));
    BamWriter moved{std::move(writer)};
    moved.Close();
    // The moved writer carries the open output; closing it yields a file with a header and no
    // records.
    EXPECT_TRUE(ReadRecords(second).empty());
}

TEST(BamWriterHtslibTest, CopiesOfHtslibTestBamsEqualTheirInputs)
{
    if (!HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not installed";

    const TempDirectory dir;
    size_t files = 0;
    for (const std::string& input : HtslibTestBams()) {
        const std::string one = dir.File("one.bam");
        const std::string four = dir.File("four.bam");
        Copy(input, one, 1);
        Copy(input, four, 4);
        // quickcheck runs samtools' own validation on the copy.
        RunCommand("samtools quickcheck '" + one + "'");
        EXPECT_TRUE(ReadFile(one).ends_with(EofBlock)) << input;
        EXPECT_EQ(ReadFile(one), ReadFile(four)) << input;
        // --no-PG stops samtools from adding its own @PG line, so both views compare header and
        // records only.
        EXPECT_EQ(CommandOutput(dir, "samtools view --no-PG '" + one + "'"),
                  CommandOutput(dir, "samtools view --no-PG '" + input + "'"))
            << input;
        ++files;
    }
    // At least four inputs must have been copied, so the check cannot pass on an almost empty set.
    EXPECT_GE(files, 4u);
}
