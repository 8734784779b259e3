#pragma once

#include <cstddef>
#include <limits>
#include <mutex>
#include <vector>

#include "logging/LogCapture.h"

namespace Nuvora {
namespace Selvo {

/// The log lines of tasks run side by side on the worker pool, handed to the
/// logger in task order, so that a run logs as if the tasks had run one
/// after another, each task's lines together:
///
///   InOrderLog log{tasks.size()};
///   // on a worker, for task i:
///   if (!log.AfterFailure(i)) { LogCapture::Scope scope{log.Lines(i)}; ... }
///   log.Finished(i, failed);
///
/// Nothing after the first failed task is written: a run that stops there
/// would not have reached the later tasks.
class InOrderLog {
public:
    explicit InOrderLog(size_t tasks);

    /// Where task `index` keeps its lines while it runs.
    Logging::LogCapture& Lines(size_t index) { return lines_[index]; }

    /// Task `index` has ended; releases the lines of every task up to the
    /// first one still running or the first failed one, whichever comes first.
    void Finished(size_t index, bool failed);

    /// True when a task before `index` has failed: `index` need not run.
    bool AfterFailure(size_t index);

    /// Drops every line not yet released.
    void DiscardRest();

private:
    std::vector<Logging::LogCapture> lines_;
    std::vector<bool> done_;
    std::mutex mutex_;
    size_t next_ = 0;
    size_t firstFailure_ = std::numeric_limits<size_t>::max();
};

}  // namespace Selvo
}  // namespace Nuvora
