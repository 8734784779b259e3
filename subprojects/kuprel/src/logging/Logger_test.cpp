/*
 * Exercises the logging layer through its statement macros: level names and numbers, the line
 * layout, filtering below the level, an empty field set, many threads logging at once, a file that
 * cannot be opened, and the current and default slots. Each test that reads the output makes its
 * logger in an inner scope, because only the destructor guarantees that every queued line has been
 * written to the stream.
 */
#include "logging/LogMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using namespace Nuvora::Logging;

namespace {

void LogInfo(Logger& logger, const std::string& text)
{
    NUVORA_LOG_AT(logger, LogLevel::INFO) << text;
}

}  // namespace

TEST(LogLevelTest, NamesAndNumbers)
{
    // "WARNING" is accepted as a second name for level 5, but Name() gives back only "WARN" for
    // it.
    const std::vector<std::pair<std::string, int>> table{
        {"TRACE", 0}, {"DEBUG", 1}, {"VERBOSE", 2},  {"INFO", 3},  {"NOTICE", 4},
        {"WARN", 5},  {"ERROR", 6}, {"CRITICAL", 7}, {"FATAL", 8}, {"WARNING", 5}};
    for (const auto& [name, number] : table) {
        EXPECT_EQ(static_cast<int>(LogLevel{name}), number) << name;
    }
    EXPECT_EQ(LogLevel{"WARNING"}.Name(), "WARN");
    // Numbers outside 0 to 8 still make a level; they are only named "OTHER".
    EXPECT_EQ(LogLevel{9}.Name(), "OTHER");
    EXPECT_EQ(LogLevel{-1}.Name(), "OTHER");
    // Parsing is exact: lower case, an empty name and a trailing space are each rejected with
    // std::invalid_argument.
    for (const std::string bad : {"warn", "", "INFO "}) {
        try {
            LogLevel level{bad};
            FAIL() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string{e.what()},
                      "[kuprel] logging ERROR: invalid log level '" + bad + "'");
        }
    }
}

TEST(LoggerTest, LineFormatMatchesTheCommonLayout)
{
    std::ostringstream out;
    {
        Logger logger{out, LogLevel::INFO};
        NUVORA_LOG_AT(logger, LogLevel::FATAL) << "boom " << 0.5 << ' ' << 2;
        // NUVORA_LOG_AS takes no logger, so this call makes the test's logger the one it writes
        // to; the line is named by the macro's first argument rather than by the enclosing
        // function, which the FATAL line shows as TestBody.
        Logger::Current(&logger);
        NUVORA_LOG_AS("KivRunner", LogLevel::INFO) << "named";
    }
    // Each field is set off by " -|- ": the ">|>" prefix, an eight-digit date, a time with
    // milliseconds, the level name, the statement's name, a hex number followed by "||", and then
    // the text.
    const std::regex line{
        R"(>\|> \d{8} \d{2}:\d{2}:\d{2}\.\d{3} -\|- FATAL -\|- TestBody -\|- 0x[0-9a-f]+\|\| -\|- boom 0\.5 2\n)"
        R"(>\|> \d{8} \d{2}:\d{2}:\d{2}\.\d{3} -\|- INFO -\|- KivRunner -\|- 0x[0-9a-f]+\|\| -\|- named\n)"};
    EXPECT_TRUE(std::regex_match(out.str(), line)) << out.str();
}

TEST(LoggerTest, FiltersBelowLevelWithoutEvaluatingArguments)
{
    std::ostringstream out;
    int evaluated = 0;
    auto count = [&evaluated] { return ++evaluated; };
    {
        Logger logger{out, LogLevel::WARN};
        // INFO is below the logger's WARN, so count() is never called here, and evaluated ends at
        // 1.
        NUVORA_LOG_AT(logger, LogLevel::INFO) << count();
        NUVORA_LOG_AT(logger, LogLevel::WARN) << count();
    }
    EXPECT_EQ(evaluated, 1);
    EXPECT_NE(out.str().find("WARN"), std::string::npos);
    EXPECT_EQ(out.str().find("INFO"), std::string::npos);
}

TEST(LoggerTest, EmptyFieldSetGivesPrefixAndText)
{
    std::ostringstream out;
    {
        LogConfig config{LogLevel::INFO};
        // With no fields, a line is only the ">|> " prefix and the text.
        config.fields = 0;
        Logger logger{out, config};
        LogInfo(logger, "hello");
    }
    EXPECT_EQ(out.str(), ">|> hello\n");
}

TEST(LoggerTest, ManyThreadsLoseNoLineAndKeepEachThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    std::ostringstream out;
    {
        LogConfig config{LogLevel::INFO};
        config.fields = 0;
        Logger logger{out, config};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&logger, t] {
                for (int i = 0; i < kLines; ++i) {
                    // Four threads write 10000 lines each, 40000 in all; each line carries its
                    // thread's number and its index.
                    NUVORA_LOG_AT(logger, LogLevel::INFO) << t << ' ' << i;
                }
            });
        }
        // Every thread is joined before the scope ends, and the logger's destructor then writes
        // all the queued lines.
        for (auto& thread : threads) thread.join();
    }
    std::istringstream in{out.str()};
    std::vector<int> next(kThreads, 0);
    std::string prefix;
    int t = 0;
    int i = 0;
    int total = 0;
    // Threads may interleave, but next[t] requires each thread's own lines to appear in order,
    // with none missing.
    while (in >> prefix >> t >> i) {
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kLines);
}

TEST(LoggerTest, UnopenableFileAcceptsStatementsAndWritesNothing)
{
    // The directory does not exist, so the open fails with ENOENT.
    Logger logger{"/nonexistent-dir/log.txt", LogLevel::INFO};
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_EQ(logger.OpenError(), ENOENT);
    // The statement is accepted without a throw; its line is simply lost.
    LogInfo(logger, "lost");
}

TEST(LoggerTest, CurrentFallsBackToDefaultWhenItsLoggerIsDestroyed)
{
    // No logger is current here, because the one from the layout test cleared the slot when it was
    // destroyed, so Current() falls back to Default().
    Logger& fallback = Logger::Current();
    EXPECT_EQ(&fallback, &Logger::Default());
    EXPECT_EQ(&Logger::Current(), &fallback);
    {
        std::ostringstream out;
        Logger run{out, LogLevel::INFO};
        Logger::Current(&run);
        EXPECT_EQ(&Logger::Current(), &run);
    }
    // Leaving the scope destroyed run, and its destructor emptied the slot, so Current() falls
    // back to the default again.
    EXPECT_EQ(&Logger::Current(), &Logger::Default());
}
