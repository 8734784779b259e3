#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logging/Logger.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// Makes a logger on a string current for its lifetime. Tests only.
class CapturedLog {
public:
    explicit CapturedLog(Logging::LogLevel level)
        : logger_{std::make_unique<Logging::Logger>(out_, level)}
    {
        Logging::Logger::Current(logger_.get());
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    ~CapturedLog() { Stop(); }

    /// The texts of the lines at the level from the function, in order;
    /// stops logging first, so every line has been written.
    std::vector<std::string> Messages(const std::string& level, const std::string& function)
    {
        Stop();
        const std::string delimiter = " -|- ";
        const std::string fields = delimiter + level + delimiter + function + delimiter;
        std::vector<std::string> messages;
        std::istringstream lines{out_.str()};
        for (std::string line; std::getline(lines, line);) {
            const auto at = line.find(fields);
            if (at == std::string::npos) continue;
            // The thread id field follows the function name.
            const auto text = line.find(delimiter, at + fields.size());
            messages.push_back(line.substr(text + delimiter.size()));
        }
        return messages;
    }

    /// Everything written, after logging stopped.
    std::string Text()
    {
        Stop();
        return out_.str();
    }

private:
    void Stop()
    {
        if (!logger_) return;
        Logging::Logger::Current(&Logging::Logger::Default());
        logger_.reset();
    }

    std::ostringstream out_;
    std::unique_ptr<Logging::Logger> logger_;
};

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
