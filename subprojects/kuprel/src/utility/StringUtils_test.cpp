/*
 * Checks the kuprel string utilities against the contracts in their header: where Join and Split
 * place empty fields, the values and the exact error types and texts of the suffix number readers,
 * word wrapping and excerpting. The table-driven tests print the failing input with each mismatch.
 * ExpectThrowText checks an error's type and its text together.
 */
#include "utility/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

using namespace Nuvora::Utility;
using Strings = std::vector<std::string>;

namespace {

// Checks the exception type and its exact text.
template <typename Exception>
void ExpectThrowText(const std::function<void()>& call, const std::string& text)
{
    // The handler for Exception is tried first and any other std::exception falls to the second
    // one. So when Exception is std::runtime_error, a thrown std::invalid_argument (a logic_error)
    // counts as the wrong type.
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), text);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception type, text: " << e.what();
    }
}

}  // namespace

TEST(StringUtilsTest, Join)
{
    EXPECT_EQ(Join(Strings{}, "--"), "");
    EXPECT_EQ(Join(Strings{"only"}, "--"), "only");
    // The empty middle part keeps its place, so two delimiters meet: "a", "--", "", "--", "b".
    EXPECT_EQ(Join(Strings{"a", "", "b"}, "--"), "a----b");
    EXPECT_EQ(Join(Strings{"x", "y"}, ' '), "x y");
    EXPECT_EQ(Join(Strings{"", ""}, ','), ",");
}

TEST(StringUtilsTest, SplitKeepsEmptyFieldsInPlace)
{
    // Only one delimiter at the very end adds no field: "a_" gives {"a"}, but "a__" still keeps
    // the empty field between its two delimiters, and "_" gives one empty field.
    const std::vector<std::pair<std::string, Strings>> cases{
        {"", {}},
        {"a_b", {"a", "b"}},
        {"a__b", {"a", "", "b"}},
        {"_a", {"", "a"}},
        {"a_", {"a"}},
        {"_", {""}},
        {"__", {"", ""}},
        {"a__", {"a", ""}},
        {"abc", {"abc"}},
        {"x_y__z", {"x", "y", "", "z"}},
        {" a ", {" a "}},
    };
    for (const auto& [text, fields] : cases) {
        EXPECT_EQ(Split(text, '_'), fields) << "text: '" << text << "'";
    }
}

TEST(StringUtilsTest, NumberReadersReadPlainAndSuffixedNumbers)
{
    EXPECT_EQ(ToInt64WithSuffix("42"), 42);
    EXPECT_EQ(ToInt64WithSuffix("-3"), -3);
    EXPECT_EQ(ToInt64WithSuffix("+7"), 7);
    EXPECT_EQ(ToInt64WithSuffix("10K"), 10000);
    EXPECT_EQ(ToInt64WithSuffix("10k"), 10000);
    EXPECT_EQ(ToInt64WithSuffix("3M"), 3000000);
    EXPECT_EQ(ToInt64WithSuffix("2G"), 2000000000);
    EXPECT_EQ(ToInt64WithSuffix("-2g"), -2000000000);

    EXPECT_EQ(ToUInt64WithSuffix("2g"), 2000000000u);
    EXPECT_EQ(ToUInt64WithSuffix("9223372036854775808"), uint64_t{1} << 63);
    // As strtoull does, a minus sign negates in unsigned arithmetic, so -1 wraps to the uint64_t
    // maximum.
    EXPECT_EQ(ToUInt64WithSuffix("-1"), std::numeric_limits<uint64_t>::max());

    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("1.5K"), 1500.0);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("0.5m"), 500000.0);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("-0.25"), -0.25);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("0.05"), 0.05);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix(".05"), 0.05);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("5e-2"), 0.05);
    EXPECT_DOUBLE_EQ(ToDoubleWithSuffix("10K"), 10000.0);
}

