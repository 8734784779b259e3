/*
 * Checks NviRawData's defaults and chained setters, the unsigned arithmetic of the indel helpers,
 * and NviReferenceRange's defaults and equality.
 */
#include "rellix/nvi/NviRawData.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Nuvora::BAM;

TEST(NviRawDataTest, StartsEmptyWithEverySectionFlagged)
{
    NviRawData index;
    EXPECT_EQ(index.Version(), 0x00030002u);
    // 7 is MAPPED | REFERENCE | BARCODE, that is 1 | 2 | 4.
    EXPECT_EQ(index.Sections(), 7);
    EXPECT_EQ(index.NumReads(), 0u);
    EXPECT_TRUE(index.HasMappedData() && index.HasReferenceData() && index.HasBarcodeData());

    index.Sections(5).NumReads(9).Version(1);
    EXPECT_FALSE(index.HasReferenceData());
    // Sections 5 holds MAPPED and BARCODE, so REFERENCE | BARCODE still matches, since HasSection
    // needs only one of the bits.
    EXPECT_TRUE(index.HasSection(NviSectionFlag::REFERENCE | NviSectionFlag::BARCODE));
    EXPECT_FALSE(index.Sections(0).HasSection(NviSectionFlag::MAPPED | NviSectionFlag::BARCODE));
    EXPECT_EQ(index.NumReads(), 9u);
    EXPECT_EQ(index.Version(), 1u);
}

TEST(NviRawDataTest, DeletedAndInsertedBasesOfAMappedRow)
{
    NviMappedData mapped;
    mapped.tStart = {100, 0};
    mapped.tEnd = {150, 0};
    mapped.aStart = {0, 0};
    mapped.aEnd = {60, 0};
    mapped.nM = {45, 1};
    mapped.nMM = {3, 0};
    EXPECT_EQ(mapped.DeletedAndInsertedBasesAt(0), std::make_pair(2u, 12u));
    // Row 1 has a span of 0 less 1 match, and 0 - 1 wraps to 0xFFFFFFFF.
    EXPECT_EQ(mapped.DeletedBasesAt(1), 0xFFFFFFFFu);  // modulo 2^32
    EXPECT_EQ(mapped.InsertedBasesAt(0), 12u);

    mapped.nMM.pop_back();
    // After pop_back nMM has one entry, so row 1 throws at nMM.at. Row 2 throws already at
    // aStart.at.
    EXPECT_THROW(mapped.DeletedBasesAt(1), std::out_of_range);
    EXPECT_THROW(mapped.InsertedBasesAt(2), std::out_of_range);
}

TEST(NviRawDataTest, ReferenceRanges)
{
    EXPECT_EQ(NviReferenceRange{}, NviReferenceRange(-1, -1, -1));
    EXPECT_EQ(NviReferenceRange{4}, NviReferenceRange(4, -1, -1));
    EXPECT_FALSE(NviReferenceRange(0, 10, 20) == NviReferenceRange(0, 10, 21));
}
