/*
 * Typed access to a BAM record's optional tags: each tag has a presence test, and most have a
 * getter or setter, all routed through PutTag and the record's impl_ so callers never handle tag
 * storage. Frame tags go through PutFrames, which either stores raw frame counts or encodes them
 * with the read group's coder for the feature, falling back to the V1 coder; PD and PX always use
 * the read-group-free Frames::Encode. Float photon values are scaled to 16-bit codes before
 * storing. Conversions that can throw (photon scaling, barcode casts, read group lookups) run
 * before PutTag, so a failed set leaves the record as it was.
 */
#include "rellix/record/BamRecord.h"

#include <boost/numeric/conversion/cast.hpp>

#include <cmath>
#include <exception>
#include <stdexcept>

#include "data/V1FrameEncoder.h"
#include "rellix/record/ScSzTagValues.h"

// The typed tag accessors of BamRecord: one presence test, getter and setter
// per known tag, so that callers never see tag names or storage forms.

namespace Nuvora {
namespace BAM {
namespace {

// Builds the error rather than throwing it, so call sites write throw RecordError(...); the prefix
// is what the tests match on.
std::runtime_error RecordError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM record ERROR: " + message};
}

/// Ten times the value, truncated toward zero and cut to 16 bits. Cutting
/// the integer part exactly (rather than converting the float to an integer
/// type, which is undefined beyond its range) keeps large values defined:
/// a float of 2^40 or more has no low 16 bits set, so it gives 0.
uint16_t PhotonCode(float value)
{
    const float scaled = 10.0f * value;
    // NaN or infinity cannot be reduced to 16 bits, including a finite value whose tenfold
    // overflows, so it is rejected before anything is stored.
    if (!std::isfinite(scaled))
        throw RecordError("photon value cannot be stored: " + std::to_string(value));
    // Truncation comes before the modulo so fractions drop toward zero: 0.25 gives 2.5 and then 2;
    // 10000 gives 100000 and then 100000 - 65536 = 34464; 6553.6 gives 65536 and then 0.
    float low = std::fmod(std::trunc(scaled), 65536.0f);
    // fmod keeps the sign of its input, so negatives are wrapped into range as unsigned arithmetic
    // would: -0.5 gives -5 and then 65531.
    if (low < 0.0f) low += 65536.0f;
    // low is now a whole number in [0, 65535], so this cast is exact.
    return static_cast<uint16_t>(low);
}

std::vector<uint16_t> PhotonCodes(const std::vector<float>& photons)
{
    std::vector<uint16_t> codes;
    codes.reserve(photons.size());
    // If any value throws, the exception leaves before the calling setter reaches PutTag, so the
    // tag keeps its old value or stays absent.
    for (const float p : photons) codes.push_back(PhotonCode(p));
    return codes;
}

Tag QualityTag(const Data::QualityValues& qualities)
{
    // Qualities are stored in their FASTQ text form, one character per value (the tests expect 0,
    // 10, 93 as "!+~").
    return Tag{qualities.Fastq()};
}

}  // namespace

// --- storing ---

bool BamRecord::HasTagValue(RecordTag tag) const
{
    // A tag that exists but holds a null value counts as absent here, unlike a plain impl_.HasTag
    // check.
    return impl_.HasTag(tag) && !impl_.TagValue(tag).IsNull();
}

BamRecord& BamRecord::PutTag(RecordTag tag, const Tag& value)
{
    // Choosing by presence lets every setter work the same on fresh and already-tagged records;
    // returning *this lets setters chain.
    if (impl_.HasTag(tag))
        impl_.EditTag(tag, value);
    else
        impl_.AddTag(tag, value);
    return *this;
}

Data::FrameEncoder BamRecord::FrameEncoderFor(FrameFeature feature) const
{
    // ReadGroup() throws when the record has no RG tag or the header lacks that group (the tests
    // see "read group ID not found").
    try {
        const ReadGroupRecord readGroup = ReadGroup();
        // Only the feature selects the coder; the FrameCodec passed to PutFrames matters only in
        // being RAW or not.
        return feature == FrameFeature::IPD ? readGroup.IpdFrameEncoder()
                                            : readGroup.PulseWidthFrameEncoder();
    } catch (const std::exception&) {
        // Records without a read group in their header take the codec that
        // read groups default to.
        return Data::FrameEncoder{Data::V1FrameEncoder{}};
    }
}

BamRecord& BamRecord::PutFrames(RecordTag tag, const Data::Frames& frames, FrameCodec codec,
                                FrameFeature feature)
{
    // RAW stores the frame counts as they are, without consulting the read group at all.
    if (codec == FrameCodec::RAW) return PutTag(tag, Tag{frames.Data()});
    // Any other codec value, V1 or V2 alike, encodes with whatever coder the read group holds for
    // this feature.
    return PutTag(tag, Tag{FrameEncoderFor(feature).Encode(frames)});
}

BamRecord& BamRecord::PutFrames(RecordTag tag, const Data::Frames& frames, FrameEncoding encoding,
                                FrameFeature feature)
{
    if (encoding == FrameEncoding::UNENCODED) return PutTag(tag, Tag{frames.Data()});
    // Unlike FrameEncoderFor, this lookup is not guarded, so ENCODED on a record without a
    // resolvable read group throws before any tag is touched.
    const ReadGroupRecord readGroup = ReadGroup();
    const FrameCodec codec =
        feature == FrameFeature::IPD ? readGroup.IpdCodec() : readGroup.PulseWidthCodec();
    // The read group's codec decides; if it is RAW the frames end up unencoded even though ENCODED
    // was asked for.
    return PutFrames(tag, frames, codec, feature);
}

BamRecord& BamRecord::PutFixedCodecFrames(RecordTag tag, const Data::Frames& frames,
                                          FrameEncoding encoding)
{
    if (encoding == FrameEncoding::UNENCODED) return PutTag(tag, Tag{frames.Data()});
    // Frames::Encode ignores the read group, so PD and PX are encoded the same way on every
    // record.
    return PutTag(tag, Tag{Data::Frames::Encode(frames)});
}

// --- presence ---

bool BamRecord::HasPvQualities() const
{
    // Presence tests come in two kinds: most only ask whether the tag exists, while those for ZM,
    // FI, FP, PC, RQ, RI, RP, SC and SZ go through HasTagValue and also reject a null value.
    return impl_.HasTag(RecordTag::PV);
}
bool BamRecord::HasPtBases() const
{
    return impl_.HasTag(RecordTag::PT);
}
bool BamRecord::HasBarcodeQuality() const
{
    return impl_.HasTag(RecordTag::BQ);
}
bool BamRecord::HasBarcodes() const
{
    return impl_.HasTag(RecordTag::BC);
}
bool BamRecord::HasLocalContextFlags() const
{
    return impl_.HasTag(RecordTag::CX);
}
bool BamRecord::HasDeletionQV() const
{
    return impl_.HasTag(RecordTag::DQ);
}
bool BamRecord::HasDeletionTag() const
{
    return impl_.HasTag(RecordTag::DT);
}
bool BamRecord::HasHoleNumber() const
{
    return HasTagValue(RecordTag::ZM);
}
bool BamRecord::HasFiFrames() const
{
    return HasTagValue(RecordTag::FI);
}
bool BamRecord::HasFpFrames() const
{
    return HasTagValue(RecordTag::FP);
}
bool BamRecord::HasInsertionQV() const
{
    return impl_.HasTag(RecordTag::IQ);
}
bool BamRecord::HasIPD() const
{
    return impl_.HasTag(RecordTag::IP);
}
bool BamRecord::HasPqQualities() const
{
    return impl_.HasTag(RecordTag::PQ);
}
bool BamRecord::HasMergeQV() const
{
    return impl_.HasTag(RecordTag::MQ);
}
bool BamRecord::HasNpValue() const
{
    return impl_.HasTag(RecordTag::NP);
}
bool BamRecord::HasPaPhotons() const
{
    return impl_.HasTag(RecordTag::PA);
}
bool BamRecord::HasPsPhotons() const
{
    return impl_.HasTag(RecordTag::PS);
}
bool BamRecord::HasPmPhotons() const
{
    return impl_.HasTag(RecordTag::PM);
}
bool BamRecord::HasPiPhotons() const
{
    return impl_.HasTag(RecordTag::PI);
}
bool BamRecord::HasPdFrames() const
{
    return impl_.HasTag(RecordTag::PD);
}
bool BamRecord::HasPulseCall() const
{
    return HasTagValue(RecordTag::PC);
}
bool BamRecord::HasPxFrames() const
{
    return impl_.HasTag(RecordTag::PX);
}
bool BamRecord::HasPulseExclusion() const
{
    return impl_.HasTag(RecordTag::PE);
}
bool BamRecord::HasPgQualities() const
{
    return impl_.HasTag(RecordTag::PG);
}
bool BamRecord::HasPulseWidth() const
{
    return impl_.HasTag(RecordTag::PW);
}
bool BamRecord::HasQueryEnd() const
{
    return impl_.HasTag(RecordTag::QE);
}
bool BamRecord::HasWeValue() const
{
    return impl_.HasTag(RecordTag::WE);
}
bool BamRecord::HasQueryStart() const
{
    return impl_.HasTag(RecordTag::QS);
}
bool BamRecord::HasWsValue() const
{
    return impl_.HasTag(RecordTag::WS);
}
bool BamRecord::HasReadAccuracy() const
{
    return HasTagValue(RecordTag::RQ);
}
bool BamRecord::HasRiFrames() const
{
    return HasTagValue(RecordTag::RI);
}
bool BamRecord::HasRpFrames() const
{
    return HasTagValue(RecordTag::RP);
}
bool BamRecord::HasScValue() const
{
    return HasTagValue(RecordTag::SC);
}
bool BamRecord::HasSzValue() const
{
    return HasTagValue(RecordTag::SZ);
}
bool BamRecord::HasSignalToNoise() const
{
    return impl_.HasTag(RecordTag::SN);
}
bool BamRecord::HasStartFrame() const
{
    return impl_.HasTag(RecordTag::SF);
}
bool BamRecord::HasSubstitutionQV() const
{
    return impl_.HasTag(RecordTag::SQ);
}
bool BamRecord::HasSubstitutionTag() const
{
    return impl_.HasTag(RecordTag::ST);
}

// --- plain getters ---

uint8_t BamRecord::BarcodeQuality() const
{
    // A missing tag comes back as a null Tag, so this getter, like WeValue and WsValue, reports 0
    // instead of throwing.
    const Tag tag = impl_.TagValue(RecordTag::BQ);
    return tag.IsNull() ? 0 : tag.ToUInt8();
}

std::pair<int16_t, int16_t> BamRecord::Barcodes() const
{
    const Tag tag = impl_.TagValue(RecordTag::BC);
    // Missing and malformed tags get separate messages, so a caller can tell an absent barcode
    // pair from a bad one.
    if (tag.IsNull()) throw RecordError("barcode tag (bc) was requested but is missing");
    // Both the element type and a length of exactly two are required; an int32 array or a single
    // uint16 is rejected the same way.
    if (!tag.IsUInt16Array() || tag.ToUInt16Array().size() != 2)
        throw RecordError("barcode tag (bc) is malformed: should be a uint16_t array of size==2.");
    const std::vector<uint16_t> barcodes = tag.ToUInt16Array();
    // Stored as unsigned 16-bit but returned signed, so a stored value above 32767 throws boost's
    // positive_overflow here.
    return {boost::numeric_cast<int16_t>(barcodes[0]), boost::numeric_cast<int16_t>(barcodes[1])};
}

int16_t BamRecord::BarcodeForward() const
{
    // Each of these reads and checks the whole tag again, so both throw whatever Barcodes()
    // throws.
    return Barcodes().first;
}

int16_t BamRecord::BarcodeReverse() const
{
    return Barcodes().second;
}

uint8_t BamRecord::LocalContextFlags() const
{
    // No null check: a missing CX tag throws from ToUInt8, and a stored value outside 0..255
    // throws an overflow (the tests use 256).
    return impl_.TagValue(RecordTag::CX).ToUInt8();
}

int32_t BamRecord::NpValue() const
{
    // A missing NP tag throws rather than defaulting to 0.
    return impl_.TagValue(RecordTag::NP).ToInt32();
}

int32_t BamRecord::WeValue() const
{
    const Tag tag = impl_.TagValue(RecordTag::WE);
    return tag.IsNull() ? 0 : tag.ToInt32();
}

int32_t BamRecord::WsValue() const
{
    const Tag tag = impl_.TagValue(RecordTag::WS);
    return tag.IsNull() ? 0 : tag.ToInt32();
}

Data::Accuracy BamRecord::ReadAccuracy() const
{
    // ToFloat throws boost::bad_get when the tag holds any other type, a missing tag included.
    return Data::Accuracy{impl_.TagValue(RecordTag::RQ).ToFloat()};
}

std::vector<float> BamRecord::SignalToNoise() const
{
    return impl_.TagValue(RecordTag::SN).ToFloatArray();
}

int32_t BamRecord::ScValue() const
{
    // Reading as uint8 accepts both forms the setters write, an int32 from the char overload and a
    // uint8 from the int overload, but a negative int32 from a negative char throws an overflow.
    const char value = static_cast<char>(impl_.TagValue(RecordTag::SC).ToUInt8());
    const auto found = ScTagValues.find(value);
    // A character with no entry in ScTagValues gives 0 instead of an error.
    return found == ScTagValues.end() ? 0 : found->second;
}

char BamRecord::SzValue() const
{
    const char value = static_cast<char>(impl_.TagValue(RecordTag::SZ).ToUInt8());
    const auto found = SzTagValues.find(value);
    // Same lookup in SzTagValues; the tag itself stays, so HasSzValue can be true while this
    // returns 0.
    return found == SzTagValues.end() ? 0 : found->second;
}

// --- setters ---

BamRecord& BamRecord::PvQualities(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::PV, QualityTag(qualities));
}

