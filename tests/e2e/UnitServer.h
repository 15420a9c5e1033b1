#pragma once

// One imitation unit on an emulated hidraw node (/dev/hidraw0 of a umockdev
// testbed), for programs that find it through the system: the Linux
// back end, or wine's HID stack (winebus over udev and hidraw) for the
// Windows build. Run under umockdev-wrapper; every program spawned inherits
// the testbed. The node is a pty of our own; the unit answers on a GLib
// loop of the server's own thread. Plug and unplug come from the caller.

#include "device/ImitationDevice.h"

#include <glib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _UMockdevTestbed;
struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;

namespace vms::test
{

class UnitServer
{
public:
    // Starts unplugged.
    explicit UnitServer(std::string serial = "VM8-E2E-0001");
    ~UnitServer();
    UnitServer(const UnitServer&) = delete;
    UnitServer& operator=(const UnitServer&) = delete;

    // A fresh unit has the imitation's own settings, as a new unit from the
    // shelf; otherwise the unit that was unplugged comes back as it was.
    // `faults` apply to the unit from now on.
    void plug(bool freshUnit = false, const vms::device::Faults& faults = {});
    // The node hangs up, sends "remove" and leaves sysfs, as an unplug.
    void unplug();
    bool plugged() const;

    // Output reports with this two-letter code since the start.
    unsigned requests(const char code[2]) const;
    // Waits until `count` requests with `code` have come, up to `timeout`.
    bool waitForRequests(const char code[2], unsigned count, std::chrono::milliseconds timeout);
    // The memory of the unit now plugged in (or last plugged).
    vms::device::Memory memory() const;

private:
    void onLoop(const std::function<void()>& fn);
    void plugOnLoop(bool freshUnit, const vms::device::Faults* faults);
    void unplugOnLoop();
    void send(std::vector<std::uint8_t> input);
    void flush();
    static int onIoctl(_UMockdevIoctlBase*, _UMockdevIoctlClient*, void*);
    static int onWrite(_UMockdevIoctlBase*, _UMockdevIoctlClient*, void*);

    std::string m_serial;
    _UMockdevTestbed* m_bed = nullptr;
    _UMockdevIoctlBase* m_base = nullptr;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;

    // Loop thread only.
    std::shared_ptr<vms::device::ImitationDevice> m_unit;
    int m_master = -1;
    int m_slave = -1;
    int m_holder = -1; // pid of the process that owns the pty as its terminal
    bool m_parentsAdded = false;
    unsigned m_plugs = 0;
    unsigned m_generation = 0; // late replies of an earlier plug are dropped
    std::deque<std::vector<std::uint8_t>> m_pending;
    bool m_flushQueued = false;

    mutable std::mutex m_mutex; // guards the members below
    std::condition_variable m_changed;
    bool m_plugged = false;
    std::vector<std::string> m_codes;
};

} // namespace vms::test
