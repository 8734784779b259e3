/*
 * Builds, clips, slices and prints reads. The name-based constructors accept features of any
 * length; the ReadId constructor checks pulse widths and IPD values against the bases. Clip hands
 * the current span and the requested window to ClipToQueryWindow, then ApplyClip checks every
 * slice before it assigns any of them, so a refused clip leaves the read unchanged. Subread checks
 * its window the same way and then fills an empty read with slices. CheckSlice and Slice agree
 * that an empty feature accepts any window and stays empty.
 */
#include "data/Read.h"

#include <stdexcept>

#include "data/Clipping.h"

namespace Nuvora {
namespace Data {
namespace {

// Gives messages such as "[kuprel] read (name=m/1/0_4) ERROR: ...", using the printed form of the
// id.
std::string ReadError(const ReadId& id, const std::string& what)
{
    return "[kuprel] read (name=" + std::string(id) + ") ERROR: " + what;
}

// Example: 3 pulse widths against 4 bases gives "features PW/seq are of mismatched length: 3 vs
// 4".
void CheckLengths(const ReadId& id, const char* what, size_t featureLength, size_t seqLength)
{
    if (featureLength != seqLength) {
        throw std::invalid_argument(
            ReadError(id, std::string("features ") + what + " are of mismatched length: " +
                              std::to_string(featureLength) + " vs " + std::to_string(seqLength)));
    }
}

// Refuses a slice that runs past the end of a non-empty feature.
void CheckSlice(const ReadId& id, const char* what, size_t size, int64_t offset, int64_t count)
{
    // An empty feature accepts any window, which matches Slice returning it unchanged.
    if (size == 0) return;
    // Summed in int64_t. Example: size 3, offset 2, count 3 gives 5 > 3, which throws.
    if (offset < 0 || static_cast<uint64_t>(offset + count) > size) {
        throw std::out_of_range(ReadError(id, "window of " + std::to_string(count) +
                                                  " values from index " + std::to_string(offset) +
                                                  " lies outside the " + std::to_string(size) +
                                                  " values of its " + what));
    }
}

// The slice of a non-empty feature; an empty feature stays empty.
template <typename Feature>
Feature Slice(const Feature& feature, size_t offset, size_t count)
{
    // The caller must already have run CheckSlice, so offset + count is no more than the size.
    if (feature.empty()) return feature;
    return Feature(feature.begin() + offset, feature.begin() + offset + count);
}

}  // namespace

// Reads Seq.size() rather than seq, because seq has been moved into Seq by now. For "ACGT" the
// span becomes [0, 4).
Read::Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr)
    : Read(name, std::move(seq), std::move(qualities), snr, 0, 0)
{
    QueryEnd = static_cast<Position>(Seq.size());
}

Read::Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr,
           Position queryStart, Position queryEnd)
    : Id{name},
      Seq{std::move(seq)},
      Qualities{std::move(qualities)},
      QueryStart{queryStart},
      QueryEnd{queryEnd},
      SignalToNoise{snr}
{
}

Read::Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr,
           Position queryStart, Position queryEnd, Frames pulseWidth, Frames ipd)
    : Read(name, std::move(seq), std::move(qualities), snr, queryStart, queryEnd)
{
    // Assigned after delegating, so IPD is engaged even when the given frames are empty.
    PulseWidth = std::move(pulseWidth);
    IPD = std::move(ipd);
}

// Qualities stay empty. FullLength needs both low flag bits: flags 3 gives true, and flags 1 gives
// false.
Read::Read(ReadId id, std::string seq, Frames pulseWidth, std::optional<Frames> ipd, uint8_t flags,
           Accuracy readAccuracy, SNR snr, std::string model)
    : Id{std::move(id)},
      Seq{std::move(seq)},
      PulseWidth{std::move(pulseWidth)},
      IPD{std::move(ipd)},
      QueryStart{Id.queryInterval ? Id.queryInterval->Start() : -1},
      QueryEnd{Id.queryInterval ? Id.queryInterval->End() : -1},
      Flags{flags},
      ReadAccuracy{readAccuracy},
      SignalToNoise{snr},
      Model{std::move(model)},
      FullLength{(flags & 3) == 3}
{
    // The error comes after the members are built, so no read is produced.
    CheckLengths(Id, "PW/seq", PulseWidth.size(), Seq.size());
    if (IPD) CheckLengths(Id, "IPD/seq", IPD->size(), Seq.size());
}

