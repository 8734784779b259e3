#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "logging/LogConfig.h"
#include "logging/LogLevel.h"
#include "utility/NamedOutput.h"

namespace Nuvora {
namespace Logging {

/// One line on its way to the output: its level and its text.
struct LogEntry {
    explicit LogEntry(LogLevel lvl) : level{lvl} {}

    LogLevel level;
    std::ostringstream text;
};

/// The asynchronous logger. Statements format their line in the calling
/// thread and queue it; one writer thread writes the lines in queue order,
/// one flush per line. Destroying the logger writes every queued line first.
///
/// A line that meets a closed pipe (EPIPE) sends SIGPIPE to the whole
/// process, not only to the writer thread: a program that blocks the signal
/// in every thread to clean up before it ends (as tovra does) then takes it
/// like any other, and one that does not ends as the write alone would end it.
class Logger {
public:
    /// Logs to `out`, which must outlive the logger.
    Logger(std::ostream& out, const LogConfig& config);
    Logger(std::ostream& out, LogLevel level);

    /// Logs to the file `filename`, truncated or created; to the standard
    /// stream that already writes to it, appending, when it is that stream's
    /// file (Utility::NamedOutput). A file that cannot be opened is not
    /// reported here: its lines are lost (see IsOpen).
    Logger(const std::string& filename, const LogConfig& config);
    Logger(const std::string& filename, LogLevel level);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    /// Stop, then leaves the current slot if it held this logger.
    ~Logger();

    /// Writes every queued line and ends the writer; later statements are
    /// dropped. Called again, does nothing.
    void Stop();

    /// True once a line could not be written to the log file. That line and
    /// every later one went to the standard error stream instead, so an
    /// error of the run is never lost with the file.
    bool WriteFailed() const noexcept { return writeFailed_; }

    /// Why the first line could not be written to the log file: the
    /// system's error number (errno) of the failed write; 0 while every line
    /// was written, or when the system gave no reason.
    int WriteError() const noexcept { return writeError_; }

    /// True when a statement at `level` is written.
    bool Handles(LogLevel level) const noexcept
    {
        return static_cast<int>(level) >= static_cast<int>(config_.level);
    }

    /// Queues an entry; throws std::runtime_error "this logger is dead!"
    /// when the writer has ended.
    Logger& Push(std::unique_ptr<LogEntry> entry);

    /// False only for a file logger whose file could not be opened.
    bool IsOpen() const;

    /// Why the file could not be opened: the system's error number (errno)
    /// of the failed open; 0 when it opened, or for a stream logger.
    int OpenError() const noexcept { return file_ ? file_->OpenError() : 0; }

    const LogConfig& Config() const noexcept { return config_; }

    /// With a logger: makes it current (the caller keeps ownership and keeps
    /// it alive while current). Without: the current logger, or the default
    /// logger when none is set.
    static Logger& Current(Logger* logger = nullptr);

    /// The default logger (INFO on standard error), made at the first call.
    /// With a logger: takes ownership of it as the new default.
    static Logger& Default(Logger* logger = nullptr);

private:
    void MessageWriter();

    std::unique_ptr<Utility::NamedOutput> file_;  ///< the log file of a logger made on a name
    std::ostream* target_;
    const LogConfig config_;
    std::mutex mutex_;
    std::condition_variable popped_;
    std::condition_variable pushed_;
    std::deque<std::unique_ptr<LogEntry>> queue_;
    std::atomic<bool> writeFailed_{false};
    std::atomic<int> writeError_{0};
    std::thread writer_;
};

}  // namespace Logging
}  // namespace Nuvora
