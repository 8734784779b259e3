/*
 * Exercises FilterIntervals over two BAM headers that share chr1. The tests cover which regions
 * each combination of rname, tstart and tend properties selects, and how filters are joined and
 * sorted. They also check the exact error texts for bad filters, the rejection of numbers that are
 * not 32-bit decimals, and how sequence lengths are gathered from every header.
 */
#include "rellix/dataset/FilterIntervals.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>

#include "rellix/testing/Fixtures.h"
#include "rellix/testing/GenomicIntervals.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::internal::FilterIntervals;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::IntervalsText;

namespace {

/// One property as {name, operator, value}; a filter is a list of them.
using PropertyText = std::array<std::string, 3>;
using FilterText = std::vector<PropertyText>;

// A filter text with no properties gets no Properties child at all, which is how the missing-rname
// case without properties arises. Property takes name, value and operator in that order, unlike
// PropertyText.
Filters FiltersOf(const std::vector<FilterText>& filterTexts)
{
    Filters filters;
    for (const FilterText& properties : filterTexts) {
        Properties list;
        for (const auto& [name, op, value] : properties) list.Add(Property{name, value, op});
        Filter filter;
        if (!properties.empty()) filter.Properties(list);
        filters.Add(filter);
    }
    return filters;
}

BamHeader HeaderWith(const std::string& sequences)
{
    // The @HD line makes the text a complete header ahead of the given @SQ lines.
    return BamHeader{"@HD\tVN:1.6\tSO:unknown\n" + sequences};
}

/// Two files: chr2 and chr1, then chr10 and chr1 again with the same length.
std::vector<BamHeader> TwoHeaders()
{
    // chr1 appears in both headers with length 1000, so the lengths do not conflict.
    return {HeaderWith("@SQ\tSN:chr2\tLN:500\n@SQ\tSN:chr1\tLN:1000\n"),
            HeaderWith("@SQ\tSN:chr10\tLN:3000\n@SQ\tSN:chr1\tLN:1000\n")};
}

/// The intervals that the filters select over TwoHeaders, as text.
std::string SelectedBy(const std::vector<FilterText>& filters)
{
    // Parses the headers anew on every call, so each case is independent.
    return IntervalsText(FilterIntervals(TwoHeaders(), FiltersOf(filters)));
}

const PropertyText Chr1{"rname", "=", "chr1"};
const PropertyText Chr2{"rname", "=", "chr2"};

/// A filter of chr1 that selects [from, to).
FilterText Chr1Between(int from, int to)
{
    // "tend > from" gives [from, max) and "tstart < to" gives [0, to). Their intersection is
    // [from, to).
    return {Chr1, {"tend", ">", std::to_string(from)}, {"tstart", "<", std::to_string(to)}};
}

}  // namespace

TEST(FilterIntervalsTest, FiltersSelectTheirIntervals)
{
    struct Case {
        std::string what;
        std::vector<FilterText> filters;
        std::string expected;
    };
    // Worked cases: "<= 500" gives [0, 501) and ">= 100" gives [99, max), hence 99-501. Filters
    // {Chr1, Chr2} intersect [0, 1000) with [0, 500), and the last rname, chr2, names the result.
    // "tstart < -5" leaves nothing of [0, max).
    const std::vector<Case> cases{
        {"no filter: whole sequences in byte order", {}, "chr1:0-1000 chr10:0-3000 chr2:0-500"},
        {"rname only", {{Chr1}}, "chr1:0-1000"},
        {"< and >", {{Chr1, {"tstart", "<", "500"}, {"tend", ">", "100"}}}, "chr1:100-500"},
        {"<= and >=", {{Chr1, {"tstart", "<=", "500"}, {"tend", ">=", "100"}}}, "chr1:99-501"},
        {"bounded by the length", {{Chr1, {"tstart", "<", "2000"}}}, "chr1:0-1000"},
        {"bounds leave nothing", {{Chr1, {"tstart", "<", "100"}, {"tend", ">", "200"}}}, ""},
        {"signed values", {{Chr1, {"tstart", "<", "+12"}, {"tend", ">", "-5"}}}, "chr1:0-12"},
        {"negative end", {{Chr1, {"tstart", "<", "-5"}}}, ""},
        {"largest <= clamps", {{Chr1, {"tstart", "<=", "2147483647"}}}, "chr1:0-1000"},
        {"smallest >= clamps", {{Chr1, {"tend", ">=", "-2147483648"}}}, "chr1:0-1000"},
        {"overlapping filters join",
         {Chr1Between(100, 200), Chr1Between(150, 300)},
         "chr1:100-300"},
        {"touching filters join", {Chr1Between(100, 200), Chr1Between(200, 300)}, "chr1:100-300"},
        {"a gap keeps two",
         {Chr1Between(100, 200), Chr1Between(201, 300)},
         "chr1:100-200 chr1:201-300"},
        {"sequences in byte order",
         {{Chr2}, {{"rname", "=", "chr10"}}, Chr1Between(5, 9)},
         "chr1:5-9 chr10:0-3000 chr2:0-500"},
        {"an empty filter adds nothing", {{Chr1, {"tstart", "<", "0"}}, {Chr2}}, "chr2:0-500"},
        {"later rname wins, bounded by both", {{Chr1, Chr2}}, "chr2:0-500"},
        {"later rname wins, bounded by both (2)", {{Chr2, Chr1}}, "chr1:0-500"},
        {"same order of properties as given",
         {{{"tstart", "<", "700"}, Chr1, {"tend", ">=", "600"}}},
         "chr1:599-700"},
    };
    // Failure output names the case, since all cases share one test.
    for (const Case& c : cases) EXPECT_EQ(SelectedBy(c.filters), c.expected) << c.what;
}

