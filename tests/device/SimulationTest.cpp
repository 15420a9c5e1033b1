// The simulated units both programs rehearse with: each its own unit, plugged
// in once, and the knobs acting on the one chosen.

#include "device/Simulation.h"

#include "device/ImitationDevice.h"
#include "device/MemoryMap.h"

#include <gtest/gtest.h>

namespace vms::device
{
namespace
{

TEST(Simulation, EachUnitIsItsOwnAndPlugsInOnce)
{
    struct Case {
        const char* name;
        Simulation::Options options;
        std::size_t units;
        std::size_t interfaces;
    };
    const Case cases[] = {
        {"one unit", {}, 1, 1},
        {"three units and a mouse", {.units = 3, .mouse = true}, 3, 4},
        {"no unit asked for still gives one", {.units = 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulation sim(c.options);
        ASSERT_EQ(sim.units.size(), c.units);
        EXPECT_EQ(sim.bus->present().size(), c.options.mouse ? 1u : 0u);
        sim.plug();
        sim.plug();
        EXPECT_EQ(sim.bus->present().size(), c.interfaces);
        EXPECT_EQ(sim.units[0].serial, u"VM8-SIM-0001");
        for (std::size_t i = 1; i < sim.units.size(); ++i) {
            EXPECT_NE(sim.units[i].serial, sim.units[i - 1].serial);
            // A backup of one unit is not a backup of another.
            EXPECT_NE(sim.units[i].device->memory()[memory_map::RelayPeriod],
                      sim.units[i - 1].device->memory()[memory_map::RelayPeriod]);
        }
    }
}

TEST(Simulation, KnobsActOnTheChosenUnitOnly)
{
    Simulation sim = Simulation::plugged({.units = 2});
    sim.target(u"VM8-SIM-0002");
    sim.target(u"VM8-SIM-0009"); // unknown: the choice stays
    EXPECT_TRUE(sim.unplug());
    EXPECT_FALSE(sim.unplug());
    EXPECT_EQ(sim.bus->present().size(), 1u);
    EXPECT_TRUE(sim.canPlugIn());
    EXPECT_TRUE(sim.plugIn());
    EXPECT_FALSE(sim.plugIn());
    EXPECT_EQ(sim.bus->present().size(), 2u);

    sim.setUnit(Simulation::Unit::Silent);
    EXPECT_EQ(sim.units[1].behaviour, Simulation::Unit::Silent);
    EXPECT_EQ(sim.units[0].behaviour, Simulation::Unit::Sound);
}

} // namespace
} // namespace vms::device
