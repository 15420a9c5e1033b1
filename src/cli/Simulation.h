#pragma once

// --simulate: the imitation device on a virtual HID bus, its memory kept in
// a STATE file between runs (loaded at start, written back at the end).

#include "device/ImitationDevice.h"
#include "hid/platform/virtual/VirtualBus.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vms::cli
{

// Benchmarks only: the simulated unit answers after this many milliseconds.
inline constexpr const char* kLatencyVariable = "VMS_SIMULATE_LATENCY_MS";

class Simulation
{
public:
    Simulation();

    // Loads the memory image from `state`; a missing file keeps the
    // defaults (the file is made at the end). Returns what is wrong with a
    // file that cannot be used.
    std::optional<std::string> load(const std::filesystem::path& state);
    // Writes the unit's memory back to the file given to load(), if any.
    std::optional<std::string> save() const;

    // Plugs the unit into the bus (once).
    void plug();

    hid::platform::Platform& platform() { return *FBus; }
    device::ImitationDevice& unit() { return *FDevice; }

private:
    std::unique_ptr<hid::platform::virt::VirtualBus> FBus;
    std::shared_ptr<device::ImitationDevice> FDevice;
    std::optional<std::filesystem::path> FState;
    bool FPlugged = false;
};

} // namespace vms::cli