BamRecord& BamRecord::PtBases(const std::string& bases)
{
    return PutTag(RecordTag::PT, Tag{bases});
}

BamRecord& BamRecord::BarcodeQuality(uint8_t quality)
{
    return PutTag(RecordTag::BQ, Tag{quality});
}

BamRecord& BamRecord::Barcodes(const std::pair<int16_t, int16_t>& barcodes)
{
    // numeric_cast throws on a negative barcode before PutTag, so no BC tag is written.
    const std::vector<uint16_t> values{boost::numeric_cast<uint16_t>(barcodes.first),
                                       boost::numeric_cast<uint16_t>(barcodes.second)};
    return PutTag(RecordTag::BC, Tag{values});
}

BamRecord& BamRecord::LocalContextFlags(uint8_t flags)
{
    return PutTag(RecordTag::CX, Tag{flags});
}

BamRecord& BamRecord::DeletionQV(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::DQ, QualityTag(qualities));
}

BamRecord& BamRecord::DeletionTag(const std::string& tags)
{
    return PutTag(RecordTag::DT, Tag{tags});
}

BamRecord& BamRecord::HoleNumber(int32_t holeNumber)
{
    return PutTag(RecordTag::ZM, Tag{holeNumber});
}

BamRecord& BamRecord::FiFrames(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::FI, frames, codec, FrameFeature::IPD);
}

