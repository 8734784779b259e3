#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "data/Cigar.h"
#include "data/Frames.h"
#include "data/Orientation.h"
#include "data/Position.h"
#include "data/QualityValues.h"
#include "data/Read.h"
#include "data/Strand.h"

namespace Nuvora {
namespace Data {

/// A read placed on a reference: strand, template span (the reference span
/// it covers), CIGAR in reference order and mapping quality.
class MappedRead : public Read {
public:
    int32_t RefId = -1;  // the reference sequence index; -1 until assigned
    Data::Strand Strand = Data::Strand::UNMAPPED;
    Position TemplateStart = -1;  // first reference position; -1: unknown
    Position TemplateEnd = -1;    // one past the last; -1: unknown
    bool PinStart = false;
    bool PinEnd = false;
    Data::Cigar Cigar;
    uint8_t MapQuality = 0;

    explicit MappedRead(Read read);
    MappedRead(Read read, Data::Strand strand, Position templateStart, Position templateEnd,
               bool pinStart, bool pinEnd);
    MappedRead(Read read, Data::Strand strand, Position templateStart, Position templateEnd,
               Data::Cigar cigar, uint8_t mapQV);
    /// The template end is computed from the CIGAR (-1 for an empty CIGAR);
    /// P, B or unknown operations throw std::runtime_error.
    MappedRead(Read read, Data::Strand strand, Position templateStart, Data::Cigar cigar,
               uint8_t mapQV);

    Data::Strand AlignedStrand() const { return Strand; }

    /// The query positions where the aligned part begins and ends: the query
    /// span without the soft clips at its ends; -1 when a hard clip sits
    /// inside the read. An unknown span or an unmapped read throws
    /// std::runtime_error.
    Position AlignedStart() const;
    Position AlignedEnd() const;

    /// The template span; std::runtime_error when unknown (-1).
    Position ReferenceStart() const;
    Position ReferenceEnd() const;

    /// The total length of the 'X' operations.
    uint32_t NumMismatches() const;

    /// Views of the per-base features. With `aligned`, deletions and padding
    /// appear as gaps ('-' / '*' for bases, 0 for qualities and frames); with
    /// `exciseSoftClips`, soft-clipped values are left out. Either one
    /// builds the view from the CIGAR. An unmapped read or an empty CIGAR
    /// gives the feature as stored; an empty feature stays empty. A CIGAR
    /// that needs more values than the feature holds throws
    /// std::out_of_range.
    std::string AlignedSequence(Orientation orientation, bool aligned, bool exciseSoftClips) const;
    QualityValues AlignedQualities(Orientation orientation, bool aligned,
                                   bool exciseSoftClips) const;
    Frames AlignedPulseWidth(Orientation orientation, bool aligned, bool exciseSoftClips) const;
    /// Absent when the read has no IPD values.
    std::optional<Frames> AlignedIPD(Orientation orientation, bool aligned,
                                     bool exciseSoftClips) const;

    /// Clips the read and its alignment to the query window [queryStart,
    /// queryEnd), as Read::Clip does.
    void Clip(Position queryStart, Position queryEnd);

    /// Clips the read and its alignment to the reference window [start, end).
    /// A window beside the alignment empties the read (bases, qualities,
    /// pulse widths, IPD values and CIGAR; spans -1; map quality 255).
    void ClipToReference(Position start, Position end, bool exciseFlankingInserts);

private:
    void ApplyMappedClip(const ClipOutcome& outcome);
};

/// Writes "MappedRead(Read(...), RefId=..., Strand=FORWARD, ...)".
std::ostream& operator<<(std::ostream& os, const MappedRead& read);

}  // namespace Data
}  // namespace Nuvora
