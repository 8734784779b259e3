/*
 * Tests NviBuilder with hand-made rows rather than BAM records. It covers record order across many
 * chunks, identical output whatever the thread count, which optional sections are written, and
 * when ReferenceData survives. It also covers whole-or-nothing rows, exclusive scratch creation,
 * and cleanup after failed opens, moves and writes. Some cases cap open files or file size within
 * a scope to force a failure at a chosen step.
 */
#include "rellix/nvi/NviBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "rellix/files/FileUtilities.h"
#include "rellix/nvi/NviBuilderException.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/FullDisk.h"
#include "rellix/testing/NviTesting.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Loads an index with NviIndexIO into a default-constructed NviRawData.
NviRawData Loaded(const std::string& nviFile)
{
    NviRawData index;
    NviIndexIO::Load(index, nviFile);
    return index;
}

// A row mapped to reference tId at tStart, with every other value left at NviRow's defaults.
NviRow Placed(int32_t tId, uint32_t tStart)
{
    NviRow row;
    row.tId = tId;
    row.tStart = tStart;
    return row;
}

/// The ReferenceData of an index built from rows over three references, or
/// nothing when the builder dropped it.
std::vector<NviReferenceRange> ReferenceRanges(const std::vector<NviRow>& rows)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    {
        // Three references, compression level -1 and one thread; the builder's destructor writes
        // the index when the block ends.
        NviBuilder builder{nviFile, 3, -1, 1};
        for (const NviRow& row : rows) builder.AddRow(row);
    }
    const NviRawData index = Loaded(nviFile);
    if (!index.HasReferenceData()) return {};
    return index.ReferenceData().entries;
}

// Counts every entry in the directory, including leftover .build or .tmp files.
size_t EntriesIn(const TempDirectory& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator{dir.Path()},
                                             std::filesystem::directory_iterator{}));
}

}  // namespace

TEST(NviBuilderTest, WritesEveryRowOfManyChunksInRecordOrder)
{
    const TempDirectory dir;
    const std::vector<NviRow> rows = MakeRows(70000);  // several chunks of every column
    const std::string nviFile = dir.File("reads.bam.nvi");
    // Four compression threads here, and one thread for the second file below, so the byte
    // comparison covers threaded compression.
    NviBuilder builder{nviFile, 3, -1, 4};
    for (const NviRow& row : rows) builder.AddRow(row);
    // The scratch file exists while the build is open, since 70000 rows fill several buffers.
    EXPECT_TRUE(FileUtilities::Exists(nviFile + ".build"));
    builder.Close();

    NviRawData expected = RawDataOf(rows);
    expected.ReferenceData().entries = {
        {0, 0, 20417}, {1, 20417, 40834}, {2, 40834, 61250}, {-1, 61250, 70000}};
    ExpectSameIndex(Loaded(nviFile), expected);
    // The index itself is the only entry left.
    EXPECT_EQ(EntriesIn(dir), 1u);  // neither the scratch file nor a temporary name is left

    // The same index, whatever the number of compression threads.
    const std::string single = dir.File("single.nvi");
    {
        NviBuilder oneThread{single, 3, -1, 1};
        for (const NviRow& row : rows) oneThread.AddRow(row);
    }
    EXPECT_EQ(ReadFile(single), ReadFile(nviFile));
}

TEST(NviBuilderTest, WritesOnlyTheSectionsThatTheRowsNeed)
{
    const TempDirectory dir;
    const std::string empty = dir.File("empty.nvi");
    // Two references, level 6 and 0 threads (one per processor), closed with no rows added.
    NviBuilder{empty, 2, 6, 0}.Close();
    // No reads, but the ReferenceData of the two references and the unmapped
    // entry follow the header; readers skip them.
    const std::string bytes = ReadBgzfFile(empty);
    // The 32-byte header, a 4-byte entry count, then three 12-byte entries: two references and the
    // unmapped entry.
    ASSERT_EQ(bytes.size(), 32u + 4 + 3 * 12);
    // Offset 8 holds the section flags and offset 10 the read count, which is 0.
    EXPECT_EQ(LittleEndianAt<uint16_t>(bytes, 8), 2);
    EXPECT_EQ(LittleEndianAt<uint32_t>(bytes, 10), 0u);
    EXPECT_EQ(LittleEndianAt<uint32_t>(bytes, 32), 3u);
    // The third entry starts at byte 32 + 4 + 24 and holds reference -1, the unmapped entry.
    EXPECT_EQ(LittleEndianAt<int32_t>(bytes, 32 + 4 + 24), -1);

    const std::string unmapped = dir.File("unmapped.nvi");
    {
        // This constructor tracks no references, and unmapped rows without barcodes need no
        // optional section.
        NviBuilder builder{unmapped, -1, 1};
        builder.AddRow(NviRow{});
        builder.AddRow(NviRow{});
    }
    const NviRawData index = Loaded(unmapped);
    EXPECT_EQ(index.Sections(), 0);
    EXPECT_EQ(index.NumReads(), 2u);
    // Each BasicData row is 29 bytes: four int32 columns (16), a float (4), a flag byte (1) and an
    // int64 offset (8).
    EXPECT_EQ(ReadBgzfFile(unmapped).size(), 32u + 2 * 29);

    const std::string tracking = dir.File("tracking.nvi");
    {
        // Five references, but trackReferences is false, so only MappedData is written for the
        // mapped row.
        NviBuilder untracked{tracking, 5, false, -1, 1};
        untracked.AddRow(Placed(0, 7));
    }
    EXPECT_EQ(Loaded(tracking).Sections(), 1);
}

