/*
 * Builds a named genomic interval either from a name and bounds or from a region string. Equality
 * and coverage queries require equal names before comparing the underlying Interval. Region
 * strings are split on ':' and then on '-', and malformed ones raise RegionStringException.
 * IsValid rejects an empty name, negative bounds, and empty or reversed spans.
 */
#include "data/GenomicInterval.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <stdexcept>
#include <vector>

namespace Nuvora {
namespace Data {
namespace {

// Stands for "the whole sequence" in a region without positions.
constexpr Position kWholeSequenceEnd = 1 << 29;

class RegionStringException : public std::runtime_error {
public:
    explicit RegionStringException(const std::string& region)
        : std::runtime_error("[kuprel] genomic interval ERROR: malformed region string '" + region +
                             "'")
    {
    }
};

std::vector<std::string> SplitAt(const std::string& text, const char* separators)
{
    std::vector<std::string> fields;
    boost::split(fields, text, boost::is_any_of(separators));
    return fields;
}

}  // namespace

GenomicInterval::GenomicInterval(std::string name, Position start, Position end)
    : name_{std::move(name)}, interval_{start, end}
{
}

// "chr1" gives [0, kWholeSequenceEnd) and "chr1:10-20" gives [10, 20). "a:b:c" and "chr1:10" throw
// RegionStringException, and non-numeric bounds throw from std::stoi.
GenomicInterval::GenomicInterval(const std::string& region)
{
    const std::vector<std::string> fields = SplitAt(region, ":");
    if (fields.empty() || fields.size() > 2) throw RegionStringException(region);
    if (fields.size() == 1) {
        interval_ = Data::Interval(0, kWholeSequenceEnd);
    } else {
        const std::vector<std::string> bounds = SplitAt(fields[1], "-");
        if (bounds.size() != 2) throw RegionStringException(region);
        const Position start = std::stoi(bounds[0]);
        const Position end = std::stoi(bounds[1]);
        interval_ = Data::Interval(start, end);
    }
    name_ = fields[0];
}

GenomicInterval& GenomicInterval::Name(std::string name)
{
    name_ = std::move(name);
    return *this;
}

GenomicInterval& GenomicInterval::Interval(const Data::Interval& interval)
{
    interval_ = interval;
    return *this;
}

GenomicInterval& GenomicInterval::Start(Position start)
{
    interval_.Start(start);
    return *this;
}

GenomicInterval& GenomicInterval::End(Position end)
{
    interval_.End(end);
    return *this;
}

bool GenomicInterval::operator==(const GenomicInterval& other) const
{
    return name_ == other.name_ && interval_ == other.interval_;
}

// Names must match exactly before the bounds are compared by Interval.
bool GenomicInterval::CoveredBy(const GenomicInterval& other) const
{
    return name_ == other.name_ && interval_.CoveredBy(other.interval_);
}

bool GenomicInterval::Covers(const GenomicInterval& other) const
{
    return name_ == other.name_ && interval_.Covers(other.interval_);
}

bool GenomicInterval::Intersects(const GenomicInterval& other) const
{
    return name_ == other.name_ && interval_.Intersects(other.interval_);
}

bool GenomicInterval::IsValid() const
{
    // For example, [5, 5) is invalid because Start must be strictly below End.
    return !name_.empty() && Start() >= 0 && End() >= 0 && Start() < End();
}

}  // namespace Data
}  // namespace Nuvora
