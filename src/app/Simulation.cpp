#include "app/Simulation.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"

namespace app
{

void Simulation::setUnit(Unit unit)
{
    device::Faults faults;
    faults.silent = unit == Unit::Silent;
    device->setFaults(faults);
    device->setLatency(unit == Unit::Slow ? SlowLatency : std::chrono::milliseconds{0});
}

bool Simulation::pluggedIn() const
{
    // Every interface but the mouse is the imitation device: a restart
    // plugs it in again under a new identity.
    for (const std::string& id : bus->present())
        if (id != mouseIdentity)
            return true;
    return false;
}

bool Simulation::unplug()
{
    bool pulled = false;
    for (const std::string& id : bus->present()) {
        if (id != mouseIdentity) {
            bus->unplug(id);
            pulled = true;
        }
    }
    m_pulledOut = m_pulledOut || pulled;
    return pulled;
}

bool Simulation::canPlugIn() const
{
    return m_pulledOut && !pluggedIn();
}

bool Simulation::plugIn()
{
    // A unit that came back by itself after a restart is in already.
    const bool plug = canPlugIn();
    m_pulledOut = false;
    if (plug)
        bus->plug(veltrano);
    return plug;
}

Simulation makeSimulation()
{
    Simulation sim;
    sim.bus = std::make_unique<hid::platform::virt::VirtualBus>();

    // One interface the tool has to pass over, as on any real machine.
    hid::platform::virt::InterfaceProfile mouse;
    mouse.attributes = {0x046D, 0xC077, 0x7200};
    mouse.lengths = {0x0002, 0x0001, 5, 0, 0};
    mouse.manufacturer = u"Logitech";
    mouse.product = u"USB Optical Mouse";
    mouse.languages = {0x0409};
    sim.mouseIdentity = sim.bus->plug(mouse);

    sim.device = std::make_shared<device::ImitationDevice>();
    sim.veltrano = device::imitationProfile(sim.device);
    sim.bus->plug(sim.veltrano);
    return sim;
}

} // namespace app
