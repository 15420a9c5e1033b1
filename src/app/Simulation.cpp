/*
 * Builds the virtual bus for the simulated mode and the knobs that act on one chosen imitation.
 * makeSimulation plugs in one interface that never answers, then the requested number of
 * imitations with serials counting up from VM8-SIM-0001. target() picks which entry of units the
 * other methods act on, matching by serial. Presence on the bus is judged by serial through
 * bus->present(), because a unit that restarts comes back under a new bus identity.
 */
#include "app/Simulation.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"

#include <algorithm>
#include <cstdio>

namespace vms::app
{

void Simulation::target(const std::u16string& serial)
{
    // With no match, m_target keeps its value. If two units shared a serial, the later one would
    // win. targeted() indexes units without a check, which makeSimulation's minimum of one unit
    // covers.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].serial == serial)
            m_target = i;
}

void Simulation::setUnit(Unit unit)
{
    Imitation& imitation = targeted();
    imitation.behaviour = unit;
    // The faults are rebuilt each time, so leaving Silent clears that fault. Slow gets
    // SlowLatency, and any other behaviour gets zero latency.
    vms::device::Faults faults;
    faults.silent = unit == Unit::Silent;
    imitation.device->setFaults(faults);
    imitation.device->setLatency(unit == Unit::Slow ? SlowLatency : std::chrono::milliseconds{0});
}

bool Simulation::pluggedIn() const
{
    // A restart plugs the unit in again under a new identity: it is known by
    // its serial.
    const std::u16string& serial = targeted().serial;
    for (const std::string& id : bus->present())
        if (bus->serialOf(id) == serial)
            return true;
    return false;
}

bool Simulation::unplug()
{
    Imitation& imitation = targeted();
    bool pulled = false;
    // Every bus entry with the unit's serial is unplugged, not only the first one found.
    for (const std::string& id : bus->present()) {
        if (bus->serialOf(id) == imitation.serial) {
            bus->unplug(id);
            pulled = true;
        }
    }
    // The flag stays set once set, so a second unplug() while the unit is already out keeps
    // plug-in on offer.
    imitation.pulledOut = imitation.pulledOut || pulled;
    return pulled;
}

bool Simulation::canPlugIn() const
{
    return targeted().pulledOut && !pluggedIn();
}

bool Simulation::plugIn()
{
    // A unit that came back by itself after a restart is in already.
    const bool plug = canPlugIn();
    // Cleared even when no plug happens, so a unit that came back on its own stops offering
    // plug-in.
    targeted().pulledOut = false;
    if (plug)
        bus->plug(targeted().profile);
    return plug;
}

Simulation makeSimulation(int count)
{
    Simulation sim;
    sim.bus = std::make_unique<vms::hid::platform::virt::VirtualBus>();

    // One interface the tool has to pass over, as on any real machine.
    vms::hid::platform::virt::InterfaceProfile mouse;
    mouse.attributes = {0x046D, 0xC077, 0x7200};
    mouse.lengths = {0x0002, 0x0001, 5, 0, 0};
    mouse.manufacturer = u"Logitech";
    mouse.product = u"USB Optical Mouse";
    mouse.languages = {0x0409};
    sim.mouseIdentity = sim.bus->plug(mouse);

    // A count of zero or less still builds one unit. The modulo keeps the number to four digits,
    // so "VM8-SIM-" plus four digits and the terminator fits the 16-byte buffer.
    for (int i = 1; i <= std::max(count, 1); ++i) {
        Simulation::Imitation imitation;
        char serial[16];
        std::snprintf(serial, sizeof serial, "VM8-SIM-%04d", i % 10000);
        // The ASCII bytes are widened one for one into UTF-16.
        imitation.serial.assign(serial, serial + std::char_traits<char>::length(serial));
        imitation.device = std::make_shared<vms::device::ImitationDevice>();
        imitation.profile = vms::device::imitationProfile(imitation.device);
        imitation.profile.serial = imitation.serial;
        imitation.profile.indexedStrings[3] = imitation.serial;
        sim.bus->plug(imitation.profile);
        sim.units.push_back(std::move(imitation));
    }
    return sim;
}

} // namespace vms::app