TEST(NviBuilderTest, KeepsReferenceRangesOnlyWhileRowsAreGroupedByReference)
{
    std::vector<NviRow> grouped;
    for (uint32_t i = 0; i < 10; ++i) grouped.push_back(Placed(0, 100 + i));
    for (uint32_t i = 0; i < 5; ++i) grouped.push_back(Placed(1, 5));  // equal positions pass
    for (int i = 0; i < 3; ++i) grouped.push_back(NviRow{});
    // Reference 2 has no rows and gets -1, -1; the three unmapped rows take 15 to 18.
    EXPECT_EQ(ReferenceRanges(grouped),
              (std::vector<NviReferenceRange>{{0, 0, 10}, {1, 10, 15}, {2, -1, -1}, {-1, 15, 18}}));

    // Grouped but out of reference order still counts: reference 1 takes rows 0 and 1, reference 0
    // takes row 2, and with no unmapped rows that entry is -1, -1.
    EXPECT_EQ(ReferenceRanges({Placed(1, 50), Placed(1, 60), Placed(0, 10)}),
              (std::vector<NviReferenceRange>{{0, 2, 3}, {1, 0, 2}, {2, -1, -1}, {-1, -1, -1}}));

    const std::vector<std::vector<NviRow>> scattered{
        {Placed(0, 10), Placed(1, 10), Placed(0, 20)},  // a reference returns
        {Placed(0, 20), Placed(0, 10)},                 // positions run backwards
        {Placed(0, 10), NviRow{}, Placed(1, 10)},       // mapped after unmapped
    };
    // Each of these breaks the grouping, so no ReferenceData is written.
    for (const auto& rows : scattered) EXPECT_TRUE(ReferenceRanges(rows).empty());
}

TEST(NviBuilderTest, TakesARowWholeOrNotAtAll)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    NviBuilder builder{nviFile, 2, -1, 1};
    builder.AddRow(Placed(0, 1));
    // With two references, tId 2 and -2 have no range and throw from the map lookup; neither row
    // is added, so the index holds two rows.
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { builder.AddRow(Placed(2, 1)); }), "map::at");
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { builder.AddRow(Placed(-2, 1)); }), "map::at");
    builder.AddRow(Placed(1, 1));
    builder.Close();
    builder.Close();               // does nothing
    builder.AddRow(Placed(1, 2));  // after Close: not in the index

    const NviRawData index = Loaded(nviFile);
    EXPECT_EQ(index.NumReads(), 2u);
    EXPECT_EQ(index.MappedData().tId, (std::vector<int32_t>{0, 1}));
    // There are no unmapped rows, so the unmapped entry is -1, -1.
    EXPECT_EQ(index.ReferenceData().entries,
              (std::vector<NviReferenceRange>{{0, 0, 1}, {1, 1, 2}, {-1, -1, -1}}));
}

TEST(NviBuilderTest, CreatesItsScratchFileExclusively)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    // An existing file under the scratch name makes construction fail and keeps that file's
    // content.
    const std::string scratch = dir.Write("reads.nvi.build", "someone else's");
    EXPECT_EQ(ErrorOf<NviBuilderException>([&] { NviBuilder builder(nviFile, -1, 1); }),
              "[rellix] NVI index builder ERROR: could not open temp file:\n  file: " + scratch);
    EXPECT_EQ(ReadFile(scratch), "someone else's");
    EXPECT_FALSE(FileUtilities::Exists(nviFile));

    // The scratch file cannot be created in a directory that does not exist.
    const std::string missingDir = dir.File("missing/reads.nvi");
    EXPECT_EQ(ErrorOf<NviBuilderException>([&] { NviBuilder builder(missingDir, -1, 1); }),
              "[rellix] NVI index builder ERROR: could not open temp file:\n  file: " + missingDir +
                  ".build");
}

