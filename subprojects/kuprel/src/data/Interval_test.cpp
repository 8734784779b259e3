/*
 * Tests Interval's construction, emptiness, equality, ordering, coverage, the Overlaps/Intersects
 * split for touching intervals, Union and Intersection errors, stream round trips and FromString
 * parsing. ErrorOf turns an invalid_argument into its message, so a test can compare the exact
 * text.
 */
#include "data/Interval.h"

#include <gtest/gtest.h>
#include <boost/lexical_cast.hpp>

#include <sstream>

using namespace Nuvora::Data;

namespace {

// Returns the message of an invalid_argument thrown by f, or "no error". Any other exception
// passes through.
template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(IntervalTest, LengthEmptinessAndEquality)
{
    // The one-position constructor gives [5, 6).
    const Interval single(5);
    EXPECT_EQ(single.Start(), 5);
    EXPECT_EQ(single.End(), 6);
    EXPECT_EQ(single.Length(), 1);

    const Interval inverted(7, 3);
    EXPECT_TRUE(inverted.IsEmpty());
    EXPECT_FALSE(inverted.IsValid());
    EXPECT_EQ(inverted.Length(), 0);
    // An inverted interval is empty, and every empty interval compares equal to every other.
    EXPECT_EQ(inverted, Interval(2, 2));
    EXPECT_EQ(Interval(), Interval(0, 0));
    EXPECT_NE(Interval(1, 3), Interval(1, 4));
    // EmptyAtEnd gives [9, 9), which starts at the old end.
    EXPECT_EQ(Interval(4, 9).EmptyAtEnd(), Interval(9, 9));
    EXPECT_EQ(Interval(4, 9).EmptyAtEnd().Start(), 9);
    // IncrementStart changes this interval and returns it, here [4, 9) becoming [5, 9).
    EXPECT_EQ(Interval(4, 9).IncrementStart(), Interval(5, 9));
    EXPECT_EQ(Interval::Make(3, 8).Copy(), Interval(3, 8));
    // 2147483647 is the largest int32, so it has no following position and the constructor throws.
    EXPECT_THROW(Interval(2147483647), std::out_of_range);
}

TEST(IntervalTest, TouchingIntervalsOverlapButDoNotIntersect)
{
    const Interval a(0, 5);
    const Interval b(5, 9);
    // Touching intervals share no position, yet Overlaps holds in both directions.
    EXPECT_FALSE(a.Intersects(b));
    EXPECT_TRUE(a.Overlaps(b));
    EXPECT_TRUE(b.Overlaps(a));
    EXPECT_EQ(a.Union(b), Interval(0, 9));
    // Intersection of touching intervals is the empty [5, 5).
    const Interval touch = a.Intersection(b);
    EXPECT_EQ(touch.Start(), 5);
    EXPECT_EQ(touch.End(), 5);
    EXPECT_TRUE(Interval(0, 6).Intersects(b));
    // An empty interval intersects nothing, even an interval that contains its bounds.
    EXPECT_FALSE(Interval(2, 2).Intersects(Interval(0, 9)));
}

TEST(IntervalTest, DisjointIntervalsCannotBeCombined)
{
    const Interval a(0, 5);
    const Interval c(6, 9);
    EXPECT_FALSE(a.Intersects(c));
    EXPECT_FALSE(a.Overlaps(c));
    EXPECT_FALSE(c.Overlaps(a));
    // The message prints both intervals as "[s, e)".
    EXPECT_EQ(ErrorOf([&] { a.Union(c); }),
              "[kuprel] interval ERROR: cannot merge intervals [0, 5) and [6, 9), because they do "
              "not overlap.");
    EXPECT_EQ(ErrorOf([&] { a.Intersection(c); }),
              "[kuprel] interval ERROR: cannot create the intersection of intervals [0, 5) and "
              "[6, 9), because they do not overlap.");
}

TEST(IntervalTest, CoverageAndOrder)
{
    EXPECT_TRUE(Interval(2, 4).CoveredBy(Interval(0, 10)));
    EXPECT_TRUE(Interval(2, 4).CoveredBy(Interval(2, 4)));
    // An empty interval counts as covered by any interval.
    EXPECT_TRUE(Interval(7, 3).CoveredBy(Interval(50, 51)));
    EXPECT_TRUE(Interval(0, 10).Covers(Interval(2, 4)));
    EXPECT_FALSE(Interval(2, 4).Covers(Interval(0, 10)));
    EXPECT_FALSE(Interval(1, 11).CoveredBy(Interval(0, 10)));

    // Intervals order by start, then by end.
    EXPECT_LT(Interval(1, 5), Interval(1, 6));
    EXPECT_LT(Interval(1, 6), Interval(2, 3));
    // Empty intervals come before all non-empty ones. Two empty ones are equal, so neither is less
    // than the other.
    EXPECT_LT(Interval(4, 4), Interval(9, 10));
    EXPECT_FALSE(Interval(4, 4) < Interval(0, 0));
    EXPECT_FALSE(Interval(9, 10) < Interval(4, 4));
}

TEST(IntervalTest, PrintsAndReadsBack)
{
    std::ostringstream os;
    os << Interval(10, 20);
    EXPECT_EQ(os.str(), "[10, 20)");
    // Leading whitespace is skipped before the first character.
    std::istringstream is("  [10, 20)");
    Interval read;
    is >> read;
    EXPECT_EQ(read, Interval(10, 20));
    // 'x' cannot be read as a number, so both bounds end up 0.
    std::istringstream bad("[x, 20)");
    bad >> read;
    EXPECT_EQ(read.Start(), 0);
    EXPECT_EQ(read.End(), 0);
}

TEST(IntervalTest, FromString)
{
    EXPECT_EQ(Interval::FromString("7"), Interval(7, 8));
    EXPECT_EQ(Interval::FromString("3-5"), Interval(3, 6));
    // lexical_cast accepts a leading '+'.
    EXPECT_EQ(Interval::FromString("+3-5"), Interval(3, 6));
    // These fail three ways: an inverted range, three fields, and an upper bound with no following
    // position.
    for (const std::string text : {"5-3", "1-2-3", "2147483640-2147483647"}) {
        EXPECT_EQ(ErrorOf([&] { Interval::FromString(text); }),
                  "[kuprel] interval ERROR: cannot create an interval from '" + text + "'");
    }
    // Each of these fails in lexical_cast: non-numeric text, an empty string, an empty field on
    // either side of '-', or a number beyond int32.
    for (const std::string text : {"a", "", "3-", "-3", "99999999999"}) {
        EXPECT_THROW(Interval::FromString(text), boost::bad_lexical_cast) << text;
    }
}
