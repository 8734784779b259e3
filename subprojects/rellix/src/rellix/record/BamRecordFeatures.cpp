/*
 * Serves BamRecord's aligned-span getters and every per-base and per-pulse feature getter. Each
 * getter reads its raw source (sequence, qualities, a text tag, a frame tag decoded by its codec,
 * a photon tag scaled down by ten, or a typed integer array) and hands it to ShapedFeature.
 * ShapedFeature first narrows pulse data to base calls through the cached PulseToBase bitmap,
 * then, if gapping or soft-clip removal is asked, walks the CIGAR in genomic order, and finally
 * turns the data into the requested orientation on reverse-strand records. The aligned span is
 * computed lazily into alignedStart_/alignedEnd_, and the pulse bitmap is cached against the raw
 * record's tag revision. IpdCodes and PulseWidthCodes return the stored codes without decoding or
 * CIGAR shaping.
 */
#include "rellix/record/BamRecord.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

#include "data/Complement.h"

// The aligned span of a BamRecord and its feature getters: per-base and
// per-pulse data in native or genomic order, gapped or not, soft clips kept
// or not, at every pulse or at the base calls only.

namespace Nuvora {
namespace BAM {
namespace {

using Data::CigarOperationType;
using Data::Orientation;

// Gives every error of this file the prefix the tests match, e.g. "[rellix] BAM record ERROR:
// unsupported ...".
std::runtime_error RecordError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM record ERROR: " + message};
}

bool IsPulseTag(RecordTag tag)
{
    // at() throws std::out_of_range for a tag the table lacks, so every RecordTag passed here must
    // have a table entry.
    return RecordTagTable.at(tag).isPulse;
}

/// Turns data around between the two orientations: texts are
/// reverse-complemented (pulse texts keep their case, so squashed pulses stay
/// recognisable), everything else is reversed.
template <typename Container>
void Turn(Container& data, RecordTag tag)
{
    // The reversal happens for every container type; only strings are also complemented, so
    // frames, QVs and photons are only reversed.
    std::reverse(data.begin(), data.end());
    if constexpr (std::is_same_v<Container, std::string>) {
        const bool pulse = IsPulseTag(tag);
        for (char& c : data) {
            // Goes through uint8_t so that bytes above 127 index the complement functions as
            // non-negative values.
            const auto byte = static_cast<uint8_t>(c);
            c = static_cast<char>(pulse ? Data::CaseKeepingComplement(byte)
                                        : Data::IupacComplement(byte));
        }
    }
}

// Strings get the gap character itself ('-' or '*'); numeric containers get a value-initialised
// element, e.g. 0 frames.
template <typename Container>
typename Container::value_type GapValue(char text)
{
    if constexpr (std::is_same_v<Container, std::string>)
        return text;
    else
        return typename Container::value_type{};
}

/// Elements the walk below takes from the data, and elements it produces.
struct WalkLengths {
    size_t consumed = 0;
    size_t produced = 0;
};

// Counts without copying so ShapedFeature can check the data's length and reserve the output
// first. For 3S10=2I5=, consumed is 20 and produced 20, or 17 when soft clips are excised; a 2D
// adds 2 to produced only when aligned. N and H add to neither.
WalkLengths MeasureWalk(const Data::Cigar& cigar, bool aligned, bool exciseSoftClips)
{
    WalkLengths lengths;
    for (const Data::CigarOperation& op : cigar) {
        switch (op.Type()) {
            case CigarOperationType::REFERENCE_SKIP:
            case CigarOperationType::HARD_CLIP:
                break;
            case CigarOperationType::SOFT_CLIP:
                lengths.consumed += op.Length();
                if (!exciseSoftClips) lengths.produced += op.Length();
                break;
            case CigarOperationType::DELETION:
            case CigarOperationType::PADDING:
                if (aligned) lengths.produced += op.Length();
                break;
            default:
                lengths.consumed += op.Length();
                lengths.produced += op.Length();
        }
    }
    return lengths;
}

}  // namespace

// --- aligned span ---

Data::Position BamRecord::AlignedStart() const
{
    // -1 marks an uncomputed span; when ComputeAlignedSpan leaves it -1 (unmapped, missing qs/qe,
    // bad clips), each call computes it again.
    if (alignedStart_ == -1) ComputeAlignedSpan();
    return impl_.Checked32(alignedStart_, "aligned start");
}

Data::Position BamRecord::AlignedEnd() const
{
    if (alignedEnd_ == -1) ComputeAlignedSpan();
    return impl_.Checked32(alignedEnd_, "aligned end");
}

void BamRecord::ComputeAlignedSpan() const
{
    ResetCachedPositions();
    // Every early return below leaves the span as ResetCachedPositions left it.
    if (!IsMapped()) return;

    const int64_t length = impl_.SequenceLength();
    Data::Position qs = 0;
    Data::Position qe = static_cast<Data::Position>(length);
    // CCS and transcript records span their whole sequence, 0..length; other types take the span
    // from their query start and end and give up if either is -1.
    if (!IsCcsOrTranscript(Type())) {
        qs = QueryStart();
        qe = QueryEnd();
        if (qs == -1 || qe == -1) return;
    }

    // A hard clip may only stand outside every soft clip, where the walk
    // has consumed nothing or the whole read.
    const std::vector<uint32_t> words = impl_.CigarWords();
    // Sums the leading soft clips; a hard clip is accepted only before any of them (front 0) or
    // after the whole read, e.g. 5H3S is fine but 3S5H returns.
    int64_t front = 0;
    for (auto it = words.begin(); it != words.end(); ++it) {
        const uint32_t op = bam_cigar_op(*it);
        if (op == BAM_CSOFT_CLIP)
            front += bam_cigar_oplen(*it);
        else if (op == BAM_CHARD_CLIP) {
            if (front != 0 && front != length) return;
        } else
            break;
    }
    // Counts down from the read length over the trailing soft clips, so for a 20-base read ending
    // in 2S, trailing is 18; the same hard-clip rule holds at this end.
    int64_t trailing = length;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
        const uint32_t op = bam_cigar_op(*it);
        if (op == BAM_CSOFT_CLIP)
            trailing -= bam_cigar_oplen(*it);
        else if (op == BAM_CHARD_CLIP) {
            if (trailing != 0 && trailing != length) return;
        } else
            break;
    }
    // Trailing clips over the whole read count as none; clips one base
    // longer than the read leave no span.
    if (trailing == -1) return;
    if (trailing == 0) trailing = length;
    // The count of trailing soft-clipped bases, e.g. 20 - 18 = 2.
    const int64_t back = length - trailing;

