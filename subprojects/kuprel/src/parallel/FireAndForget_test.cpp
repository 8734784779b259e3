/*
 * Tests FireAndForget for submission order, completion before JoinAll returns, the queue bound,
 * and how a task failure reaches the caller through Submit, JoinAll or the destructor, along with
 * tasks discarded on destruction. Gate holds tasks inside a promise's shared future until the test
 * opens it, so a test can fix how many tasks are running and how many are queued at a given
 * moment.
 */
#include "parallel/FireAndForget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Nuvora {
namespace Parallel {
namespace {

/// Holds tasks back until the test opens it.
class Gate {
public:
    void Wait() const { opened_.wait(); }
    // Every task blocked in Wait resumes once this sets the value; a second Open would throw,
    // because a promise's value can be set only once.
    void Open() { promise_.set_value(); }

private:
    std::promise<void> promise_;
    // promise_ is declared first, so it is already constructed when this initialiser takes its
    // future.
    std::shared_future<void> opened_{promise_.get_future().share()};
};

TEST(FireAndForget, OneWorkerRunsTasksInSubmissionOrder)
{
    std::vector<int> order;
    // With one worker, tasks run strictly in queue order, and the bound of 2 makes Submit wait
    // often.
    FireAndForget pool{1, 2};
    for (int i = 0; i < 20; ++i) {
        pool.Submit([&order, i] { order.push_back(i); });
    }
    pool.JoinAll();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
}

TEST(FireAndForget, EveryTaskRunsBeforeJoinAllReturns)
{
    std::atomic<int> done{0};
    FireAndForget pool{4, 8};
    for (int i = 0; i < 200; ++i) pool.Submit([&done] { ++done; });
    pool.JoinAll();
    EXPECT_EQ(done.load(), 200);
}

TEST(FireAndForget, NoTaskJoinsAtOnce)
{
    FireAndForget pool{3, 6};
    // With nothing queued, each worker finds the end marker at once.
    pool.JoinAll();
}

TEST(FireAndForget, RejectsPoolsThatWouldWaitForEver)
{
    EXPECT_THROW(FireAndForget(0, 2), std::invalid_argument);
    EXPECT_THROW(FireAndForget(2, 0), std::invalid_argument);
}

TEST(FireAndForget, NextSubmitRethrowsTaskFailure)
{
    FireAndForget pool{1, 2};
    // After this task throws, the worker stores the failure and returns. The loop below ends as
    // soon as any Submit sees failure_, either at once or while it waits for room.
    pool.Submit([] { throw std::runtime_error("task failed"); });
    // The worker stops at the failure, so submissions fill the queue and the
    // waiting one is woken by the stored failure at the latest.
    try {
        for (;;) pool.Submit([] {});
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task failed");
        return;
    }
}

TEST(FireAndForget, JoinAllRethrowsFailureAfterLastSubmit)
{
    std::atomic<int> done{0};
    FireAndForget pool{2, 4};
    pool.Submit([&done] { ++done; });
    pool.Submit([] { throw std::out_of_range("late failure"); });
    try {
        pool.JoinAll();
        FAIL() << "JoinAll returned normally";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "late failure");
    }
    EXPECT_EQ(done.load(), 1);
}

TEST(FireAndForget, SeveralFailuresReachCallerAsOneException)
{
    // Eight tasks may each store a failure, but JoinAll rethrows only one. The destructor, which
    // runs while that exception unwinds, adds none.
    auto run = [] {
        FireAndForget pool{4, 8};
        for (int i = 0; i < 8; ++i) {
            pool.Submit([i] { throw std::runtime_error("failure " + std::to_string(i)); });
        }
        pool.JoinAll();
    };
    EXPECT_THROW(run(), std::runtime_error);
}

TEST(FireAndForget, NinthQueuedTaskWaitsWithFourWorkersAndBoundEight)
{
    Gate gate;
    std::atomic<int> started{0};
    std::atomic<int> done{0};
    FireAndForget pool{4, 8};
    auto task = [&] {
        ++started;
        gate.Wait();
        ++done;
    };
    // These four tasks hold all four workers at the gate. Waiting until all four have started
    // means the next eight stay in the queue and fill the bound of 8.
    for (int i = 0; i < 4; ++i) pool.Submit(task);
    while (started.load() < 4) std::this_thread::yield();
    for (int i = 0; i < 8; ++i) pool.Submit(task);  // fills the queue

    std::atomic<bool> ninthQueued{false};
    std::thread submitter{[&] {
        // The queue holds 8 entries, so this Submit waits on popped_ until a worker takes one.
        pool.Submit(task);
        ninthQueued = true;
    }};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ninthQueued.load());

    // Opening the gate frees the workers; as they pop entries, the waiting Submit gets room.
    gate.Open();
    submitter.join();
    EXPECT_TRUE(ninthQueued.load());
    pool.JoinAll();
    // 4 running, plus 8 queued, plus the ninth makes 13.
    EXPECT_EQ(done.load(), 13);
}

/// A pool whose only worker is inside a task that throws once the gate opens.
struct FailingPool {
    Gate gate;
    std::promise<void> started;
    // Members are destroyed in reverse order, so pool goes first, and its destructor joins the
    // worker while gate and started still exist.
    FireAndForget pool{1, 2};

    FailingPool()
    {
        pool.Submit([this] {
            started.set_value();
            gate.Wait();
            throw std::runtime_error("task failed");
        });
        // The constructor returns only once the worker is inside the task.
        started.get_future().wait();
    }
};

TEST(FireAndForget, DestructionWhileUnwindingKeepsTheOtherException)
{
    try {
        FailingPool failing;
        failing.gate.Open();
        // FailingPool is destroyed while this logic_error unwinds. Its destructor joins the
        // worker, which has thrown, but because more exceptions are now in flight than at
        // construction it does not rethrow, and the handler sees "caller failed".
        throw std::logic_error("caller failed");
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "caller failed");
    }
}

TEST(FireAndForget, DestructionWithoutJoinRethrowsUnreportedFailure)
{
    try {
        FailingPool failing;
        // With no other exception in flight, the destructor ends the worker, finds a failure that
        // was never reported, and rethrows it. This is allowed because the destructor is declared
        // noexcept(false).
        failing.gate.Open();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task failed");
        return;
    }
    // This is reached only if the destructor returned normally.
    FAIL() << "the failure was lost";
}

TEST(FireAndForget, DestructionWithoutJoinDiscardsQueuedTasks)
{
    std::atomic<int> done{0};
    Gate gate;
    std::thread opener;
    {
        std::promise<void> started;
        // A bound of 4 lets all four counting tasks wait in the queue behind the running one.
        FireAndForget pool{1, 4};
        pool.Submit([&] {
            started.set_value();
            gate.Wait();
        });
        started.get_future().wait();
        for (int i = 0; i < 4; ++i) pool.Submit([&done] { ++done; });
        // The running task may only finish once the pool's destructor has
        // begun; opening the gate right here would let the worker take the
        // queued tasks first.
        opener = std::thread{[&gate] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            gate.Open();
        }};
    }
    opener.join();
    EXPECT_EQ(done.load(), 0);
}

TEST(FireAndForget, SubmitAfterJoinAllIsRefused)
{
    FireAndForget pool{1, 2};
    pool.JoinAll();
    EXPECT_THROW(pool.Submit([] {}), std::logic_error);
}

}  // namespace
}  // namespace Parallel
}  // namespace Nuvora
