// BAM files through the reader: the header, then for each record every
// getter, both clips and both tag codecs. Then the file as pigmora opens,
// reads and indexes it: the checked BAM file (end-of-file block, header, @SQ
// lengths), its sort order, its records read on worker threads, its BAI index
// built into a temporary file, and its NVI index built from every record and
// loaded back.
//
// Input: the BAM stream as it is before BGZF compression (magic, header,
// records); it is compressed here, so the fuzzer mutates the records
// themselves rather than deflate blocks.

#include <htslib/sam.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "nuvora/pigmora/InputSortOrder.h"
#include "nuvora/pigmora/ThreadedBamReader.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamReader.h"
#include "rellix/files/TempFile.h"
#include "rellix/nvi/CreateNviIndexForBam.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/nvi/NviRawData.h"
#include "rellix/record/BamAuxCodec.h"
#include "rellix/record/BamRecord.h"
#include "rellix/record/SamAuxCodec.h"

namespace {

using namespace Nuvora;
using BAM::BamRecord;
using Data::Orientation;
using Fuzz::Try;

/// Enough records to reach every getter without letting a long input slow
/// the run down.
constexpr int MaxRecords = 32;

void ReadFixedFields(const BamRecord& record)
{
    Try([&] { record.FullName(); });
    Try([&] { record.AlignedStrand(); });
    Try([&] { record.ReferenceStart(), record.ReferenceEnd(); });
    Try([&] { record.ReferenceName(); });
    Try([&] { record.CigarData(false), record.CigarData(true); });
    Try([&] { record.NumDeletedBases(), record.NumInsertedBases(); });
    Try([&] { record.NumMatchesAndMismatches(); });
    Try([&] { record.AlignedStart(), record.AlignedEnd(); });
    Try([&] { record.ReadGroupId(), record.ReadGroupBaseId(); });
    Try([&] { record.ReadGroup(); });
    Try([&] { record.ReadGroupNumericId(); });
    Try([&] { record.MovieName(); });
    Try([&] { record.HoleNumber(); });
    Try([&] { record.QueryStart(), record.QueryEnd(); });
    Try([&] { record.Type(); });
}

void ReadScalarTags(const BamRecord& record)
{
    Try([&] { record.BarcodeQuality(); });
    Try([&] { record.Barcodes(); });
    Try([&] { record.LocalContextFlags(); });
    Try([&] { record.NpValue(); });
    Try([&] { record.WeValue(), record.WsValue(); });
    Try([&] { record.ReadAccuracy(); });
    Try([&] { record.SignalToNoise(); });
    Try([&] { record.ScValue(); });
    Try([&] { record.SzValue(); });
}

void ReadFeatures(const BamRecord& record, Orientation orientation, bool aligned, bool excise)
{
    const auto basecalls = BAM::PulseBehavior::BASECALLS_ONLY;
    Try([&] { record.Sequence(orientation, aligned, excise); });
    Try([&] { record.Qualities(orientation, aligned, excise); });
    Try([&] { record.DeletionTag(orientation, aligned, excise); });
    Try([&] { record.SubstitutionTag(orientation, aligned, excise); });
    Try([&] { record.DeletionQV(orientation, aligned, excise); });
    Try([&] { record.InsertionQV(orientation, aligned, excise); });
    Try([&] { record.MergeQV(orientation, aligned, excise); });
    Try([&] { record.SubstitutionQV(orientation, aligned, excise); });
    Try([&] { record.IPD(orientation, aligned, excise); });
    Try([&] { record.PulseWidth(orientation, aligned, excise); });
    Try([&] { record.FiFrames(orientation, aligned, excise); });
    Try([&] { record.RiFrames(orientation, aligned, excise); });
    Try([&] { record.FpFrames(orientation, aligned, excise); });
    Try([&] { record.RpFrames(orientation, aligned, excise); });
    Try([&] { record.PtBases(orientation, aligned, excise, basecalls); });
    Try([&] { record.PulseCall(orientation, aligned, excise, basecalls); });
    Try([&] { record.PvQualities(orientation, aligned, excise, basecalls); });
    Try([&] { record.PqQualities(orientation, aligned, excise, basecalls); });
    Try([&] { record.PgQualities(orientation, aligned, excise, basecalls); });
    Try([&] { record.PdFrames(orientation, aligned, excise, basecalls); });
    Try([&] { record.PxFrames(orientation, aligned, excise, basecalls); });
    Try([&] { record.PaPhotons(orientation, aligned, excise, basecalls); });
    Try([&] { record.PsPhotons(orientation, aligned, excise, basecalls); });
    Try([&] { record.PmPhotons(orientation, aligned, excise, basecalls); });
    Try([&] { record.PiPhotons(orientation, aligned, excise, basecalls); });
    Try([&] { record.StartFrame(orientation, aligned, excise, basecalls); });
    Try([&] { record.PulseExclusion(orientation, aligned, excise, basecalls); });
}

void ReadPulses(const BamRecord& record, Orientation orientation)
{
    const auto all = BAM::PulseBehavior::ALL;
    Try([&] { record.PulseCall(orientation, false, false, all); });
    Try([&] { record.PvQualities(orientation, false, false, all); });
    Try([&] { record.PdFrames(orientation, false, false, all); });
    Try([&] { record.PaPhotons(orientation, false, false, all); });
    Try([&] { record.StartFrame(orientation, false, false, all); });
    Try([&] { record.PulseExclusion(orientation, false, false, all); });
    Try([&] { record.IpdCodes(orientation), record.PulseWidthCodes(orientation); });
}

void Clip(const BamRecord& record)
{
    Try([&] {
        const auto start = record.QueryStart();
        const auto end = record.QueryEnd();
        BamRecord::Clipped(record, BAM::ClipMode::QUERY, start + 1, end - 1);
    });
    Try([&] {
        const auto start = record.ReferenceStart();
        const auto end = record.ReferenceEnd();
        BamRecord::Clipped(record, BAM::ClipMode::REFERENCE, start + 1, end - 1, true);
        BamRecord::Clipped(record, BAM::ClipMode::REFERENCE, start, end, false);
    });
}

void RoundTripTags(const BamRecord& record)
{
    const bam1_t* raw = record.Impl().RawData();
    const std::span<const uint8_t> aux{bam_get_aux(raw), static_cast<size_t>(bam_get_l_aux(raw))};
    Try([&] {
        const auto tags = BAM::BamAuxCodec::Decode(aux);
        BAM::BamAuxCodec::Decode(BAM::BamAuxCodec::Encode(tags));
        BAM::SamAuxCodec::Decode(BAM::SamAuxCodec::Encode(tags));
    });
    Try([&] { BAM::SamAuxCodec::Decode(std::string{aux.begin(), aux.end()}); });
}

/// Aligned features are padded with a gap for every deleted, skipped or
/// padded base, so a CIGAR of a few bytes (6291457D, 209715201P) asks for
/// millions of entries per feature: correct, but seconds per input under the
/// sanitizers, which the fuzzer reports as a hang. Records whose CIGAR
/// operations add up to more than this are read unaligned only.
constexpr uint64_t MaxCigarLength = 1 << 16;

bool AlignedSpanIsSmall(const BamRecord& record)
{
    const bam1_t* raw = record.Impl().RawData();
    const uint32_t* cigar = bam_get_cigar(raw);
    uint64_t length = 0;
    for (uint32_t i = 0; i < raw->core.n_cigar; ++i) length += bam_cigar_oplen(cigar[i]);
    return length <= MaxCigarLength;
}

void ReadRecord(const BamRecord& record)
{
    ReadFixedFields(record);
    ReadScalarTags(record);
    const bool aligned = AlignedSpanIsSmall(record);
    for (const auto orientation : {Orientation::NATIVE, Orientation::GENOMIC}) {
        ReadFeatures(record, orientation, false, false);
        if (aligned) ReadFeatures(record, orientation, true, true);
        ReadPulses(record, orientation);
    }
    Try([&] { record.ToRead("model"); });
    Clip(record);
    RoundTripTags(record);
}

/// True when the header or a record declares more bytes (text, references,
/// record length) than the whole input holds. htslib allocates what is
/// declared before it reads (up to 4 GB for the header text, 2 GB for a record,
/// 12 bytes per reference), then fails on the short file: a quick clean
/// error in a normal build, but seconds of allocator work under the
/// sanitizers, which the fuzzer would report as a hang or as running out of
/// memory. None of the project's code runs there. Smaller damaged sizes
/// still reach the reader.
bool DeclaresMoreThanItHolds(std::string_view bytes)
{
    const auto size = static_cast<int64_t>(bytes.size());
    // htslib reads text and name lengths unsigned, counts and record lengths
    // signed.
    const auto uint32At = [&](int64_t offset) -> int64_t {
        uint32_t value = 0;
        for (int64_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
        }
        return value;
    };
    const auto int32At = [&](int64_t offset) -> int64_t {
        return static_cast<int32_t>(static_cast<uint32_t>(uint32At(offset)));
    };
    int64_t offset = 4;  // after the magic
    if (offset + 4 > size) return false;
    const int64_t textLength = uint32At(offset);
    if (textLength > size) return true;
    offset += 4 + textLength;
    if (offset + 4 > size) return false;
    const int64_t references = int32At(offset);
    if (references > size) return true;
    offset += 4;
    for (int64_t i = 0; i < references; ++i) {
        if (offset + 4 > size) return false;
        const int64_t nameLength = uint32At(offset);
        if (nameLength > size) return true;
        offset += 8 + nameLength;
    }
    while (offset + 4 <= size) {
        const int64_t recordLength = int32At(offset);
        if (recordLength > size) return true;
        if (recordLength < 0) return false;
        offset += 4 + recordLength;
    }
    return false;
}

/// The references of the checked file: ids, names and the LN texts read as
/// numbers.
void ReadReferences(const BAM::BamFile& bam)
{
    const auto count = static_cast<int32_t>(bam.Header().NumSequences());
    for (int32_t id = 0; id < count; ++id) {
        Try([&] { bam.ReferenceLength(id); });
        Try([&] {
            const std::string name = bam.ReferenceName(id);
            bam.HasReference(name);
            bam.ReferenceId(name);
            bam.ReferenceLength(name);
        });
    }
}

/// The input as pigmora reads it: its sort order checked, then its records
/// read with the BGZF blocks decompressed on two worker threads.
void ReadAsPigmora(const BAM::BamFile& bam)
{
    Try([&] { Selvo::InputSortOrderProblem(bam.Filename()); });
    Try([&] {
        Selvo::ThreadedBamReader reader{bam, 2};
        BamRecord record;
        for (int i = 0; i < MaxRecords && reader.GetNext(record); ++i) {
        }
    });
}

void OpenAndIndex(const std::string& file)
{
    const BAM::BamFile bam{file};
    ReadAsPigmora(bam);
    Try([&] { bam.HasEOF(), bam.IsNuvoraBam(); });
    ReadReferences(bam);
    Try([&] {
        BAM::TempFile bai{bam.StandardIndexFilename()};
        bam.CreateStandardIndex(bai);
    });
    Fuzz::RemoveScratchFile("input.bam.nvi");
    Try([&] {
        // Level 0 and one thread: the time goes to the records, not to deflate.
        BAM::CreateNviIndexForBam(bam, 0, 1);
        BAM::NviRawData index;
        BAM::NviIndexIO::Load(index, bam.NviFilename());
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLogs();

    const std::string_view bytes{reinterpret_cast<const char*>(data), size};
    if (DeclaresMoreThanItHolds(bytes)) return 0;
    const std::string file = Fuzz::WriteScratchBgzf("input.bam", bytes, false);
    Try([&] {
        BAM::BamReader reader{file};
        Try([&] { reader.Header().ToSam(); });
        BamRecord record;
        for (int i = 0; i < MaxRecords && reader.GetNext(record); ++i) {
            ReadRecord(record);
        }
    });
    Try([&] { OpenAndIndex(file); });
    return 0;
}
