#pragma once

// The bus of the simulated mode: the imitation device as "Veltrano 8" beside
// a mouse that never answers, and the knobs a technician rehearses with.

#include "hid/platform/virtual/VirtualBus.h"

#include <chrono>
#include <memory>
#include <string>

namespace device
{
class ImitationDevice;
}

namespace app
{

struct Simulation {
    std::unique_ptr<hid::platform::virt::VirtualBus> bus;
    std::shared_ptr<device::ImitationDevice> device; // for knobs and inspection
    std::string mouseIdentity;
    hid::platform::virt::InterfaceProfile veltrano; // to plug it in again

    // How the imitation answers: as a sound unit, late, or not at all.
    enum class Unit { Sound, Slow, Silent };
    static constexpr std::chrono::milliseconds SlowLatency{300};
    void setUnit(Unit unit);

    // Whether the imitation device is on the bus now. It is not while it
    // restarts after a format or a bootloader request.
    bool pluggedIn() const;
    // Pulls it out as a user pulls the cable; true if it was in.
    bool unplug();
    // Plugs it in again after unplug(); false if it was not pulled out or is
    // back already.
    bool plugIn();
    // Plugging in is on offer: pulled out by unplug() and not back yet.
    bool canPlugIn() const;

private:
    bool m_pulledOut = false;
};

Simulation makeSimulation();

} // namespace app
