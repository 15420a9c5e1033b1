/*
 * Tests how two DeviceSettings values are compared. compare yields one Difference per differing
 * field, with the item it belongs to, its place, the unit's and the file's value as text, and a
 * writable flag. itemsToWrite reduces those differences to the items to send. shown turns each
 * Difference into a printable Shown, so a whole result is checked with one EXPECT_EQ. Further
 * tests check the count and order of allItems, and that copyItem changes only the item it names,
 * as judged by sameItem.
 */
#include "settings/Comparison.h"

#include "Sample.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vms::settings
{
namespace
{

// A difference as the command line shows it: the path made from its place.
struct Shown {
    // The item the difference belongs to; several fields can share one item, as note and active of
    // phonebook[41] do below.
    Item item;
    std::string path;
    std::string unit;
    std::string file;
    // Defaults to writable, so only the entries that expect a refusal need to say false.
    bool writable = true;
    // The defaulted equality compares all five members, so two vectors of Shown compare entry by
    // entry and in order.
    friend bool operator==(const Shown&, const Shown&) = default;
    // Lets gtest print an entry that does not match; an entry that cannot be written ends in "
    // (-)".
    friend std::ostream& operator<<(std::ostream& os, const Shown& s)
    {
        return os << s.path << ": " << s.unit << " / " << s.file << (s.writable ? "" : " (-)");
    }
};

// Converts each difference and checks, along the way, that its item agrees with itemOf of its
// place.
std::vector<Shown> shown(const std::vector<Difference>& differences)
{
    std::vector<Shown> out;
    for (const Difference& d : differences) {
        // The check is an EXPECT, not an ASSERT, so the conversion goes on and a mismatch is
        // reported with the path of its place.
        EXPECT_EQ(d.item, itemOf(d.place)) << path(d.place);
        out.push_back({d.item, path(d.place), d.unit, d.file, d.writable});
    }
    return out;
}

TEST(Comparison, EqualSettingsHaveNoDifference)
{
    // Two separately built copies of the sample must give an empty list.
    EXPECT_TRUE(compare(test::everyFieldSet(), test::everyFieldSet()).empty());
}

TEST(Comparison, EachFieldIsNamedAndShownAsTheFileWouldShowIt)
{
    const DeviceSettings unit = test::everyFieldSet();
    DeviceSettings file = unit;
    // An emptied GSM number is still a writable difference, unlike an emptied SMS text in the next
    // test.
    file.gsmNumbers[1] = u"";
    file.phonebook[41].note = u"Mika";
    // Flipping active as well as the note gives two differences that share the item phonebook[41].
    file.phonebook[41].active = !unit.phonebook[41].active;
    file.smsTexts[6] = u"Tab\there";
    // Limits have four implied decimals: 900001 is shown as "90.0001", and the unit's 800000 as
    // "80.0000".
    file.analogAlarm.maximum = 900001;
    file.analogAlarm.repeatMinutes = 0;
    file.digitalInputs[1].delay = 7;
    // The second analog input is changed before the first, yet the expected list shows the first
    // input's entry earlier.
    file.analogInputs[1].offset = -1;
    file.analogInputs[0].voltageOut = false;
    file.relayPeriod = 10;
    file.callFunction = false;

    const Item alarm{Group::AnalogAlarm, 0};
    const Item analog{Group::AnalogInputs, 0};
    // Entries follow the place order, not the order of the changes above. Texts are quoted with
    // quotes, backslashes and tabs escaped. digitalInputs[1] belongs to the item {DigitalInputs,
    // 0}, and both analog inputs belong to {AnalogInputs, 0}, because each of those groups forms
    // one item.
    const std::vector<Shown> expected = {
        {{Group::GsmNumbers, 1}, "gsmNumbers[1]", "\"+381631112223\"", "\"\"", true},
        {{Group::Phonebook, 41}, "phonebook[41].note", "\"N41\"", "\"Mika\"", true},
        {{Group::Phonebook, 41}, "phonebook[41].active", "true", "false", true},
        {{Group::SmsTexts, 6},
         "smsTexts[6]",
         "\"Analogni ulaz: \\\"ÿ\\\" \\\\ é\"",
         "\"Tab\\there\"",
         true},
        {alarm, "analogAlarm.maximum", "80.0000", "90.0001", true},
        {alarm, "analogAlarm.repeatMinutes", "300", "0", true},
        {{Group::DigitalInputs, 0}, "digitalInputs[1].delay", "255", "7", true},
        {analog, "analogInputs[0].voltageOut", "true", "false", true},
        {analog, "analogInputs[1].offset", "32767", "-1", true},
        {{Group::RelayPeriod, 0}, "relayPeriod", "250", "10", true},
        {{Group::CallFunction, 0}, "callFunction", "true", "false", true},
    };
    EXPECT_EQ(shown(compare(unit, file)), expected);
    // One Item per changed item, in the same order: the two phonebook[41] fields give one item,
    // and so do the analog alarm's two fields.
    EXPECT_EQ(itemsToWrite(compare(unit, file)), (std::vector<Item>{{Group::GsmNumbers, 1},
                                                                    {Group::Phonebook, 41},
                                                                    {Group::SmsTexts, 6},
                                                                    alarm,
                                                                    {Group::DigitalInputs, 0},
                                                                    analog,
                                                                    {Group::RelayPeriod, 0},
                                                                    {Group::CallFunction, 0}}));
}

TEST(Comparison, AnEmptySmsTextInTheFileIsADifferenceThatCannotBeWritten)
{
    const DeviceSettings unit = test::everyFieldSet();
    DeviceSettings file = unit;
    // Only the file side is empty, so this is the single difference.
    file.smsTexts[3] = u"";
    const std::vector<Difference> differences = compare(unit, file);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(path(differences[0].place), "smsTexts[3]");
    // An empty SMS text from the file cannot be sent to the unit, so the difference is marked not
    // writable.
    EXPECT_FALSE(differences[0].writable);
    // Differences that are not writable give no item to write.
    EXPECT_TRUE(itemsToWrite(differences).empty());

    // The other way round the text can be written.
    EXPECT_TRUE(compare(file, unit)[0].writable);
}

TEST(DeviceSettings, ItemsInFileOrderWithTheirPlaces)
{
    const std::vector<Item> items = allItems();
    // 6 GSM numbers, 100 phonebook records, 9 SMS texts and 5 single items: the alarm, the digital
    // inputs, the analog inputs, the relay period and the call function.
    ASSERT_EQ(items.size(), 6u + 100u + 9u + 5u);
    // Relies on Item's ordering agreeing with the order of the file.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    EXPECT_EQ(itemPath(items[0]), "gsmNumbers[0]");
    // Phonebook items follow the 6 GSM numbers, so index 6 + 41 = 47 is phonebook[41].
    EXPECT_EQ(itemPath(items[6 + 41]), "phonebook[41]");
    EXPECT_EQ(itemPath(items[106 + 8]), "smsTexts[8]");
    // Index 115 = 6 + 100 + 9 is the first item after the SMS texts, and 119 is the last of the
    // 120.
    EXPECT_EQ(itemPath(items[115]), "analogAlarm");
    EXPECT_EQ(itemPath(items[119]), "callFunction");
}

// Copying one item makes exactly that item equal and leaves every other as
// it was: the settings-file window saves only what was edited this way.
TEST(Comparison, CopyingAnItemChangesThatItemAlone)
{
    const DeviceSettings from = test::everyFieldSet();
    DeviceSettings other = from;
    // One change in each group, so every group has at least one item that differs.
    other.gsmNumbers[2] = u"+1";
    other.phonebook[7].note = u"X";
    other.smsTexts[3] = u"Y";
    other.analogAlarm.minimum = 5;
    other.digitalInputs[0].delay = 9;
    other.analogInputs[1].offset = 3;
    other.relayPeriod = 1;
    other.callFunction = !from.callFunction;
    // For each differing item, a fresh copy of other gets just that item from from. Afterwards an
    // item must equal from exactly when it is the copied one or was already equal.
    for (const Item item : allItems()) {
        // Items that are already equal are skipped; copying them would show nothing.
        if (sameItem(other, from, item))
            continue;
        SCOPED_TRACE(itemPath(item));
        DeviceSettings to = other;
        copyItem(to, from, item);
        for (const Item each : allItems())
            EXPECT_EQ(sameItem(to, from, each), each == item || sameItem(other, from, each))
                << itemPath(each);
    }
    DeviceSettings to = other;
    // Index 100 is past the last phonebook record, so the copy must leave every item of other
    // unchanged.
    copyItem(to, from, {Group::Phonebook, 100}); // names nothing
    for (const Item each : allItems())
        EXPECT_EQ(sameItem(to, other, each), true) << itemPath(each);
}

} // namespace
} // namespace vms::settings
