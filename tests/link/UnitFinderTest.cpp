/*
 * Tests how findUnits chooses, from the interfaces a THidDeviceController lists on a virtual bus,
 * those whose name contains the mark exactly as written, and how matches and pickUnit narrow them
 * to one chosen unit. Each fixture test plugs InterfaceProfiles into the VirtualBus first and only
 * then calls list(), so the controller is built with every interface already present. The plain
 * tests build FoundUnit values by hand with unit() and need no bus. pickUnit rewrites the caller's
 * selection, so its table records both the index taken and the selection left behind.
 */
#include "link/connection/UnitFinder.h"

#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using vms::hid::platform::virt::InterfaceProfile;
using vms::link::FoundUnit;
using vms::link::UnitSelection;

// Every interface gets the same attributes, lengths and language (0x0409, US English). Only
// product and serial vary, and nullopt stands for a device that reports no such string. The first
// two attributes appear as VID=1234 PID=0001 in the name of a unit without a product.
InterfaceProfile profile(std::optional<std::u16string> product,
                         std::optional<std::u16string> serial)
{
    InterfaceProfile p;
    p.attributes = {0x1234, 0x0001, 0x0100};
    p.lengths = {1, 0xFF00, 65, 65, 0};
    p.product = std::move(product);
    p.serial = std::move(serial);
    p.languages = {0x0409};
    return p;
}

// A bus of interfaces and the controller that lists them.
class UnitFinderTest : public ::testing::Test
{
protected:
    // The controller is created only here, after the plugs, and the drain runs whatever its
    // construction queued on the hand-off, so Count and findUnits see every plugged interface.
    void list()
    {
        controller = std::make_unique<vms::hid::THidDeviceController>(bus, handoff);
        handoff.drain();
    }

    // Declared before handoff and controller, so C++ destroys it last, after the controller that
    // lists its interfaces.
    vms::hid::platform::virt::VirtualBus bus;
    vms::hid::MainThreadHandoff handoff;
    std::unique_ptr<vms::hid::THidDeviceController> controller;
};

TEST_F(UnitFinderTest, AUnitIsAnInterfaceWhoseNameHoldsTheMarkAsWritten)
{
    // name holds the FoundUnit name expected, or none when findUnits must skip the interface;
    // accessible is the flag the unit should carry.
    struct Case {
        const char* what;
        InterfaceProfile interface;
        std::optional<std::u16string> name; // none: not a unit
        bool accessible = true;
    };
    // The read-write open fails with EACCES, yet the unit is still found, only marked not
    // accessible.
    InterfaceProfile denied = profile(u"Veltrano 8 Mini", u"D1");
    denied.readWriteOpenError = EACCES;
    // The name is the product, plus " (Serial=…)" when there is a serial. With no product it falls
    // back to "Device VID=1234 PID=0001". The mark is matched with its case, so "veltrano 8 mini"
    // is not a unit.
    const Case cases[] = {
        {"a unit", profile(u"Veltrano 8 Mini", u"A1B2"), u"Veltrano 8 Mini (Serial=A1B2)"},
        {"no serial", profile(u"Veltrano 8", std::nullopt), u"Veltrano 8"},
        {"the mark inside the product", profile(u"Neo Veltrano 8 X", u"N"),
         u"Neo Veltrano 8 X (Serial=N)"},
        {"another case", profile(u"veltrano 8 mini", u"L"), std::nullopt},
        {"another device", profile(u"USB Optical Mouse", std::nullopt), std::nullopt},
        {"no product", profile(std::nullopt, u"S"), std::nullopt},
        // The mark is looked for in the whole name, the serial in it too.
        {"no product, the mark in the serial", profile(std::nullopt, u"Veltrano 8"),
         u"Device VID=1234 PID=0001 (Serial=Veltrano 8)"},
        {"no access", denied, u"Veltrano 8 Mini (Serial=D1)", false},
    };
    // Identities are kept in plug order, so identities[i] belongs to cases[i].
    std::vector<std::string> identities;
    for (const Case& c : cases)
        identities.push_back(bus.plug(c.interface));
    list();
    // The controller lists every interface, units or not; only findUnits filters.
    ASSERT_EQ(controller->Count(), static_cast<int>(std::size(cases)));

    const std::vector<FoundUnit> units = vms::link::findUnits(*controller);
    // next walks the found units in step with the cases, skipping non-units, so findUnits must
    // return units in plug order.
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        if (!cases[i].name)
            continue;
        ASSERT_LT(next, units.size());
        const FoundUnit& unit = units[next++];
        EXPECT_EQ(unit.name, *cases[i].name);
        EXPECT_EQ(unit.product, cases[i].interface.product.value_or(u""));
        EXPECT_EQ(unit.serial, cases[i].interface.serial.value_or(u""));
        EXPECT_EQ(unit.identity, identities[i]);
        // The identity must be the controller's DeviceID at unit.index, which shows index points
        // back into the controller's list.
        EXPECT_EQ(controller->Items(unit.index)->PnPInfo().DeviceID(), identities[i]);
        EXPECT_EQ(unit.path, controller->Items(unit.index)->PnPInfo().DevicePath());
        EXPECT_EQ(unit.accessible, cases[i].accessible);
    }
    // No unit may be found beyond those the cases expect.
    EXPECT_EQ(next, units.size());
}

