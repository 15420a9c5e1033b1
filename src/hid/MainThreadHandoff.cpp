#include "hid/MainThreadHandoff.h"

#include <algorithm>
#include <utility>

namespace vms::hid
{

void MainThreadHandoff::Queue::push(Entry entry)
{
    if (m_count == m_slots.size()) {
        // Full: the waiting calls move, in order, to the front of a ring
        // twice as large.
        std::vector<Entry> grown(std::max<std::size_t>(8, 2 * m_slots.size()));
        for (std::size_t i = 0; i < m_count; ++i)
            grown[i] = std::move(at(i));
        m_slots = std::move(grown);
        m_head = 0;
    }
    at(m_count) = std::move(entry);
    ++m_count;
}

MainThreadHandoff::Entry MainThreadHandoff::Queue::popFront()
{
    Entry entry = std::move(at(0));
    m_head = (m_head + 1) % m_slots.size();
    --m_count;
    return entry;
}

template <typename Wanted> bool MainThreadHandoff::Queue::take(Wanted wanted, Entry& out)
{
    for (std::size_t i = 0; i < m_count; ++i) {
        if (!wanted(at(i)))
            continue;
        out = std::move(at(i));
        // The calls behind it close up, keeping their order.
        for (std::size_t j = i; j + 1 < m_count; ++j)
            at(j) = std::move(at(j + 1));
        --m_count;
        return true;
    }
    return false;
}

MainThreadHandoff::MainThreadHandoff() : FMainThread(std::this_thread::get_id()) {}

MainThreadHandoff::~MainThreadHandoff()
{
    // A thread may still be returning from invoke(); it must be out before
    // the lock and the condition go. Calls it still waits for run now.
    std::unique_lock lock(FLock);
    serveUntil(
        lock, [this] { return FInvokers == 0; }, [](const Entry& e) { return e.waiter != nullptr; },
        [this](Entry& entry) {
            try {
                run(entry);
            } catch (...) {
                // nobody left to tell
            }
        });
}

template <typename Done, typename Wanted, typename RunOne>
void MainThreadHandoff::serveUntil(std::unique_lock<std::mutex>& lock, Done done, Wanted wanted,
                                   RunOne runOne)
{
    while (!done()) {
        Entry entry;
        if (!FQueue.take(wanted, entry)) {
            FQueued.wait(lock);
            continue;
        }
        lock.unlock();
        runOne(entry);
        lock.lock();
    }
}

void MainThreadHandoff::setWakeup(std::function<void()> wakeup)
{
    bool waiting = false;
    {
        // Not while the last one is being called: once this returns, the
        // wake-up it replaced is not called again.
        std::lock_guard calling(FWakeupLock);
        std::lock_guard lock(FLock);
        FWakeup = std::move(wakeup);
        waiting = FWakeup && !FQueue.empty();
    }
    // Calls queued before woke whoever was to wake the main thread then;
    // this one may never have heard of them.
    if (waiting)
        wakeUp();
}

void MainThreadHandoff::wakeUp()
{
    // Without the queue's lock, so that a wake-up may take locks of its own;
    // called in place, not copied, so that waking allocates nothing.
    std::lock_guard calling(FWakeupLock);
    if (FWakeup)
        FWakeup();
}

void MainThreadHandoff::enqueue(Entry entry)
{
    bool first = false;
    {
        std::lock_guard lock(FLock);
        first = FQueue.empty();
        FQueue.push(std::move(entry));
    }
    FQueued.notify_all();
    // The main thread drains until the queue is empty: a call queued behind
    // others is run by the wake-up that the first of them made.
    if (first)
        wakeUp();
}

void MainThreadHandoff::post(Call call)
{
    enqueue(Entry{std::this_thread::get_id(), std::move(call), nullptr});
}

void MainThreadHandoff::invoke(Call call)
{
    if (isMainThread()) {
        call();
        return;
    }
    Waiter waiter;
    {
        std::lock_guard lock(FLock);
        ++FInvokers;
    }
    enqueue(Entry{std::this_thread::get_id(), std::move(call), &waiter});
    std::unique_lock lock(FLock);
    waiter.ran.wait(lock, [&] { return waiter.done; });
    if (--FInvokers == 0)
        FQueued.notify_all();
}

void MainThreadHandoff::run(Entry& entry)
{
    // The waiting thread is released even if the call throws.
    struct Release {
        MainThreadHandoff& self;
        Waiter* waiter;
        ~Release()
        {
            if (waiter == nullptr)
                return;
            // Notified under the lock: once it is free the waiter may return
            // and its condition be gone.
            std::lock_guard lock(self.FLock);
            waiter->done = true;
            waiter->ran.notify_one();
        }
    } release{*this, entry.waiter};
    entry.call();
}

std::size_t MainThreadHandoff::drain()
{
    std::size_t count = 0;
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(FLock);
            if (FQueue.empty())
                return count;
            entry = FQueue.popFront();
        }
        run(entry);
        ++count;
    }
}

bool MainThreadHandoff::pending() const
{
    std::lock_guard lock(FLock);
    return !FQueue.empty();
}

bool MainThreadHandoff::waitAndDrain(std::chrono::milliseconds timeout)
{
    {
        std::unique_lock lock(FLock);
        if (!FQueued.wait_for(lock, timeout, [&] { return !FQueue.empty(); }))
            return false;
    }
    drain();
    return true;
}

void MainThreadHandoff::runUntilFinished(std::thread::id source,
                                         const std::function<bool()>& finished)
{
    std::unique_lock lock(FLock);
    serveUntil(
        lock, finished, [source](const Entry& e) { return e.source == source; },
        [this](Entry& entry) { run(entry); });
}

void MainThreadHandoff::notifyFinished()
{
    // Taking the lock orders this after a waiter's check of its predicate.
    {
        std::lock_guard lock(FLock);
    }
    FQueued.notify_all();
}

} // namespace vms::hid
