/*
 * Tests CreateNviIndexForBam end to end on small SAM fixtures written as BAM files. It checks that
 * each stored virtual offset seeks back to its own record, including past column-buffer
 * boundaries. It checks that failures leave an older index untouched and no scratch files behind.
 * It also checks that indexes load singly and as lists.
 */
#include "rellix/nvi/CreateNviIndexForBam.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "rellix/files/FileUtilities.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamReader.h"
#include "rellix/nvi/NviBuilderException.h"
#include "rellix/nvi/NviIndexList.h"
#include "rellix/nvi/NviRawData.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/BgzfFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NviBamFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Counts every entry in the directory, so a stray .build or .tmp file changes the result.
size_t FilesIn(const TempDirectory& dir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator{dir.Path()},
                                             std::filesystem::directory_iterator{}));
}

// Seeks the reader to a BGZF virtual offset and returns the full name of the record found there,
// or "(none)" when no record follows.
std::string NameAt(BamReader& reader, int64_t offset)
{
    reader.VirtualSeek(offset);
    BamRecord record;
    if (!reader.GetNext(record)) return "(none)";
    return record.FullName();
}

}  // namespace

TEST(CreateNviIndexForBamTest, EveryRowsOffsetSeeksToItsRecord)
{
    const TempDirectory dir;
    const BamFile bam{WriteAlignmentFile(dir, "reads.bam", IndexedSam)};
    bam.CreateNviFile();

    const NviRawData index{bam.NviFilename()};
    EXPECT_EQ(index.NumReads(), 4u);
    EXPECT_EQ(index.Sections(), 7);
    // Reference 0 holds rows 0 and 1, reference 1 holds row 2, and the unmapped entry (-1) holds
    // row 3.
    EXPECT_EQ(index.ReferenceData().entries,
              (std::vector<NviReferenceRange>{{0, 0, 2}, {1, 2, 3}, {-1, 3, 4}}));
    EXPECT_EQ(index.BasicData().holeNumber, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(FileUtilities::Exists(bam.NviFilename() + ".build"));
    EXPECT_FALSE(FileUtilities::Exists(bam.NviFilename() + ".tmp"));

    BamReader reader{bam};
    std::vector<std::string> seen;
    // Offsets are visited in row order, so the names must come out in the file's record order.
    for (const int64_t offset : index.BasicData().fileOffset)
        seen.push_back(NameAt(reader, offset));
    EXPECT_EQ(seen, (std::vector<std::string>{"m1/1/10_14", "m1/2/0_6", "m2/3/ccs", "m1/4/0_4"}));

    // A second check, against samtools' own reading order, runs only when HaveSamtools finds it.
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not found";
    std::istringstream names{
        CommandOutput(dir, "samtools view '" + bam.Filename() + "' | cut -f1")};
    std::vector<std::string> expected;
    for (std::string name; std::getline(names, name);) expected.push_back(name);
    EXPECT_EQ(seen, expected);
}

TEST(CreateNviIndexForBamTest, ManyRecordsKeepTheirOffsetsAcrossBlocks)
{
    const TempDirectory dir;
    // Keeps only the fixture's text before its first record, then appends 20000 mapped reads on
    // chr1 at rising positions, without barcode tags.
    std::string sam = IndexedSam.substr(0, IndexedSam.find("m1/1"));
    for (int i = 0; i < 20000; ++i)
        sam += "m1/" + std::to_string(i) + "/0_4\t0\tchr1\t" + std::to_string(i + 1) +
               "\t60\t4=\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\n";
    const BamFile bam{WriteAlignmentFile(dir, "many.bam", sam)};
    // Calls the function directly, with compression level 1 and two compression threads.
    CreateNviIndexForBam(bam, 1, 2);

    const NviRawData index{bam.NviFilename()};
    ASSERT_EQ(index.NumReads(), 20000u);
    BamReader reader{bam};
    // With a 64 KiB buffer per column, the int64 fileOffset column holds 8192 values per chunk.
    // Rows 8191 and 8192 fall on either side of its first chunk boundary, row 16384 starts its
    // third chunk, and row 19999 is the last row.
    for (const size_t row : {size_t{0}, size_t{8191}, size_t{8192}, size_t{16384}, size_t{19999}})
        EXPECT_EQ(NameAt(reader, index.BasicData().fileOffset[row]),
                  "m1/" + std::to_string(row) + "/0_4");
}

TEST(CreateNviIndexForBamTest, FailuresLeaveNothingHalfWritten)
{
    const TempDirectory dir;
    // No read groups: the first record's read group cannot be found, and an
    // index already there stays as it was.
    const BamFile noGroups{WriteAlignmentFile(dir, "nogroups.bam", SamWithoutReadGroups)};
    dir.Write("nogroups.bam.nvi", "older index");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { noGroups.CreateNviFile(); }),
              "[rellix] BAM header ERROR: read group ID not found: ");
    EXPECT_EQ(ReadFile(noGroups.NviFilename()), "older index");
    std::filesystem::remove(noGroups.NviFilename());
    // With the index removed, EnsureNviFileExists must build one, fails the same way, and leaves
    // no index file.
    EXPECT_THROW(noGroups.EnsureNviFileExists(), std::runtime_error);
    EXPECT_FALSE(FileUtilities::Exists(noGroups.NviFilename()));
    EXPECT_EQ(FilesIn(dir), 2u);  // the BAM file and its SAM source

    // A directory that cannot be written to, even by a privileged user: the
    // file's name as a descriptor link under /proc.
    const std::string bamName = WriteAlignmentFile(dir, "reads.bam", IndexedSam);
    const int fd = ::open(bamName.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const BamFile viaProc{"/proc/self/fd/" + std::to_string(fd)};
    // The scratch file is the first file the builder creates, so its name is the one in the error.
    EXPECT_EQ(ErrorOf<NviBuilderException>([&] { viaProc.EnsureNviFileExists(); }),
              "[rellix] NVI index builder ERROR: could not open temp file:\n  file: " +
                  viaProc.NviFilename() + ".build");
    ::close(fd);

    // A truncated index fails to load.
    const BamFile bam{bamName};
    bam.EnsureNviFileExists();
    const std::string whole = ReadFile(bam.NviFilename());
    // Half of the index's bytes are written under another name, so the intact index stays in
    // place.
    const std::string truncated = dir.Write("cut.nvi", whole.substr(0, whole.size() / 2));
    // Only the message's prefix is checked.
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  NviRawData{truncated};
              }).find("[rellix] NVI index I/O ERROR: "),
              std::string::npos);
}

