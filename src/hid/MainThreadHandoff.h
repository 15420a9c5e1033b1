#pragma once

// Moves calls from worker threads onto the main thread. A read thread hands
// each report over with invoke() and waits until the main thread has run it;
// device-change notifications are posted without waiting. The main thread
// runs the queue with drain(), prompted by the wake-up. Plain C++, no Qt:
// the application wires the wake-up into its event loop, tests drain by hand.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vms::hid
{

class MainThreadHandoff
{
public:
    using Call = std::function<void()>;

    // The thread that constructs the hand-off is its main thread.
    MainThreadHandoff();
    // Waits for threads still inside invoke(), running the calls they wait for.
    ~MainThreadHandoff();

    MainThreadHandoff(const MainThreadHandoff&) = delete;
    MainThreadHandoff& operator=(const MainThreadHandoff&) = delete;

    // Called from any thread, without the hand-off's lock held, when a call
    // is queued while none was: one wake-up for the calls that follow it
    // until the queue is empty again. It must not run the call itself; it
    // only arranges for drain() to run on the main thread soon. A wake-up set
    // while calls wait is called at once.
    void setWakeup(std::function<void()> wakeup);

    // Queues a call and returns at once. Any thread.
    void post(Call call);

    // Queues a call and blocks until the main thread has run it (or runs it
    // at once when called on the main thread). An exception thrown by the
    // call reaches the main thread's drain(), not the caller.
    void invoke(Call call);

    // Main thread: runs queued calls in order until none is left; calls
    // queued meanwhile run too. Returns how many ran.
    std::size_t drain();
    // Calls are queued that the running drain() has still to run.
    bool pending() const;

    // Main thread: waits up to `timeout` for a call to be queued, then drains.
    // False if nothing came.
    bool waitAndDrain(std::chrono::milliseconds timeout);

    // Main thread: blocks until `finished()` holds, running meanwhile only the
    // calls that thread `source` queued, so a thread waiting in invoke() can
    // finish. `finished` is evaluated under the hand-off's lock; the source
    // thread makes it true and then calls notifyFinished().
    void runUntilFinished(std::thread::id source, const std::function<bool()>& finished);
    void notifyFinished();

    bool isMainThread() const { return std::this_thread::get_id() == FMainThread; }

private:
    // A thread in invoke(): its own wake-up, so that a call run wakes only
    // the thread that waits for it, not every read thread there is.
    struct Waiter {
        bool done = false; // set under the lock once the call ran
        std::condition_variable ran;
    };
    struct Entry {
        std::thread::id source;
        Call call;
        Waiter* waiter = nullptr; // invoke only
    };
    // Calls in the order queued, in slots that are used again: handing a
    // report over allocates nothing once the ring has grown to the most
    // calls that ever waited at once.
    class Queue
    {
    public:
        bool empty() const { return m_count == 0; }
        void push(Entry entry);
        Entry popFront();
        // Takes out the first entry `wanted` picks; false if none does.
        template <typename Wanted> bool take(Wanted wanted, Entry& out);

    private:
        Entry& at(std::size_t i) { return m_slots[(m_head + i) % m_slots.size()]; }
        std::vector<Entry> m_slots;
        std::size_t m_head = 0;
        std::size_t m_count = 0;
    };

    void enqueue(Entry entry);
    void wakeUp();
    void run(Entry& entry);
    // Until `done()` holds, runs the queued calls that `wanted` picks with
    // `runOne`, in order and outside the lock; waits when none is queued.
    // `lock` holds FLock.
    template <typename Done, typename Wanted, typename RunOne>
    void serveUntil(std::unique_lock<std::mutex>& lock, Done done, Wanted wanted, RunOne runOne);

    const std::thread::id FMainThread;
    mutable std::mutex FLock;
    // The main thread's wake-up; each thread in invoke() has its own
    // (Waiter), so that it is not woken by every call queued or run.
    std::condition_variable FQueued; // main thread: a call queued, a waiter finished or left
    Queue FQueue;
    int FInvokers = 0;      // threads inside invoke()
    std::mutex FWakeupLock; // held while FWakeup is called or replaced
    std::function<void()> FWakeup;
};

} // namespace vms::hid
