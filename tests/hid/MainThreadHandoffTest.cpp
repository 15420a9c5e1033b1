/*
 * Tests MainThreadHandoff on its own: invoke from a worker blocks until the test thread's drain
 * has run the call, post queues without waiting, and the wake-up callback fires once each time the
 * queue goes from empty to non-empty. When invoke is called on the test thread, which does the
 * draining, the call runs at once. Further tests check that order holds while the queue grows,
 * that calls posted during a drain still run, that runUntilFinished serves only one thread, and
 * that a throwing call still releases its caller.
 */
#include "hid/MainThreadHandoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vms::hid
{
namespace
{

using namespace std::chrono_literals;

TEST(MainThreadHandoff, InvokeReturnsOnlyAfterTheMainThreadRanTheCall)
{
    MainThreadHandoff handoff;
    std::atomic<int> wakeups{0};
    handoff.setWakeup([&] { ++wakeups; });
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        handoff.invoke([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // Returns true after it has run the worker's call.
    ASSERT_TRUE(handoff.waitAndDrain(10s));
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A single call in an empty queue caused a single wake-up.
    EXPECT_EQ(wakeups, 1);
}

TEST(MainThreadHandoff, OneWakeUpUntilTheQueueIsEmptyAgainAndANewWakeUpHearsOfCallsWaiting)
{
    MainThreadHandoff handoff;
    int wakeups = 0;
    handoff.setWakeup([&] { ++wakeups; });
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        handoff.post([&] { ++ran; });
    EXPECT_EQ(wakeups, 1); // the two behind the first ride on its wake-up
    EXPECT_EQ(handoff.drain(), 3u);
    handoff.post([&] { ++ran; });
    EXPECT_EQ(wakeups, 2); // empty again: the next call wakes anew

    // Replaced while a call waits (a loop ended, another begins): the new
    // wake-up is told at once; the old one is not called again.
    int later = 0;
    handoff.setWakeup([&] { ++later; });
    EXPECT_EQ(later, 1);
    handoff.post([&] { ++ran; });
    EXPECT_EQ(later, 1);
    EXPECT_EQ(wakeups, 2);
    // Two calls: the one posted before the replacement and the one after it.
    EXPECT_EQ(handoff.drain(), 2u);
    // 3 + 1 + 1 calls ran.
    EXPECT_EQ(ran, 5);
}

TEST(MainThreadHandoff, ManyCallsWaitingAtOnceKeepTheirOrderAcrossTheRingsGrowth)
{
    MainThreadHandoff handoff;
    std::vector<int> order;
    // Enough to wrap the ring and make it grow with the head mid-way.
    for (int i = 0; i < 5; ++i)
        handoff.post([&order, i] { order.push_back(i); });
    EXPECT_EQ(handoff.drain(), 5u);
    for (int i = 5; i < 40; ++i)
        handoff.post([&order, i] { order.push_back(i); });
    EXPECT_EQ(handoff.drain(), 35u);
    std::vector<int> expected(40);
    for (int i = 0; i < 40; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST(MainThreadHandoff, InvokeOnTheMainThreadRunsAtOnce)
{
    MainThreadHandoff handoff;
    bool ran = false;
    handoff.invoke([&] { ran = true; });
    EXPECT_TRUE(ran);
    // The call was never queued.
    EXPECT_EQ(handoff.drain(), 0u);
}

TEST(MainThreadHandoff, PostedCallsRunInOrderAndCallsQueuedWhileDrainingRunToo)
{
    MainThreadHandoff handoff;
    std::vector<int> order;
    handoff.post([&] {
        order.push_back(1);
        // Posted from inside a drain, it runs in the same drain, after the call that was already
        // waiting.
        handoff.post([&] { order.push_back(3); });
    });
    handoff.post([&] { order.push_back(2); });
    EXPECT_EQ(handoff.drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The queue is empty, so the wait times out and returns false.
    EXPECT_FALSE(handoff.waitAndDrain(1ms));
}

TEST(MainThreadHandoff, RunUntilFinishedRunsOnlyTheCallsOfThatThread)
{
    MainThreadHandoff handoff;
    std::atomic<bool> finished{false};
    std::vector<int> ran;
    handoff.post([&] { ran.push_back(0); }); // from the main thread: must stay queued
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i)
            handoff.invoke([&ran, i] { ran.push_back(i); });
        finished = true;
        // Wakes runUntilFinished so that it checks its predicate again.
        handoff.notifyFinished();
    });
    // Runs only the worker's calls until the predicate holds.
    handoff.runUntilFinished(worker.get_id(), [&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    handoff.drain();
    // The main thread's call stayed queued and ran last.
    EXPECT_EQ(ran.back(), 0);
}

TEST(MainThreadHandoff, AThrowingCallStillReleasesItsCaller)
{
    MainThreadHandoff handoff;
    std::thread worker([&] { handoff.invoke([] { throw std::runtime_error("handler failed"); }); });
    bool thrown = false;
    // The exception comes out of waitAndDrain on the draining thread.
    while (!thrown) {
        try {
            ASSERT_TRUE(handoff.waitAndDrain(10s));
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    // The join returns, so invoke released the worker despite the throw.
    worker.join();
}

} // namespace
} // namespace vms::hid
