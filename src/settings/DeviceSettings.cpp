#include "settings/DeviceSettings.h"

#include <string>

namespace vms::settings
{

std::vector<Item> allItems()
{
    std::vector<Item> items;
    items.reserve(link::kGsmNumberCount + link::kPhonebookSize + link::kSmsTextCount + 5);
    for (std::uint16_t i = 0; i < link::kGsmNumberCount; ++i)
        items.push_back({Group::GsmNumbers, i});
    for (std::uint16_t i = 0; i < link::kPhonebookSize; ++i)
        items.push_back({Group::Phonebook, i});
    for (std::uint16_t i = 0; i < link::kSmsTextCount; ++i)
        items.push_back({Group::SmsTexts, i});
    for (const Group group : {Group::AnalogAlarm, Group::DigitalInputs, Group::AnalogInputs,
                              Group::RelayPeriod, Group::CallFunction})
        items.push_back({group, 0});
    return items;
}

std::string itemPath(Item item)
{
    const std::string index = "[" + std::to_string(item.index) + "]";
    switch (item.group) {
    case Group::GsmNumbers:
        return "gsmNumbers" + index;
    case Group::Phonebook:
        return "phonebook" + index;
    case Group::SmsTexts:
        return "smsTexts" + index;
    case Group::AnalogAlarm:
        return "analogAlarm";
    case Group::DigitalInputs:
        return "digitalInputs";
    case Group::AnalogInputs:
        return "analogInputs";
    case Group::RelayPeriod:
        return "relayPeriod";
    case Group::CallFunction:
        return "callFunction";
    }
    return "?";
}

bool sameItem(const DeviceSettings& a, const DeviceSettings& b, Item item)
{
    // An index outside its list names nothing; two settings never differ there.
    switch (item.group) {
    case Group::GsmNumbers:
        return item.index >= a.gsmNumbers.size() ||
               a.gsmNumbers[item.index] == b.gsmNumbers[item.index];
    case Group::Phonebook:
        return item.index >= a.phonebook.size() ||
               a.phonebook[item.index] == b.phonebook[item.index];
    case Group::SmsTexts:
        return item.index >= a.smsTexts.size() || a.smsTexts[item.index] == b.smsTexts[item.index];
    case Group::AnalogAlarm:
        return a.analogAlarm == b.analogAlarm;
    case Group::DigitalInputs:
        return a.digitalInputs == b.digitalInputs;
    case Group::AnalogInputs:
        return a.analogInputs == b.analogInputs;
    case Group::RelayPeriod:
        return a.relayPeriod == b.relayPeriod;
    case Group::CallFunction:
        return a.callFunction == b.callFunction;
    }
    return true;
}

void copyItem(DeviceSettings& to, const DeviceSettings& from, Item item)
{
    switch (item.group) {
    case Group::GsmNumbers:
        if (item.index < to.gsmNumbers.size())
            to.gsmNumbers[item.index] = from.gsmNumbers[item.index];
        break;
    case Group::Phonebook:
        if (item.index < to.phonebook.size())
            to.phonebook[item.index] = from.phonebook[item.index];
        break;
    case Group::SmsTexts:
        if (item.index < to.smsTexts.size())
            to.smsTexts[item.index] = from.smsTexts[item.index];
        break;
    case Group::AnalogAlarm:
        to.analogAlarm = from.analogAlarm;
        break;
    case Group::DigitalInputs:
        to.digitalInputs = from.digitalInputs;
        break;
    case Group::AnalogInputs:
        to.analogInputs = from.analogInputs;
        break;
    case Group::RelayPeriod:
        to.relayPeriod = from.relayPeriod;
        break;
    case Group::CallFunction:
        to.callFunction = from.callFunction;
        break;
    }
}

} // namespace vms::settings
