/*
 * Exercises NviIndexIO end to end on real files in a temporary directory. It covers a save/load
 * round trip with byte offsets checked against the documented layout, and how the sections and
 * read count decide what is read and written. It also covers the exact error messages for bad
 * names, foreign formats, truncated headers, columns and compressed blocks. The save-side tests
 * check column length validation and that failed saves leave an existing index untouched and no
 * .tmp file behind.
 */
#include "rellix/nvi/NviIndexIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "rellix/files/FileUtilities.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NviTesting.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

/// The 32 header bytes of an NVI file.
std::string HeaderBytes(uint32_t version, uint16_t sections, uint32_t numReads)
{
    // Builds the header byte by byte in little-endian order without FileByteOrder, so the test
    // checks the layout rather than repeating the encoder.
    std::string bytes{"NVI\x01", 4};
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(version >> (8 * i));
    for (int i = 0; i < 2; ++i) bytes += static_cast<char>(sections >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(numReads >> (8 * i));
    return bytes + std::string(18, '\0');
}

std::string LoadError(const std::string& nviFile)
{
    NviRawData index;
    return ErrorOf<std::runtime_error>([&] { NviIndexIO::Load(index, nviFile); });
}

std::string SaveError(const NviRawData& index, const std::string& nviFile)
{
    return ErrorOf<std::runtime_error>([&] { NviIndexIO::Save(index, nviFile); });
}

}  // namespace

TEST(NviIndexIOTest, SaveThenLoadKeepsEveryColumnInTheFileLayout)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.bam.nvi");
    NviRawData saved = RawDataOf(MakeRows(70000));
    // Three ranges that cover all 70000 rows; the last one has tId -1.
    saved.ReferenceData().entries = {{0, 0, 20000}, {1, 20000, 61250}, {-1, 61250, 70000}};
    saved.Version(0x00040005);  // stored and written back unchecked

    NviIndexIO::Save(saved, nviFile);
    NviRawData loaded;
    NviIndexIO::Load(loaded, nviFile);

    ExpectSameIndex(loaded, saved);
    EXPECT_EQ(loaded.NumReads(), 70000u);
    EXPECT_EQ(loaded.Filename(), "");

    const std::string bytes = ReadBgzfFile(nviFile);
    EXPECT_EQ(bytes.substr(0, 32), HeaderBytes(0x00040005, 7, 70000));
    // Per row, BasicData takes 29 bytes, MappedData 30 and BarcodeData 5; ReferenceData adds a
    // 4-byte count and 12 bytes per entry, so 32 + 70000 * 64 + 40.
    EXPECT_EQ(bytes.size(), 32 + 70000 * (29 + 30 + 5) + 4 + 12 * 3);
    // BasicData starts with rgId right after the header; ReferenceData sits
    // between MappedData and BarcodeData.
    EXPECT_EQ(LittleEndianAt<int32_t>(bytes, 32), saved.BasicData().rgId[0]);
    // BasicData and MappedData together take 59 bytes per row, so ReferenceData's count sits at 32
    // + 70000 * 59.
    EXPECT_EQ(LittleEndianAt<uint32_t>(bytes, 32 + 70000 * 59), 3u);
    // Skip the count (4) and the first entry (12), then tId and beginRow (8), to reach the second
    // entry's endRow.
    EXPECT_EQ(LittleEndianAt<int32_t>(bytes, 32 + 70000 * 59 + 4 + 12 + 8), 61250);
    EXPECT_FALSE(FileUtilities::Exists(nviFile + ".tmp"));
}

