#pragma once

#include <cstdint>
#include <string>

#include "logging/LogLevel.h"

namespace Nuvora {
namespace Logging {

/// Bits of a log configuration's field set; each switches one field of the
/// line prefix on.
enum LogField : uint32_t { TIMESTAMP = 1, LOG_LEVEL = 2, FUNCTION = 4, THREAD_ID = 8 };

/// A logger's settings: level, line prefix, field delimiter and field bits.
struct LogConfig {
    LogConfig() : LogConfig{LogLevel::WARN} {}
    LogConfig(LogLevel lvl) : level{lvl} {}

    LogLevel level;
    std::string prefix = ">|> ";
    std::string delimiter = " -|- ";
    uint32_t fields = TIMESTAMP | LOG_LEVEL | FUNCTION | THREAD_ID;
};

}  // namespace Logging
}  // namespace Nuvora
