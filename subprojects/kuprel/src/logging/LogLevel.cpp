/*
 * Converts between log level numbers and their names; kNames is ordered so that each name's index
 * equals its level number.
 */
#include "logging/LogLevel.h"

#include <array>
#include <stdexcept>

namespace Nuvora {
namespace Logging {
namespace {

constexpr std::array<const char*, 9> kNames{"TRACE", "DEBUG", "VERBOSE",  "INFO", "NOTICE",
                                            "WARN",  "ERROR", "CRITICAL", "FATAL"};

int LevelFromName(const std::string& name)
{
    // WARNING is an alias checked before the table, because the table holds only WARN.
    if (name == "WARNING") return LogLevel::WARN;
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) return static_cast<int>(i);
    }
    throw std::invalid_argument{"[kuprel] logging ERROR: invalid log level '" + name + "'"};
}

}  // namespace

LogLevel::LogLevel(const std::string& name) : value_{LevelFromName(name)} {}

std::string LogLevel::Name() const
{
    // A LogLevel may hold any int, so numbers outside 0 to 8 map to OTHER instead of indexing past
    // kNames.
    if (value_ < 0 || value_ >= static_cast<int>(kNames.size())) return "OTHER";
    return kNames[static_cast<size_t>(value_)];
}

}  // namespace Logging
}  // namespace Nuvora
