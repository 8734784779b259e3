/*
 * Tests the help width rule and the column layout of help rows. The width tests put a real
 * pseudo-terminal or a temporary file on standard output by swapping descriptor 1 and putting it
 * back, then call HelpWidth. The metrics tests build tools with only the help and version options
 * and check names texts, type labels, column widths, lookups and how FormatEntry wraps and reflows
 * descriptions. The override test sets the process-wide override back to 0 so that later tests
 * read the terminal again.
 */
#include "cli2/HelpMetrics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Nuvora::CLI_v2;
using namespace Nuvora::CLI_v2::internal;

namespace {

/// Runs `body` with standard output on a pseudo-terminal of `columns`
/// columns (0 leaves the size unset), then puts standard output back.
void WithStdoutOnTerminal(uint16_t columns, const std::function<void()>& body)
{
    // The terminal side is opened from the master's name; O_NOCTTY keeps it from becoming the test
    // process's controlling terminal. A failed ASSERT returns from this helper before `body` runs.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // Value-initialised, so a `columns` of 0 leaves the terminal reporting zero columns; the size
    // is set on the terminal side, which is the descriptor that standard output gets.
    winsize window{};
    window.ws_row = 24;
    window.ws_col = columns;
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &window), 0);

    // Flushing first makes output already buffered for the real standard output land there rather
    // than on the pseudo-terminal.
    std::fflush(stdout);
    // The saved copy is what puts standard output back after `body`; it is closed once restored so
    // no descriptor stays open.
    const int savedStdout = dup(STDOUT_FILENO);
    dup2(terminal, STDOUT_FILENO);
    body();
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(terminal);
    close(master);
}

}  // namespace

// 0 and 1 column count as no terminal (79), 2 gives 1, and from 120 columns up the width stays
// capped at 119.
TEST(HelpWidthTest, ColumnsGiveOneLessUpTo119)
{
    const std::vector<std::pair<uint16_t, size_t>> table{
        {0, 79}, {1, 79}, {2, 1}, {80, 79}, {120, 119}, {121, 119}, {200, 119}, {65535, 119}};
    for (const auto& [columns, width] : table) {
        EXPECT_EQ(HelpWidthForColumns(columns), width) << columns;
    }
}

// The same rule holds on a real terminal, including a one-column terminal giving 79.
TEST(HelpWidthTest, ReadsTheTerminalOnStandardOutput)
{
    for (const auto& [columns, width] :
         std::vector<std::pair<uint16_t, size_t>>{{200, 119}, {80, 79}, {2, 1}, {1, 79}}) {
        size_t seen = 0;
        WithStdoutOnTerminal(columns, [&seen] { seen = HelpWidth(); });
        EXPECT_EQ(seen, width) << columns;
    }
}

// A regular file is no terminal, so the width falls back to 79.
TEST(HelpWidthTest, FileOnStandardOutputGives79)
{
    std::fflush(stdout);
    const int savedStdout = dup(STDOUT_FILENO);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    dup2(fileno(file), STDOUT_FILENO);
    const size_t width = HelpWidth();
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::fclose(file);
    EXPECT_EQ(width, 79u);
}

// 40 beats a 200-column terminal; the override goes back to 0 before the check so that it cannot
// leak into the other tests.
TEST(HelpWidthTest, OverrideWinsOverTheTerminal)
{
    HelpWidthOverride(40);
    size_t seen = 0;
    WithStdoutOnTerminal(200, [&seen] { seen = HelpWidth(); });
    HelpWidthOverride(0);
    EXPECT_EQ(seen, 40u);
}

namespace {

OptionData MakeOption(const std::string& json)
{
    return OptionData{Option{json}};
}

/// A tool with only the help and version options, and whatever the test adds.
Interface BareInterface()
{
    // Name "tool", no description, version "1"; with the three optional built-ins disabled, only
    // help and version stay listed.
    Interface interface {
        "tool", "", "1"
    };
    interface.DisableNumThreadsOption().DisableLogFileOption().DisableLogLevelOption();
    return interface;
}

}  // namespace

// Covers a two-byte name getting "--", a one-byte name "-", hidden names dropped and a hidden
// option giving no text; code 7 stands for no known type and gives no label.
TEST(HelpMetricsTest, NamesTextsAndTypeLabels)
{
    const std::vector<std::pair<std::string, std::string>> names{
        {R"({"names": ["ab"], "description": "d"})", "--ab"},
        {R"({"names": ["x"], "description": "d"})", "-x"},
        {R"({"names": ["j", "num-threads"], "description": "d"})", "-j,--num-threads"},
        {R"({"names": ["log-level"], "names.hidden": ["logLevel"], "description": "d"})",
         "--log-level"},
        {R"({"names": ["secret"], "description": "d", "hidden": true})", ""}};
    for (const auto& [json, text] : names) EXPECT_EQ(HelpOptionNames(MakeOption(json)), text);

    const std::vector<std::pair<OptionValueType, std::string>> labels{
        {OptionValueType::INT, "INT"},     {OptionValueType::UINT, "INT"},
        {OptionValueType::FLOAT, "FLOAT"}, {OptionValueType::BOOL, ""},
        {OptionValueType::STRING, "STR"},  {OptionValueType::FILE, "FILE"},
        {OptionValueType::DIR, "DIR"},     {static_cast<OptionValueType>(7), ""}};
    for (const auto& [type, label] : labels) EXPECT_EQ(HelpTypeLabel(type), label);
}

