#include "rellix/files/InterruptCleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "logging/LogMessage.h"
#include "logging/Logger.h"
#include "rellix/files/SetAsideFile.h"
#include "rellix/files/TempFile.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

/// Runs `steps` in a child process that watches the signals as the program
/// does; the steps send the signal. Returns the signal that ended the child,
/// 0 when it did not end by one.
int SignalThatEnded(const std::function<void()>& steps)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // As started from a terminal.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, SIG_DFL);
        InterruptCleanup::Install();
        steps();
        ::sleep(20);  // the signal ends the child before this does
        ::_exit(99);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

TEST(InterruptCleanupTest, ASignalRemovesTemporaryFilesAndPutsSetAsideFilesBack)
{
    // Unheld, the signal undoes the run's files at once; held, it waits
    // until the moves are done and leaves their result.
    for (const bool held : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            const TempDirectory dir;
            const std::string out = dir.Write("out.bam", "earlier");
            const int ended = SignalThatEnded([&] {
                TempFile temporary{out};
                SetAsideFile earlier{out};
                if (!temporary.Create() || ::write(temporary.Descriptor(), "new", 3) != 3 ||
                    !earlier.MoveAside())
                    ::_exit(98);
                std::optional<InterruptCleanup::Hold> hold;
                if (held) hold.emplace();
                ::kill(::getpid(), signal);
                ::usleep(200000);  // time enough for a cleanup that did not wait
                if (held) {
                    if (!temporary.MoveToTarget()) ::_exit(97);
                    earlier.Discard();
                }
                hold.reset();
                ::sleep(20);
            });
            EXPECT_EQ(ended, signal) << held;
            EXPECT_EQ(ReadFile(out), held ? "new" : "earlier") << held << " " << signal;
            EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, {}), 1)
                << "nothing but out.bam";
        }
    }
}

TEST(InterruptCleanupTest, ALogPipeWhoseReaderIsGoneEndsTheRunAsAHangUpDoes)
{
    const TempDirectory dir;
    const std::string out = dir.Write("out.bam", "earlier");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);  // the reader has gone
    const int ended = SignalThatEnded([&] {
        TempFile temporary{out};
        SetAsideFile earlier{out};
        if (!temporary.Create() || !earlier.MoveAside()) ::_exit(98);
        // The log on the pipe, written by the logger's own thread.
        Nuvora::Logging::Logger log{"/proc/self/fd/" + std::to_string(pipeEnds[1]),
                                    Nuvora::Logging::LogLevel::INFO};
        Nuvora::Logging::Logger::Current(&log);
        NUVORA_LOG_INFO << "a line nobody reads";
        ::sleep(20);
    });
    ::close(pipeEnds[1]);
    EXPECT_EQ(ended, SIGPIPE);
    EXPECT_EQ(ReadFile(out), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator{dir.Path()}, {}), 1) << "nothing but out.bam";
}
