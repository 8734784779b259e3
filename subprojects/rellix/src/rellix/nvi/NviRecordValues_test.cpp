/*
 * Reads the records of a small aligned BAM test file and checks the values that the basic, mapped
 * and barcode sections and the builder derive from them. It also shows that a barcode quality
 * above 127 fails in NviBarcodeData but is kept as its low byte by NviBuilder.
 */
#include "rellix/nvi/NviRecordValues.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <vector>

#include "rellix/bamio/BamReader.h"
#include "rellix/nvi/NviBarcodeData.h"
#include "rellix/nvi/NviBasicData.h"
#include "rellix/nvi/NviBuilder.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/nvi/NviMappedData.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NviBamFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

// Collects the file's records in reading order, reusing one record for each GetNext and appending
// it after every successful read.
std::vector<BamRecord> RecordsOf(const std::string& bamFile)
{
    BamReader reader{bamFile};
    std::vector<BamRecord> records;
    BamRecord record;
    while (reader.GetNext(record)) records.push_back(record);
    return records;
}

// How a -1 position appears in the unsigned mapped columns.
constexpr uint32_t kNone = 0xFFFFFFFF;

}  // namespace

TEST(NviRecordValuesTest, SectionsTakeEachRecordsValues)
{
    const TempDirectory dir;
    const auto records = RecordsOf(WriteAlignmentFile(dir, "reads.bam", IndexedSam));
    ASSERT_EQ(records.size(), 4u);

    NviBasicData basic;
    NviMappedData mapped;
    for (size_t i = 0; i < records.size(); ++i) {
        // Offsets 100 to 103 make each row's stored fileOffset traceable to the value passed for
        // it.
        basic.AddRecord(records[i], 100 + static_cast<int64_t>(i));
        mapped.AddRecord(records[i]);
    }
    EXPECT_EQ(basic.rgId, (std::vector<int32_t>{0x1a2b3c4d, 0x1a2b3c4d, 0xbeef, 0x1a2b3c4d}));
    // The CCS read spans its sequence whatever its qs/qe tags say.
    EXPECT_EQ(basic.qStart, (std::vector<int32_t>{10, 0, 0, 0}));
    EXPECT_EQ(basic.qEnd, (std::vector<int32_t>{14, 5, 5, 4}));
    EXPECT_EQ(basic.holeNumber, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(basic.readQual, (std::vector<float>{0.5f, 0, 0, 0}));
    EXPECT_EQ(basic.ctxt_flag, (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_EQ(basic.fileOffset, (std::vector<int64_t>{100, 101, 102, 103}));
    EXPECT_EQ(basic.fileNumber, (std::vector<uint16_t>{0, 0, 0, 0}));

    // The fourth record is unmapped, giving tId -1 and kNone positions. Its mapQV of 0 shows that
    // the quality is taken as stored, not as NviRow's default of 255.
    EXPECT_EQ(mapped.tId, (std::vector<int32_t>{0, 0, 1, -1}));
    EXPECT_EQ(mapped.tStart, (std::vector<uint32_t>{0, 99, 4, kNone}));
    EXPECT_EQ(mapped.tEnd, (std::vector<uint32_t>{4, 105, 9, kNone}));
    EXPECT_EQ(mapped.revStrand, (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(mapped.nM, (std::vector<uint32_t>{4, 4, 5, 0}));
    EXPECT_EQ(mapped.nMM, (std::vector<uint32_t>{0, 1, 0, 0}));
    EXPECT_EQ(mapped.mapQV, (std::vector<uint8_t>{60, 30, 20, 0}));
}

TEST(NviRecordValuesTest, BarcodeQualityAbove127FailsInTheSectionButWrapsInTheBuilder)
{
    const TempDirectory dir;
    const std::string bam = WriteAlignmentFile(dir, "reads.bam", IndexedSam);
    const auto records = RecordsOf(bam);

    NviBarcodeData barcodes;
    // Record 0 carries barcodes 3 and 7 with quality 90. Record 1's quality is above 127, so
    // AddRecord throws and appends no row. Record 2 lacks barcodes and appends -1s, leaving two
    // rows in all.
    barcodes.AddRecord(records[0]);
    EXPECT_EQ(ErrorOf<boost::numeric::positive_overflow>([&] { barcodes.AddRecord(records[1]); }),
              "bad numeric conversion: positive overflow");
    barcodes.AddRecord(records[2]);
    EXPECT_EQ(barcodes.bc_forward, (std::vector<int16_t>{3, -1}));
    EXPECT_EQ(barcodes.bc_reverse, (std::vector<int16_t>{7, -1}));
    EXPECT_EQ(barcodes.bc_qual, (std::vector<int8_t>{90, -1}));

    const std::string nviFile = dir.File("reads.nvi");
    {
        // The inner block ends the builder's life before the written file is loaded.
        NviBuilder builder{nviFile, -1, 1};
        for (const BamRecord& record : records) builder.AddRecord(record, 0);
    }
    NviRawData index;
    NviIndexIO::Load(index, nviFile);
    // In the builder, record 1's quality wraps to -56 (200 - 256) and its row is kept, including
    // forward barcode 1.
    EXPECT_EQ(index.BarcodeData().bc_qual, (std::vector<int8_t>{90, -56, -1, -1}));
    EXPECT_EQ(index.BarcodeData().bc_forward, (std::vector<int16_t>{3, 1, -1, -1}));
}