BamRecord& BamRecord::FpFrames(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::FP, frames, codec, FrameFeature::PULSE_WIDTH);
}

BamRecord& BamRecord::InsertionQV(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::IQ, QualityTag(qualities));
}

BamRecord& BamRecord::IPD(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::IP, frames, codec, FrameFeature::IPD);
}

BamRecord& BamRecord::IPD(const Data::Frames& frames, FrameEncoding encoding)
{
    return PutFrames(RecordTag::IP, frames, encoding, FrameFeature::IPD);
}

BamRecord& BamRecord::PqQualities(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::PQ, QualityTag(qualities));
}

BamRecord& BamRecord::MergeQV(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::MQ, QualityTag(qualities));
}

BamRecord& BamRecord::NpValue(int32_t value)
{
    return PutTag(RecordTag::NP, Tag{value});
}

BamRecord& BamRecord::PaPhotons(const std::vector<uint16_t>& photons)
{
    // The uint16 overloads store the codes as given, with no scaling.
    return PutTag(RecordTag::PA, Tag{photons});
}

BamRecord& BamRecord::PaPhotons(const std::vector<float>& photons)
{
    return PutTag(RecordTag::PA, Tag{PhotonCodes(photons)});
}

BamRecord& BamRecord::PsPhotons(const std::vector<uint16_t>& photons)
{
    return PutTag(RecordTag::PS, Tag{photons});
}

