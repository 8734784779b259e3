/*
 * Releases the captured lines of parallel tasks in task order. Finished marks a task done under
 * the mutex and releases the run of done tasks from next_, stopping at the first unfinished task.
 * AfterFailure and DiscardRest read the same guarded state.
 */
#include "nuvora/cluster/InOrderLog.h"

#include <algorithm>

namespace Nuvora {
namespace Selvo {

InOrderLog::InOrderLog(const size_t tasks) : lines_(tasks), done_(tasks, false) {}

void InOrderLog::Finished(const size_t index, const bool failed)
{
    std::lock_guard lock{mutex_};
    done_[index] = true;
    if (failed) firstFailure_ = std::min(firstFailure_, index);
    // next_ may equal firstFailure_, so the failed task's own lines are released, but none after
    // them.
    while (next_ < lines_.size() && next_ <= firstFailure_ && done_[next_]) {
        lines_[next_++].Release();
    }
}

bool InOrderLog::AfterFailure(const size_t index)
{
    std::lock_guard lock{mutex_};
    return index > firstFailure_;
}

void InOrderLog::DiscardRest()
{
    std::lock_guard lock{mutex_};
    for (auto& lines : lines_) lines.Discard();
}

}  // namespace Selvo
}  // namespace Nuvora
