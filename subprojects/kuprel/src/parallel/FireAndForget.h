#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Nuvora {
namespace Parallel {

/// A fixed set of worker threads fed from one bounded first-in-first-out
/// queue. The submitter gets nothing back from a task; the first task that
/// throws stops the pool, and its exception is rethrown on the submitting
/// thread by the next Submit or by JoinAll.
///
///   FireAndForget pool(numThreads, 2 * numThreads);
///   for (auto& item : items) pool.Submit([&item] { Work(item); });
///   pool.JoinAll();  // every task has run, or a task's exception is thrown
///
/// No failure path ends in std::terminate: the destructor ends and joins the
/// workers itself when JoinAll was not reached, and while another exception
/// is unwinding the stack it never throws.
class FireAndForget {
public:
    using Task = std::function<void()>;

    /// Starts numThreads workers; Submit waits while maxQueued tasks are
    /// queued. Both must be at least 1 (std::invalid_argument otherwise).
    FireAndForget(uint64_t numThreads, uint64_t maxQueued);

    FireAndForget(const FireAndForget&) = delete;
    FireAndForget& operator=(const FireAndForget&) = delete;

    /// Joins the workers if JoinAll has not; tasks still queued then are
    /// discarded. Rethrows a task failure that no Submit or JoinAll has
    /// rethrown, unless the stack is already unwinding another exception.
    ~FireAndForget() noexcept(false);

    /// Queues one task, waiting while the queue is full. Rethrows a stored
    /// task failure instead of queueing, also when it arrives while waiting.
    /// Throws std::logic_error after JoinAll.
    void Submit(Task task);

    /// Lets the workers run every queued task, then joins them. Rethrows the
    /// last stored task failure once every worker has ended.
    void JoinAll();

private:
    void Worker();
    void EndWorkers();
    [[noreturn]] void RethrowFailure();

    std::vector<std::thread> workers_;
    /// An empty entry is the end marker; it stays queued so that every
    /// worker finds it.
    std::deque<std::optional<std::packaged_task<void()>>> queue_;
    std::condition_variable popped_;
    std::condition_variable pushed_;
    std::exception_ptr failure_;
    std::mutex mutex_;
    uint64_t maxQueued_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failureRethrown_{false};
    bool joined_ = false;
    int uncaughtAtStart_;
};

}  // namespace Parallel
}  // namespace Nuvora