    // Kept in 64 bits: each getter refuses its own end when it does not fit.
    if (impl_.IsReverseStrand()) {
        alignedStart_ = int64_t{qs} + back;
        alignedEnd_ = int64_t{qe} - front;
    } else {
        alignedStart_ = int64_t{qs} + front;
        alignedEnd_ = int64_t{qe} - back;
    }
}

// --- the shared walk ---

const boost::dynamic_bitset<>& BamRecord::PulseToBase() const
{
    // The map answers for the calls the record holds now: any change of the
    // tags (a setter, a clip, an edit through Impl(), a reader refilling the
    // record) moves the raw record's tag revision on and drops it.
    if (pulse2BaseCache_ && pulse2BaseRevision_ == impl_.TagRevision()) return *pulse2BaseCache_;
    // A stale map is dropped before the rebuild, so a throw below leaves no cache behind.
    pulse2BaseCache_.reset();
    if (!HasPulseCall()) throw RecordError("cannot calculate pulse2base mapping without 'pc' tag.");
    // ALL with no shaping never reaches PulseToBase inside ShapedFeature, so this call does not
    // recurse.
    const std::string calls = PulseCall(Orientation::NATIVE, false, false, PulseBehavior::ALL);
    auto bits = std::make_unique<boost::dynamic_bitset<>>(calls.size());
    // Upper-case pulses are base calls, e.g. "AcGgTtT" gives 1010101.
    for (size_t i = 0; i < calls.size(); ++i) (*bits)[i] = calls[i] >= 'A' && calls[i] <= 'Z';
    pulse2BaseCache_ = std::move(bits);
    pulse2BaseRevision_ = impl_.TagRevision();
    return *pulse2BaseCache_;
}

