#pragma once

#include <boost/icl/discrete_interval.hpp>
#include <istream>
#include <ostream>
#include <string>

#include "data/Position.h"

namespace Nuvora {
namespace Data {

/// A half-open interval [start, end) of positions. An interval with
/// start >= end is empty; nothing rejects it. The default is [0, 0).
class Interval {
public:
    Interval() = default;
    /// [p, p + 1); std::out_of_range when p has no successor.
    explicit Interval(Position p);
    /// [start, end), stored as given.
    Interval(Position start, Position end);

    static Interval Make(Position start, Position end) { return Interval(start, end); }

    /// Parses "n" as [n, n + 1) and "a-b" (a <= b, both inclusive) as
    /// [a, b + 1). A number that is not a decimal int32 throws
    /// boost::bad_lexical_cast; any other shape std::invalid_argument.
    static Interval FromString(const std::string& text);

    Position Start() const { return data_.lower(); }
    Position End() const { return data_.upper(); }
    Interval& Start(Position start);
    Interval& End(Position end);

    /// Empty intervals are all equal.
    bool operator==(const Interval& other) const;
    bool operator!=(const Interval& other) const { return !(*this == other); }
    /// Empty intervals come first; then by start, then by end.
    bool operator<(const Interval& other) const;

    /// True when this interval is empty or lies within the other.
    bool CoveredBy(const Interval& other) const;
    bool Covers(const Interval& other) const { return other.CoveredBy(*this); }
    /// True when both share at least one position.
    bool Intersects(const Interval& other) const;
    /// Like Intersects, but also true for intervals that only touch
    /// ([0, 5) and [5, 9)).
    bool Overlaps(const Interval& other) const;

    bool IsValid() const { return Start() < End(); }
    bool IsEmpty() const { return Length() == 0; }
    /// end - start, or 0 for an empty interval.
    Position Length() const;

    /// The hull of two overlapping intervals; std::invalid_argument when
    /// they do not overlap.
    Interval Union(const Interval& other) const;
    /// The common part of two overlapping intervals (empty when they only
    /// touch); std::invalid_argument when they do not overlap.
    Interval Intersection(const Interval& other) const;

    Interval Copy() const { return Interval(Start(), End()); }
    /// [End(), End()).
    Interval EmptyAtEnd() const { return Interval(End(), End()); }
    Interval& IncrementStart() { return Start(Start() + 1); }

private:
    // Always right-open: every constructor and setter stores [start, end).
    boost::icl::discrete_interval<Position> data_ =
        boost::icl::discrete_interval<Position>::right_open(0, 0);
};

/// Writes "[start, end)".
std::ostream& operator<<(std::ostream& os, const Interval& interval);

/// Reads back the printed form: a character, the start, a character, the
/// end and a character; a number that cannot be read gives 0.
std::istream& operator>>(std::istream& is, Interval& interval);

}  // namespace Data
}  // namespace Nuvora