void Read::Clip(Position start, Position end)
{
    // A window that covers the span is a no-op. For example, span [10, 50) with Clip(0, 100) keeps
    // all 40 bases.
    if (QueryStart >= start && end >= QueryEnd) return;
    QueryClipSettings settings{Seq.size(), QueryStart,      QueryEnd, start, end,
                               -1,         Strand::FORWARD, {},       false};
    // For span [10, 50) and window [15, 40), the outcome used below is offset 5 with span [15,
    // 40), which keeps 25 values from index 5.
    ApplyClip(ClipToQueryWindow(settings));
}

Read Read::Subread(Position start, Position end) const
{
    // The difference is taken in int64_t, so two extreme int32 positions cannot overflow it.
    const int64_t count = int64_t{end} - start;
    // end == size is allowed, so Subread(6, 6) on 6 bases gives an empty read. A negative start,
    // end before start, or end past the bases throws.
    if (start < 0 || count < 0 || static_cast<uint64_t>(end) > Seq.size()) {
        throw std::out_of_range(ReadError(Id, "subread window [" + std::to_string(start) + ", " +
                                                  std::to_string(end) + ") lies outside its " +
                                                  std::to_string(Seq.size()) + " bases"));
    }
    // Both features are checked before anything is built, so a throw creates no partial read.
    CheckSlice(Id, "pulse widths", PulseWidth.size(), start, count);
    if (IPD) CheckSlice(Id, "IPD values", IPD->size(), start, count);

    // Built without features first: an empty feature stays empty instead of
    // failing the length check against the bases.
    Read subread(Id, {}, {}, IPD ? std::optional<Frames>(Frames{}) : std::nullopt, Flags,
                 ReadAccuracy, SignalToNoise, Model);
    // Id and flags are kept, so the subread's query span comes from the id and not from the
    // window.
    subread.Seq = Seq.substr(start, count);
    subread.PulseWidth = Slice(PulseWidth, start, count);
    if (IPD) subread.IPD = Slice(*IPD, start, count);
    return subread;
}

void Read::ApplyClip(const ClipOutcome& outcome)
{
    // The offset says where the kept slice starts; the new span length says how many values it
    // keeps.
    const auto offset = static_cast<int64_t>(outcome.clipOffset);
    const int64_t count = int64_t{outcome.qEnd} - outcome.qStart;
    if (count < 0) {
        throw std::out_of_range(ReadError(Id, "clipping leaves the inverted query span [" +
                                                  std::to_string(outcome.qStart) + ", " +
                                                  std::to_string(outcome.qEnd) + ")"));
    }
    // All checks run before any assignment. One feature that is too short throws and leaves every
    // field as it was.
    CheckSlice(Id, "bases", Seq.size(), offset, count);
    CheckSlice(Id, "qualities", Qualities.size(), offset, count);
    CheckSlice(Id, "pulse widths", PulseWidth.size(), offset, count);
    if (IPD) CheckSlice(Id, "IPD values", IPD->size(), offset, count);

    Seq = Slice(Seq, offset, count);
    Qualities = Slice(Qualities, offset, count);
    PulseWidth = Slice(PulseWidth, offset, count);
    if (IPD) IPD = Slice(*IPD, offset, count);
    // The span is updated last, only after every slice has succeeded.
    QueryStart = outcome.qStart;
    QueryEnd = outcome.qEnd;
}

std::ostream& operator<<(std::ostream& os, const Read& read)
{
    // boolalpha stays set on the stream after the call, so later bools print as words.
    os << std::boolalpha << "Read(Id=" << read.Id << ", Seq=" << read.Seq
       << ", PulseWidth=" << read.PulseWidth << ", Qualities=" << read.Qualities << ", IPD=";
    if (read.IPD) {
        os << *read.IPD;
    } else {
        // A read without IPD values prints "None", which tells it apart from an empty "Frames()".
        os << "None";
    }
    return os << ", QueryStart=" << read.QueryStart << ", QueryEnd=" << read.QueryEnd
              << ", Flags=" << static_cast<int>(read.Flags)
              << ", ReadAccuracy=" << static_cast<double>(read.ReadAccuracy)
              << ", SignalToNoise=" << read.SignalToNoise << ", Model=" << read.Model
              << ", FullLength=" << read.FullLength << ')';
}

}  // namespace Data
}  // namespace Nuvora
