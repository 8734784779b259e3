#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "logging/Logger.h"

namespace Nuvora {
namespace Logging {

/// Lines held back instead of queued, so that work run side by side on
/// several threads can hand its lines to the logger in a fixed order and
/// each piece of work's lines together:
///
///   LogCapture lines;
///   { LogCapture::Scope scope{lines}; Work(); }  // on a worker thread
///   lines.Release();                             // when its turn comes
///
/// A line keeps the time stamp and thread of the statement that made it.
class LogCapture {
public:
    /// While a Scope lives, the statements of the thread that made it are
    /// held by `capture`. Scopes nest; one must end on the thread that made it.
    class Scope {
    public:
        explicit Scope(LogCapture& capture);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        LogCapture* previous_;
    };

    LogCapture() = default;
    /// Not copied or moved: a Scope may point at it.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Releases what is still held: no line is lost by leaving early.
    ~LogCapture() { Release(); }

    /// The capture of the calling thread's innermost Scope, or nullptr.
    static LogCapture* Active() noexcept;

    /// Holds one finished line for `logger`.
    void Hold(Logger& logger, std::unique_ptr<LogEntry> entry);

    /// Queues the held lines on their loggers in the order they were made,
    /// and holds nothing after. A line for a dead logger is dropped.
    void Release() noexcept;

    /// Drops the held lines unwritten.
    void Discard() noexcept { lines_.clear(); }

private:
    std::vector<std::pair<Logger*, std::unique_ptr<LogEntry>>> lines_;
};

}  // namespace Logging
}  // namespace Nuvora
