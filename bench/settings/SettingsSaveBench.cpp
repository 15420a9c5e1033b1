// A full save (every item a unit keeps, read through the settings session)
// over the real HID layer on the virtual bus, against the imitation device
// answering after 1 ms. Beside it, the floor measured in the same run: as
// many plain request/reply round trips on the same bus without the session.
// Figure: time / (exchanges x latency); goal at most 1.3.

#ifdef __linux__
#include <sys/prctl.h>
#endif
#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"
#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"
#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "link/Requests.h"
#include "protocol/SettingsSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using vms::protocol::SettingsSession;

constexpr auto kLatency = 1ms;
constexpr int kRounds = 15;

struct Rig {
    vms::hid::platform::virt::VirtualBus bus;
    vms::hid::MainThreadHandoff handoff;
    std::shared_ptr<vms::device::ImitationDevice> unit =
        std::make_shared<vms::device::ImitationDevice>();
    std::unique_ptr<vms::hid::THidDeviceController> controller;
    std::unique_ptr<vms::hid::THidDevice> dev;
    std::function<void(const std::uint8_t*, std::uint16_t)> onReply;

    bool open()
    {
        const std::string id = bus.plug(vms::device::imitationProfile(unit));
        unit->setLatency(kLatency);
        controller = std::make_unique<vms::hid::THidDeviceController>(bus, handoff);
        handoff.drain();
        dev = controller->CheckOutByIndex(0);
        if (!dev)
            return false;
        dev->SetOnData([this](vms::hid::THidDevice*, std::uint8_t, const std::uint8_t* data,
                              std::uint16_t size) {
            if (onReply)
                onReply(data, size);
        });
        return bus.waitForReaders(id, 1, 10s);
    }

    void send(const vms::link::Request& request)
    {
        const vms::link::CommandReport report = vms::link::frame(request);
        std::uint32_t written = 0;
        dev->WriteFile(report.data(), static_cast<std::uint32_t>(report.size()), written);
    }

    ~Rig()
    {
        if (dev)
            dev->SetOnData(nullptr);
    }
};

// A driver as the command line's loop is: send what the session hands out,
// feed it every reply, tick it every 100 ms; optionally poll the status too,
// as the main window does while "Automatic" is ticked.
double save(Rig& rig, bool polling, std::size_t& exchanges, bool& done)
{
    SettingsSession session = SettingsSession::readAll();
    rig.onReply = [&](const std::uint8_t* data, std::uint16_t size) {
        session.onReply(vms::link::decodeReply(std::span<const std::uint8_t>(data, size)));
    };
    const auto start = Clock::now();
    auto nextTick = start + 100ms;
    while (!session.finished()) {
        while (auto request = session.takeRequest())
            rig.send(*request);
        const auto now = Clock::now();
        if (now >= nextTick) {
            nextTick += 100ms;
            if (polling)
                rig.send(vms::link::requests::getStatus());
            session.onTick();
            continue;
        }
        rig.handoff.waitAndDrain(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rig.onReply = nullptr;
    // Let stray poll replies land before the next round.
    while (rig.handoff.waitAndDrain(20ms)) {
    }
    exchanges = session.exchangesTotal();
    done = session.outcome() == vms::protocol::Outcome::Done;
    return seconds;
}

// The same number of round trips, one at a time, without the session.
double floorRun(Rig& rig, std::size_t exchanges)
{
    std::size_t received = 0;
    rig.onReply = [&](const std::uint8_t*, std::uint16_t) { ++received; };
    const vms::link::Request request = vms::link::requests::getStatus();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < exchanges; ++i) {
        rig.send(request);
        while (received <= i)
            rig.handoff.waitAndDrain(1s);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rig.onReply = nullptr;
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
#ifdef __linux__
    // The default 50 us of timer slack lands on every 1 ms wait of the bus;
    // the command line's benchmark measures with the same setting.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    Rig rig;
    if (!rig.open()) {
        std::fprintf(stderr, "no device on the virtual bus\n");
        return 1;
    }
    std::vector<double> saves, polled, floors;
    std::size_t exchanges = 0;
    bool allDone = true;
    for (int round = 0; round < kRounds; ++round) {
        bool done = false;
        saves.push_back(save(rig, false, exchanges, done));
        allDone = allDone && done;
        polled.push_back(save(rig, true, exchanges, done));
        allDone = allDone && done;
        floors.push_back(floorRun(rig, exchanges));
    }
    if (!allDone) {
        std::fprintf(stderr, "a save did not finish\n");
        return 1;
    }
    const double unit =
        static_cast<double>(exchanges) * std::chrono::duration<double>(kLatency).count();
    const double s = median(saves), p = median(polled), f = median(floors);
    std::printf("full save at %lld ms device latency, median of %d rounds\n",
                static_cast<long long>(kLatency.count()), kRounds);
    std::printf("exchanges:                    %zu\n", exchanges);
    std::printf(
        "save:                         %.1f ms = %.3f x exchanges x latency (goal <= 1.3)\n",
        s * 1e3, s / unit);
    std::printf("save while polling every 100 ms: %.1f ms = %.3f x exchanges x latency\n", p * 1e3,
                p / unit);
    std::printf("floor, %zu plain round trips: %.1f ms = %.3f x exchanges x latency\n", exchanges,
                f * 1e3, f / unit);
    std::printf("save / floor:                 %.3f (the session's own cost)\n", s / f);
    return 0;
}
