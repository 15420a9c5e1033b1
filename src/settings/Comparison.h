#pragma once

// What differs between a unit and a file, field by field.

#include "settings/DeviceSettings.h"
#include "settings/SettingsTable.h"

#include <string>
#include <vector>

namespace vms::settings
{

struct Difference {
    Item item;   // what a write would send
    Place place; // the field; path(place) is "phonebook[41].note", "analogAlarm.maximum"
    // The values as the file would show them, UTF-8, e.g. "\"Pera\"", "80.0000", "true".
    std::string unit;
    std::string file;
    // False when the unit cannot be made to match by a write: an SMS text
    // that is empty in the file and not on the unit (an empty text is never
    // sent).
    bool writable = true;
    friend bool operator==(const Difference&, const Difference&) = default;
};

// In file order; empty when they match.
std::vector<Difference> compare(const DeviceSettings& unit, const DeviceSettings& file);

// The distinct items of `differences`, in file order, writable ones only.
std::vector<Item> itemsToWrite(const std::vector<Difference>& differences);

} // namespace vms::settings
