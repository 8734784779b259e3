#pragma once

#include <string>

namespace Nuvora {
namespace Logging {

/// A log level: a signed number, stored unchanged. Higher is more severe.
/// TRACE 0, DEBUG 1, VERBOSE 2, INFO 3, NOTICE 4, WARN 5, ERROR 6,
/// CRITICAL 7, FATAL 8; any other number is named "OTHER".
class LogLevel {
public:
    enum : int {
        TRACE = 0,
        DEBUG = 1,
        VERBOSE = 2,
        INFO = 3,
        NOTICE = 4,
        WARN = 5,
        ERROR = 6,
        CRITICAL = 7,
        FATAL = 8
    };

    constexpr LogLevel(int value) noexcept : value_{value} {}

    /// Reads one of the exact names above, or "WARNING" for WARN.
    /// Throws std::invalid_argument for any other text.
    explicit LogLevel(const std::string& name);

    constexpr operator int() const noexcept { return value_; }

    std::string Name() const;

private:
    int value_;
};

}  // namespace Logging
}  // namespace Nuvora