BamRecord& BamRecord::PsPhotons(const std::vector<float>& photons)
{
    return PutTag(RecordTag::PS, Tag{PhotonCodes(photons)});
}

BamRecord& BamRecord::PmPhotons(const std::vector<uint16_t>& photons)
{
    return PutTag(RecordTag::PM, Tag{photons});
}

BamRecord& BamRecord::PmPhotons(const std::vector<float>& photons)
{
    return PutTag(RecordTag::PM, Tag{PhotonCodes(photons)});
}

BamRecord& BamRecord::PiPhotons(const std::vector<uint16_t>& photons)
{
    return PutTag(RecordTag::PI, Tag{photons});
}

BamRecord& BamRecord::PiPhotons(const std::vector<float>& photons)
{
    return PutTag(RecordTag::PI, Tag{PhotonCodes(photons)});
}

BamRecord& BamRecord::PdFrames(const Data::Frames& frames, FrameEncoding encoding)
{
    return PutFixedCodecFrames(RecordTag::PD, frames, encoding);
}

BamRecord& BamRecord::PulseCall(const std::string& pulseCalls)
{
    return PutTag(RecordTag::PC, Tag{pulseCalls});
}

BamRecord& BamRecord::PxFrames(const Data::Frames& frames, FrameEncoding encoding)
{
    return PutFixedCodecFrames(RecordTag::PX, frames, encoding);
}

