#include "settings/Comparison.h"

#include <algorithm>

namespace vms::settings
{

std::vector<Difference> compare(const DeviceSettings& unit, const DeviceSettings& file)
{
    // Values are shown as the file writes them, so a difference reads like
    // the two files side by side.
    std::vector<Difference> out;
    for (const GroupInfo& group : groups()) {
        const std::uint16_t entries = group.entries == 0 ? 1 : group.entries;
        for (std::uint16_t entry = 0; entry < entries; ++entry) {
            for (const Setting& setting : settingsOf(group.group)) {
                const Place place{&setting, entry};
                const Value u = setting.access.get(unit, entry);
                const Value f = setting.access.get(file, entry);
                if (u == f)
                    continue;
                // An empty text is never sent, so the unit keeps its own: say
                // so rather than report a write that cannot happen.
                const bool writable = !(group.codec.emptyNotSent && setting.kind == Kind::Text &&
                                        std::get<std::u16string>(f).empty());
                out.push_back({itemOf(place), place, shownValue(setting, u), shownValue(setting, f),
                               writable});
            }
        }
    }
    return out;
}

std::vector<Item> itemsToWrite(const std::vector<Difference>& differences)
{
    std::vector<Item> items;
    for (const Difference& d : differences) {
        if (d.writable && (items.empty() || items.back() != d.item))
            items.push_back(d.item);
    }
    // compare() yields file order already; a list put together elsewhere may not.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

} // namespace vms::settings