template <typename Container>
Container BamRecord::ShapedFeature(Container data, RecordTag tag, Orientation orientation,
                                   bool aligned, bool exciseSoftClips,
                                   PulseBehavior pulseBehavior) const
{
    const bool reverse = impl_.IsReverseStrand();
    // The raw record stores SEQ and QUAL in genomic order (reverse-complemented on the reverse
    // strand); every other tag is kept in the read's native order.
    Orientation current = (tag == RecordTag::SEQ || tag == RecordTag::QUAL) ? Orientation::GENOMIC
                                                                            : Orientation::NATIVE;
    const bool shaping = aligned || exciseSoftClips;

    // Base-call filtering runs before the walk because the CIGAR counts bases, not pulses;
    // all-pulse data cannot be shaped, hence the throw below.
    if (IsPulseTag(tag) && pulseBehavior == PulseBehavior::BASECALLS_ONLY) {
        // Pulses beyond the end of "pc" have no call, so they are dropped.
        const boost::dynamic_bitset<>& isBase = PulseToBase();
        Container calls;
        // Stops at the shorter of the data and the bitmap.
        for (size_t i = 0; i < data.size() && i < isBase.size(); ++i)
            if (isBase[i]) calls.push_back(data[i]);
        data = std::move(calls);
    } else if (IsPulseTag(tag) && shaping) {
        throw RecordError(
            "cannot return data at all pulses when gapping and/or soft-clipping are "
            "requested. Use PulseBehavior::BASECALLS_ONLY instead.");
    }

    if (shaping) {
        // The CIGAR runs in genomic order, so native data is turned first; SEQ and QUAL already
        // are genomic.
        if (reverse && current == Orientation::NATIVE) Turn(data, tag);
        if (IsMapped() && !data.empty()) {
            const Data::Cigar cigar = impl_.CigarData();
            const WalkLengths lengths = MeasureWalk(cigar, aligned, exciseSoftClips);
            // Too few values throws; values past the consumed count are simply not copied.
            if (lengths.consumed > data.size())
                throw RecordError("'" + FullName() + "': CIGAR covers " +
                                  std::to_string(lengths.consumed) + " query bases, but " +
                                  (tag == RecordTag::SEQ ? std::string{"the sequence"}
                                   : tag == RecordTag::QUAL
                                       ? std::string{"the qualities"}
                                       : "tag " + RecordTagTable.at(tag).label) +
                                  " holds " + std::to_string(data.size()) + " values");
            Container shaped;
            shaped.reserve(lengths.produced);
            auto from = data.begin();
            // For 3S10=2I5= with soft clips excised, the walk skips 3 values and copies 10, 2 and
            // 5: 17 values.
            for (const Data::CigarOperation& op : cigar) {
                const size_t n = op.Length();
                switch (op.Type()) {
                    case CigarOperationType::REFERENCE_SKIP:
                    case CigarOperationType::HARD_CLIP:
                        break;
                    case CigarOperationType::SOFT_CLIP:
                        if (!exciseSoftClips) shaped.insert(shaped.end(), from, from + n);
                        from += n;
                        break;
                    case CigarOperationType::DELETION:
                        if (aligned) shaped.insert(shaped.end(), n, GapValue<Container>('-'));
                        break;
                    case CigarOperationType::PADDING:
                        if (aligned) shaped.insert(shaped.end(), n, GapValue<Container>('*'));
                        break;
                    default:
                        shaped.insert(shaped.end(), from, from + n);
                        from += n;
                }
            }
            data = std::move(shaped);
        } else if (IsMapped()) {
            data.clear();
        }
        // Once shaping is asked, the data counts as genomic even on an unmapped record, so the
        // final turn is based on that.
        current = Orientation::GENOMIC;
    }

    // On the forward strand both orientations are the same order, so only reverse-strand records
    // are turned.
    if (orientation != current && reverse) Turn(data, tag);
    return data;
}

// --- sources ---

Data::Frames BamRecord::FrameTag(RecordTag tag, FrameFeature feature) const
{
    const Tag value = impl_.TagValue(tag);
    // A missing tag yields empty frames; 8-bit arrays hold codec codes decoded by the feature's
    // encoder, anything else is read as raw 16-bit frames.
    if (value.IsNull()) return {};
    if (value.IsUInt8Array()) return FrameEncoderFor(feature).Decode(value.ToUInt8Array());
    return Data::Frames{value.ToUInt16Array()};
}

