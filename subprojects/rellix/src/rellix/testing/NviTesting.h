/*
 * Builds NVI index test data and compares indexes. MakeRows generates rows in which every column
 * varies. RawDataOf copies those rows column by column into an NviRawData, so the result can serve
 * as the expected side of ExpectSameIndex. ExpectSameIndex checks each stored column with gtest
 * expectations. LittleEndianAt decodes single numbers from raw file bytes.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rellix/nvi/NviRawData.h"
#include "rellix/nvi/NviRow.h"
#include "rellix/testing/BgzfFiles.h"
#include "rellix/testing/FullDisk.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// A little-endian number as it stands in an NVI file.
template <typename T>
T LittleEndianAt(const std::string& bytes, size_t offset)
{
    // Each byte is taken as unsigned char so it does not sign-extend, and the sum is built in 64
    // bits, then truncated to T. Reading past the end of the string throws std::out_of_range from
    // at().
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= uint64_t{static_cast<unsigned char>(bytes.at(offset + i))} << (8 * i);
    return static_cast<T>(value);
}

/// count rows whose every column varies, with mapped, unmapped and barcoded
/// rows; mapped rows come first, grouped by reference (three references,
/// ascending positions), then the unmapped ones.
inline std::vector<NviRow> MakeRows(size_t count)
{
    std::vector<NviRow> rows(count);
    // One row in eight is left unmapped, rounding down. Count 16 gives 14 mapped rows, and any
    // count below 8 gives none unmapped.
    const size_t mapped = count - count / 8;
    for (size_t i = 0; i < count; ++i) {
        NviRow& row = rows[i];
        const auto n = static_cast<uint32_t>(i);
        // The three values have the high bit set, so the int32 read group ids are negative.
        row.rgId = static_cast<int32_t>(0x9f3a0000u + n % 3);
        row.qStart = static_cast<int32_t>(n % 1000);
        row.qEnd = static_cast<int32_t>(n % 1000 + 5000 + n % 77);
        row.holeNumber = static_cast<int32_t>(n / 3);
        row.readQual = 0.9f + static_cast<float>(n % 100) / 1000.0f;
        row.ctxt_flag = static_cast<uint8_t>(n % 256);
        // n * 197 fills the bits above the low 16, and n % 65536 fills the low 16. For n = 3 that
        // is (591 << 16) | 3 = 38731779.
        row.fileOffset = (int64_t{n} * 197 << 16) | (n % 65536);
        if (i < mapped) {
            // i * 3 / mapped rises from 0 to 2 in three runs. With 14 mapped rows, rows 0–4 get 0,
            // rows 5–9 get 1 and rows 10–13 get 2, and tStart ascends within each run.
            row.tId = static_cast<int32_t>(i * 3 / mapped);
            row.tStart = n * 10;
            row.tEnd = n * 10 + 150 + n % 7;
            row.aStart = n % 20;
            row.aEnd = 5000 + n % 20;
            row.revStrand = static_cast<uint8_t>(n % 2);
            row.nM = 140 + n % 9;
            row.nMM = n % 5;
            row.mapQV = static_cast<uint8_t>(n % 61);
        }
        // Every fifth row, starting at row 0, has no barcodes. Unmapped rows keep NviRow's default
        // mapped columns.
        if (i % 5 != 0) {
            row.hasBarcodes = true;
            row.bc_forward = static_cast<int16_t>(n % 384);
            row.bc_reverse = static_cast<int16_t>((n * 7) % 384);
            // Values above 127 wrap: 200 becomes -56.
            row.bc_qual = static_cast<int8_t>(n % 256);  // includes negative values
        }
    }
    return rows;
}

/// The in-memory index of the rows, with every column filled.
inline NviRawData RawDataOf(const std::vector<NviRow>& rows)
{
    NviRawData index;
    // The count must match the rows pushed below, one entry per column per row, in row order.
    index.NumReads(static_cast<uint32_t>(rows.size()));
    NviBasicData& basic = index.BasicData();
    NviMappedData& mapped = index.MappedData();
    NviBarcodeData& barcodes = index.BarcodeData();
    for (const NviRow& row : rows) {
        basic.rgId.push_back(row.rgId);
        basic.qStart.push_back(row.qStart);
        basic.qEnd.push_back(row.qEnd);
        basic.holeNumber.push_back(row.holeNumber);
        basic.readQual.push_back(row.readQual);
        basic.ctxt_flag.push_back(row.ctxt_flag);
        basic.fileOffset.push_back(row.fileOffset);
        mapped.tId.push_back(row.tId);
        mapped.tStart.push_back(row.tStart);
        mapped.tEnd.push_back(row.tEnd);
        mapped.aStart.push_back(row.aStart);
        mapped.aEnd.push_back(row.aEnd);
        mapped.revStrand.push_back(row.revStrand);
        mapped.nM.push_back(row.nM);
        mapped.nMM.push_back(row.nMM);
        mapped.mapQV.push_back(row.mapQV);
        // Rows without barcodes are stored as -1 in all three barcode columns.
        barcodes.bc_forward.push_back(row.hasBarcodes ? row.bc_forward : int16_t{-1});
        barcodes.bc_reverse.push_back(row.hasBarcodes ? row.bc_reverse : int16_t{-1});
        barcodes.bc_qual.push_back(row.hasBarcodes ? row.bc_qual : int8_t{-1});
    }
    // Reference data, version and sections stay as NviRawData's defaults.
    return index;
}

/// Every stored value of two indexes but the file name and fileNumber.
inline void ExpectSameIndex(const NviRawData& actual, const NviRawData& expected)
{
    // EXPECT_EQ keeps going after a mismatch, so every differing column is reported in one run.
    EXPECT_EQ(actual.Version(), expected.Version());
    EXPECT_EQ(actual.Sections(), expected.Sections());
    EXPECT_EQ(actual.NumReads(), expected.NumReads());
    const NviBasicData& a = actual.BasicData();
    const NviBasicData& e = expected.BasicData();
    EXPECT_EQ(a.rgId, e.rgId);
    EXPECT_EQ(a.qStart, e.qStart);
    EXPECT_EQ(a.qEnd, e.qEnd);
    EXPECT_EQ(a.holeNumber, e.holeNumber);
    EXPECT_EQ(a.readQual, e.readQual);
    EXPECT_EQ(a.ctxt_flag, e.ctxt_flag);
    EXPECT_EQ(a.fileOffset, e.fileOffset);
    const NviMappedData& am = actual.MappedData();
    const NviMappedData& em = expected.MappedData();
    EXPECT_EQ(am.tId, em.tId);
    EXPECT_EQ(am.tStart, em.tStart);
    EXPECT_EQ(am.tEnd, em.tEnd);
    EXPECT_EQ(am.aStart, em.aStart);
    EXPECT_EQ(am.aEnd, em.aEnd);
    EXPECT_EQ(am.revStrand, em.revStrand);
    EXPECT_EQ(am.nM, em.nM);
    EXPECT_EQ(am.nMM, em.nMM);
    EXPECT_EQ(am.mapQV, em.mapQV);
    // Reference entries are compared as a whole container.
    EXPECT_EQ(actual.ReferenceData().entries, expected.ReferenceData().entries);
    EXPECT_EQ(actual.BarcodeData().bc_forward, expected.BarcodeData().bc_forward);
    EXPECT_EQ(actual.BarcodeData().bc_reverse, expected.BarcodeData().bc_reverse);
    EXPECT_EQ(actual.BarcodeData().bc_qual, expected.BarcodeData().bc_qual);
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
