#pragma once

// --simulate: imitation units on a virtual HID bus, their memory kept in a
// STATE between runs (loaded at start, written back at the end): a file for
// one unit, or a folder with one <serial>.bin per unit.

#include "device/ImitationDevice.h"
#include "hid/platform/virtual/VirtualBus.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vms::cli
{

// Benchmarks only: the simulated units answer after this many milliseconds.
inline constexpr const char* kLatencyVariable = "VMS_SIMULATE_LATENCY_MS";
inline constexpr int kMaxLatencyMs = 10000;
// "0": every simulated unit is sound (benchmarks); "1", the default: with
// --units, the second is pulled out at its first write and the third keeps
// its old values.
inline constexpr const char* kFaultsVariable = "VMS_SIMULATE_FAULTS";

class Simulation
{
public:
    // `units` imitation units, VM8-SIM-0001 onwards, each with settings of
    // its own (the first has the imitation's sample settings). Returns what
    // is wrong with the environment variables instead, naming the variable.
    static std::variant<std::unique_ptr<Simulation>, std::string> create(int units);

    // Loads the memory images from `state`; a missing file or folder keeps
    // the defaults (it is made by save()). Returns what is wrong with a
    // state that cannot be used.
    std::optional<std::string> load(const std::filesystem::path& state);
    // Writes the units' memory back to the state given to load(), if any.
    std::optional<std::string> save() const;

    // Plugs every unit into the bus, one after another (once).
    void plug();

    vms::hid::platform::Platform& platform() { return *m_bus; }

private:
    struct Unit {
        std::string serial;
        std::shared_ptr<vms::device::ImitationDevice> device;
        std::shared_ptr<vms::hid::platform::virt::Behaviour> behaviour;
    };

    Simulation() = default;
    std::filesystem::path stateOf(const Unit& unit) const;

    std::unique_ptr<vms::hid::platform::virt::VirtualBus> m_bus;
    std::vector<Unit> m_units;
    std::optional<std::filesystem::path> m_state;
    bool m_folder = false;
    bool m_plugged = false;
};

} // namespace vms::cli
