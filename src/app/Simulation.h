#pragma once

// The bus of the simulated mode: one or more imitation devices as "Veltrano 8"
// beside a mouse that never answers, and the knobs a technician rehearses with.

#include "hid/platform/virtual/VirtualBus.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vms::device
{
class ImitationDevice;
}

namespace vms::app
{

struct Simulation {
    std::unique_ptr<vms::hid::platform::virt::VirtualBus> bus;
    std::string mouseIdentity;

    // How an imitation answers: as a sound unit, late, or not at all.
    enum class Unit { Sound, Slow, Silent };
    static constexpr std::chrono::milliseconds SlowLatency{300};

    struct Imitation {
        std::u16string serial;                                // VM8-SIM-0001, VM8-SIM-0002, ...
        std::shared_ptr<vms::device::ImitationDevice> device; // for knobs and inspection
        vms::hid::platform::virt::InterfaceProfile profile;   // to plug it in again
        Unit behaviour = Unit::Sound;
        bool pulledOut = false;
    };
    std::vector<Imitation> units;

    // The knobs below act on one unit: the one in use, chosen by its serial.
    // An unknown serial leaves the choice as it was.
    void target(const std::u16string& serial);
    Imitation& targeted() { return units[m_target]; }
    const Imitation& targeted() const { return units[m_target]; }

    void setUnit(Unit unit);

    // Whether the unit is on the bus now. It is not while it restarts after a
    // format or a bootloader request.
    bool pluggedIn() const;
    // Pulls it out as a user pulls the cable; true if it was in.
    bool unplug();
    // Plugs it in again after unplug(); false if it was not pulled out or is
    // back already.
    bool plugIn();
    // Plugging in is on offer: pulled out by unplug() and not back yet.
    bool canPlugIn() const;

private:
    std::size_t m_target = 0;
};

// `count` units, each with its own memory and serial; at least one.
Simulation makeSimulation(int count = 1);

} // namespace vms::app