TEST(NviIndexIOTest, SectionsAndReadCountDecideWhatIsRead)
{
    const TempDirectory dir;
    NviRawData basicOnly = RawDataOf(MakeRows(10));
    // Sections 0 leaves only BasicData, so neither Save nor Load touches the other columns.
    basicOnly.Sections(0);
    NviIndexIO::Save(basicOnly, dir.File("basic.nvi"));
    NviRawData loaded;
    NviIndexIO::Load(loaded, dir.File("basic.nvi"));
    EXPECT_EQ(loaded.BasicData().qEnd, basicOnly.BasicData().qEnd);
    EXPECT_FALSE(loaded.HasMappedData());
    EXPECT_TRUE(loaded.MappedData().tId.empty());
    EXPECT_TRUE(loaded.BarcodeData().bc_qual.empty());
    // 32 header bytes plus 29 bytes per row for BasicData alone.
    EXPECT_EQ(ReadBgzfFile(dir.File("basic.nvi")).size(), 32u + 10 * 29);

    // No reads: nothing after the header is read, whatever the sections say;
    // unknown section bits are kept.
    WriteBgzfFile(dir.File("empty.nvi"), HeaderBytes(0x00030002, 0x00ff, 0) + "junk");
    NviRawData empty;
    NviIndexIO::Load(empty, dir.File("empty.nvi"));
    EXPECT_EQ(empty.Sections(), 0x00ff);
    EXPECT_EQ(empty.NumReads(), 0u);
    EXPECT_TRUE(empty.BasicData().rgId.empty());
    EXPECT_TRUE(empty.ReferenceData().entries.empty());

    NviRawData noReads = RawDataOf({});
    // With no reads Save writes only the header, which carries the version and sections that
    // RawDataOf set.
    NviIndexIO::Save(noReads, dir.File("none.NVI"));  // any case of the extension
    EXPECT_EQ(ReadBgzfFile(dir.File("none.NVI")), HeaderBytes(0x00030002, 7, 0));
    NviIndexIO::Load(empty, dir.File("none.NVI"));
    EXPECT_EQ(empty.Sections(), 7);
}

TEST(NviIndexIOTest, LoadRefusesBadNamesAndDamagedFiles)
{
    const TempDirectory dir;
    // Each name fails before any file is opened: one ends in ".gz", one is shorter than ".nvi",
    // and one has another extension.
    for (const std::string name : {"reads.nvi.gz", "nvi", "x.bai"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadError(name),
                  "[rellix] NVI index I/O ERROR: unsupported file extension:\n  file: " + name);
    }
    const std::string missing = dir.File("missing.nvi");
    EXPECT_EQ(LoadError(missing),
              "[rellix] NVI index I/O ERROR: could not open file for reading:\n  file: " + missing +
                  "\n  reason: " + std::strerror(ENOENT));

    const std::string unknownFormat =
        "[rellix] NVI index I/O ERROR: expected NVI file, found unknown format instead";
    // The empty and two-byte files yield fewer than four magic bytes, and the BGZF file starting
    // "BAM\x01" has the wrong magic; all three report an unknown format.
    EXPECT_EQ(LoadError(dir.Write("empty.nvi", "")), unknownFormat);
    EXPECT_EQ(LoadError(dir.Write("short.nvi", "NV")), unknownFormat);
    WriteBgzfFile(dir.File("bam.nvi"), "BAM\x01" + std::string(28, '\0'));
    EXPECT_EQ(LoadError(dir.File("bam.nvi")), unknownFormat);
}

TEST(NviIndexIOTest, LoadFailsCleanlyOnFilesThatEndEarly)
{
    const TempDirectory dir;
    const std::string damaged = "the file is truncated or damaged:\n  file: ";

    // 32 bytes that claim 4 billion records: fails on the first bounded read
    // instead of allocating for the claimed size.
    const std::string huge = dir.File("huge.nvi");
    // The header claims 4000000000 reads, but no column bytes follow it.
    WriteBgzfFile(huge, HeaderBytes(0x00030002, 7, 4000000000u));
    EXPECT_EQ(LoadError(huge),
              "[rellix] NVI index I/O ERROR: could not read BasicData.rgId, " + damaged + huge);

    const std::string header = dir.File("header.nvi");
    // 20 bytes: the magic passes, but the other 28 header bytes come up short.
    WriteBgzfFile(header, HeaderBytes(0x00030002, 7, 1).substr(0, 20));
    EXPECT_EQ(LoadError(header),
              "[rellix] NVI index I/O ERROR: could not read header, " + damaged + header);

    // A whole index whose last column was cut off.
    NviRawData saved = RawDataOf(MakeRows(1000));
    saved.ReferenceData().entries = {{-1, 0, 1000}};
    const std::string good = dir.File("good.nvi");
    NviIndexIO::Save(saved, good);
    const std::string content = ReadBgzfFile(good);
    const std::string cut = dir.File("cut.nvi");
    // One byte less leaves the last column, BarcodeData.bc_qual, short.
    WriteBgzfFile(cut, content.substr(0, content.size() - 1));
    EXPECT_EQ(LoadError(cut),
              "[rellix] NVI index I/O ERROR: could not read BarcodeData.bc_qual, " + damaged + cut);
    // Two bytes after the BasicData and MappedData columns leave only half of the 4-byte
    // ReferenceData count.
    WriteBgzfFile(cut, content.substr(0, 32 + 1000 * 59 + 2));
    EXPECT_EQ(
        LoadError(cut),
        "[rellix] NVI index I/O ERROR: could not read ReferenceData entry count, " + damaged + cut);

    // The compressed file itself cut in the middle of a later block.
    NviIndexIO::Save(RawDataOf(MakeRows(5000)), good);
    const std::string compressed = ReadFile(good);
    const std::string truncated =
        dir.Write("truncated.nvi", compressed.substr(0, compressed.size() / 2));
    // Which label fails depends on where the compressed data breaks, so only the common tail of
    // the message is checked.
    EXPECT_NE(LoadError(truncated).find(damaged + truncated), std::string::npos)
        << LoadError(truncated);
}

