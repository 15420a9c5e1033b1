#pragma once

// Everything a unit keeps that the protocol can read and write, as one value.
// Texts are UTF-16 like the rest of link; only U+0000..U+00FF survive the
// wire, which the file reader checks.

#include "link/Settings.h"

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace vms::settings
{

using link::AnalogAlarm;
using link::AnalogInput;
using link::DigitalInput;
using link::PhonebookRecord;

struct DeviceSettings {
    std::array<std::u16string, link::kGsmNumberCount> gsmNumbers;
    std::array<PhonebookRecord, link::kPhonebookSize> phonebook;
    std::array<std::u16string, link::kSmsTextCount> smsTexts;
    AnalogAlarm analogAlarm;
    link::DigitalInputs digitalInputs;
    link::AnalogInputs analogInputs;
    std::uint8_t relayPeriod = 1; // 1..250
    bool callFunction = false;
    friend bool operator==(const DeviceSettings&, const DeviceSettings&) = default;
};

// The unit of reading and writing: one request pair on the wire. List groups
// have an index; the others use index 0. In file order; SettingsTable.cpp
// describes each.
enum class Group : std::uint8_t {
    GsmNumbers,
    Phonebook,
    SmsTexts,
    AnalogAlarm,
    DigitalInputs,
    AnalogInputs, // both channels travel in one SK/GK
    RelayPeriod,
    CallFunction,
};

struct Item {
    Group group = Group::GsmNumbers;
    std::uint16_t index = 0;
    friend auto operator<=>(const Item&, const Item&) = default;
};

// Every item in file order: 6 GSM numbers, 100 records, 9 texts, then the
// five single groups.
std::vector<Item> allItems();

// The item's place in the file, e.g. "gsmNumbers[0]", "phonebook[41]",
// "analogAlarm", "callFunction".
std::string itemPath(Item item);

// True when `a` and `b` hold the same value for `item`.
bool sameItem(const DeviceSettings& a, const DeviceSettings& b, Item item);

// Sets `item` of `to` to its value in `from`; an index outside its list
// names nothing and changes nothing.
void copyItem(DeviceSettings& to, const DeviceSettings& from, Item item);

} // namespace vms::settings
