/*
 * Implements Interval on top of a right-open boost::icl::discrete_interval. Constructors,
 * FromString and both setters always rebuild that interval with right_open and never reorder the
 * bounds. Equality, ordering, coverage, intersection and length come from the ICL functions, so
 * all empty intervals behave alike. Overlaps is written by hand so that touching intervals also
 * count. Union and Intersection require Overlaps and throw invalid_argument with both intervals
 * printed in "[s, e)" form otherwise.
 */
#include "data/Interval.h"

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/icl/concept/interval.hpp>
#include <boost/lexical_cast.hpp>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Nuvora {
namespace Data {
namespace {

using IclInterval = boost::icl::discrete_interval<Position>;

// Prints through operator<< so that error messages show intervals as "[start, end)".
std::string Describe(const Interval& interval)
{
    std::ostringstream os;
    os << interval;
    return os.str();
}

// Callers end `what` with a space, as in "merge intervals ", so the first interval follows it
// directly.
std::invalid_argument NoOverlap(const std::string& what, const Interval& a, const Interval& b)
{
    return std::invalid_argument("[kuprel] interval ERROR: cannot " + what + Describe(a) + " and " +
                                 Describe(b) + ", because they do not overlap.");
}

std::invalid_argument Unparsable(const std::string& text)
{
    return std::invalid_argument("[kuprel] interval ERROR: cannot create an interval from '" +
                                 text + "'");
}

}  // namespace

// The bound is checked before End(p + 1), because p + 1 would not fit in Position when p is the
// largest value.
Interval::Interval(Position p) : Interval(p, p)
{
    if (p == std::numeric_limits<Position>::max()) {
        throw std::out_of_range("[kuprel] interval ERROR: position " + std::to_string(p) +
                                " is the last position, no interval can follow it");
    }
    End(p + 1);
}

// The bounds are stored as given, even when start > end, and such an interval is empty.
Interval::Interval(Position start, Position end) : data_{IclInterval::right_open(start, end)} {}

Interval Interval::FromString(const std::string& text)
{
    std::vector<std::string> fields;
    // Splitting on '-' gives empty fields for "-3" and "3-". Those fail in lexical_cast, while
    // "1-2-3" gives three fields and is refused as unparsable.
    boost::split(fields, text, boost::is_any_of("-"));
    // A single number n becomes [n, n + 1) through the one-position constructor.
    if (fields.size() == 1) return Interval(boost::lexical_cast<Position>(fields[0]));
    if (fields.size() != 2) throw Unparsable(text);

    const auto first = boost::lexical_cast<Position>(fields[0]);
    const auto last = boost::lexical_cast<Position>(fields[1]);
    // The upper number is inclusive, so the end is last + 1. This is why last may not be the
    // largest Position ("2147483640-2147483647" is refused) and why first must not exceed last
    // ("5-3").
    if (first > last || last == std::numeric_limits<Position>::max()) throw Unparsable(text);
    return Interval(first, last + 1);
}

Interval& Interval::Start(Position start)
{
    // Only the start changes; the current end is kept even if the new start passes it.
    data_ = IclInterval::right_open(start, End());
    return *this;
}

Interval& Interval::End(Position end)
{
    data_ = IclInterval::right_open(Start(), end);
    return *this;
}

// ICL equality makes every empty interval equal to every other, for example [7, 3) == [2, 2).
bool Interval::operator==(const Interval& other) const
{
    return data_ == other.data_;
}

bool Interval::operator<(const Interval& other) const
{
    return data_ < other.data_;
}

bool Interval::CoveredBy(const Interval& other) const
{
    // ICL contains(other, this) holds for an empty interval inside any other.
    return boost::icl::contains(other.data_, data_);
}

bool Interval::Intersects(const Interval& other) const
{
    // This is true only when some position lies in both, so [0, 5) and [5, 9) do not intersect.
    return boost::icl::intersects(data_, other.data_);
}

// With closed ends on both sides: [0, 5) and [5, 9) give 5 <= 5 in the last test, so they overlap.
// [0, 5) and [6, 9) fail all three tests, since 6 > 5.
bool Interval::Overlaps(const Interval& other) const
{
    if (other.Start() <= Start() && Start() <= other.End()) return true;
    if (other.End() < Start()) return false;
    return other.Start() <= End();
}

Position Interval::Length() const
{
    return boost::icl::length(data_);
}

Interval Interval::Union(const Interval& other) const
{
    if (!Overlaps(other)) throw NoOverlap("merge intervals ", *this, other);
    // This is the hull of both intervals. For [0, 5) and [5, 9) it is [0, 9).
    return Interval(std::min(Start(), other.Start()), std::max(End(), other.End()));
}

Interval Interval::Intersection(const Interval& other) const
{
    if (!Overlaps(other)) throw NoOverlap("create the intersection of intervals ", *this, other);
    // Intervals that only touch give an empty result at the shared bound, for example [5, 5).
    return Interval(std::max(Start(), other.Start()), std::min(End(), other.End()));
}

std::ostream& operator<<(std::ostream& os, const Interval& interval)
{
    return os << '[' << interval.Start() << ", " << interval.End() << ')';
}

// A failed number read leaves start and end at 0 and sets the stream's fail state. The reads after
// it then do nothing, so the interval becomes [0, 0).
std::istream& operator>>(std::istream& is, Interval& interval)
{
    char ignored = 0;
    Position start = 0;
    Position end = 0;
    is >> std::ws >> ignored >> start >> ignored >> std::ws >> end >> ignored;
    // Start is set first against the old end, then End is set. The result is [start, end) either
    // way.
    interval.Start(start).End(end);
    return is;
}

}  // namespace Data
}  // namespace Nuvora
