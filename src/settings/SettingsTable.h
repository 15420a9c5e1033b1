#pragma once

// Every setting of a unit, declared once: where the file keeps it, what kind
// of value it is and its limits, the name the windows give it, and which
// request pair carries it. The file's reader, writer and checks, the
// comparison, the item names and the windows' input checks all read this
// table; a new setting is one line in kSettings, one in kGroups with its
// wire codec, and its member in DeviceSettings.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "settings/DeviceSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vms::settings
{

enum class Kind : std::uint8_t {
    Text,  // UTF-16, one byte per character on the wire, at most `max` characters
    Flag,  // true or false
    Whole, // an integer in min..max
    Fixed, // fixed point (value x 10000), written as "0.0000"
};

// A value as the file holds it: a text, a switch, or an integer (fixed
// point scaled).
using Value = std::variant<std::u16string, bool, std::int64_t>;

// Reads and writes one setting of one entry of its group.
struct Access {
    Value (*get)(const DeviceSettings&, std::size_t entry) = nullptr;
    void (*set)(DeviceSettings&, std::size_t entry, const Value&) = nullptr;
};

struct Setting {
    Group group = Group::GsmNumbers;
    // Inside an entry of the group; empty when the entry is the value itself.
    std::string_view key;
    Kind kind = Kind::Text;
    std::int64_t min = 0; // Whole: lowest value
    std::int64_t max = 0; // Whole: highest value; Text: most characters
    // What the windows call it, UTF-8; empty when the group's name says it all.
    std::string_view name;
    Access access;
    // Key of the setting of the same entry that this one must stay below.
    std::string_view below = {};
};

// How one item travels: its request, its write and what settles each.
struct WireCodec {
    link::Request (*read)(std::uint16_t index) = nullptr;
    link::Request (*write)(const DeviceSettings&, std::uint16_t index) = nullptr;
    enum class Taken { No, Yes, Unsure };
    // Takes the item's value from `reply` into the settings, if the reply is
    // the item's: Unsure when the unit holds what the file cannot (never a
    // match for a write).
    Taken (*take)(DeviceSettings&, std::uint16_t index, const link::Reply&) = nullptr;
    // The write's acknowledgement, when the unit sends one.
    std::optional<link::Acknowledgement::Of> acknowledgement;
    // Status replies follow no order: the write is followed by a read that
    // every reply sent before it precedes.
    bool barrier = false;
    // An empty text is never sent: the unit would keep its own anyway.
    bool emptyNotSent = false;
};

// A group: the unit of reading and writing, and a key under "settings".
struct GroupInfo {
    Group group = Group::GsmNumbers;
    std::string_view key;
    // Entries of the array the file holds; 0 when it holds one entry, not an array.
    std::uint16_t entries = 0;
    // Each entry travels on its own (an item per entry); otherwise the group
    // travels whole as one item.
    bool itemPerEntry = false;
    // What the windows call an item of it ("Imenik", numbered from 1 when
    // itemPerEntry) and one of its entries when it travels whole ("Digitalni
    // ulaz", numbered from 1). UTF-8.
    std::string_view name;
    std::string_view entryName = {};
    WireCodec codec = {};
};

std::span<const GroupInfo> groups();
std::span<const Setting> settingsTable();

const GroupInfo& groupInfo(Group group);
// The settings of a group, in file order.
std::span<const Setting> settingsOf(Group group);
// By its path without indices: "relayPeriod", "analogAlarm.minimum",
// "phonebook.note"; nullptr for none.
const Setting* findSetting(std::string_view path);

// Where a value lives: a setting and the entry of its group (0 for a group
// that is no array).
struct Place {
    const Setting* setting = nullptr;
    std::uint16_t entry = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// The item a write of the place sends.
Item itemOf(Place place);
// "phonebook[41].note", "analogAlarm.maximum", "gsmNumbers[0]".
std::string path(Place place);
// Puts a name of the table into the windows' language (UTF-8 both ways);
// empty: the names as the table has them.
using NameTranslator = std::function<std::string(std::string_view)>;

// What the windows call the item: "Imenik 42", "GSM broj 1", "Analogni alarm".
std::string itemName(Item item, const NameTranslator& translate = {});
// "Imenik 42: napomena", "Digitalni ulaz 2: triger", "GSM broj 1"; the
// setting's name follows `separator`.
std::string placeName(Place place, std::string_view separator = ": ",
                      const NameTranslator& translate = {});

// Value shown as the file writes it: texts quoted and escaped, switches as
// true/false, fixed point as "0.0000".
std::string shownValue(const Setting& setting, const Value& value);

} // namespace vms::settings
