/*
 * Tests LogCapture. Lines made on worker threads under a Scope stay held until Release, then reach
 * the stream in release order with each capture's lines together. A capture still holding lines
 * writes them when it is destroyed. A second test checks that scopes nest per thread, that Active
 * reverts when a scope ends, and that Discard drops lines.
 */
#include "logging/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "logging/LogMessage.h"

using namespace Nuvora::Logging;

namespace {

LogConfig TextOnly()
{
    LogConfig config{LogLevel::INFO};
    // With no fields, each line is just the prefix and the text, so the expected output does not
    // depend on time or thread.
    config.fields = 0;
    return config;
}

void LogInfo(Logger& logger, const std::string& text)
{
    NUVORA_LOG_AT(logger, LogLevel::INFO) << text;
}

}  // namespace

TEST(LogCaptureTest, WorkOnOtherThreadsIsWrittenInReleaseOrderAndTogether)
{
    std::ostringstream out;
    {
        Logger logger{out, TextOnly()};
        // The vector is sized once and never grows, because LogCapture cannot be moved and the
        // threads hold references into it.
        std::vector<LogCapture> captures(3);
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&, t] {
                const LogCapture::Scope scope{captures[t]};
                for (int i = 0; i < 3; ++i)
                    LogInfo(logger, std::to_string(t) + "." + std::to_string(i));
            });
        }
        for (auto& thread : threads) thread.join();
        // Every worker line is still held at this point, so the direct line is queued first and
        // comes out before all of them.
        LogInfo(logger, "direct");
        captures[2].Release();
        captures[0].Release();
        captures[0].Release();  // holds nothing any more
        // captures[1] is released when it goes away.
    }
    EXPECT_EQ(out.str(),
              ">|> direct\n>|> 2.0\n>|> 2.1\n>|> 2.2\n>|> 0.0\n>|> 0.1\n>|> 0.2\n"
              ">|> 1.0\n>|> 1.1\n>|> 1.2\n");
}

TEST(LogCaptureTest, ScopesNestAndEndOnTheirThread)
{
    std::ostringstream out;
    {
        Logger logger{out, TextOnly()};
        LogCapture outer;
        LogCapture inner;
        {
            const LogCapture::Scope outerScope{outer};
            LogInfo(logger, "outer 1");
            {
                const LogCapture::Scope innerScope{inner};
                EXPECT_EQ(LogCapture::Active(), &inner);
                LogInfo(logger, "inner");
                // Another thread has no capture of its own.
                std::thread{[&] { LogInfo(logger, "other thread"); }}.join();
            }
            LogInfo(logger, "outer 2");
        }
        EXPECT_EQ(LogCapture::Active(), nullptr);
        inner.Discard();
        outer.Release();
    }
    // The inner lines were discarded. The other thread had no active capture, so its line was
    // queued at once and comes before the released outer lines.
    EXPECT_EQ(out.str(), ">|> other thread\n>|> outer 1\n>|> outer 2\n");
}
