#include "cli2/HelpMetrics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Nuvora::CLI_v2::internal;

namespace {

/// Runs `body` with standard output on a pseudo-terminal of `columns`
/// columns (0 leaves the size unset), then puts standard output back.
void WithStdoutOnTerminal(uint16_t columns, const std::function<void()>& body)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    winsize window{};
    window.ws_row = 24;
    window.ws_col = columns;
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &window), 0);

    std::fflush(stdout);
    const int savedStdout = dup(STDOUT_FILENO);
    dup2(terminal, STDOUT_FILENO);
    body();
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(terminal);
    close(master);
}

}  // namespace

TEST(HelpWidthTest, ColumnsGiveOneLessUpTo119)
{
    const std::vector<std::pair<uint16_t, size_t>> table{
        {0, 79}, {1, 79}, {2, 1}, {80, 79}, {120, 119}, {121, 119}, {200, 119}, {65535, 119}};
    for (const auto& [columns, width] : table) {
        EXPECT_EQ(HelpWidthForColumns(columns), width) << columns;
    }
}

TEST(HelpWidthTest, ReadsTheTerminalOnStandardOutput)
{
    for (const auto& [columns, width] :
         std::vector<std::pair<uint16_t, size_t>>{{200, 119}, {80, 79}, {2, 1}, {1, 79}}) {
        size_t seen = 0;
        WithStdoutOnTerminal(columns, [&seen] { seen = HelpWidth(); });
        EXPECT_EQ(seen, width) << columns;
    }
}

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

TEST(HelpWidthTest, OverrideWinsOverTheTerminal)
{
    HelpWidthOverride(40);
    size_t seen = 0;
    WithStdoutOnTerminal(200, [&seen] { seen = HelpWidth(); });
    HelpWidthOverride(0);
    EXPECT_EQ(seen, 40u);
}
