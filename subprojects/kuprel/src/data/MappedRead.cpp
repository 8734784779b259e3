/*
 * Implements MappedRead, a Read placed on a reference. A constructor given only a template start
 * derives the template end from the CIGAR. AlignedStart and AlignedEnd walk the clips at either
 * end of the CIGAR. Each feature view goes through AlignedView, which reorients reverse-strand
 * data and, when gaps or excision are asked for, builds the result with GappedView in genomic
 * orientation. Clip and ClipToReference hand settings to the clipping routines, and
 * ApplyMappedClip applies the result: Read's own trimming, then the new CIGAR and template span.
 * The printer names the strand and throws for a strand value outside the enumeration.
 */
#include "data/MappedRead.h"

#include <algorithm>
#include <stdexcept>

#include "data/Clipping.h"
#include "data/Complement.h"

namespace Nuvora {
namespace Data {
namespace {

using T = CigarOperationType;

// Prefixes every message with "[kuprel] mapped read ERROR: ".
class InvalidMappedReadException : public std::runtime_error {
public:
    explicit InvalidMappedReadException(const std::string& detail)
        : std::runtime_error("[kuprel] mapped read ERROR: " + detail)
    {
    }
};

// Adds the reference-consuming operations to the start in a 64-bit sum. For example, 100 with
// "5S10=2D3X4I" gives 100 + 10 + 2 + 3 = 115. Insertions and clips add nothing. An empty CIGAR
// gives -1, and any other operation, padding included, throws.
Position TemplateEndOf(Position templateStart, const Cigar& cigar)
{
    if (cigar.empty()) return -1;
    int64_t end = templateStart;
    for (const CigarOperation& op : cigar) {
        switch (op.Type()) {
            case T::ALIGNMENT_MATCH:
            case T::DELETION:
            case T::REFERENCE_SKIP:
            case T::SEQUENCE_MATCH:
            case T::SEQUENCE_MISMATCH:
                end += op.Length();
                break;
            case T::INSERTION:
            case T::SOFT_CLIP:
            case T::HARD_CLIP:
                break;
            default:
                throw InvalidMappedReadException("encountered unrecognized CIGAR operation");
        }
    }
    return static_cast<Position>(end);
}

// Walks the soft and hard clips at one end of the alignment, moving p over
// the soft clips. A hard clip inside the read (p neither 0 nor the read
// length) gives -1.
Position SkipClips(int64_t p, int direction, size_t length, const Cigar& cigar, bool fromFront)
{
    // For a forward read, AlignedStart walks from the CIGAR front: "5S20=5S" on 30 bases gives 0 +
    // 5 = 5. AlignedEnd walks from the back: 30 - 5 = 25. A hard clip is accepted only while p is
    // still 0 or the read length; with QueryStart 10, "3H5S10=" gives -1. The loop stops at the
    // first operation that is not a clip.
    const size_t count = cigar.size();
    for (size_t k = 0; k < count; ++k) {
        const CigarOperation& op = cigar[fromFront ? k : count - 1 - k];
        if (op.Type() == T::HARD_CLIP) {
            if (p != 0 && p != static_cast<int64_t>(length)) return -1;
        } else if (op.Type() == T::SOFT_CLIP) {
            p += direction * int64_t{op.Length()};
        } else {
            break;
        }
    }
    return static_cast<Position>(p);
}

// Wraps the IUPAC reverse complement so it can be passed as the reorient step for bases.
void ReverseComplementInPlace(std::string& seq)
{
    ReverseComplementIupac(seq);
}

template <typename Feature>
void ReverseInPlace(Feature& feature)
{
    std::reverse(feature.begin(), feature.end());
}

// Gives the view length before anything is copied. "1S2=1D1I2=" with gaps and soft clips kept
// gives 1 + 2 + 1 + 1 + 2 = 7. Excising the soft clip gives 6.
size_t ViewLength(const Cigar& cigar, bool aligned, bool exciseSoftClips)
{
    size_t length = 0;
    for (const CigarOperation& op : cigar) {
        switch (op.Type()) {
            case T::REFERENCE_SKIP:
            case T::HARD_CLIP:
                break;
            case T::SOFT_CLIP:
                if (!exciseSoftClips) length += op.Length();
                break;
            case T::DELETION:
            case T::PADDING:
                if (aligned) length += op.Length();
                break;
            default:
                length += op.Length();
        }
    }
    return length;
}

// Builds the genomic-orientation view of a feature already brought into
// genomic orientation.
template <typename Feature, typename Value>
Feature GappedView(const MappedRead& read, const Feature& source, const char* what, bool aligned,
                   bool exciseSoftClips, Value gap, Value pad)
{
    // `from` indexes the source and `to` indexes the preallocated view.
    Feature view(ViewLength(read.Cigar, aligned, exciseSoftClips), Value{});
    size_t from = 0;
    size_t to = 0;
    // Moves over `length` source values, copying them when `keep` is set.
    const auto take = [&](size_t length, bool keep) {
        // Checking before each copy keeps `from` at or below source.size(), so the subtraction
        // cannot wrap. A CIGAR longer than the feature gets out_of_range instead of a read past
        // its end.
        if (length > source.size() - from) {
            throw std::out_of_range("[kuprel] mapped read ERROR: CIGAR " +
                                    read.Cigar.ToStdString() + " needs more than the " +
                                    std::to_string(source.size()) + " " + what + " of read " +
                                    std::string(read.Id));
        }
        if (keep) {
            std::copy_n(source.begin() + from, length, view.begin() + to);
            to += length;
        }
        from += length;
    };
    // Gap values use view slots without consuming any source values.
    const auto fill = [&](size_t length, Value value) {
        std::fill_n(view.begin() + to, length, value);
        to += length;
    };
    for (const CigarOperation& op : read.Cigar) {
        const size_t length = op.Length();
        switch (op.Type()) {
            case T::REFERENCE_SKIP:
            case T::HARD_CLIP:
                break;
            case T::SOFT_CLIP:
                take(length, !exciseSoftClips);
                break;
            case T::DELETION:
                if (aligned) fill(length, gap);
                break;
            case T::PADDING:
                if (aligned) fill(length, pad);
                break;
            // Matches, mismatches and insertions consume source values and are always copied.
            default:
                take(length, true);
        }
    }
    return view;
}

template <typename Feature, typename Value, typename Reorient>
Feature AlignedView(const MappedRead& read, const Feature& feature, const char* what,
                    Orientation orientation, bool aligned, bool exciseSoftClips, Value gap,
                    Value pad, Reorient reorient)
{
    // An unmapped read, an empty CIGAR or an empty feature returns the feature as stored, whatever
    // orientation was asked for.
    if (read.Strand == Strand::UNMAPPED || read.Cigar.empty() || feature.empty()) return feature;

    const bool reverse = read.Strand == Strand::REVERSE;
    Feature view = feature;
    Orientation current = Orientation::NATIVE;
    // The CIGAR is in reference order, so reverse-strand data is reoriented to genomic order
    // before the gaps are placed.
    if (aligned || exciseSoftClips) {
        if (reverse) reorient(view);
        view = GappedView(read, view, what, aligned, exciseSoftClips, gap, pad);
        current = Orientation::GENOMIC;
    }
    // Reverse-strand data is reoriented once more whenever its orientation differs from the one
    // asked for: native data when genomic is wanted, or a gapped genomic view when native is
    // wanted. For "1S2=1D1I2=" on reverse "ACGTAC", the genomic view is the complement "GTACGT"
    // gapped to "GTA-CGT".
    if (current != orientation && reverse) reorient(view);
    return view;
}

const char* StrandName(Strand strand)
{
    switch (strand) {
        case Strand::FORWARD:
            return "FORWARD";
        case Strand::REVERSE:
            return "REVERSE";
        case Strand::UNMAPPED:
            return "UNMAPPED";
    }
    // Reached only for a value outside the three enumerators.
    throw InvalidMappedReadException("encountered unrecognized strand");
}

}  // namespace

MappedRead::MappedRead(Read read) : Read(std::move(read)) {}

MappedRead::MappedRead(Read read, Data::Strand strand, Position templateStart, Position templateEnd,
                       bool pinStart, bool pinEnd)
    : Read(std::move(read)),
      Strand{strand},
      TemplateStart{templateStart},
      TemplateEnd{templateEnd},
      PinStart{pinStart},
      PinEnd{pinEnd}
{
}

MappedRead::MappedRead(Read read, Data::Strand strand, Position templateStart, Position templateEnd,
                       Data::Cigar cigar, uint8_t mapQV)
    : Read(std::move(read)),
      Strand{strand},
      TemplateStart{templateStart},
      TemplateEnd{templateEnd},
      Cigar{std::move(cigar)},
      MapQuality{mapQV}
{
}

MappedRead::MappedRead(Read read, Data::Strand strand, Position templateStart, Data::Cigar cigar,
                       uint8_t mapQV)
    : MappedRead(std::move(read), strand, templateStart, -1, std::move(cigar), mapQV)
{
    // The delegated constructor stores -1 first, and the end is then summed from the stored CIGAR.
    TemplateEnd = TemplateEndOf(TemplateStart, Cigar);
}

Position MappedRead::AlignedStart() const
{
    if (QueryStart == -1) {
        throw InvalidMappedReadException("contains unmapped query start position");
    }
    if (Strand == Data::Strand::UNMAPPED)
        throw InvalidMappedReadException("contains unmapped strand");
    // On a reverse read, the aligned start lies at the CIGAR back. For "2S20=8S" on 30 bases this
    // gives 0 + 8 = 8, and AlignedEnd gives 30 - 2 = 28.
    return SkipClips(QueryStart, +1, Seq.size(), Cigar, Strand != Data::Strand::REVERSE);
}

Position MappedRead::AlignedEnd() const
{
    if (QueryEnd == -1) throw InvalidMappedReadException("contains unmapped query end position");
    if (Strand == Data::Strand::UNMAPPED)
        throw InvalidMappedReadException("contains unmapped strand");
    return SkipClips(QueryEnd, -1, Seq.size(), Cigar, Strand == Data::Strand::REVERSE);
}

Position MappedRead::ReferenceStart() const
{
    // -1 marks an unknown template start.
    if (TemplateStart == -1) {
        throw InvalidMappedReadException("contains unmapped template start position");
    }
    return TemplateStart;
}

Position MappedRead::ReferenceEnd() const
{
    if (TemplateEnd == -1) {
        throw InvalidMappedReadException("contains unmapped template end position");
    }
    return TemplateEnd;
}

uint32_t MappedRead::NumMismatches() const
{
    uint32_t count = 0;
    for (const CigarOperation& op : Cigar) {
        // Only 'X' operations count. '=' and 'M' add nothing.
        if (op.Type() == T::SEQUENCE_MISMATCH) count += op.Length();
    }
    return count;
}

std::string MappedRead::AlignedSequence(Orientation orientation, bool aligned,
                                        bool exciseSoftClips) const
{
    // Deletions show '-' and padding shows '*'. Bases are reverse-complemented where the other
    // features are only reversed.
    return AlignedView(*this, Seq, "bases", orientation, aligned, exciseSoftClips, '-', '*',
                       ReverseComplementInPlace);
}

QualityValues MappedRead::AlignedQualities(Orientation orientation, bool aligned,
                                           bool exciseSoftClips) const
{
    return AlignedView(*this, Qualities, "qualities", orientation, aligned, exciseSoftClips,
                       QualityValue{0}, QualityValue{0}, ReverseInPlace<QualityValues>);
}

Frames MappedRead::AlignedPulseWidth(Orientation orientation, bool aligned,
                                     bool exciseSoftClips) const
{
    return AlignedView(*this, PulseWidth, "pulse widths", orientation, aligned, exciseSoftClips,
                       uint16_t{0}, uint16_t{0}, ReverseInPlace<Frames>);
}

std::optional<Frames> MappedRead::AlignedIPD(Orientation orientation, bool aligned,
                                             bool exciseSoftClips) const
{
    // Without IPD values there is nothing to view.
    if (!IPD) return std::nullopt;
    return AlignedView(*this, *IPD, "IPD values", orientation, aligned, exciseSoftClips,
                       uint16_t{0}, uint16_t{0}, ReverseInPlace<Frames>);
}

void MappedRead::Clip(Position queryStart, Position queryEnd)
{
    // A window that already contains the whole query span leaves the read as it is.
    if (QueryStart >= queryStart && queryEnd >= QueryEnd) return;
    // The CIGAR is copied, not moved: a refused window leaves the read whole.
    QueryClipSettings settings{Seq.size(),    QueryStart, QueryEnd, queryStart, queryEnd,
                               TemplateStart, Strand,     Cigar,    true};
    // ApplyMappedClip updates the features, the CIGAR and the template span together.
    ApplyMappedClip(ClipToQueryWindow(settings));
}

void MappedRead::ClipToReference(Position start, Position end, bool exciseFlankingInserts)
{
    // A window that shares no reference position with [TemplateStart, TemplateEnd), such as [115,
    // 300) for an alignment ending at 115, empties the read. IPD stays present but empty.
    if (TemplateStart >= end || TemplateEnd <= start) {
        Seq.clear();
        Qualities.clear();
        PulseWidth.clear();
        if (IPD) IPD->clear();
        Cigar.clear();
        QueryStart = QueryEnd = TemplateStart = TemplateEnd = -1;
        MapQuality = 255;
        return;
    }
    // A window that covers the whole template span changes nothing, whatever exciseFlankingInserts
    // says.
    if (TemplateStart >= start && TemplateEnd <= end) return;

    const QueryClipSettings query{Seq.size(),    QueryStart, QueryEnd, start, end,
                                  TemplateStart, Strand,     Cigar,    true};
    ReferenceClipSettings settings(query, TemplateEnd, start, end, exciseFlankingInserts);
    ApplyMappedClip(ClipToReferenceWindow(settings));
}

void MappedRead::ApplyMappedClip(const ClipOutcome& outcome)
{
    // Read's ApplyClip trims the features first. The alignment fields are then taken from the
    // outcome.
    ApplyClip(outcome);
    Cigar = outcome.cigar;
    TemplateStart = outcome.refPos;
    // The end is recomputed from the new CIGAR's reference length, so the span always matches it.
    TemplateEnd = static_cast<Position>(TemplateStart + Cigar.ReferenceLength());
}

std::ostream& operator<<(std::ostream& os, const MappedRead& read)
{
    // Both stream statements write straight to os, so a strand that StrandName rejects leaves the
    // text written up to that point in the stream. MapQuality is cast to int so it prints as a
    // number.
    os << "MappedRead(" << static_cast<const Read&>(read) << ", RefId=" << read.RefId
       << ", Strand=" << StrandName(read.Strand);
    return os << ", TemplateStart=" << read.TemplateStart << ", TemplateEnd=" << read.TemplateEnd
              << ", PinStart=" << read.PinStart << ", PinEnd=" << read.PinEnd
              << ", Cigar=" << read.Cigar << ", MapQuality=" << static_cast<int>(read.MapQuality)
              << ')';
}

}  // namespace Data
}  // namespace Nuvora
