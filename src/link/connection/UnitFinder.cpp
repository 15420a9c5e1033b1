/*
 * Builds a display name for each HID interface, keeps those whose name holds the tool's marker
 * text, and filters and chooses among them. findUnits walks the controller's enumeration, skips
 * interfaces this program already holds, turns each one into a FoundUnit through unitOf, and keeps
 * those that `matches` accepts for the selection. pickUnit works only on that list and considers
 * only the accessible units. It writes the taken unit's serial and path back into `chosen`, so a
 * later call can find the same unit again.
 */
#include "link/connection/UnitFinder.h"

#include "link/TextCodec.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace vms::link
{

std::u16string DeviceName(std::u16string_view product, std::uint16_t vendorId,
                          std::uint16_t productId, std::u16string_view serial)
{
    std::u16string name;
    if (!product.empty()) {
        name = product;
    } else {
        // A uint16_t never needs more than four hex digits, so the longest text, such as "Device
        // VID=00FF PID=1234", is 24 characters plus the terminator and fits in 32.
        char ids[32];
        std::snprintf(ids, sizeof ids, "Device VID=%.4X PID=%.4X", unsigned{vendorId},
                      unsigned{productId});
        // The text is plain ASCII, so each char becomes the UTF-16 code unit of the same value.
        name.assign(ids, ids + std::strlen(ids));
    }
    // For example, product "Pump" with serial "A1" gives "Pump (Serial=A1)".
    if (!serial.empty())
        name += u" (Serial=" + std::u16string(serial) + u")";
    return name;
}

std::u16string DeviceName(vms::hid::THidDevice& device)
{
    const vms::hid::THIDDAttributes& attributes = device.Attributes();
    return DeviceName(device.ProductName(), attributes.VendorID, attributes.ProductID,
                      device.SerialNumber());
}

bool IsToolDevice(std::u16string_view deviceName)
{
    // The whole name is searched, including any serial suffix added by DeviceName.
    return deviceName.find(kDeviceMatch) != std::u16string_view::npos;
}

bool matches(const FoundUnit& unit, const UnitSelection& selection)
{
    // An unset field accepts any unit, so a default UnitSelection matches every unit. The serial
    // is converted to UTF-8 first because the selection holds UTF-8.
    return (!selection.serial || toUtf8(unit.serial) == *selection.serial) &&
           (!selection.path || unit.path == *selection.path);
}

std::optional<FoundUnit> unitOf(vms::hid::THidDevice& device, int index)
{
    // The name is built and checked before the other strings are read, so an interface that is not
    // the tool's costs only its name.
    FoundUnit unit;
    unit.name = DeviceName(device);
    if (!IsToolDevice(unit.name))
        return std::nullopt;
    unit.index = index;
    unit.product = device.ProductName();
    unit.serial = device.SerialNumber();
    unit.path = device.PnPInfo().DevicePath();
    unit.identity = device.PnPInfo().DeviceID();
    unit.accessible = device.HasReadWriteAccess();
    return unit;
}

std::vector<FoundUnit> findUnits(vms::hid::THidDeviceController& controller,
                                 const UnitSelection& selection)
{
    std::vector<FoundUnit> units;
    // The callback returns true on every path; interfaces are left out by not being pushed, not
    // through the return value.
    controller.Enumerate([&](vms::hid::THidDevice* device, int index) {
        if (device->IsCheckedOut())
            return true;
        if (std::optional<FoundUnit> unit = unitOf(*device, index);
            unit && matches(*unit, selection))
            units.push_back(std::move(*unit));
        return true;
    });
    return units;
}

std::optional<std::size_t> pickUnit(const std::vector<FoundUnit>& units,
                                    std::optional<UnitSelection>& chosen)
{
    // `open` holds the positions in `units` of the accessible units, in list order, and every
    // choice below is made from it.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].accessible)
            open.push_back(i);
    const auto first = [&](const UnitSelection& selection) -> std::optional<std::size_t> {
        for (std::size_t i : open)
            if (matches(units[i], selection))
                return i;
        return std::nullopt;
    };
    // Recording serial and path in `chosen` lets the next call find this unit at once through
    // `first`.
    const auto take = [&](std::optional<std::size_t> i) {
        if (i)
            chosen = UnitSelection{toUtf8(units[*i].serial), units[*i].path};
        return i;
    };
    // With nothing chosen, the first accessible unit is taken, or nothing when none is accessible.
    if (!chosen)
        return take(open.empty() ? std::nullopt : std::optional(open.front()));
    // Both set fields must match here, and `chosen` is left as it is because it already names this
    // unit. For example, with `chosen` {"A1", "p1"} and the unit now at "p2", this fails, the
    // serial-only search finds it, and `chosen` becomes {"A1", "p2"}.
    if (const auto same = first(*chosen))
        return same;
    // Plugged in again, a unit usually comes back at another path.
    if (chosen->serial && !chosen->serial->empty())
        if (const auto again = first(UnitSelection{chosen->serial, std::nullopt}))
            return take(again);
    // One unit alone is used, whichever it is, as it always was.
    return take(open.size() == 1 ? std::optional(open.front()) : std::nullopt);
}

} // namespace vms::link
