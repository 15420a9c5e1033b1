#pragma once

// One run of the command line: the HID layer on the chosen platform, the
// loop, the choice of the unit, and the commands.

#include "cli/EventLoop.h"
#include "cli/Job.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Units.h"
#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vms::device
{
class Simulation;
}

namespace vms::cli
{

using Simulation = vms::device::Simulation;

// The local time with milliseconds and the offset from UTC,
// "2026-12-13T09:05:07.042+01:00".
std::string localTime();

class App
{
public:
    // `platform` (and `simulation`, if any) must outlive the app.
    App(const Options& options, Output& output, vms::hid::platform::Platform& platform,
        Simulation* simulation);
    ~App();

    int run();

private:
    int list();
    int status();
    int memory();
    int backup();
    int restore();
    int diff();
    int provision();

    // The one unit the command works on, checked out; nullptr after the
    // error has been told, with `exitCode` set.
    std::unique_ptr<UnitLink> openUnit(UnitEntry& entry, int& exitCode);
    // What diff and restore start from: FILE and the unit; else the exit
    // code, the error told.
    struct FileAndUnit;
    std::variant<int, FileAndUnit> fileAndUnit();
    // Runs one exchange with one unit until it ends; Ctrl+C goes to it.
    Outcome runJob(UnitLink& link, Exchange& exchange, std::string_view progressLabel = {});
    // The same, with `progress` called after every tick.
    Outcome runJob(UnitLink& link, Exchange& exchange, const std::function<void()>& progress);
    // The unit's firmware text, or nothing when it does not answer.
    std::optional<std::u16string> firmware(UnitLink& link);
    // The error for an exchange that ended without its answer.
    int failed(Outcome outcome, const UnitLink& link, const UnitEntry& unit);

    // As `list` shows it; the firmware is null where it was not read.
    Json unitJson(const UnitEntry& unit, const Json& firmware = nullptr) const;

    const Options& m_options;
    Output& m_out;
    vms::hid::platform::Platform& m_platform;
    Simulation* m_simulation;
    vms::hid::MainThreadHandoff m_handoff;
    EventLoop m_loop;
    std::unique_ptr<vms::hid::THidDeviceController> m_controller;
    std::function<void()> m_onChange; // after each scan
    bool m_interrupted = false;
};

} // namespace vms::cli