TEST(NviIndexIOTest, SaveChecksColumnsAndLeavesNoPartialFile)
{
    const TempDirectory dir;
    // The old content must survive every failed Save below.
    const std::string nviFile = dir.Write("reads.nvi", "previous index");

    NviRawData shortRgId = RawDataOf(MakeRows(3));
    // One element short of the read count; the check runs before the column would be written.
    shortRgId.BasicData().rgId.pop_back();
    EXPECT_EQ(SaveError(shortRgId, nviFile),
              "[rellix] NVI index I/O ERROR: expected 3 records in BasicData.rgId field, but "
              "found 2 instead");

    NviRawData longQual = RawDataOf(MakeRows(3));
    longQual.BarcodeData().bc_qual.push_back(1);
    EXPECT_EQ(SaveError(longQual, nviFile),
              "[rellix] NVI index I/O ERROR: expected 3 records in BarcodeData.bc_qual field, but "
              "found 4 instead");

    // Absent sections are not checked.
    longQual.Sections(static_cast<uint16_t>(NviSectionFlag::MAPPED));
    NviIndexIO::Save(longQual, dir.File("mapped.nvi"));

    EXPECT_EQ(ReadFile(nviFile), "previous index");
    EXPECT_FALSE(FileUtilities::Exists(nviFile + ".tmp"));
}

TEST(NviIndexIOTest, SaveIntoAnUnwritableDirectoryLeavesNothing)
{
    const TempDirectory dir;
    const NviRawData index = RawDataOf(MakeRows(5));
    const std::string nviFile = dir.File("missing/reads.nvi");
    // The missing parent directory makes the open fail with ENOENT.
    EXPECT_EQ(SaveError(index, nviFile),
              "[rellix] NVI index I/O ERROR: could not open file for writing:\n  file: " + nviFile +
                  "\n  reason: " + std::strerror(ENOENT));

    // Written completely but the name is taken by a directory: the finished
    // temporary file is removed again.
    std::filesystem::create_directories(dir.File("taken.nvi/inside"));
    const std::string taken = dir.File("taken.nvi");
    // The file is written completely, but moving it onto a directory's name fails with EISDIR.
    EXPECT_EQ(SaveError(index, taken),
              "[rellix] NVI index I/O ERROR: could not move the finished file to its name:\n  "
              "file: " +
                  taken + "\n  reason: " + std::strerror(EISDIR));
    // Only the taken.nvi directory remains in the temporary directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()},
                            std::filesystem::directory_iterator{}),
              1);
    EXPECT_FALSE(FileUtilities::Exists(taken + ".tmp"));
}

TEST(NviIndexIOTest, FailedWriteLeavesNothing)
{
    const TempDirectory dir;
    const std::string nviFile = dir.File("reads.nvi");
    const NviRawData index = RawDataOf(MakeRows(70000));
    std::string error;
    {
        const ScopedLeakCheckPause failedCloseLeaks;
        // A 4096-byte file size limit makes a write fail with EFBIG part way through the 70000
        // rows.
        const ScopedFileSizeLimit fullDisk{4096};
        error = SaveError(index, nviFile);
    }
    EXPECT_EQ(error, "[rellix] NVI index I/O ERROR: could not write to file:\n  file: " + nviFile +
                         "\n  reason: " + std::strerror(EFBIG));
    // Nothing is left behind, not even the .tmp file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()},
                            std::filesystem::directory_iterator{}),
              0);
}
