/*
 * Computes the index values of one BamRecord into an NviRow, one function per section, each
 * writing only its own section's fields. Missing tags become zero in the basic values and -1 in
 * the barcode values. The read group becomes a number by parsing its hexadecimal ID.
 */
#include "rellix/nvi/NviRecordValues.h"

#include <boost/numeric/conversion/cast.hpp>
#include <string>

#include "rellix/header/ReadGroupId.h"
#include "rellix/record/BamRecord.h"
#include "rellix/record/RecordType.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

int32_t ReadGroupNumber(const BamRecord& record)
{
    // Without a read-group base ID on the record, the number comes from the ID computed from the
    // movie name and the record type's name.
    std::string id = record.ReadGroupBaseId();
    if (id.empty()) id = ComputeReadGroupId(record.MovieName(), RecordTypeName(record.Type()));
    // The ID is parsed as hexadecimal, cut to 32 bits and reinterpreted as signed, so "beef" gives
    // 0xbeef and an ID above 7fffffff turns negative. std::stoul throws for text that is not
    // hexadecimal or that overflows.
    return static_cast<int32_t>(static_cast<uint32_t>(std::stoul(id, nullptr, 16)));
}

}  // namespace

void TakeBasicValues(const BamRecord& record, int64_t fileOffset, NviRow& row)
{
    row.rgId = ReadGroupNumber(record);
    if (IsCcsOrTranscript(record.Type())) {
        // Whole reads: the span is the sequence, whatever qs/qe say.
        row.qStart = 0;
        row.qEnd = record.Impl().SequenceLength();
    } else {
        row.qStart = record.QueryStart();
        row.qEnd = record.QueryEnd();
    }
    // Absent tags give zero, so each column still gets one value per row.
    row.holeNumber = record.HasHoleNumber() ? record.HoleNumber() : 0;
    row.readQual = record.HasReadAccuracy() ? static_cast<float>(record.ReadAccuracy()) : 0.0f;
    row.ctxt_flag = record.HasLocalContextFlags() ? record.LocalContextFlags() : 0;
    row.fileOffset = fileOffset;
}

void TakeMappedValues(const BamRecord& record, NviRow& row)
{
    row.tId = record.ReferenceId();
    // The unsigned cast stores an unmapped record's -1 start as 0xFFFFFFFF.
    row.tStart = static_cast<uint32_t>(record.ReferenceStart());
    // The index keeps -1 as an unmapped record's end, where htslib's end
    // (which ReferenceEnd gives) is one past the position.
    row.tEnd = record.IsMapped() ? static_cast<uint32_t>(record.ReferenceEnd()) : 0xFFFFFFFFu;
    row.aStart = static_cast<uint32_t>(record.AlignedStart());
    row.aEnd = static_cast<uint32_t>(record.AlignedEnd());
    row.revStrand = record.AlignedStrand() == Data::Strand::REVERSE ? 1 : 0;
    const auto [matches, mismatches] = record.NumMatchesAndMismatches();
    row.nM = static_cast<uint32_t>(matches);
    row.nMM = static_cast<uint32_t>(mismatches);
    row.mapQV = record.MapQuality();
}

void TakeBarcodeValues(const BamRecord& record, BarcodeQualityFit fit, NviRow& row)
{
    row.hasBarcodes = record.HasBarcodes() && record.HasBarcodeQuality();
    if (!row.hasBarcodes) {
        row.bc_forward = row.bc_reverse = row.bc_qual = -1;
        return;
    }
    const auto [forward, reverse] = record.Barcodes();
    const uint8_t quality = record.BarcodeQuality();
    // Under LowBits a quality of 200 keeps its low byte and becomes -56. Under Checked the same
    // value throws.
    row.bc_qual = fit == BarcodeQualityFit::Checked ? boost::numeric_cast<int8_t>(quality)
                                                    : static_cast<int8_t>(quality);
    row.bc_forward = forward;
    row.bc_reverse = reverse;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
