#include "logging/Logger.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace Nuvora {
namespace Logging {
namespace {

std::atomic<Logger*> currentLogger{nullptr};

std::unique_ptr<Logger>& DefaultLoggerStorage()
{
    static std::unique_ptr<Logger> logger;
    return logger;
}

std::mutex& DefaultLoggerMutex()
{
    static std::mutex mutex;
    return mutex;
}

void DestroyDefaultLogger()
{
    std::lock_guard<std::mutex> lock{DefaultLoggerMutex()};
    DefaultLoggerStorage().reset();
}

/// Writes one line and flushes it; false when the stream could not take it.
bool WriteLine(std::ostream& out, const std::string& text)
{
    errno = 0;
    out << text << '\n' << std::flush;
    if (out) return true;
    // A log whose reader has gone (a closed pipe). The SIGPIPE of the write
    // went to this thread alone, where nobody waits for it when the program
    // blocks the signal to clean up first; sent again to the process, it
    // ends the run as a hang-up does. Where the signal is ignored, the run
    // goes on without its log, as the write alone would have it.
    if (errno == EPIPE) ::kill(::getpid(), SIGPIPE);
    return false;
}

}  // namespace

Logger::Logger(std::ostream& out, const LogConfig& config)
    : target_{&out}, config_{config}, writer_{&Logger::MessageWriter, this}
{
}

Logger::Logger(std::ostream& out, LogLevel level) : Logger{out, LogConfig{level}} {}

Logger::Logger(const std::string& filename, const LogConfig& config)
    : file_{std::make_unique<Utility::NamedOutput>(filename)},
      target_{&file_->Stream()},
      config_{config},
      writer_{&Logger::MessageWriter, this}
{
}

Logger::Logger(const std::string& filename, LogLevel level) : Logger{filename, LogConfig{level}} {}

Logger::~Logger()
{
    Stop();

    // A logger that goes away must not stay current: later statements fall
    // back to the default logger instead of a dangling pointer.
    Logger* self = this;
    currentLogger.compare_exchange_strong(self, nullptr);
}

void Logger::Stop()
{
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock{mutex_};
            queue_.emplace_back(nullptr);
        }
        pushed_.notify_all();
        {
            std::unique_lock<std::mutex> lock{mutex_};
            popped_.wait(lock, [this] { return queue_.empty(); });
        }
        writer_.join();
    }
}

Logger& Logger::Push(std::unique_ptr<LogEntry> entry)
{
    if (!writer_.joinable()) throw std::runtime_error{"this logger is dead!"};
    {
        std::lock_guard<std::mutex> lock{mutex_};
        queue_.push_back(std::move(entry));
    }
    pushed_.notify_all();
    return *this;
}

bool Logger::IsOpen() const
{
    return !file_ || file_->IsOpen();
}

void Logger::MessageWriter()
{
    while (true) {
        std::unique_ptr<LogEntry> entry;
        {
            std::unique_lock<std::mutex> lock{mutex_};
            pushed_.wait(lock, [this] { return !queue_.empty(); });
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!entry) {
            popped_.notify_all();
            return;
        }
        if (Handles(entry->level)) {
            // A full disk or a broken file: only a file can fall back. The
            // reason is kept before anything else can change errno.
            if (!writeFailed_ && !WriteLine(*target_, entry->text.str()) && file_) {
                writeError_ = errno;
                writeFailed_ = true;
            }
            if (writeFailed_) WriteLine(std::cerr, entry->text.str());
        }
        popped_.notify_all();
    }
}

Logger& Logger::Current(Logger* logger)
{
    if (logger) {
        currentLogger.store(logger);
        return *logger;
    }
    if (Logger* current = currentLogger.load()) return *current;
    Logger& fallback = Default();
    return fallback;
}

Logger& Logger::Default(Logger* logger)
{
    std::lock_guard<std::mutex> lock{DefaultLoggerMutex()};
    auto& storage = DefaultLoggerStorage();
    if (!storage) {
        storage = std::make_unique<Logger>(std::cerr, LogLevel{LogLevel::INFO});
        std::atexit(DestroyDefaultLogger);
    }
    if (logger) storage.reset(logger);
    return *storage;
}

}  // namespace Logging
}  // namespace Nuvora
