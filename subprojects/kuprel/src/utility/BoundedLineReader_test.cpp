/*
 * Checks BoundedLineReader against tables of input text and the lines read with a bound of 4. The
 * tables cover lines within the bound, a last line without a newline, a kept carriage return, and
 * a too-long line that either ends reading or is skipped past. Lines drives the reader as a caller
 * would, calling SkipRestOfLine only after a flagged line.
 */
#include "utility/BoundedLineReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Nuvora::Utility::BoundedLineReader;

namespace {

/// The lines read with a bound of 4, a too-long one marked by a trailing "!";
/// reading stops there, or goes on past it with `skip`.
std::vector<std::string> Lines(const std::string& text, bool skip = false)
{
    std::istringstream in{text};
    BoundedLineReader reader{in, 4};
    std::vector<std::string> lines;
    for (std::string line; reader.Next(line);) {
        // The marker goes on before the TooLong check below, so a flagged line shows as its first
        // four bytes plus "!": "abcde" gives "abcd!".
        lines.push_back(reader.TooLong() ? line + "!" : line);
        if (!reader.TooLong()) continue;
        if (!skip) break;
        reader.SkipRestOfLine();
    }
    return lines;
}

}  // namespace

TEST(BoundedLineReaderTest, ReadsLinesUpToTheBoundAndStopsAtALongerOne)
{
    using Strings = std::vector<std::string>;
    const std::vector<std::pair<std::string, Strings>> table{
        {"", {}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"abcd\nabcd", {"abcd", "abcd"}},
        {"ab\r\n", {"ab\r"}},
        {"abcde\nx\n", {"abcd!"}},
        {"a\nabcde", {"a", "abcd!"}},
        {"a\n" + std::string(1 << 20, 'x') + "\nb\n", {"a", "xxxx!"}},
    };
    for (const auto& [text, lines] : table) EXPECT_EQ(Lines(text), lines) << text.substr(0, 20);

    // A stream that cannot be read gives no line.
    std::istringstream failed{"a\n"};
    // With failbit already set, getline extracts nothing, so the count is 0, TooLong stays false
    // and Next returns false.
    failed.setstate(std::ios::failbit);
    std::string line;
    EXPECT_FALSE(BoundedLineReader(failed, 4).Next(line));
}

TEST(BoundedLineReaderTest, SkippingTheRestOfALongerLineGivesTheNextOne)
{
    using Strings = std::vector<std::string>;
    const std::vector<std::pair<std::string, Strings>> table{
        {"abcd\nab", {"abcd", "ab"}},
        {"abcde\nx\n", {"abcd!", "x"}},
        {"a\nabcde", {"a", "abcd!"}},
        {"abcdefgh\n\nb", {"abcd!", "", "b"}},
        {"a\n" + std::string(1 << 20, 'x') + "\nb\n", {"a", "xxxx!", "b"}},
    };
    for (const auto& [text, lines] : table)
        EXPECT_EQ(Lines(text, true), lines) << text.substr(0, 20);
}