std::vector<float> BamRecord::PhotonTag(RecordTag tag) const
{
    const Tag value = impl_.TagValue(tag);
    if (value.IsNull()) return {};
    if (!value.IsUInt16Array())
        throw RecordError("photons are not a uint16_t array, tag " + RecordTagTable.at(tag).label);
    std::vector<float> photons;
    // Stored values are tenths, e.g. 40 becomes 4.0f.
    for (const uint16_t v : value.ToUInt16Array()) photons.push_back(v / 10.0f);
    return photons;
}

namespace {

template <typename T>
std::vector<T> ArrayTag(const Tag& value, const std::string& label, const char* typeName)
{
    if (value.IsNull()) return {};
    // The element type must match exactly; an "sf" stored with a different element type throws
    // rather than being widened.
    if (!std::holds_alternative<std::vector<T>>(value.Data()))
        throw RecordError(std::string{"tag data are not a "} + typeName + " array, tag " + label);
    return std::get<std::vector<T>>(value.Data());
}

}  // namespace

// --- getters ---

#define RELLIX_TEXT_GETTER(Name, TagName)                                                          \
    std::string BamRecord::Name(Orientation o, bool aligned, bool excise) const                    \
    {                                                                                              \
        return ShapedFeature(impl_.TagValue(RecordTag::TagName).ToString(), RecordTag::TagName, o, \
                             aligned, excise, PulseBehavior::ALL);                                 \
    }
// Per-base QV tags are stored as FASTQ text and parsed before shaping; PulseBehavior::ALL has no
// effect here because these tags are not pulse tags.
#define RELLIX_QV_GETTER(Name, TagName)                                                    \
    Data::QualityValues BamRecord::Name(Orientation o, bool aligned, bool excise) const    \
    {                                                                                      \
        return ShapedFeature(                                                              \
            Data::QualityValues::FromFastq(impl_.TagValue(RecordTag::TagName).ToString()), \
            RecordTag::TagName, o, aligned, excise, PulseBehavior::ALL);                   \
    }
// IP, FI and RI decode with the IPD encoder and PW, FP and RP with the pulse-width encoder, as the
// calls below pass.
#define RELLIX_FRAME_GETTER(Name, TagName, Feature)                                       \
    Data::Frames BamRecord::Name(Orientation o, bool aligned, bool excise) const          \
    {                                                                                     \
        return ShapedFeature(FrameTag(RecordTag::TagName, FrameFeature::Feature),         \
                             RecordTag::TagName, o, aligned, excise, PulseBehavior::ALL); \
    }

std::string BamRecord::Sequence(Orientation o, bool aligned, bool excise) const
{
    return ShapedFeature(impl_.Sequence(), RecordTag::SEQ, o, aligned, excise, PulseBehavior::ALL);
}
RELLIX_TEXT_GETTER(DeletionTag, DT)
RELLIX_TEXT_GETTER(SubstitutionTag, ST)

std::string BamRecord::PtBases(Orientation o, bool aligned, bool excise, PulseBehavior pb) const
{
    return ShapedFeature(impl_.TagValue(RecordTag::PT).ToString(), RecordTag::PT, o, aligned,
                         excise, pb);
}

std::string BamRecord::PulseCall(Orientation o, bool aligned, bool excise, PulseBehavior pb) const
{
    return ShapedFeature(impl_.TagValue(RecordTag::PC).ToString(), RecordTag::PC, o, aligned,
                         excise, pb);
}

Data::QualityValues BamRecord::Qualities(Orientation o, bool aligned, bool excise) const
{
    return ShapedFeature(impl_.Qualities(), RecordTag::QUAL, o, aligned, excise,
                         PulseBehavior::ALL);
}
RELLIX_QV_GETTER(DeletionQV, DQ)
RELLIX_QV_GETTER(InsertionQV, IQ)
RELLIX_QV_GETTER(MergeQV, MQ)
RELLIX_QV_GETTER(SubstitutionQV, SQ)

#define RELLIX_PULSE_QV_GETTER(Name, TagName)                                              \
    Data::QualityValues BamRecord::Name(Orientation o, bool aligned, bool excise,          \
                                        PulseBehavior pb) const                            \
    {                                                                                      \
        return ShapedFeature(                                                              \
            Data::QualityValues::FromFastq(impl_.TagValue(RecordTag::TagName).ToString()), \
            RecordTag::TagName, o, aligned, excise, pb);                                   \
    }
