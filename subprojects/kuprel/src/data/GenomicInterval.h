#pragma once

#include <string>

#include "data/Interval.h"
#include "data/Position.h"

namespace Nuvora {
namespace Data {

/// A sequence name with an interval on that sequence.
class GenomicInterval {
public:
    GenomicInterval() = default;
    GenomicInterval(std::string name, Position start, Position end);

    /// Parses a region: "name" (the whole sequence, [0, 2^29)) or
    /// "name:start-end" ([start, end), not checked). Any other shape throws
    /// std::runtime_error; numbers that do not read as int throw
    /// std::invalid_argument or std::out_of_range ("stoi").
    explicit GenomicInterval(const std::string& region);

    std::string Name() const { return name_; }
    GenomicInterval& Name(std::string name);
    Data::Interval Interval() const { return interval_; }
    GenomicInterval& Interval(const Data::Interval& interval);
    Position Start() const { return interval_.Start(); }
    GenomicInterval& Start(Position start);
    Position End() const { return interval_.End(); }
    GenomicInterval& End(Position end);

    /// The tests below are false whenever the names differ.
    bool operator==(const GenomicInterval& other) const;
    bool operator!=(const GenomicInterval& other) const { return !(*this == other); }
    bool CoveredBy(const GenomicInterval& other) const;
    bool Covers(const GenomicInterval& other) const;
    bool Intersects(const GenomicInterval& other) const;

    /// A name, a non-negative start and end, and start < end.
    bool IsValid() const;
    Position Length() const { return interval_.Length(); }

private:
    std::string name_;
    Data::Interval interval_;
};

}  // namespace Data
}  // namespace Nuvora