BamRecord& BamRecord::PulseExclusion(const std::vector<uint8_t>& exclusion)
{
    return PutTag(RecordTag::PE, Tag{exclusion});
}

BamRecord& BamRecord::PgQualities(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::PG, QualityTag(qualities));
}

BamRecord& BamRecord::PulseWidth(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::PW, frames, codec, FrameFeature::PULSE_WIDTH);
}

BamRecord& BamRecord::PulseWidth(const Data::Frames& frames, FrameEncoding encoding)
{
    return PutFrames(RecordTag::PW, frames, encoding, FrameFeature::PULSE_WIDTH);
}

BamRecord& BamRecord::WeValue(int32_t value)
{
    return PutTag(RecordTag::WE, Tag{value});
}

BamRecord& BamRecord::WsValue(int32_t value)
{
    return PutTag(RecordTag::WS, Tag{value});
}

BamRecord& BamRecord::ReadAccuracy(const Data::Accuracy& accuracy)
{
    // Stores the Accuracy's own float value, so whatever Accuracy does to its input has already
    // happened (the tests read 1.0 back after setting 1.5).
    return PutTag(RecordTag::RQ, Tag{static_cast<float>(accuracy)});
}

BamRecord& BamRecord::RiFrames(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::RI, frames, codec, FrameFeature::IPD);
}

BamRecord& BamRecord::RpFrames(const Data::Frames& frames, FrameCodec codec)
{
    return PutFrames(RecordTag::RP, frames, codec, FrameFeature::PULSE_WIDTH);
}

BamRecord& BamRecord::ScValue(int32_t code)
{
    // Only the low 8 bits survive: 0x153 is stored as 0x53.
    return PutTag(RecordTag::SC, Tag{static_cast<uint8_t>(code)});
}

BamRecord& BamRecord::ScValue(char value)
{
    // The char is widened to int32, so a negative char is stored as a negative number that
    // ScValue() cannot read back as uint8.
    return PutTag(RecordTag::SC, Tag{static_cast<int32_t>(value)});
}

BamRecord& BamRecord::SzValue(int32_t code)
{
    // Same 8-bit narrowing as ScValue(int32_t).
    return PutTag(RecordTag::SZ, Tag{static_cast<uint8_t>(code)});
}

BamRecord& BamRecord::SzValue(char value)
{
    // Same int32 widening as ScValue(char).
    return PutTag(RecordTag::SZ, Tag{static_cast<int32_t>(value)});
}

BamRecord& BamRecord::SignalToNoise(const std::vector<float>& snr)
{
    return PutTag(RecordTag::SN, Tag{snr});
}

BamRecord& BamRecord::StartFrame(const std::vector<uint32_t>& startFrames)
{
    return PutTag(RecordTag::SF, Tag{startFrames});
}

BamRecord& BamRecord::SubstitutionQV(const Data::QualityValues& qualities)
{
    return PutTag(RecordTag::SQ, QualityTag(qualities));
}

BamRecord& BamRecord::SubstitutionTag(const std::string& tags)
{
    return PutTag(RecordTag::ST, Tag{tags});
}

}  // namespace BAM
}  // namespace Nuvora