RELLIX_PULSE_QV_GETTER(PvQualities, PV)
RELLIX_PULSE_QV_GETTER(PqQualities, PQ)
RELLIX_PULSE_QV_GETTER(PgQualities, PG)

RELLIX_FRAME_GETTER(IPD, IP, IPD)
RELLIX_FRAME_GETTER(FiFrames, FI, IPD)
RELLIX_FRAME_GETTER(RiFrames, RI, IPD)
RELLIX_FRAME_GETTER(PulseWidth, PW, PULSE_WIDTH)
RELLIX_FRAME_GETTER(FpFrames, FP, PULSE_WIDTH)
RELLIX_FRAME_GETTER(RpFrames, RP, PULSE_WIDTH)

#define RELLIX_PULSE_FRAME_GETTER(Name, TagName)                                                   \
    Data::Frames BamRecord::Name(Orientation o, bool aligned, bool excise, PulseBehavior pb) const \
    {                                                                                              \
        return ShapedFeature(FrameTag(RecordTag::TagName, FrameFeature::PULSE_WIDTH),              \
                             RecordTag::TagName, o, aligned, excise, pb);                          \
    }
RELLIX_PULSE_FRAME_GETTER(PdFrames, PD)
RELLIX_PULSE_FRAME_GETTER(PxFrames, PX)

#define RELLIX_PHOTON_GETTER(Name, TagName)                                                        \
    std::vector<float> BamRecord::Name(Orientation o, bool aligned, bool excise, PulseBehavior pb) \
        const                                                                                      \
    {                                                                                              \
        return ShapedFeature(PhotonTag(RecordTag::TagName), RecordTag::TagName, o, aligned,        \
                             excise, pb);                                                          \
    }
RELLIX_PHOTON_GETTER(PaPhotons, PA)
RELLIX_PHOTON_GETTER(PsPhotons, PS)
RELLIX_PHOTON_GETTER(PmPhotons, PM)
RELLIX_PHOTON_GETTER(PiPhotons, PI)

std::vector<uint32_t> BamRecord::StartFrame(Orientation o, bool aligned, bool excise,
                                            PulseBehavior pb) const
{
    return ShapedFeature(ArrayTag<uint32_t>(impl_.TagValue(RecordTag::SF), "sf", "uint32_t"),
                         RecordTag::SF, o, aligned, excise, pb);
}

std::vector<uint8_t> BamRecord::PulseExclusion(Orientation o, bool aligned, bool excise,
                                               PulseBehavior pb) const
{
    return ShapedFeature(ArrayTag<uint8_t>(impl_.TagValue(RecordTag::PE), "pe", "uint8_t"),
                         RecordTag::PE, o, aligned, excise, pb);
}

#undef RELLIX_TEXT_GETTER
#undef RELLIX_QV_GETTER
#undef RELLIX_FRAME_GETTER
#undef RELLIX_PULSE_QV_GETTER
#undef RELLIX_PULSE_FRAME_GETTER
#undef RELLIX_PHOTON_GETTER

// --- raw frame codes ---

namespace {

Data::Frames StoredCodes(const Tag& value, bool reverse)
{
    // Codes are widened to 16 bits but not decoded, so a V1 tag keeps its codec values.
    std::vector<uint16_t> codes;
    if (value.IsUInt8Array()) {
        for (const uint8_t code : value.ToUInt8Array()) codes.push_back(code);
    } else if (!value.IsNull()) {
        codes = value.ToUInt16Array();
    }
    // Only reversed, never CIGAR-shaped, and only for genomic order on the reverse strand; native
    // order returns the stored order.
    if (reverse) std::reverse(codes.begin(), codes.end());
    return Data::Frames{std::move(codes)};
}

}  // namespace

Data::Frames BamRecord::IpdCodes(Orientation orientation) const
{
    return StoredCodes(impl_.TagValue(RecordTag::IP),
                       orientation == Orientation::GENOMIC && impl_.IsReverseStrand());
}

Data::Frames BamRecord::PulseWidthCodes(Orientation orientation) const
{
    return StoredCodes(impl_.TagValue(RecordTag::PW),
                       orientation == Orientation::GENOMIC && impl_.IsReverseStrand());
}

}  // namespace BAM
}  // namespace Nuvora