// Unit A is held through CheckOutByIndex. findUnits must skip it and must not call or replace the
// handler the test installed.
TEST_F(UnitFinderTest, AUnitInUseIsNotFoundAgainAndTheControllersHandlerStays)
{
    bus.plug(profile(u"Veltrano 8 Mini", u"A"));
    bus.plug(profile(u"Veltrano 8 Mini", u"B"));
    list();
    int offered = 0;
    controller->SetOnEnumerate([&](vms::hid::THidDevice*, int) {
        ++offered;
        return true;
    });
    const auto held = controller->CheckOutByIndex(0);
    ASSERT_NE(held, nullptr);

    const std::vector<FoundUnit> units = vms::link::findUnits(*controller);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].serial, u"B");
    // findUnits did not go through OnEnumerate at all.
    EXPECT_EQ(offered, 0);
    controller->Enumerate();
    // A later Enumerate still reaches the test's handler, once for each of the two interfaces, the
    // held one included.
    EXPECT_EQ(offered, 2);
}

TEST_F(UnitFinderTest, ASelectionFiltersTheUnitsFound)
{
    bus.plug(profile(u"Veltrano 8 Mini", u"A"));
    bus.plug(profile(u"USB Optical Mouse", std::nullopt));
    bus.plug(profile(u"Veltrano 8 Mini", u"B"));
    list();
    // A serial-only selection; the path is left unset and so not compared.
    const std::vector<FoundUnit> b = vms::link::findUnits(*controller, {"B", std::nullopt});
    ASSERT_EQ(b.size(), 1u);
    // index is the position in the controller's list, counting the mouse, not the position among
    // units.
    EXPECT_EQ(b[0].index, 2);
    EXPECT_TRUE(vms::link::findUnits(*controller, {"C", std::nullopt}).empty());
}

// A FoundUnit with only serial, path and accessible set, for the selection tests that need no bus.
FoundUnit unit(std::u16string serial, std::string path, bool accessible = true)
{
    FoundUnit u;
    u.serial = std::move(serial);
    u.path = std::move(path);
    u.accessible = accessible;
    return u;
}

