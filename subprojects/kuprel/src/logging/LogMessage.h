#pragma once

#include <cstdint>
#include <memory>

#include "logging/Logger.h"

namespace Nuvora {
namespace Logging {

/// The object behind one logging statement. When the logger handles the
/// level, the constructor writes the line prefix and each insertion appends
/// to the text; the finished line is queued when the statement ends.
/// A filtered statement formats nothing.
class LogMessage {
public:
    LogMessage(const char* file, const char* function, int32_t line, LogLevel level,
               Logger& logger);

    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    /// Queues the line, or hands it to the thread's active LogCapture. Never
    /// throws: a line for a logger whose writer has ended is dropped.
    ~LogMessage();

    template <typename T>
    LogMessage& operator<<(const T& value)
    {
        if (entry_) entry_->text << value;
        return *this;
    }

private:
    std::unique_ptr<LogEntry> entry_;
    Logger& logger_;
};

}  // namespace Logging
}  // namespace Nuvora

/// A logging statement against the current logger:
///   NUVORA_LOG_INFO << "Processing " << n << " guide loci.";
/// A statement below the logger's level costs one comparison: nothing after
/// the macro is evaluated.
#define NUVORA_LOG_AT(logger, level) NUVORA_LOG_FULL(logger, level, __func__)

/// A statement that names another function than the calling one, for code
/// that logs on behalf of the phase it was split out of.
#define NUVORA_LOG_AS(function, level) \
    NUVORA_LOG_FULL(::Nuvora::Logging::Logger::Current(), level, function)

#define NUVORA_LOG_FULL(logger, level, function)                         \
    if (auto& nuvoraLogger_ = (logger); !nuvoraLogger_.Handles(level)) { \
    } else                                                               \
        ::Nuvora::Logging::LogMessage(__FILE__, function, __LINE__, (level), nuvoraLogger_)

#define NUVORA_LOG(level) NUVORA_LOG_AT(::Nuvora::Logging::Logger::Current(), level)

#define NUVORA_LOG_TRACE NUVORA_LOG(::Nuvora::Logging::LogLevel::TRACE)
#define NUVORA_LOG_DEBUG NUVORA_LOG(::Nuvora::Logging::LogLevel::DEBUG)
#define NUVORA_LOG_VERBOSE NUVORA_LOG(::Nuvora::Logging::LogLevel::VERBOSE)
#define NUVORA_LOG_INFO NUVORA_LOG(::Nuvora::Logging::LogLevel::INFO)
#define NUVORA_LOG_NOTICE NUVORA_LOG(::Nuvora::Logging::LogLevel::NOTICE)
#define NUVORA_LOG_WARN NUVORA_LOG(::Nuvora::Logging::LogLevel::WARN)
#define NUVORA_LOG_ERROR NUVORA_LOG(::Nuvora::Logging::LogLevel::ERROR)
#define NUVORA_LOG_CRITICAL NUVORA_LOG(::Nuvora::Logging::LogLevel::CRITICAL)
#define NUVORA_LOG_FATAL NUVORA_LOG(::Nuvora::Logging::LogLevel::FATAL)
