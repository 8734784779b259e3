/*
 * Tests LoadConcatenatedNviIndex on two small BAM files written from SAM text, one unmapped with
 * barcodes and one mapped without. Each input lacks a section the result carries, so both
 * placeholder paths run. The tests check every column value, that a reused index is cleared, and
 * that a missing index ends the call. They also check that the DataSet forms match the direct
 * call, while LoadNviIndexList keeps per-file indexes apart.
 */
#include "rellix/nvi/ConcatenatedNviIndex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/DataSet.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/nvi/NviIndexList.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NviTesting.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Nuvora::BAM::internal::LoadConcatenatedNviIndex;

namespace {

/// Three unmapped records, two with barcodes: its index has BarcodeData only.
const std::string BarcodedSam{
    "@HD\tVN:1.6\tSO:unknown\n"
    "@RG\tID:1a2b3c4d\tPU:m1\tDS:READTYPE=SUBREAD\n"
    "m1/1/0_4\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\tzm:i:1\tqs:i:0\tqe:i:4\t"
    "bc:B:S,3,7\tbq:i:90\n"
    "m1/2/0_4\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\tzm:i:2\tqs:i:0\tqe:i:4\t"
    "bc:B:S,1,2\tbq:i:50\n"
    "m1/3/0_4\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\tRG:Z:1a2b3c4d\tzm:i:3\tqs:i:0\tqe:i:4\n"};

/// Two mapped records without barcodes: MappedData and ReferenceData only.
const std::string MappedSam{
    "@HD\tVN:1.6\tSO:coordinate\n"
    "@SQ\tSN:chr1\tLN:1000\n"
    "@RG\tID:0000beef\tPU:m2\tDS:READTYPE=SUBREAD\n"
    "m2/4/0_4\t0\tchr1\t1\t60\t4=\t*\t0\t0\tACGT\t*\tRG:Z:0000beef\tzm:i:4\tqs:i:0\tqe:i:4\n"
    "m2/5/0_4\t16\tchr1\t10\t30\t4=\t*\t0\t0\tACGT\t*\tRG:Z:0000beef\tzm:i:5\tqs:i:0\tqe:i:4\n"};

// Writes the SAM text as a BAM file in dir and creates its NVI index, which the loader reads
// through NviFilename().
BamFile IndexedBam(const TempDirectory& dir, const std::string& name, const std::string& sam)
{
    BamFile bam{WriteAlignmentFile(dir, name, sam)};
    bam.CreateNviFile();
    return bam;
}

}  // namespace