// Each field the selection sets must equal the unit's exactly, and an unset field is ignored. The
// serial is compared in UTF-8 against the unit's UTF-16 serial, so "A" does not match "AB". An
// empty serial names only units without one. An empty path matches no unit.
TEST(UnitSelection, NamesUnitsByWhatIsSet)
{
    struct Case {
        const char* what;
        FoundUnit unit;
        UnitSelection selection;
        bool matches;
    };
    const Case cases[] = {
        {"nothing set", unit(u"A", "/dev/hidraw1"), {}, true},
        {"its serial", unit(u"A", "/dev/hidraw1"), {"A", std::nullopt}, true},
        {"another serial", unit(u"A", "/dev/hidraw1"), {"B", std::nullopt}, false},
        {"a serial cut short", unit(u"AB", "/dev/hidraw1"), {"A", std::nullopt}, false},
        {"its path", unit(u"A", "/dev/hidraw1"), {std::nullopt, "/dev/hidraw1"}, true},
        {"another path", unit(u"A", "/dev/hidraw1"), {std::nullopt, "/dev/hidraw2"}, false},
        {"both", unit(u"A", "/dev/hidraw1"), {"A", "/dev/hidraw1"}, true},
        {"its serial at another path", unit(u"A", "/dev/hidraw2"), {"A", "/dev/hidraw1"}, false},
        {"no serial, named as such", unit(u"", "/dev/hidraw1"), {"", std::nullopt}, true},
        {"a serial where none is named", unit(u"A", "/dev/hidraw1"), {"", std::nullopt}, false},
        {"an empty path names none", unit(u"A", "/dev/hidraw1"), {"A", ""}, false},
        {"a serial beyond ASCII",
         unit(u"Č7", "p"),
         {"\xC4\x8C"
          "7",
          std::nullopt},
         true},
        // As the list shows it: an unpaired surrogate is U+FFFD.
        {"a broken serial as shown",
         unit(std::u16string(1, u'\xD800'), "p"),
         {"\xEF\xBF\xBD", std::nullopt},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vms::link::matches(c.unit, c.selection), c.matches) << c.what;
}

// pickUnit returns the index taken, or nullopt, and on success rewrites chosen to that unit's
// serial and path. With nothing chosen it takes the first accessible unit. Otherwise it takes the
// chosen serial, preferring the one at its old path, or the only other accessible unit when the
// chosen one is gone or cannot be opened. For example, {"A","/1"} over B at /2 and A at /3 takes
// index 1 and becomes {"A","/3"}. With two others present it takes none and leaves chosen as it
// was.
TEST(PickUnit, TakesTheChosenUnitElseOneThatLeavesNoDoubt)
{
    struct Case {
        const char* what;
        std::vector<FoundUnit> units;
        std::optional<UnitSelection> chosen;
        std::optional<std::size_t> taken;
        std::optional<UnitSelection> chosenAfter;
    };
    const UnitSelection a1{"A", "/1"};
    const Case cases[] = {
        {"nothing chosen: the first", {unit(u"A", "/1"), unit(u"B", "/2")}, {}, 0, a1},
        {"nothing chosen: the first that opens",
         {unit(u"A", "/1", false), unit(u"B", "/2")},
         {},
         1,
         UnitSelection{"B", "/2"}},
        {"nothing chosen, none opens", {unit(u"A", "/1", false)}, {}, {}, {}},
        {"the chosen one, not first",
         {unit(u"A", "/1"), unit(u"B", "/2")},
         UnitSelection{"B", "/2"},
         1,
         UnitSelection{"B", "/2"}},
        {"plugged in again at another path",
         {unit(u"B", "/2"), unit(u"A", "/3")},
         a1,
         1,
         UnitSelection{"A", "/3"}},
        {"the same serial twice: the one at its path",
         {unit(u"A", "/3"), unit(u"A", "/1")},
         a1,
         1,
         a1},
        {"the chosen one gone, one other there",
         {unit(u"B", "/2")},
         a1,
         0,
         UnitSelection{"B", "/2"}},
        {"the chosen one gone, two others there", {unit(u"B", "/2"), unit(u"C", "/3")}, a1, {}, a1},
        {"the chosen one there without access, another alone opens",
         {unit(u"A", "/1", false), unit(u"B", "/2")},
         a1,
         1,
         UnitSelection{"B", "/2"}},
        // A unit without a serial is known by its path, and only while it
        // is there: another unit at that path is not it.
        {"no serial: its path now another's",
         {unit(u"B", "/1"), unit(u"C", "/2")},
         UnitSelection{"", "/1"},
         {},
         UnitSelection{"", "/1"}},
        {"no serial, at its path",
         {unit(u"B", "/2"), unit(u"", "/1")},
         UnitSelection{"", "/1"},
         1,
         UnitSelection{"", "/1"}},
        {"a serial without a path",
         {unit(u"B", "/2"), unit(u"A", "/5")},
         UnitSelection{"A", ""},
         1,
         UnitSelection{"A", "/5"}},
    };
    for (const Case& c : cases) {
        // A copy, because pickUnit writes the new selection back into it.
        std::optional<UnitSelection> chosen = c.chosen;
        EXPECT_EQ(vms::link::pickUnit(c.units, chosen), c.taken) << c.what;
        // Stops on a mismatch, since the comparisons below dereference both optionals.
        ASSERT_EQ(chosen.has_value(), c.chosenAfter.has_value()) << c.what;
        if (chosen) {
            EXPECT_EQ(chosen->serial, c.chosenAfter->serial) << c.what;
            EXPECT_EQ(chosen->path, c.chosenAfter->path) << c.what;
        }
    }
}

} // namespace