TEST(StringUtilsTest, NumberReaderErrors)
{
    const std::string empty =
        "[kuprel] string utility ERROR: cannot convert empty string to number.";
    ExpectThrowText<std::runtime_error>([] { ToInt64WithSuffix(""); }, empty);
    ExpectThrowText<std::runtime_error>([] { ToUInt64WithSuffix(""); }, empty);
    ExpectThrowText<std::runtime_error>([] { ToDoubleWithSuffix(""); }, empty);

    // 'x' is the last byte and not K, M or G. "0.05" reads as a number, so the error names the
    // letter.
    ExpectThrowText<std::runtime_error>(
        [] { ToDoubleWithSuffix("0.05x"); },
        "[kuprel] string utility ERROR: cannot convert string '0.05x' to number, suffix 'x' is "
        "not a recognized multipler.");
    // 'e' is taken as the suffix letter here: "1" reads as a number, so the error is the bad
    // multiplier, not an unfinished exponent.
    ExpectThrowText<std::runtime_error>(
        [] { ToDoubleWithSuffix("1e"); },
        "[kuprel] string utility ERROR: cannot convert string '1e' to number, suffix 'e' is "
        "not a recognized multipler.");

    // The text before a last letter is read first: no number beats a bad suffix.
    ExpectThrowText<std::invalid_argument>([] { ToInt64WithSuffix("K"); }, "stoll");
    // "abc" ends in a letter, but the text before it, "ab", is no number, and that is checked
    // first.
    ExpectThrowText<std::invalid_argument>([] { ToInt64WithSuffix("abc"); }, "stoll");
    ExpectThrowText<std::invalid_argument>([] { ToInt64WithSuffix("  "); }, "stoll");
    ExpectThrowText<std::invalid_argument>([] { ToUInt64WithSuffix("x"); }, "stoull");
    // NaN and the infinities are no number, however they are spelt.
    for (const char* text : {"inf", "nan", "inf ", "-inf.", "nan(1)", "nanK", "infinityK", "INF "})
        ExpectThrowText<std::invalid_argument>([&] { ToDoubleWithSuffix(text); }, "stod");
    // A number is the whole text: a typo inside it, a blank around it or a
    // second suffix letter is no number, never the number read up to it.
    // The integer readers take no fraction or exponent.
    for (const char* text : {"0.o5", "0,05", "2O0", "20.5.1", "5%", " 7", "7 ", "10KB"})
        ExpectThrowText<std::invalid_argument>([&] { ToDoubleWithSuffix(text); }, "stod");
    // "1.5K" fails because "1.5" before the suffix is a fraction for the integer reader, not
    // because of the K.
    for (const char* text : {"2O0", "1O5", "1e3", "5.5", "1.5K", "12ab3", " 7", "7 ", "10KB"})
        ExpectThrowText<std::invalid_argument>([&] { ToInt64WithSuffix(text); }, "stoll");
    // Base 10 only: "0x10" is not read as sixteen.
    for (const char* text : {"1e3", "5.5", "0x10"})
        ExpectThrowText<std::invalid_argument>([&] { ToUInt64WithSuffix(text); }, "stoull");

    ExpectThrowText<std::out_of_range>([] { ToInt64WithSuffix("9223372036854775808"); }, "stoll");
    ExpectThrowText<std::out_of_range>([] { ToUInt64WithSuffix("18446744073709551616"); },
                                       "stoull");
    ExpectThrowText<std::out_of_range>([] { ToDoubleWithSuffix("1e999"); }, "stod");
}

TEST(StringUtilsTest, SuffixProductOverflowIsOutOfRange)
{
    // 9223372036854776 × 1000 = 9223372036854776000, above the int64_t maximum
    // 9223372036854775807. The overflowing product throws the same out_of_range as a number that
    // is too large.
    ExpectThrowText<std::out_of_range>([] { ToInt64WithSuffix("9223372036854776K"); }, "stoll");
    ExpectThrowText<std::out_of_range>([] { ToInt64WithSuffix("-9223372036854776K"); }, "stoll");
    // 18446744073709552000 exceeds the uint64_t maximum 18446744073709551615.
    ExpectThrowText<std::out_of_range>([] { ToUInt64WithSuffix("18446744073709552K"); }, "stoull");
    ExpectThrowText<std::out_of_range>([] { ToDoubleWithSuffix("1e306G"); }, "stod");
    EXPECT_EQ(ToInt64WithSuffix("9223372036854775K"), 9223372036854775000);
    EXPECT_EQ(ToUInt64WithSuffix("18446744073709551K"), 18446744073709551000u);
}

TEST(StringUtilsTest, HighByteIsNoSuffixLetter)
{
    // Read with the number, of which it is no part: no number, not a bad suffix.
    ExpectThrowText<std::invalid_argument>([] { ToInt64WithSuffix("5\xe9"); }, "stoll");
    // A last byte above 0x7F is not taken for a suffix letter. It stays in the number text, which
    // is then no number.
    ExpectThrowText<std::invalid_argument>([] { ToDoubleWithSuffix("2.5\xff"); }, "stod");
}

TEST(StringUtilsTest, WordWrap)
{
    struct Case {
        std::string text;
        size_t width;
        Strings lines;
    };
    // At width 10, "aaaa bbbbb" is exactly 10 bytes and fits. At 9 it would not, so "bbbbb" starts
    // the next line with "cc" (8 bytes). Width 0 gives each word its own line.
    const std::vector<Case> cases{
        {"aaaa bbbbb cc", 10, {"aaaa bbbbb", "cc"}},
        {"aaaa bbbbb cc", 9, {"aaaa", "bbbbb cc"}},
        {"  one\n\ttwo   three ", 80, {"one two three"}},
        {"", 80, {}},
        {" \t\n ", 80, {}},
        {"abcd ef", 4, {"abcd", "ef"}},
        {"abcdefgh ij kl", 5, {"abcdefgh", "ij kl"}},
        {"a bb c", 0, {"a", "bb", "c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordWrappedLines(c.text, c.width), c.lines)
            << "text: '" << c.text << "' width " << c.width;
        // WordWrapped must equal the expected lines joined by line feeds, which ties it to
        // WordWrappedLines.
        EXPECT_EQ(WordWrapped(c.text, c.width), Join(c.lines, '\n'));
    }
}

TEST(StringUtilsTest, ExcerptCutsLongTextsAndSaysSo)
{
    EXPECT_EQ(Excerpt(""), "");
    // Text at exactly the 200-byte default limit is kept whole; one byte more is cut to 200 bytes
    // and "..." is appended.
    EXPECT_EQ(Excerpt(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(Excerpt(std::string(201, 'a')), std::string(200, 'a') + "...");
    EXPECT_EQ(Excerpt("abcdef", 3), "abc...");
}