TEST(CreateNviIndexForBamTest, EnsureKeepsAnExistingIndex)
{
    const TempDirectory dir;
    const BamFile bam{WriteAlignmentFile(dir, "reads.bam", IndexedSam)};
    dir.Write("reads.bam.nvi", "kept");
    // An index already present is not rebuilt, whatever its content.
    bam.EnsureNviFileExists();
    EXPECT_EQ(ReadFile(bam.NviFilename()), "kept");
}

TEST(CreateNviIndexForBamTest, IndexListHoldsEachFilesIndexUnderItsName)
{
    const TempDirectory dir;
    const BamFile first{WriteAlignmentFile(dir, "a.bam", IndexedSam)};
    // The second file keeps only the records before m2/3, which gives it two reads.
    const BamFile second{
        WriteAlignmentFile(dir, "b.bam", IndexedSam.substr(0, IndexedSam.find("m2/3")))};
    first.CreateNviFile();
    // Loading the list fails as a whole while any of its files has no index.
    EXPECT_THROW(LoadNviIndexList(std::vector<BamFile>{first, second}), std::runtime_error);
    second.CreateNviFile();

    const NviIndexList list = LoadNviIndexList(std::vector<BamFile>{first, second});
    // The list has one entry per BAM file, in the order given.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->Filename(), first.NviFilename());
    EXPECT_EQ((*list)[0]->NumReads(), 4u);
    EXPECT_EQ((*list)[1]->NumReads(), 2u);
    // A single BamFile loads as a one-entry list.
    EXPECT_EQ(LoadNviIndexList(second)->front()->NumReads(), 2u);
    // The constructor from a name it does not take over keeps no name.
    const std::string name = second.NviFilename();
    EXPECT_EQ(NviRawData{name}.Filename(), "");
}
