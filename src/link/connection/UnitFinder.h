#pragma once

// Which of the controller's interfaces are the tool's units, which of them a
// selection names, and which one to use: one rule for the windows and the
// command line.

#include "hid/HidControllerClass.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vms::link
{

// The text that marks the tool's device.
inline constexpr std::u16string_view kDeviceMatch = u"Veltrano 8";

// The product string, or "Device VID=%.4X PID=%.4X" without one; then
// " (Serial=%s)" when the device reports a serial number.
std::u16string DeviceName(std::u16string_view product, std::uint16_t vendorId,
                          std::uint16_t productId, std::u16string_view serial);
std::u16string DeviceName(vms::hid::THidDevice& device);

// Contains kDeviceMatch, case-sensitive.
bool IsToolDevice(std::u16string_view deviceName);

// One interface that is the tool's unit, as a scan found it.
struct FoundUnit {
    int index = -1;      // in the controller's list, until the list changes
    std::u16string name; // DeviceName
    std::u16string product;
    std::u16string serial;
    std::string path;
    std::string identity;
    bool accessible = false; // the user may open it for reading and writing
};

// Names units: a field that is set must be equal, one that is not takes any.
// Serials are compared as UTF-8, the text a user reads off a list and types.
struct UnitSelection {
    std::optional<std::string> serial; // empty: a unit without a serial
    std::optional<std::string> path;
};

bool matches(const FoundUnit& unit, const UnitSelection& selection);

// The interface as a unit; nothing when it is not one of the tool's. Only
// while the controller offers it (its strings are read then).
std::optional<FoundUnit> unitOf(vms::hid::THidDevice& device, int index);

// The units among the controller's interfaces that `selection` names, in
// list order. Interfaces this program holds are in use and left out.
std::vector<FoundUnit> findUnits(vms::hid::THidDeviceController& controller,
                                 const UnitSelection& selection = {});

// The unit to use, of those that can be opened: the one `chosen` names;
// plugged in again, a unit with its serial; else the only one there. With
// nothing chosen yet, the first. `chosen` then names the unit taken.
std::optional<std::size_t> pickUnit(const std::vector<FoundUnit>& units,
                                    std::optional<UnitSelection>& chosen);

} // namespace vms::link
