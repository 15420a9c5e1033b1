/*
 * Shared scaffolding for the HID tests: an echoing device behaviour, two interface profiles, and a
 * fixture that combines a virtual bus, a hand-off drained by the test thread and a controller
 * whose events are logged as strings. Tests plug profiles into the bus, call makeController, then
 * drain the hand-off so that calls queued by the bus and by read threads run on the test thread.
 * drainUntil and waitForWakeup bound every wait with a time-out. The hand-off's wake-up callback
 * counts wake-ups under wakeMutex, so a test can see when a read thread has queued a call.
 */
#pragma once

#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vms::hid::test
{

using namespace std::chrono_literals;
using platform::virt::InterfaceProfile;

// Answers every output report with a 65-byte input report that repeats its
// two command letters; "SR" restarts the device instead.
class EchoDevice : public platform::virt::Behaviour
{
public:
    // Every report is recorded under mutex before it is answered.
    void onOutputReport(std::span<const std::uint8_t> report,
                        platform::virt::BusContext& bus) override
    {
        {
            std::lock_guard lock(mutex);
            received.emplace_back(report.begin(), report.end());
        }
        // Byte 0 is the report ID, so the command letters are bytes 1 and 2.
        if (report.size() >= 3 && report[1] == 'S' && report[2] == 'R') {
            // Drops off the bus for downTime and sends no reply.
            bus.dropConnection(downTime);
            return;
        }
        std::vector<std::uint8_t> reply(65, 0);
        // Copies bytes 1 and 2 only; for example {0, 'G', 'F'} gives a 65-byte reply that starts
        // 0, 'G', 'F' and is zero after that.
        for (std::size_t i = 1; i < std::min<std::size_t>(report.size(), 3); ++i)
            reply[i] = report[i];
        bus.reply(std::move(reply));
    }

    // How long an "SR" keeps it off the bus.
    std::chrono::milliseconds downTime = 20ms;
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> received;
};

// The main test device, with 65-byte input and output reports, all three strings and one language;
// an optional behaviour answers its output reports.
inline InterfaceProfile Veltrano(std::shared_ptr<platform::virt::Behaviour> behaviour = nullptr)
{
    InterfaceProfile profile;
    profile.attributes = {0x1234, 0x0001, 0x0100};
    profile.lengths = {1, 0xFF00, 65, 65, 0};
    profile.manufacturer = u"Veltrano";
    profile.product = u"Veltrano 8 Mini";
    profile.serial = u"A1B2";
    profile.languages = {0x0409};
    profile.behaviour = std::move(behaviour);
    return profile;
}

// A second device with its own attributes and strings, used where the tests need another listed
// interface.
inline InterfaceProfile Mouse()
{
    InterfaceProfile profile;
    profile.attributes = {0x046D, 0xC077, 0x7200};
    profile.lengths = {2, 1, 5, 0, 0};
    profile.manufacturer = u"Logitech";
    profile.product = u"USB Optical Mouse";
    profile.languages = {0x0409};
    return profile;
}

// One delivered report, with its ID split from the payload.
struct Data {
    std::uint8_t reportId;
    std::vector<std::uint8_t> bytes;
};

// A bus, a hand-off drained by hand, and a controller whose events are logged.
class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counts each wake-up and wakes waitForWakeup, which lets a test tell when a read thread
        // has queued a call.
        handoff.setWakeup([this] {
            {
                std::lock_guard lock(wakeMutex);
                ++wakeups;
            }
            woken.notify_all();
        });
    }

    // OnDeviceChange is set last because setting it scans at once; set earlier, the first arrivals
    // would find no handler to log them.
    void makeController()
    {
        ctl = std::make_unique<THidDeviceController>(bus, handoff);
        ctl->SetOnArrival([this](THidDevice* d) { log.push_back("arrival " + name(d)); });
        ctl->SetOnRemoval([this](THidDevice* d) { log.push_back("removal " + name(d)); });
        ctl->SetOnDeviceChange([this] { log.push_back("change"); });
    }

    static std::string name(THidDevice* d)
    {
        // Each UTF-16 unit is narrowed to one char, which keeps the ASCII product names of these
        // profiles readable.
        std::u16string product = d->ProductName();
        return std::string(product.begin(), product.end());
    }

    // Drains the hand-off until `done` holds; false after a generous time-out.
    bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Drains once before the first check, so that calls already queued run even when done
        // holds at once.
        handoff.drain();
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms)
                return false;
            // Waits at most the time left for a call, then runs what is queued.
            handoff.waitAndDrain(left);
        }
        return true;
    }

    // Blocks until the hand-off has been woken more than `seen` times.
    bool waitForWakeup(int seen, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(wakeMutex);
        // The predicate also covers a wake-up that came before this wait began.
        return woken.wait_for(lock, timeout, [&] { return wakeups > seen; });
    }

    int wakeupCount()
    {
        std::lock_guard lock(wakeMutex);
        return wakeups;
    }

    // Stores every delivered report in received, on the thread that drains.
    THidDataEvent recorder()
    {
        return [this](THidDevice*, std::uint8_t id, const std::uint8_t* data, std::uint16_t size) {
            received.push_back(Data{id, std::vector<std::uint8_t>(data, data + size)});
        };
    }

    platform::virt::VirtualBus bus;
    MainThreadHandoff handoff;
    std::vector<std::string> log;
    std::vector<Data> received;

    std::mutex wakeMutex;
    std::condition_variable woken;
    int wakeups = 0;

    // Last, so that it goes first: its destruction may still run handlers.
    std::unique_ptr<THidDeviceController> ctl;
};

} // namespace vms::hid::test
