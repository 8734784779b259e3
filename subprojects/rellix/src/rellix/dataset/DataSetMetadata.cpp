/*
 * Merges the record counts and total lengths of two dataset metadata elements, and gives access to
 * their sample, provenance and collection children. Both operator+= and CheckMerge go through
 * MergedCounts. It trims, validates and sums both counts into new strings before anything is
 * written, so a bad or overflowing count throws std::runtime_error with both children unchanged.
 * Counts live as child texts and are set in the order TotalLength, then NumRecords. An empty or
 * blank count is treated as absent, not as zero. The mutable CollectionMetadata accessor appends
 * the Collections element and its first entry on demand; the const one only reads.
 */
#include "rellix/dataset/DataSetMetadata.h"

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "rellix/dataset/Collections.h"

namespace Nuvora {
namespace BAM {
namespace {

// Lists TotalLength first, in the same order the count constructors set the children. MergedCounts
// returns its results by index into this array, and operator+= writes them back in this order, so
// a bad TotalLength is reported before a bad NumRecords.
constexpr std::array<const char*, 2> CountLabels{"TotalLength", "NumRecords"};

// Accepts only the digits 0 to 9, so a sign, an inner blank or a decimal point fails, while
// leading zeros pass. Callers never pass empty text here; it would parse as 0.
uint64_t ParseCount(const std::string& label, const std::string& text)
{
    uint64_t count = 0;
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw std::runtime_error{"[rellix] dataset ERROR: cannot merge metadata, " + label +
                                     " is not an unsigned decimal count: \"" + text + "\""};
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checks that count * 10 + digit stays within the maximum without computing it. At
        // 1844674407370955161, digit 5 passes: (max - 5) / 10 is 1844674407370955161, and the
        // result is exactly 18446744073709551615. Digit 6 throws, since (max - 6) / 10 is
        // 1844674407370955160.
        if (count > (max - digit) / 10)
            throw std::runtime_error{"[rellix] dataset ERROR: cannot merge metadata, " + label +
                                     " is too large: \"" + text + "\""};
        count = count * 10 + digit;
    }
    return count;
}

// The count without the white space a document may wrap it in.
std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\n\r";
    const size_t first = text.find_first_not_of(blanks);
    // Blank-only text becomes empty, which the merge treats as an absent count.
    if (first == std::string::npos) return {};
    // For "\n10\n", first is 1 and the last non-blank is at 2, so substr(1, 2) gives "10".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The merged text of one count, or why there is none.
std::string MergedCount(const std::string& label, const std::string& mineText,
                        const std::string& theirsText)
{
    const std::string mine = Trimmed(mineText);
    const std::string theirs = Trimmed(theirsText);
    // If only the other side has a count, it is validated through the comma operator and returned
    // as trimmed text, not re-rendered. If both sides are empty, the result is the empty string.
    if (mine.empty()) return theirs.empty() ? mine : (ParseCount(label, theirs), theirs);
    if (theirs.empty()) return (ParseCount(label, mine), mine);
    const uint64_t a = ParseCount(label, mine);
    const uint64_t b = ParseCount(label, theirs);
    // Written as a > max - b so the test itself cannot wrap. The maximum plus 1 fails here,
    // although each count parsed.
    if (a > std::numeric_limits<uint64_t>::max() - b)
        throw std::runtime_error{"[rellix] dataset ERROR: cannot merge metadata, sum of " + label +
                                 " is too large: " + mine + " + " + theirs};
    // A real sum is rendered in plain decimal, so any leading zeros or blanks of the inputs are
    // gone.
    return std::to_string(a + b);
}

// Computes both merged texts before returning, so a throw on either count happens before any
// caller writes.
std::array<std::string, 2> MergedCounts(const DataSetMetadata& mine, const DataSetMetadata& theirs)
{
    std::array<std::string, CountLabels.size()> merged;
    for (size_t i = 0; i < CountLabels.size(); ++i)
        merged[i] = MergedCount(CountLabels[i], mine.ChildText(CountLabels[i]),
                                theirs.ChildText(CountLabels[i]));
    return merged;
}

}  // namespace

DataSetMetadata::DataSetMetadata() : DataSetElement{"DataSetMetadata", SchemaNamespace::DATASETS} {}

// The two setters run in the order the children are meant to stand, TotalLength first, whatever
// the parameter order.
DataSetMetadata::DataSetMetadata(const std::string& numRecords, const std::string& totalLength)
    : DataSetMetadata{}
{
    TotalLength(totalLength);
    NumRecords(numRecords);
}

DataSetMetadata::DataSetMetadata(internal::FromInputXml tag)
    : DataSetElement{"", tag, SchemaNamespace::DATASETS}
{
}

DataSetMetadata::DataSetMetadata(const std::string& numRecords, const std::string& totalLength,
                                 internal::FromInputXml tag)
    : DataSetMetadata{tag}
{
    TotalLength(totalLength);
    NumRecords(numRecords);
}

DataSetMetadata& DataSetMetadata::NumRecords(const std::string& value)
{
    SetChildText("NumRecords", value);
    return *this;
}

DataSetMetadata& DataSetMetadata::TotalLength(const std::string& value)
{
    SetChildText("TotalLength", value);
    return *this;
}

const BioSamples& DataSetMetadata::BioSamples() const
{
    // The const form reads through ChildOrEmpty; the mutable form goes through ChildByLabel.
    return ChildOrEmpty<BAM::BioSamples>("BioSamples");
}

BioSamples& DataSetMetadata::BioSamples()
{
    return ChildByLabel<BAM::BioSamples>("BioSamples");
}

DataSetMetadata& DataSetMetadata::BioSamples(const BAM::BioSamples& samples)
{
    SetChild("BioSamples", samples);
    return *this;
}

const Provenance& DataSetMetadata::Provenance() const
{
    return ChildOrEmpty<BAM::Provenance>("Provenance");
}

Provenance& DataSetMetadata::Provenance()
{
    return ChildByLabel<BAM::Provenance>("Provenance");
}

DataSetMetadata& DataSetMetadata::Provenance(const BAM::Provenance& provenance)
{
    SetChild("Provenance", provenance);
    return *this;
}

const CollectionMetadata& DataSetMetadata::CollectionMetadata() const
{
    // Throws std::out_of_range when Collections is missing or has no entry.
    return ChildByLabel<Collections>("Collections").ChildAt<BAM::CollectionMetadata>(0);
}

CollectionMetadata& DataSetMetadata::CollectionMetadata()
{
    if (IndexOfChild("Collections") < 0) AddChild(Collections{});
    // The index is looked up again after the possible append. The cast is sound because
    // Collections exists by this point.
    auto& collections = ChildAt<Collections>(static_cast<size_t>(IndexOfChild("Collections")));
    // Adds an entry only to an empty Collections, so repeated calls return the same element.
    if (collections.ChildCount() == 0) collections.AddChild(BAM::CollectionMetadata{});
    return collections.ChildAt<BAM::CollectionMetadata>(0);
}

DataSetMetadata& DataSetMetadata::CollectionMetadata(const BAM::CollectionMetadata& metadata)
{
    // Assigns through the first entry in place, so Collections keeps exactly one child instead of
    // gaining another.
    CollectionMetadata() = metadata;
    return *this;
}

void DataSetMetadata::CheckMerge(const DataSetMetadata& other) const
{
    // The merged texts are discarded; only whether MergedCounts throws matters.
    MergedCounts(*this, other);
}

DataSetMetadata& DataSetMetadata::operator+=(const DataSetMetadata& other)
{
    const auto merged = MergedCounts(*this, other);
    // Writes both counts only after both merged; on bare metadata the test expects the children to
    // appear in CountLabels order.
    for (size_t i = 0; i < CountLabels.size(); ++i) ChildText(CountLabels[i]) = merged[i];
    return *this;
}

namespace internal {

template <>
const DataSetMetadata& EmptyInstance<DataSetMetadata>()
{
    // Both counts are given as empty strings, so the shared instance has both children with empty
    // text.
    static const DataSetMetadata instance{std::string{}, std::string{}};
    return instance;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
