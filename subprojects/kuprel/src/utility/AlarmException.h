#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace Utility {

/// Thrown by code below a tool's runner to choose the fields of the alarm that
/// reports the failure and the source location of its log line. It derives
/// from no standard exception on purpose: the tool run catches it on its own.
class AlarmException {
public:
    AlarmException(std::string sourceFilename, std::string functionName, int32_t lineNumber,
                   std::string name, std::string message, std::string severity, std::string info,
                   std::string exception)
        : sourceFilename_{std::move(sourceFilename)},
          functionName_{std::move(functionName)},
          lineNumber_{lineNumber},
          name_{std::move(name)},
          message_{std::move(message)},
          severity_{std::move(severity)},
          info_{std::move(info)},
          exception_{std::move(exception)}
    {
    }

    /// Each text stays valid while the exception object lives.
    const char* SourceFilename() const noexcept { return sourceFilename_.c_str(); }
    const char* FunctionName() const noexcept { return functionName_.c_str(); }
    int32_t LineNumber() const noexcept { return lineNumber_; }
    const char* Name() const noexcept { return name_.c_str(); }
    const char* Message() const noexcept { return message_.c_str(); }
    const char* Severity() const noexcept { return severity_.c_str(); }
    const char* Info() const noexcept { return info_.c_str(); }
    const char* Exception() const noexcept { return exception_.c_str(); }

private:
    std::string sourceFilename_;
    std::string functionName_;
    int32_t lineNumber_;
    std::string name_;
    std::string message_;
    std::string severity_;
    std::string info_;
    std::string exception_;
};

}  // namespace Utility
}  // namespace Nuvora
