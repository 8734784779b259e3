#include "logging/LogCapture.h"

namespace Nuvora {
namespace Logging {
namespace {

thread_local LogCapture* activeCapture = nullptr;

}  // namespace

LogCapture::Scope::Scope(LogCapture& capture) : previous_{activeCapture}
{
    activeCapture = &capture;
}

LogCapture::Scope::~Scope()
{
    activeCapture = previous_;
}

LogCapture* LogCapture::Active() noexcept
{
    return activeCapture;
}

void LogCapture::Hold(Logger& logger, std::unique_ptr<LogEntry> entry)
{
    lines_.emplace_back(&logger, std::move(entry));
}

void LogCapture::Release() noexcept
{
    for (auto& [logger, entry] : lines_) {
        try {
            logger->Push(std::move(entry));
        } catch (...) {
            // A dead logger drops the line, as for a statement made directly.
        }
    }
    lines_.clear();
}

}  // namespace Logging
}  // namespace Nuvora