// The long hidden float option is not measured, so the names column is the 9 bytes of "-h,--help"
// and the type column stays 0. The version row is therefore "  " + "--version" + "  " + "" + "  "
// + description, leaving four blanks before the text.
TEST(HelpMetricsTest, ColumnsCountVisibleOptionsAndPositionalNames)
{
    Interface interface = BareInterface();
    interface.AddOption(Option{R"({"names": ["a-very-long-hidden-name"], "description": "d",
                            "type": "float", "hidden": true})"});
    const HelpMetrics switches{interface, 79};
    EXPECT_EQ(switches.NameColumnWidth(), 9u);  // -h,--help
    EXPECT_EQ(switches.TypeColumnWidth(), 0u);
    EXPECT_EQ(switches.OptionEntry(interface.VersionOption()),
              "  --version    Show application version and exit.");

    // A positional argument without a type gets "STR", so the type column grows to 3 and the names
    // column to the 17 bytes of its name.
    interface.AddPositionalArgument(
        PositionalArgument{R"({"name": "a long positional", "description": "d"})"});
    const HelpMetrics withPositional{interface, 79};
    EXPECT_EQ(withPositional.NameColumnWidth(), 17u);
    EXPECT_EQ(withPositional.TypeColumnWidth(), 3u);
    EXPECT_EQ(withPositional.Lookup(interface.PositionalArguments()[0]),
              (HelpMetrics::Texts{"a long positional", "STR"}));
    // The first option of the first group is the hidden one, which has no stored texts.
    EXPECT_THROW(withPositional.Lookup(interface.OptionGroups()[0].options[0]), std::out_of_range);
}

// Both options have the visible names {"n"}: the texts stored for that key stay those of the first
// (INT), yet the second still widens the type column to 5.
TEST(HelpMetricsTest, FirstOptionWithTheSameVisibleNamesKeepsItsTexts)
{
    Interface interface = BareInterface();
    interface.AddOptionGroup("A",
                             {Option{R"({"names": ["n"], "description": "d", "type": "int"})"}});
    interface.AddOptionGroup("B",
                             {Option{R"({"names": ["n"], "description": "d", "type": "float"})"}});
    const HelpMetrics metrics{interface, 79};
    EXPECT_EQ(metrics.TypeColumnWidth(), 5u);  // FLOAT widened the column
    EXPECT_EQ(metrics.Lookup(interface.OptionGroups()[1].options[0]),
              (HelpMetrics::Texts{"-n", "INT"}));
}

// The columns are 16 ("-j,--num-threads") and 4 ("FILE"), so each row's prefix is 2 + 16 + 2 + 4 +
// 2 = 26 bytes; runs of blanks and newlines collapse to single blanks, and a blank-only
// description leaves just the prefix.
TEST(HelpMetricsTest, RowsWrapReflowAndKeepTheirPrefix)
{
    Interface interface = BareInterface();
    interface.AddOption(
        Option{R"({"names": ["j", "num-threads"], "description": "d", "type": "uint"})"});
    interface.AddPositionalArgument(
        PositionalArgument{R"({"name": "x", "description": "d", "type": "file"})"});
    const HelpMetrics metrics{interface, 79};
    EXPECT_EQ(metrics.FormatEntry("-j,--num-threads", "INT",
                                  "Number of threads to use, 0 means autodetection."),
              "  -j,--num-threads  INT   Number of threads to use, 0 means autodetection.");
    EXPECT_EQ(metrics.FormatEntry("--a", "", "one\n two  three"),
              "  --a                     one two three");
    EXPECT_EQ(metrics.FormatEntry("--a", "", " \n "), "  --a                     ");

    // 36 - 26 leaves 10 bytes: "aaa bbb ccc" needs 11, so "ccc" moves down, and the 12-byte word
    // stands alone on its own line although it overruns.
    const HelpMetrics narrow{interface, 36};  // 10 bytes left for descriptions
    EXPECT_EQ(narrow.FormatEntry("x", "FILE", "aaa bbb ccc dddddddddddd"),
              "  x                 FILE  aaa bbb\n"
              "                          ccc\n"
              "                          dddddddddddd");
    // 26 leaves no room and 20 and 0 are below the prefix, so the description stays on one line,
    // still reflowed.
    for (const size_t width : {26u, 20u, 0u}) {
        const HelpMetrics tight{interface, width};
        EXPECT_EQ(tight.FormatEntry("x", "FILE", "aaa  bbb\nccc"),
                  "  x                 FILE  aaa bbb ccc")
            << width;
    }
}
