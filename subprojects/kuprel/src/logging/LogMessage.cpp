/*
 * Builds one log line. The constructor returns early when the logger does not handle the level.
 * Otherwise it creates an entry and writes the prefix, then each field the config switches on,
 * each followed by the delimiter. Insertions append to that entry, and the destructor hands it to
 * the thread's active LogCapture or straight to the logger.
 */
#include "logging/LogMessage.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <thread>

#include "logging/LogCapture.h"

namespace Nuvora {
namespace Logging {
namespace {

void WriteTimestamp(std::ostream& out)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const std::time_t seconds = static_cast<std::time_t>(nanos / 1'000'000'000);
    // millis is the part below one second: for example, 1,500,000,000 nanoseconds gives second 1
    // and 500 milliseconds.
    const int64_t millis = (nanos % 1'000'000'000) / 1'000'000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d %T.", &utc);
    // setw applies only to the next insertion, but the fill character persists, so it is set back
    // to a space to keep later numbers in the line unpadded.
    out << buffer << std::setw(3) << std::setfill('0') << millis << std::setfill(' ');
}

void WriteThreadId(std::ostream& out)
{
    const std::thread::id id = std::this_thread::get_id();
    if (id == std::thread::id{}) {
        out << "thread::id of a non-executing thread";
    } else {
        // The flags are reset after the id so that numbers the statement appends print in plain
        // decimal.
        out << std::hex << std::showbase << id << std::dec << std::noshowbase;
    }
    out << "||";
}

}  // namespace

LogMessage::LogMessage(const char* /*file*/, const char* function, int32_t /*line*/, LogLevel level,
                       Logger& logger)
    : logger_{logger}
{
    // A filtered level leaves entry_ null, which makes every insertion and the destructor do
    // nothing.
    if (!logger_.Handles(level)) return;

    entry_ = std::make_unique<LogEntry>(level);
    std::ostream& out = entry_->text;
    const LogConfig& config = logger_.Config();
    out << config.prefix;
    if (config.fields & TIMESTAMP) {
        WriteTimestamp(out);
        out << config.delimiter;
    }
    if (config.fields & LOG_LEVEL) out << level.Name() << config.delimiter;
    if (config.fields & FUNCTION) out << function << config.delimiter;
    if (config.fields & THREAD_ID) {
        WriteThreadId(out);
        out << config.delimiter;
    }
}

LogMessage::~LogMessage()
{
    if (!entry_) return;
    try {
        // An active capture on this thread takes the finished line with its time stamp already
        // written, and the logger only sees it when the capture is released.
        if (LogCapture* capture = LogCapture::Active()) {
            capture->Hold(logger_, std::move(entry_));
        } else {
            logger_.Push(std::move(entry_));
        }
    } catch (...) {
        // A dead logger drops the line: a destructor must not throw.
    }
}

}  // namespace Logging
}  // namespace Nuvora
