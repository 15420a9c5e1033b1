#pragma once

// The command line's main loop: one implementation per system
// (LoopLinux.cpp, LoopWindows.cpp), this one interface.
//
// It sleeps until something happens and then, on the thread that built it:
//  - drains the HID layer's hand-off whenever a worker thread queued a call
//    (replies, read errors, device-change notices);
//  - lets the platform take its device-change notifications (Linux: the udev
//    monitor's fd, then Platform::processChanges(); Windows: the message pump
//    of the device-change window);
//  - calls onTick every 100 ms;
//  - calls onInterrupt on Ctrl+C or a request to end (SIGINT/SIGTERM/SIGHUP;
//    console control events on Windows). An interrupt that comes while no
//    runUntil() runs waits for the next one.
//
// Nothing in it spins: each round blocks in one system wait.

#include "hid/Forward.h"

#include <functional>
#include <memory>

namespace vms::cli
{

class EventLoop
{
public:
    // The hand-off and the platform must outlive the loop. Takes over the
    // interrupt signals of the process until it is destroyed. One loop at a time.
    EventLoop(vms::hid::MainThreadHandoff& handoff, vms::hid::platform::Platform& platform);
    ~EventLoop();

    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    std::function<void()> onTick;
    std::function<void()> onInterrupt;

    // Handles events until `done()` holds; `done` is checked first and after
    // every round. Handlers may call runUntil() again (a nested wait).
    void runUntil(const std::function<bool()>& done);

    struct Impl;

private:
    vms::hid::MainThreadHandoff& m_handoff;
    std::unique_ptr<Impl> m_impl; // the system's own handles
};

} // namespace vms::cli
