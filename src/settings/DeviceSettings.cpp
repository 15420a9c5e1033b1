/*
 * Compares and copies item-sized parts of DeviceSettings through the settings table. An item is a
 * group and an index; forEachPlace expands it to the places (setting and entry) it covers.
 * sameItem and copyItem first check names(), so an item outside its list compares equal and copies
 * nothing. allItems lists every item in table order, and itemPath gives a group's key with an
 * index only for groups that have one item per entry.
 */
#include "settings/DeviceSettings.h"

#include "settings/SettingsTable.h"

#include <string>

namespace vms::settings
{
namespace
{

// The entries an item covers: its own, or every entry of a group that
// travels whole.
template <typename Each> void forEachPlace(Item item, Each each)
{
    const GroupInfo& group = groupInfo(item.group);
    std::uint16_t first = 0;
    // A group with 0 entries is one entry. A whole group of 3 entries and 2 settings visits 6
    // places; a per-entry item with index 4 visits entry 4 only.
    std::uint16_t end = group.entries == 0 ? 1 : group.entries;
    if (group.itemPerEntry) {
        first = item.index;
        end = static_cast<std::uint16_t>(item.index + 1);
    }
    for (std::uint16_t entry = first; entry < end; ++entry)
        for (const Setting& setting : settingsOf(item.group))
            each(Place{&setting, entry});
}

// An index outside its list names nothing.
bool names(Item item)
{
    const GroupInfo& group = groupInfo(item.group);
    // Per-entry groups accept indices below their entry count; any other group accepts only 0.
    return group.itemPerEntry ? item.index < group.entries : item.index == 0;
}

} // namespace

std::vector<Item> allItems()
{
    std::vector<Item> items;
    for (const GroupInfo& group : groups()) {
        const std::uint16_t count = group.itemPerEntry ? group.entries : 1;
        for (std::uint16_t i = 0; i < count; ++i)
            items.push_back({group.group, i});
    }
    return items;
}

std::string itemPath(Item item)
{
    const GroupInfo& group = groupInfo(item.group);
    std::string text(group.key);
    if (group.itemPerEntry)
        text += "[" + std::to_string(item.index) + "]";
    return text;
}

bool sameItem(const DeviceSettings& a, const DeviceSettings& b, Item item)
{
    if (!names(item))
        return true;
    bool same = true;
    forEachPlace(item, [&](Place place) {
        const Access& access = place.setting->access;
        // Once a place differs, the rest are still visited but not read.
        same = same && access.get(a, place.entry) == access.get(b, place.entry);
    });
    return same;
}

void copyItem(DeviceSettings& to, const DeviceSettings& from, Item item)
{
    if (!names(item))
        return;
    forEachPlace(item, [&](Place place) {
        const Access& access = place.setting->access;
        access.set(to, place.entry, access.get(from, place.entry));
    });
}

} // namespace vms::settings