TEST(ConcatenatedNviIndexTest, RowsOfEveryFileInOrderWithTheirFileNumber)
{
    const TempDirectory dir;
    const BamFile first = IndexedBam(dir, "a.bam", BarcodedSam);
    const BamFile second = IndexedBam(dir, "b.bam", MappedSam);
    // These section values confirm that each input lacks a section the result has.
    ASSERT_EQ(NviRawData{first.NviFilename()}.Sections(), 4);
    ASSERT_EQ(NviRawData{second.NviFilename()}.Sections(), 3);

    // A reused index keeps neither its rows nor its file name.
    NviRawData index{first.NviFilename()};
    ASSERT_EQ(index.Filename(), first.NviFilename());
    LoadConcatenatedNviIndex(index, {first, second});

    // 3 reads from the first file plus 2 from the second.
    EXPECT_EQ(index.NumReads(), 5u);
    EXPECT_EQ(index.Sections(), 5);
    EXPECT_EQ(index.Version(), 0x00030002u);
    EXPECT_EQ(index.Filename(), "");
    const NviBasicData& basic = index.BasicData();
    EXPECT_EQ(basic.fileNumber, (std::vector<uint16_t>{0, 0, 0, 1, 1}));
    // The zm values 1 to 5 come out in file order.
    EXPECT_EQ(basic.holeNumber, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // The second read group ID "0000beef" gives 0xbeef.
    EXPECT_EQ(basic.rgId,
              (std::vector<int32_t>{0x1a2b3c4d, 0x1a2b3c4d, 0x1a2b3c4d, 0xbeef, 0xbeef}));
    // Offsets stay offsets into each row's own file.
    std::vector<int64_t> offsets = NviRawData{first.NviFilename()}.BasicData().fileOffset;
    const std::vector<int64_t> secondOffsets =
        NviRawData{second.NviFilename()}.BasicData().fileOffset;
    offsets.insert(offsets.end(), secondOffsets.begin(), secondOffsets.end());
    EXPECT_EQ(basic.fileOffset, offsets);

    const NviBarcodeData& barcodes = index.BarcodeData();
    // The third read has no bc tag; the last two rows are placeholders from a file without barcode
    // data.
    EXPECT_EQ(barcodes.bc_forward, (std::vector<int16_t>{3, 1, -1, -1, -1}));
    EXPECT_EQ(barcodes.bc_reverse, (std::vector<int16_t>{7, 2, -1, -1, -1}));
    EXPECT_EQ(barcodes.bc_qual, (std::vector<int8_t>{90, 50, -1, -1, -1}));

    const NviMappedData& mapped = index.MappedData();
    constexpr uint32_t none = 0xFFFFFFFF;
    EXPECT_EQ(mapped.tId, (std::vector<int32_t>{-1, -1, -1, 0, 0}));
    // SAM positions 1 and 10 are one-based and appear as 0 and 9; the 4= CIGAR ends each alignment
    // 4 further on.
    EXPECT_EQ(mapped.tStart, (std::vector<uint32_t>{none, none, none, 0, 9}));
    EXPECT_EQ(mapped.tEnd, (std::vector<uint32_t>{none, none, none, 4, 13}));
    EXPECT_EQ(mapped.aStart, (std::vector<uint32_t>{none, none, none, 0, 0}));
    EXPECT_EQ(mapped.aEnd, (std::vector<uint32_t>{none, none, none, 4, 4}));
    // Flag 16 marks the fifth read as reverse strand.
    EXPECT_EQ(mapped.revStrand, (std::vector<uint8_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(mapped.nM, (std::vector<uint32_t>{0, 0, 0, 4, 4}));
    EXPECT_EQ(mapped.nMM, (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // 60 and 30 are the SAM mapping qualities; 255 marks placeholder rows.
    EXPECT_EQ(mapped.mapQV, (std::vector<uint8_t>{255, 255, 255, 60, 30}));
    // The second file's reference data is not carried over.
    EXPECT_TRUE(index.ReferenceData().entries.empty());

    // The concatenation is a whole index: it saves and loads back.
    NviIndexIO::Save(index, dir.File("all.nvi"));
    // Saving and reloading gives an equal index, so the combined columns are consistent.
    ExpectSameIndex(NviRawData{dir.File("all.nvi")}, index);
}

TEST(ConcatenatedNviIndexTest, NoFilesAndMissingIndexes)
{
    const TempDirectory dir;
    // The index starts with rows, so the empty call must still clear them.
    NviRawData index = RawDataOf(MakeRows(3));
    // An empty file list still declares both sections.
    LoadConcatenatedNviIndex(index, {});
    EXPECT_EQ(index.NumReads(), 0u);
    EXPECT_EQ(index.Sections(), 5);
    EXPECT_TRUE(index.BasicData().rgId.empty());
    EXPECT_TRUE(index.BasicData().fileNumber.empty());
    EXPECT_TRUE(index.MappedData().tId.empty());
    EXPECT_TRUE(index.BarcodeData().bc_qual.empty());

    const BamFile indexed = IndexedBam(dir, "a.bam", BarcodedSam);
    // CreateNviFile is not called, so this file's NVI index does not exist and loading fails with
    // ENOENT.
    const BamFile unindexed{WriteAlignmentFile(dir, "b.bam", MappedSam)};
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                  LoadConcatenatedNviIndex(index, {indexed, unindexed});
              }),
              "[rellix] NVI index I/O ERROR: could not open file for reading:\n  file: " +
                  unindexed.NviFilename() + "\n  reason: " + std::strerror(ENOENT));
    // The files before the failing one stay loaded.
    EXPECT_EQ(index.NumReads(), 3u);
    EXPECT_EQ(index.BasicData().fileNumber, (std::vector<uint16_t>{0, 0, 0}));
}

TEST(ConcatenatedNviIndexTest, DataSetFormsReadTheDataSetsBamFiles)
{
    const TempDirectory dir;
    const BamFile first = IndexedBam(dir, "a.bam", BarcodedSam);
    const BamFile second = IndexedBam(dir, "b.bam", MappedSam);
    DataSet dataset;
    dataset.ExternalResources().Add(ExternalResource{first});
    dataset.ExternalResources().Add(ExternalResource{second});
    // The direct call serves as the reference for the DataSet forms.
    NviRawData byFiles;
    LoadConcatenatedNviIndex(byFiles, {first, second});

    const NviRawData index{dataset};
    EXPECT_EQ(index.NumReads(), 5u);
    EXPECT_EQ(index.Sections(), 5);
    EXPECT_EQ(index.BasicData().fileNumber, (std::vector<uint16_t>{0, 0, 0, 1, 1}));
    ExpectSameIndex(index, byFiles);
    NviRawData loaded;
    NviIndexIO::LoadFromDataSet(loaded, dataset);
    ExpectSameIndex(loaded, byFiles);
    EXPECT_EQ(loaded.BasicData().fileNumber, index.BasicData().fileNumber);

    // Unlike the concatenation, the list keeps one index per file, each with its own name and
    // count.
    const NviIndexList list = LoadNviIndexList(dataset);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->Filename(), first.NviFilename());
    EXPECT_EQ((*list)[0]->NumReads(), 3u);
    EXPECT_EQ((*list)[1]->Filename(), second.NviFilename());
    EXPECT_EQ((*list)[1]->NumReads(), 2u);

    // An empty DataSet gives an empty index that still declares both sections.
    const NviRawData none{DataSet{}};
    EXPECT_EQ(none.NumReads(), 0u);
    EXPECT_EQ(none.Sections(), 5);
    EXPECT_TRUE(LoadNviIndexList(DataSet{})->empty());

    // A BAM file the dataset names but that is gone ends the call.
    std::filesystem::remove(second.Filename());
    EXPECT_THROW(NviRawData{dataset}, std::runtime_error);
    EXPECT_THROW(LoadNviIndexList(dataset), std::runtime_error);
}
