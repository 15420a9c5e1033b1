#include "cli/EventLoop.h"

#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace vms::cli
{
namespace
{

class Handle
{
public:
    explicit Handle(HANDLE handle) : m_handle(handle)
    {
        if (!handle)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "event loop");
    }
    ~Handle() { CloseHandle(m_handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The event the console handler sets; it runs on a thread of its own.
std::atomic<HANDLE> gInterrupt{nullptr};

BOOL WINAPI onConsoleEvent(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (HANDLE event = gInterrupt.load())
            SetEvent(event);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

struct EventLoop::Impl {
    // Shared with the hand-off's wake-up, which a worker may still be
    // calling after the loop is gone. Auto-reset, as are the others: a wait
    // that returns has taken the signal.
    std::shared_ptr<Handle> wake;
    Handle timer;
    Handle interrupt;

    explicit Impl(vms::hid::MainThreadHandoff& handoff)
        : wake(std::make_shared<Handle>(CreateEventW(nullptr, FALSE, FALSE, nullptr))),
          timer(CreateWaitableTimerW(nullptr, FALSE, nullptr)),
          interrupt(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        LARGE_INTEGER due;
        due.QuadPart = -1'000'000; // 100 ms from now, in 100 ns units
        if (!SetWaitableTimer(timer.get(), &due, 100, nullptr, nullptr, FALSE))
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "event loop timer");
        gInterrupt.store(interrupt.get());
        SetConsoleCtrlHandler(&onConsoleEvent, TRUE);

        std::weak_ptr<Handle> target = wake;
        handoff.setWakeup([target] {
            if (const auto event = target.lock())
                SetEvent(event->get());
        });
    }

    ~Impl()
    {
        SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
        gInterrupt.store(nullptr);
        CancelWaitableTimer(timer.get());
    }

    // Runs the window messages of this thread: the device-change window
    // lives here and hands its notices on through the hand-off.
    void pumpMessages()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
};

// The platform's changes come through the message pump.
EventLoop::EventLoop(vms::hid::MainThreadHandoff& handoff, vms::hid::platform::Platform&)
    : m_handoff(handoff), m_impl(std::make_unique<Impl>(handoff))
{
}

EventLoop::~EventLoop()
{
    m_handoff.setWakeup({});
}

void EventLoop::runUntil(const std::function<bool()>& done)
{
    const auto signalled = [](const Handle& handle) {
        return WaitForSingleObject(handle.get(), 0) == WAIT_OBJECT_0;
    };
    while (!done()) {
        const HANDLE handles[] = {m_impl->wake->get(), m_impl->timer.get(),
                                  m_impl->interrupt.get()};
        // MWMO_INPUTAVAILABLE: messages a nested pump has already seen wake us too.
        const DWORD result =
            MsgWaitForMultipleObjectsEx(3, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (result > WAIT_OBJECT_0 + 3)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "event loop");
        // The wait names one signal; the others may be set as well, and a
        // busy hand-off must not starve the ticks.
        const bool wake = result == WAIT_OBJECT_0 || signalled(*m_impl->wake);
        const bool tick = result == WAIT_OBJECT_0 + 1 || signalled(m_impl->timer);
        const bool interrupt = result == WAIT_OBJECT_0 + 2 || signalled(m_impl->interrupt);
        m_impl->pumpMessages();
        if (done())
            return;
        if (wake) {
            m_handoff.drain();
            if (done())
                return;
        }
        if (tick) {
            // One tick however late: the timer does not count missed periods.
            if (onTick)
                onTick();
            if (done())
                return;
        }
        if (interrupt && onInterrupt)
            onInterrupt();
    }
}

} // namespace vms::cli
