#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "data/Accuracy.h"
#include "data/Frames.h"
#include "data/Position.h"
#include "data/QualityValues.h"
#include "data/ReadId.h"
#include "data/SNR.h"

namespace Nuvora {
namespace Data {

struct ClipOutcome;

/// A single-molecule read: its id, bases, qualities, pulse features, query
/// span, flags, accuracy, signal-to-noise ratios and model name. Per-base
/// features are in the read's native order.
class Read {
public:
    ReadId Id;
    std::string Seq;
    Frames PulseWidth;  // empty when the read has none
    QualityValues Qualities;
    std::optional<Frames> IPD;
    Position QueryStart;  // -1: unknown
    Position QueryEnd;    // -1: unknown
    uint8_t Flags = 0;    // local-context flags
    Accuracy ReadAccuracy = 0.0f;
    SNR SignalToNoise;
    std::string Model;
    bool FullLength = false;

    /// The name is parsed as by ReadId. The span is [0, seq length) unless
    /// given. These constructors do not compare feature lengths.
    Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr);
    Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr,
         Position queryStart, Position queryEnd);
    Read(const std::string& name, std::string seq, QualityValues qualities, SNR snr,
         Position queryStart, Position queryEnd, Frames pulseWidth, Frames ipd);

    /// No qualities; the span is the id's query interval, or -1 to -1 when it
    /// has none; full length when flags has both bits 0 and 1. Pulse widths
    /// (and IPD values when present) of another length than the bases throw
    /// std::invalid_argument.
    Read(ReadId id, std::string seq, Frames pulseWidth, std::optional<Frames> ipd, uint8_t flags,
         Accuracy readAccuracy, SNR snr, std::string model);

    size_t Length() const { return Seq.size(); }

    /// Clips the read to the query window [start, end). Nothing happens when
    /// the window covers the whole span; otherwise the window must lie within
    /// [QueryStart, QueryEnd] (std::out_of_range, the read unchanged).
    void Clip(Position start, Position end);

    /// A new read of the bases [start, end) with the same slices of pulse
    /// widths and IPD values and no qualities. An empty feature stays empty;
    /// a window outside the bases or a non-empty feature throws
    /// std::out_of_range.
    Read Subread(Position start, Position end) const;

protected:
    /// Keeps the clipped slice of every per-base feature and takes the new
    /// query span. Checks every slice before changing anything
    /// (std::out_of_range).
    void ApplyClip(const ClipOutcome& outcome);
};

/// Writes "Read(Id=..., Seq=..., ..., FullLength=...)"; sets boolalpha on the
/// stream.
std::ostream& operator<<(std::ostream& os, const Read& read);

}  // namespace Data
}  // namespace Nuvora