TEST(NviBuilderTest, FailedCloseLeavesNoIndexNorScratchFiles)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    {
        // Held by a pointer so the destructor can be run under the open-file limit below.
        auto builder = std::make_unique<NviBuilder>(nviFile, -1, 1);
        builder->AddRow(Placed(0, 1));
        // With no file left to open, the output cannot be opened, not even
        // by the destructor's last try. Only the calls run so limited: the
        // sanitizers need files to check and report.
        std::exception_ptr failure;
        {
            const ScopedNoMoreOpenFiles noMoreFiles;
            try {
                builder->Close();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                      if (failure) std::rethrow_exception(failure);
                  }),
                  "[rellix] NVI index builder ERROR: could not open file for writing:\n  file: " +
                      nviFile + "\n");
        // The failed Close kept its scratch file, so a later Close may still succeed.
        EXPECT_TRUE(FileUtilities::Exists(nviFile + ".build"));  // a later Close may succeed
        const ScopedNoMoreOpenFiles noMoreFiles;
        // The destructor's own Close fails in the same way and is swallowed; afterwards neither
        // file remains.
        builder.reset();
    }
    EXPECT_FALSE(FileUtilities::Exists(nviFile));
    EXPECT_FALSE(FileUtilities::Exists(nviFile + ".build"));

    // Complete, but the index name is taken by a directory.
    const std::string taken = dir.File("taken.nvi");
    // A non-empty directory at the index name makes the final move fail with EISDIR.
    std::filesystem::create_directories(taken + "/inside");
    {
        NviBuilder builder{taken, -1, 1};
        builder.AddRow(NviRow{});
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { builder.Close(); }),
                  "[rellix] NVI index builder ERROR: could not move the finished index to its "
                  "name:\n  file: " +
                      taken + "\n  reason: " + std::strerror(EISDIR));
    }
    EXPECT_FALSE(FileUtilities::Exists(taken + ".tmp"));
    EXPECT_FALSE(FileUtilities::Exists(taken + ".build"));

    // Once the way is clear, a repeated Close writes every row exactly once.
    std::filesystem::create_directory(dir.File("sub"));
    const std::string retried = dir.File("sub/retried.nvi");
    NviBuilder builder{retried, -1, 1};
    const std::vector<NviRow> rows = MakeRows(20000);
    for (const NviRow& row : rows) builder.AddRow(row);
    // Moving the directory away makes Close fail before anything reaches the index name; moving it
    // back lets the retry succeed.
    std::filesystem::rename(dir.File("sub"), dir.File("away"));
    EXPECT_THROW(builder.Close(), std::runtime_error);
    std::filesystem::rename(dir.File("away"), dir.File("sub"));
    builder.Close();
    NviRawData expected = RawDataOf(rows);
    // The expected flags are set by hand for MakeRows' rows, as this builder tracks no references.
    expected.Sections(5);
    ExpectSameIndex(Loaded(retried), expected);
}

TEST(NviBuilderTest, FailedScratchWriteEndsTheBuild)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    const std::string scratchFull =
        "[rellix] NVI index builder ERROR: could not write to temp file:\n  file: " + nviFile +
        ".build";
    {
        NviBuilder builder{nviFile, -1, 1};
        std::string error;
        {
            // A 4096-byte file size cap makes one of the first spills fail.
            const ScopedFileSizeLimit fullDisk{4096};
            for (uint32_t i = 0; i < 20000 && error.empty(); ++i)
                error = ErrorOf<NviBuilderException>([&] { builder.AddRow(Placed(0, i)); });
        }
        EXPECT_EQ(error, scratchFull);
        // Rows are missing from the scratch file: no index can be made from it.
        EXPECT_EQ(ErrorOf<NviBuilderException>([&] { builder.AddRow(NviRow{}); }), scratchFull);
        EXPECT_EQ(ErrorOf<NviBuilderException>([&] { builder.Close(); }), scratchFull);
    }
    // Even after the failure, the destructor leaves no file in the directory.
    EXPECT_EQ(EntriesIn(dir), 0u);

    const std::string outputFull = dir.File("output.nvi");
    {
        // Uncompressed, the index is a little larger than its 64 bytes a row
        // of scratch data: room for the scratch file only.
        const ScopedLeakCheckPause failedCloseLeaks;
        // A scratch row is 64 bytes: 29 basic, 30 mapped and 5 barcode. So 70000 rows take
        // 4,480,000 bytes, which fits under the 4,480,512-byte cap.
        const ScopedFileSizeLimit fullDisk{70000 * 64 + 512};
        // Compression level 0 keeps the output uncompressed, so it exceeds the cap and the write
        // fails with EFBIG.
        NviBuilder builder{outputFull, 0, 1};
        for (const NviRow& row : MakeRows(70000)) builder.AddRow(row);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { builder.Close(); }),
                  std::string{"[rellix] NVI index builder ERROR: could not write to BGZF file"} +
                      "\n  reason: " + std::strerror(EFBIG));
    }
    EXPECT_EQ(EntriesIn(dir), 0u);
}