TEST(FilterIntervalsTest, BadFiltersFailWithTheirTexts)
{
    const std::string prefix = "[rellix] dataset ERROR: ";
    struct Case {
        FilterText filter;
        std::string expected;
    };
    // Names and contigs match exactly, so "RNAME" and "Chr1" fail. "==" and "=<" are not accepted
    // forms of "=" and "<=".
    const std::vector<Case> cases{
        {{{"tstart", "<", "100"}}, "current filter does not have a valid 'rname' attribute"},
        {{}, "current filter does not have a valid 'rname' attribute"},
        {{{"RNAME", "=", "chr1"}}, "'RNAME' is an unrecognized filter property name"},
        {{Chr1, {"qstart", "<", "5"}}, "'qstart' is an unrecognized filter property name"},
        {{{"rname", "==", "chr1"}},
         "'==' is an unrecognized property operator, only '=' is recognized"},
        {{{"rname", "=", "chr3"}}, "could not find contig 'chr3' in BAM files"},
        {{{"rname", "=", "Chr1"}}, "could not find contig 'Chr1' in BAM files"},
        {{Chr1, {"tstart", ">", "5"}}, "'tstart' only supports '<' and '<=' operators"},
        {{Chr1, {"tstart", "=<", "5"}}, "'tstart' only supports '<' and '<=' operators"},
        {{Chr1, {"tend", "<", "5"}}, "'tend' only supports '>' and '>=' operators"},
    };
    for (const Case& c : cases) {
        // A good filter first: one bad filter fails the whole call.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                      SelectedBy({{Chr2}, c.filter});
                  }),
                  prefix + c.expected);
    }
}

TEST(FilterIntervalsTest, NumbersMustBe32BitDecimals)
{
    // Whitespace, the empty string, hex, fractions and values one step beyond either 32-bit end
    // are all rejected by the lexical cast.
    for (const std::string bad :
         {"12a", " 12", "12 ", "", "0x10", "1.5", "99999999999", "2147483648", "-2147483649"}) {
        EXPECT_THROW(SelectedBy({{Chr1, {"tstart", "<", bad}}}), boost::bad_lexical_cast)
            << "'" << bad << "'";
        EXPECT_THROW(SelectedBy({{Chr1, {"tend", ">=", bad}}}), boost::bad_lexical_cast)
            << "'" << bad << "'";
    }
    // Sequence lengths are parsed before any filter is read, so a length that does not fit 32 bits
    // fails even with no filters.
    const std::vector<BamHeader> longSequence{HeaderWith("@SQ\tSN:chr1\tLN:99999999999\n")};
    EXPECT_THROW(FilterIntervals(longSequence, Filters{}), boost::bad_lexical_cast);
}

TEST(FilterIntervalsTest, SequenceLengthsComeFromEveryHeader)
{
    const std::vector<BamHeader> conflicting{HeaderWith("@SQ\tSN:chr1\tLN:1000\n"),
                                             HeaderWith("@SQ\tSN:chr1\tLN:2000\n")};
    // The message gives the length seen first, then the conflicting one.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FilterIntervals(conflicting, Filters{}); }),
              "[rellix] dataset ERROR: chr1 occurs twice with different lengths ('1000' and "
              "'2000')");

    // No headers and no filters select nothing, and nothing throws.
    EXPECT_EQ(IntervalsText(FilterIntervals({}, Filters{})), "");
    // With no headers, every rname names an unknown contig.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FilterIntervals({}, FiltersOf({{Chr1}})); }),
              "[rellix] dataset ERROR: could not find contig 'chr1' in BAM files");
}
