#include "rellix/record/BamRecord.h"

#include <algorithm>
#include <stdexcept>

#include "data/Clipping.h"
#include "data/Complement.h"

// Mapping a BamRecord, clipping it to a query or reference window with all
// its per-base and per-pulse tags, and turning it into a Read or MappedRead.

namespace Nuvora {
namespace BAM {
namespace {

using Data::Orientation;

std::runtime_error RecordError(const std::string& message)
{
    return std::runtime_error{"[rellix] BAM record ERROR: " + message};
}

/// Elements [from, from + length) of the data; empty data stay empty. A
/// window past the end is refused rather than read.
template <typename Container>
Container Slice(const Container& data, size_t from, size_t length, const std::string& what,
                const std::string& name)
{
    if (data.empty()) return data;
    if (from > data.size() || length > data.size() - from)
        throw RecordError("cannot clip '" + name + "': window [" + std::to_string(from) + ", " +
                          std::to_string(from + length) + ") runs past the " +
                          std::to_string(data.size()) + " values of " + what);
    return Container(data.begin() + from, data.begin() + from + length);
}

/// Stores the cut value of a tag as its only field: a second field of the
/// same name, which no getter reads, was not cut and would no longer match
/// the kept bases.
void Put(TagMap& tags, const std::string& name, Tag value)
{
    tags.erase(name);
    tags.emplace(name, std::move(value));
}

Data::QueryClipSettings ClipSettings(const BamRecord& record, Data::Position qs, Data::Position qe,
                                     Data::Position start, Data::Position end)
{
    Data::QueryClipSettings settings;
    settings.seqLength = static_cast<uint64_t>(record.Impl().SequenceLength());
    settings.qStart = qs;
    settings.qEnd = qe;
    settings.clipStart = start;
    settings.clipEnd = end;
    settings.refPos = record.Impl().Position();
    settings.strand = record.AlignedStrand();
    settings.cigar = record.Impl().CigarData();
    settings.isMapped = record.IsMapped();
    return settings;
}

/// The query bases a CIGAR covers, soft clips included.
int64_t QueryBases(const Data::Cigar& cigar)
{
    int64_t bases = 0;
    for (const Data::CigarOperation& op : cigar)
        if (Data::CigarOperation::ConsumesQuery(op.Type())) bases += op.Length();
    return bases;
}

std::pair<Data::Position, Data::Position> QuerySpan(const BamRecord& record)
{
    if (IsCcsOrTranscript(record.Type())) return {0, record.Impl().SequenceLength()};
    return {record.QueryStart(), record.QueryEnd()};
}

}  // namespace

// --- mapping ---

BamRecord& BamRecord::Map(int32_t referenceId, Data::Position refStart, Data::Strand strand,
                          const Data::Cigar& cigar, uint8_t mappingQuality)
{
    impl_.SetPosition(refStart)
        .SetReferenceId(referenceId)
        .SetCigarData(cigar)
        .SetMapQuality(mappingQuality)
        .SetMapped(true);
    if (strand != Data::Strand::FORWARD) {
        std::string sequence = impl_.Sequence();
        Data::ReverseComplementIupac(sequence);
        Data::QualityValues qualities = impl_.Qualities();
        std::reverse(qualities.begin(), qualities.end());
        impl_.SetReverseStrand(true).SetSequenceAndQualities(sequence, qualities.Fastq());
    } else {
        impl_.SetReverseStrand(false);
    }
    ResetCachedPositions();
    return *this;
}

BamRecord BamRecord::Mapped(const BamRecord& record, int32_t referenceId, Data::Position refStart,
                            Data::Strand strand, const Data::Cigar& cigar, uint8_t mappingQuality)
{
    BamRecord copy{record};
    copy.Map(referenceId, refStart, strand, cigar, mappingQuality);
    return copy;
}

// --- clipping ---

BamRecord& BamRecord::Clip(ClipMode mode, Data::Position start, Data::Position end,
                           bool exciseFlankingInserts)
{
    switch (mode) {
        case ClipMode::NONE:
            return *this;
        case ClipMode::QUERY:
            return ClipToQuery(start, end);
        case ClipMode::REFERENCE:
            return ClipToReference(start, end, exciseFlankingInserts);
    }
    throw RecordError("unsupported clip type requested");
}

BamRecord BamRecord::Clipped(const BamRecord& record, ClipMode mode, Data::Position start,
                             Data::Position end, bool exciseFlankingInserts)
{
    BamRecord copy{record};
    copy.Clip(mode, start, end, exciseFlankingInserts);
    return copy;
}

BamRecord& BamRecord::ClipToQuery(Data::Position start, Data::Position end)
{
    const auto [qs, qe] = QuerySpan(*this);
    if (start <= qs && qe <= end) return *this;
    if (start < qs || end > qe || start > end)
        throw RecordError("cannot clip '" + FullName() + "' to the query window [" +
                          std::to_string(start) + ", " + std::to_string(end) +
                          "): it reaches outside the query span [" + std::to_string(qs) + ", " +
                          std::to_string(qe) + ")");

    // The new position lies within the alignment, so an alignment whose end
    // fits in 32 bits cannot carry it past them.
    if (IsMapped()) ReferenceEnd();
    Data::QueryClipSettings settings = ClipSettings(*this, qs, qe, start, end);
    const Data::ClipOutcome outcome = Data::ClipToQueryWindow(settings);
    // The fields first: they check everything before changing anything.
    ClipFields(outcome.clipOffset, static_cast<size_t>(int64_t{end} - start), start, end);
    if (IsMapped()) {
        impl_.SetCigarData(outcome.cigar);
        impl_.SetPosition(outcome.refPos);
    }
    return *this;
}

BamRecord& BamRecord::ClipToReference(Data::Position start, Data::Position end,
                                      bool exciseFlankingInserts)
{
    if (!IsMapped()) return *this;
    const auto [qs, qe] = QuerySpan(*this);
    if (start <= ReferenceStart() && ReferenceEnd() <= end) return *this;

    const Data::QueryClipSettings query = ClipSettings(*this, qs, qe, start, end);
    const int64_t queryBases = QueryBases(query.cigar);
    Data::ReferenceClipSettings settings{query, ReferenceEnd(), start, end, exciseFlankingInserts};
    const Data::ClipOutcome outcome = Data::ClipToReferenceWindow(settings);
    // Each end of the query span moves inward by the query bases cut there.
    // Worked out again in 64 bits: a query span shorter than what the CIGAR
    // covers could otherwise be carried past 32 bits and wrap.
    const auto front = static_cast<int64_t>(outcome.clipOffset);
    const int64_t back = queryBases - front - QueryBases(outcome.cigar);
    const int32_t newStart = impl_.Checked32(int64_t{qs} + front, "query start");
    const int32_t newEnd = impl_.Checked32(int64_t{qe} - back, "query end");
    ClipFields(outcome.clipOffset, static_cast<size_t>(int64_t{newEnd} - newStart), newStart,
               newEnd);
    impl_.SetCigarData(outcome.cigar);
    impl_.SetPosition(outcome.refPos);
    return *this;
}

void BamRecord::ClipFields(size_t clipFrom, size_t clipLength, Data::Position queryStart,
                           Data::Position queryEnd)
{
    // Everything is cut before anything is stored, so a window that does not
    // fit, or a read group missing from the header, leaves the fields alone.
    const std::string name = FullName();
    std::string sequence = Slice(Sequence(Orientation::NATIVE, false, false), clipFrom, clipLength,
                                 "the sequence", name);
    Data::QualityValues qualities = Slice(Qualities(Orientation::NATIVE, false, false), clipFrom,
                                          clipLength, "the qualities", name);
    TagMap tags = ClipTags(clipFrom, clipLength);
    Put(tags, "qs", Tag{static_cast<int32_t>(queryStart)});
    Put(tags, "qe", Tag{static_cast<int32_t>(queryEnd)});

    if (impl_.IsReverseStrand()) {
        Data::ReverseComplementIupac(sequence);
        std::reverse(qualities.begin(), qualities.end());
    }
    impl_.SetSequenceAndQualities(sequence, qualities.Fastq());
    impl_.SetTags(tags);
    ResetCachedPositions();
    // "pc" was cut, so the old pulse map would point at the wrong pulses.
    pulse2BaseCache_.reset();
}

TagMap BamRecord::ClipTags(size_t clipFrom, size_t clipLength) const
{
    const ReadGroupRecord readGroup = ReadGroup();
    const std::string name = FullName();
    TagMap tags = impl_.Tags();
    const auto has = [this](RecordTag tag) { return impl_.HasTag(tag); };
    const auto label = [](RecordTag tag) { return RecordTagTable.at(tag).label; };
    const auto cut = [&](const auto& data, RecordTag tag, size_t from, size_t length) {
        return Slice(data, from, length, "tag " + label(tag), name);
    };
    constexpr Orientation native = Orientation::NATIVE;

    // Per-base tags.
    using QvGetter = Data::QualityValues (BamRecord::*)(Orientation, bool, bool) const;
    for (const auto& [tag, getter] : std::initializer_list<std::pair<RecordTag, QvGetter>>{
             {RecordTag::DQ, &BamRecord::DeletionQV},
             {RecordTag::IQ, &BamRecord::InsertionQV},
             {RecordTag::MQ, &BamRecord::MergeQV},
             {RecordTag::SQ, &BamRecord::SubstitutionQV}}) {
        if (has(tag))
            Put(tags, label(tag),
                Tag{cut((this->*getter)(native, false, false), tag, clipFrom, clipLength).Fastq()});
    }
    // Coded frames are cut as codes: encoding the cut counts again would
    // give the same codes, but only after a needless round trip.
    const auto cutFrames = [&](RecordTag tag, const Data::Frames& frames, FrameCodec codec,
                               const Data::FrameEncoder& encoder) {
        if (codec == FrameCodec::RAW)
            Put(tags, label(tag), Tag{cut(frames.Data(), tag, clipFrom, clipLength)});
        else
            Put(tags, label(tag), Tag{cut(encoder.Encode(frames), tag, clipFrom, clipLength)});
    };
    if (has(RecordTag::IP))
        cutFrames(RecordTag::IP, IPD(native, false, false), readGroup.IpdCodec(),
                  readGroup.IpdFrameEncoder());
    if (has(RecordTag::PW))
        cutFrames(RecordTag::PW, PulseWidth(native, false, false), readGroup.PulseWidthCodec(),
                  readGroup.PulseWidthFrameEncoder());
    if (has(RecordTag::DT))
        Put(tags, "dt",
            Tag{cut(DeletionTag(native, false, false), RecordTag::DT, clipFrom, clipLength)});
    if (has(RecordTag::ST))
        Put(tags, "st",
            Tag{cut(SubstitutionTag(native, false, false), RecordTag::ST, clipFrom, clipLength)});

    if (!HasPulseCall()) return tags;

    // Per-pulse tags keep the pulses from the first to the last kept base
    // call, squashed pulses between them included. No base call, no pulse.
    const boost::dynamic_bitset<>& isBase = PulseToBase();
    size_t pulseFrom = 0;
    size_t pulseLength = 0;
    if (clipLength > 0) {
        if (clipFrom + clipLength > isBase.count())
            throw RecordError("cannot clip '" + name + "': base calls [" +
                              std::to_string(clipFrom) + ", " +
                              std::to_string(clipFrom + clipLength) + ") run past the " +
                              std::to_string(isBase.count()) + " base calls of tag pc");
        size_t pulse = isBase.find_first();
        for (size_t call = 0; call < clipFrom; ++call) pulse = isBase.find_next(pulse);
        pulseFrom = pulse;
        for (size_t call = 1; call < clipLength; ++call) pulse = isBase.find_next(pulse);
        pulseLength = pulse - pulseFrom + 1;
    }
    const auto cutPulses = [&](const auto& data, RecordTag tag) {
        return cut(data, tag, pulseFrom, pulseLength);
    };
    constexpr PulseBehavior all = PulseBehavior::ALL;

    using PulseQvGetter =
        Data::QualityValues (BamRecord::*)(Orientation, bool, bool, PulseBehavior) const;
    for (const auto& [tag, getter] : std::initializer_list<std::pair<RecordTag, PulseQvGetter>>{
             {RecordTag::PV, &BamRecord::PvQualities},
             {RecordTag::PQ, &BamRecord::PqQualities},
             {RecordTag::PG, &BamRecord::PgQualities}}) {
        if (has(tag))
            Put(tags, label(tag),
                Tag{cutPulses((this->*getter)(native, false, false, all), tag).Fastq()});
    }
    if (has(RecordTag::PT))
        Put(tags, "pt", Tag{cutPulses(PtBases(native, false, false, all), RecordTag::PT)});
    Put(tags, "pc", Tag{cutPulses(PulseCall(native, false, false, all), RecordTag::PC)});
    // Photons are cut as stored: decoding to tenths and encoding again gives
    // back every 16-bit value, so the round trip would only cost time.
    for (const RecordTag tag : {RecordTag::PA, RecordTag::PM, RecordTag::PS, RecordTag::PI}) {
        if (!has(tag)) continue;
        PhotonTag(tag);  // refuses a tag of the wrong kind
        Put(tags, label(tag), Tag{cutPulses(impl_.TagValue(tag).ToUInt16Array(), tag)});
    }
    if (has(RecordTag::PD))
        Put(tags, "pd", Tag{cutPulses(PdFrames(native, false, false, all).Data(), RecordTag::PD)});
    if (has(RecordTag::PX))
        Put(tags, "px", Tag{cutPulses(PxFrames(native, false, false, all).Data(), RecordTag::PX)});
    if (has(RecordTag::SF))
        Put(tags, "sf", Tag{cutPulses(StartFrame(native, false, false, all), RecordTag::SF)});
    return tags;
}

// --- conversion ---

Data::Read BamRecord::ToRead(const std::string& model) const
{
    CheckNameNumbers();
    const std::string name = FullName();
    Data::Read read{name,
                    Sequence(Orientation::NATIVE, false, false),
                    Qualities(Orientation::NATIVE, false, false),
                    Data::SNR{SignalToNoise()},
                    QueryStart(),
                    QueryEnd()};
    read.Model = model;
    read.ReadAccuracy = ReadAccuracy();
    if (!HasLocalContextFlags())
        throw RecordError("'" + name + "' is missing local context flags (SAM tag 'cx')");
    read.Flags = LocalContextFlags();
    read.FullLength = (read.Flags & 0x1) && (read.Flags & 0x2);

    const bool subread = Type() == RecordType::SUBREAD;
    if (HasPulseWidth())
        read.PulseWidth = PulseWidth(Orientation::NATIVE, false, false);
    else if (subread)
        throw RecordError("'" + name + "' is missing pulse widths (SAM tag 'pw')");
    if (HasIPD())
        read.IPD = IPD(Orientation::NATIVE, false, false);
    else if (subread)
        throw RecordError("'" + name + "' is missing interpulse durations (SAM tag 'ip')");
    // A Read keeps every per-base feature in its own order, which is what
    // the NATIVE getters gave; a MappedRead turns them to the reference.
    return read;
}

Data::MappedRead BamRecord::ToMappedRead(const std::string& model, int32_t offset, bool pinStart,
                                         bool pinEnd) const
{
    if (!IsMapped())
        throw RecordError("'" + FullName() +
                          "' cannot be converted to MappedRead because it is not mapped");
    Data::MappedRead mapped{ToRead(model),  AlignedStrand(),  ReferenceStart(),
                            ReferenceEnd(), CigarData(false), MapQuality()};
    mapped.TemplateStart =
        impl_.Checked32(int64_t{mapped.TemplateStart} - offset, "template start");
    mapped.TemplateEnd = impl_.Checked32(int64_t{mapped.TemplateEnd} - offset, "template end");
    mapped.PinStart = pinStart;
    mapped.PinEnd = pinEnd;
    return mapped;
}

}  // namespace BAM
}  // namespace Nuvora
