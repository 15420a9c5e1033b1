#include "hid/MainThreadHandoff.h"

#include <algorithm>
#include <utility>

namespace vms::hid
{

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
        auto it = std::find_if(FQueue.begin(), FQueue.end(), wanted);
        if (it == FQueue.end()) {
            FQueued.wait(lock);
            continue;
        }
        Entry entry = std::move(*it);
        FQueue.erase(it);
        lock.unlock();
        runOne(entry);
        lock.lock();
    }
}

void MainThreadHandoff::setWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(FLock);
    FWakeup = std::move(wakeup);
}

void MainThreadHandoff::enqueue(Entry entry)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(std::move(entry));
        wakeup = FWakeup;
    }
    FQueued.notify_all();
    if (wakeup)
        wakeup();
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
            entry = std::move(FQueue.front());
            FQueue.pop_front();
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
