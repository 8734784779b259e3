/*
 * Runs submitted tasks on a fixed set of worker threads that share one deque guarded by mutex_.
 * Submit waits on popped_ while the queue is at its bound, and workers wait on pushed_ until an
 * entry arrives. JoinAll and EndWorkers queue an empty optional as the end marker; workers never
 * pop it, so every worker finds it. A worker that catches a task's exception stores it in
 * failure_, sets stop_ and wakes one submitter waiting for room. The next Submit, JoinAll or the
 * destructor then rethrows it on the caller's thread.
 */
#include "parallel/FireAndForget.h"

#include <stdexcept>
#include <utility>

namespace Nuvora {
namespace Parallel {

FireAndForget::FireAndForget(const uint64_t numThreads, const uint64_t maxQueued)
    : maxQueued_{maxQueued}, uncaughtAtStart_{std::uncaught_exceptions()}
{
    // Without a worker, or without room in the queue, the first Submit would
    // wait for ever.
    if (numThreads == 0) {
        throw std::invalid_argument("FireAndForget: the number of workers must be at least 1");
    }
    if (maxQueued == 0) {
        throw std::invalid_argument("FireAndForget: the queue bound must be at least 1");
    }
    workers_.reserve(numThreads);
    // A constructor that throws runs no destructor, and a joinable std::thread that is destroyed
    // calls std::terminate, so the workers started so far are ended and joined here first.
    try {
        for (uint64_t i = 0; i < numThreads; ++i) {
            workers_.emplace_back(&FireAndForget::Worker, this);
        }
    } catch (...) {
        EndWorkers();
        throw;
    }
}

FireAndForget::~FireAndForget() noexcept(false)
{
    // joined_ is still false only when neither JoinAll nor EndWorkers has run.
    if (!joined_) EndWorkers();
    // Throwing while another exception unwinds the stack would terminate the
    // program; that exception reaches the caller instead of this one.
    const bool unwinding = std::uncaught_exceptions() > uncaughtAtStart_;
    if (failure_ && !failureRethrown_ && !unwinding) {
        failureRethrown_ = true;
        std::rethrow_exception(failure_);
    }
}

void FireAndForget::Submit(Task task)
{
    // Wrapping the task outside the lock lets a throw from the task land in its future rather than
    // escape the worker.
    std::packaged_task<void()> entry{std::move(task)};
    {
        std::unique_lock lock{mutex_};
        if (joined_) throw std::logic_error("FireAndForget: Submit after JoinAll");
        // The wait ends either when there is room or when a failure is stored; a failing worker
        // notifies popped_ for this reason.
        popped_.wait(lock, [this] { return failure_ || queue_.size() < maxQueued_; });
        if (failure_) RethrowFailure();
        queue_.emplace_back(std::move(entry));
    }
    pushed_.notify_one();
}

void FireAndForget::JoinAll()
{
    {
        std::lock_guard lock{mutex_};
        joined_ = true;
        // The marker goes in behind every task already queued, so the workers reach it only after
        // the tasks ahead of it, unless stop_ is set first.
        queue_.emplace_back(std::nullopt);
    }
    pushed_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
    // The workers have all been joined, so failure_ is read here without the lock.
    if (failure_) RethrowFailure();
}

void FireAndForget::EndWorkers()
{
    {
        std::lock_guard lock{mutex_};
        joined_ = true;
        stop_ = true;  // tasks still queued are discarded, not run
        // The marker stays queued, so each worker finds it.
        queue_.emplace_back(std::nullopt);
    }
    pushed_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

void FireAndForget::RethrowFailure()
{
    // Marking the failure as reported stops the destructor from throwing it a second time.
    failureRethrown_ = true;
    std::rethrow_exception(failure_);
}

void FireAndForget::Worker()
{
    while (true) {
        std::optional<std::packaged_task<void()>> entry;
        {
            std::unique_lock lock{mutex_};
            pushed_.wait(lock, [this] { return !queue_.empty(); });
            // The end marker is left at the front, not popped, so every other worker sees it too.
            if (queue_.front()) {
                entry = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        // Wakes one submitter that is waiting for room.
        popped_.notify_one();
        // Once stop_ is set by a failure or by EndWorkers, a task that was just popped is dropped
        // without running.
        if (stop_ || !entry) return;

        // Calling the packaged_task keeps any exception in its future, and get() rethrows it here
        // so it can be caught.
        auto result = entry->get_future();
        (*entry)();
        try {
            result.get();
        } catch (...) {
            std::lock_guard lock{mutex_};
            stop_ = true;
            // Every worker that fails overwrites failure_, so the last failure stored is the one
            // rethrown.
            failure_ = std::current_exception();
            // A Submit blocked on a full queue wakes up and rethrows the failure instead of
            // waiting for room that may never come.
            popped_.notify_one();
            return;
        }
    }
}

}  // namespace Parallel
}  // namespace Nuvora
