#include "rellix/dataset/FilterIntervals.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <boost/icl/interval_set.hpp>
#include <boost/icl/right_open_interval.hpp>
#include <boost/lexical_cast.hpp>

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

using IntervalSet =
    boost::icl::interval_set<int32_t, std::less, boost::icl::right_open_interval<int32_t>>;
using Range = IntervalSet::interval_type;

constexpr const char* kPrefix = "[rellix] dataset ERROR: ";
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

/// Sequence lengths by name; std::string orders names byte-wise.
using ContigLengths = std::map<std::string, int32_t>;

/// lexical_cast rejects blanks, signs in the middle, trailing text and values
/// beyond 32 bits with its own error, which callers are meant to see.
int32_t ToInt32(const std::string& text)
{
    return boost::lexical_cast<int32_t>(text);
}

/// [start, end) with both ends clamped to the 32-bit range: "v + 1" and
/// "v - 1" of the bounds may step just outside it.
Range ClampedRange(int64_t start, int64_t end)
{
    return Range{static_cast<int32_t>(std::clamp(start, kMin, kMax)),
                 static_cast<int32_t>(std::clamp(end, kMin, kMax))};
}

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error{std::string{kPrefix} + what};
}

ContigLengths ContigLengthsOf(const std::vector<BamHeader>& headers)
{
    ContigLengths lengths;
    for (const BamHeader& header : headers) {
        for (size_t i = 0; i < header.NumSequences(); ++i) {
            const auto id = static_cast<int32_t>(i);
            const std::string name = header.SequenceName(id);
            const int32_t length = ToInt32(header.SequenceLength(id));
            const auto [known, added] = lengths.emplace(name, length);
            if (!added && known->second != length) {
                Fail(name + " occurs twice with different lengths ('" +
                     std::to_string(known->second) + "' and '" + std::to_string(length) + "')");
            }
        }
    }
    return lengths;
}

/// "rname" "=": the whole named sequence.
Range SequenceRange(const std::string& op, const std::string& name, const ContigLengths& lengths)
{
    if (op != "=")
        Fail("'" + op + "' is an unrecognized property operator, only '=' is recognized");
    const auto contig = lengths.find(name);
    if (contig == lengths.end()) Fail("could not find contig '" + name + "' in BAM files");
    return Range{0, contig->second};
}

/// "tstart" "<" v: [0, v); "<=": [0, v + 1).
Range StartRange(const std::string& op, const std::string& value)
{
    if (op != "<" && op != "<=") Fail("'tstart' only supports '<' and '<=' operators");
    const int64_t v = ToInt32(value);
    return ClampedRange(0, op == "<" ? v : v + 1);
}

/// "tend" ">" v: [v, max); ">=": [v - 1, max).
Range EndRange(const std::string& op, const std::string& value)
{
    if (op != ">" && op != ">=") Fail("'tend' only supports '>' and '>=' operators");
    const int64_t v = ToInt32(value);
    return ClampedRange(op == ">" ? v : v - 1, kMax);
}

/// One filter's sequence and the part of it that its properties leave open.
struct FilterSelection {
    std::string name;
    IntervalSet intervals;
};

FilterSelection SelectionOf(const Filter& filter, const ContigLengths& lengths)
{
    std::optional<std::string> name;
    IntervalSet intervals{Range{0, static_cast<int32_t>(kMax)}};
    for (const Property& property : filter.Properties()) {
        const std::string& key = property.Name();
        if (key == "rname") {
            intervals &= SequenceRange(property.Operator(), property.Value(), lengths);
            name = property.Value();
        } else if (key == "tstart") {
            intervals &= StartRange(property.Operator(), property.Value());
        } else if (key == "tend") {
            intervals &= EndRange(property.Operator(), property.Value());
        } else {
            Fail("'" + key + "' is an unrecognized filter property name");
        }
    }
    if (!name) Fail("current filter does not have a valid 'rname' attribute");
    return {std::move(*name), std::move(intervals)};
}

}  // namespace

std::vector<Data::GenomicInterval> FilterIntervals(const std::vector<BamHeader>& headers,
                                                   const Filters& filters)
{
    const ContigLengths lengths = ContigLengthsOf(headers);
    std::vector<Data::GenomicInterval> result;
    if (filters.ChildCount() == 0) {
        for (const auto& [name, length] : lengths) result.emplace_back(name, 0, length);
        return result;
    }

    // A sequence whose filters leave nothing open keeps its (empty) entry and
    // so gives no interval, like a sequence no filter names.
    std::map<std::string, IntervalSet> selected;
    for (const Filter& filter : filters) {
        FilterSelection selection = SelectionOf(filter, lengths);
        selected[selection.name] += selection.intervals;
    }
    for (const auto& [name, intervals] : selected) {
        for (const Range& range : intervals)
            result.emplace_back(name, range.lower(), range.upper());
    }
    return result;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
