/*
 * Checks the settings table from three sides. groups() must list each group at the index of its
 * Group value, with a name, a complete wire codec, its own settings with distinct keys, and
 * together cover every line of settingsTable(). findSetting, path, placeName and itemOf must agree
 * on sample places, and findSetting must refuse near-miss keys. Finally, each line's
 * access.get/set, run on a copy of test::everyFieldSet(), must change its own value at one entry
 * and leave every other line and entry as in the base.
 */
#include "settings/SettingsTable.h"

#include "Sample.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vms::settings
{
namespace
{

// The table is read by the file, the comparison and the session alike: a
// slip in one line would show in all of them.
TEST(SettingsTable, EveryGroupHasItsSettingsAndItsWireCodecInFileOrder)
{
    const auto all = groups();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GroupInfo& group = all[i];
        SCOPED_TRACE(std::string(group.key));
        // A group's position in groups() must equal its enum value, so casting a Group gives its
        // index directly.
        EXPECT_EQ(static_cast<std::size_t>(group.group), i);
        // Comparing addresses proves groupInfo hands back the very element in groups(), not a copy
        // with equal contents.
        EXPECT_EQ(&groupInfo(group.group), &group);
        const auto settings = settingsOf(group.group);
        ASSERT_FALSE(settings.empty());
        // The read, write and take members are tested for truth, so each must be set for every
        // group.
        EXPECT_TRUE(group.codec.read && group.codec.write && group.codec.take);
        EXPECT_FALSE(group.name.empty());
        // A group that makes one item per entry must have at least one entry; with zero entries it
        // would yield no items.
        EXPECT_FALSE(group.itemPerEntry && group.entries == 0);
        std::set<std::string_view> keys;
        for (const Setting& setting : settings) {
            // insert returns false for a key already seen, and the key is streamed so the failure
            // names the duplicate.
            EXPECT_TRUE(keys.insert(setting.key).second) << setting.key;
            // A value without a key is the whole entry: it stands alone.
            EXPECT_TRUE(!setting.key.empty() || settings.size() == 1);
            // Every text setting needs a positive max; other kinds are not checked here.
            EXPECT_TRUE(setting.kind != Kind::Text || setting.max > 0) << setting.key;
        }
        // A second pass runs after all keys are collected, so a line's below may name a key that
        // appears later in the same group.
        for (const Setting& setting : settings)
            EXPECT_TRUE(setting.below.empty() || keys.count(setting.below) == 1) << setting.key;
    }
    // If settingsOf dropped or repeated any line, this total would differ from the table's size.
    std::size_t listed = 0;
    for (const GroupInfo& group : all)
        listed += settingsOf(group.group).size();
    EXPECT_EQ(listed, settingsTable().size()); // a group's lines stand together
}

TEST(SettingsTable, PlacesAreNamedAsTheFileAndTheWindowsNameThem)
{
    const struct {
        const char* setting;
        std::uint16_t entry;
        const char* path;
        const char* name;
        Item item;
    } cases[] = {
        {"gsmNumbers", 0, "gsmNumbers[0]", "GSM broj 1", {Group::GsmNumbers, 0}},
        {"phonebook.note", 41, "phonebook[41].note", "Imenik 42: napomena", {Group::Phonebook, 41}},
        {"smsTexts", 7, "smsTexts[7]", "SMS tekst: alarm maksimum", {Group::SmsTexts, 7}},
        {"analogAlarm.maximum",
         0,
         "analogAlarm.maximum",
         "Analogni alarm: opseg maksimum",
         {Group::AnalogAlarm, 0}},
        {"digitalInputs.trigger",
         1,
         "digitalInputs[1].trigger",
         "Digitalni ulaz 2: triger",
         {Group::DigitalInputs, 0}},
        {"analogInputs.voltageOut",
         0,
         "analogInputs[0].voltageOut",
         "Analogni ulaz 1: Use Voltage OUT",
         {Group::AnalogInputs, 0}},
        {"relayPeriod", 0, "relayPeriod", "Period releja", {Group::RelayPeriod, 0}},
        {"callFunction", 0, "callFunction", "Call funkcija", {Group::CallFunction, 0}},
    };
    for (const auto& c : cases) {
        const Setting* setting = findSetting(c.setting);
        ASSERT_NE(setting, nullptr) << c.setting;
        // A Place pairs a table line with an entry index; for a group without entries the index is
        // 0.
        const Place place{setting, c.entry};
        EXPECT_EQ(path(place), c.path);
        EXPECT_EQ(placeName(place), c.name);
        // Items follow the group, not the line: phonebook entry 41 is item {Phonebook, 41}, while
        // digitalInputs entry 1 is item {DigitalInputs, 0}, shared by all three inputs.
        EXPECT_EQ(itemOf(place), c.item) << c.path;
    }
    // Each near miss (empty, a bare group, a trailing dot, a shortened key, an extra letter) must
    // fail, so only whole keys match.
    for (const char* none : {"", "phonebook", "phonebook.", "analogAlarm.max", "relayPeriodX"})
        EXPECT_EQ(findSetting(none), nullptr) << none;
}

// Each line's access reads and writes its own field and no other.
TEST(SettingsTable, EachAccessTouchesItsOwnValueAlone)
{
    // Each line works on a fresh copy of this base, so one line's change never carries into the
    // next.
    const DeviceSettings base = test::everyFieldSet();
    for (const Setting& setting : settingsTable()) {
        const GroupInfo& group = groupInfo(setting.group);
        // The last entry is used so the access is checked at the far end of its range; a group
        // with no entries holds one value at 0.
        const std::uint16_t entry = group.entries == 0 ? 0 : group.entries - 1;
        SCOPED_TRACE(path({&setting, entry}));
        DeviceSettings changed = base;
        const Value before = setting.access.get(base, entry);
        // The new value always differs from before: a string gains "x", a bool flips, and a number
        // becomes 1 if it was 0 and 0 otherwise, so 5 gives 0.
        const Value after = std::visit(
            [](const auto& v) -> Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::u16string>)
                    return v + u"x";
                else if constexpr (std::is_same_v<T, bool>)
                    return !v;
                else
                    return v == 0 ? 1 : 0;
            },
            before);
        setting.access.set(changed, entry, after);
        // Reading back after set shows the access writes where it reads.
        EXPECT_EQ(setting.access.get(changed, entry), after);
        for (const Setting& other : settingsTable()) {
            const GroupInfo& g = groupInfo(other.group);
            // Groups without entries are read once, at entry 0.
            const std::uint16_t count = g.entries == 0 ? 1 : g.entries;
            for (std::uint16_t e = 0; e < count; ++e) {
                // Only the changed slot is skipped; every other line and entry, including other
                // entries of the same line, must still match the base.
                if (&other == &setting && e == entry)
                    continue;
                EXPECT_EQ(other.access.get(changed, e), other.access.get(base, e))
                    << path({&other, e});
            }
        }
    }
}

} // namespace
} // namespace vms::settings
