/*
 * Describes every setting of the file in one constant table. Each entry holds its group, key,
 * kind, range, shown name and get/set access into a DeviceSettings. A second table holds each
 * group's key, entry count, names and wire codec. The access builders turn member pointers into
 * lambdas that pass values through the Value variant, so callers can walk kSettings generically.
 * Each codec pairs a group's read and write requests with the function that takes its reply into a
 * DeviceSettings. Lookups by group, by dotted path, and from a Place to an item, path or shown
 * name all search these arrays linearly.
 */
#include "settings/SettingsTable.h"

#include "link/FixedPoint.h"
#include "link/Requests.h"
#include "link/Shown.h"
#include "link/TextCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <type_traits>

namespace vms::settings
{
namespace
{

namespace rq = link::requests;
using Taken = WireCodec::Taken;

// Texts and flags pass through unchanged; every other field type widens to std::int64_t, so one
// integer alternative carries both whole and fixed-point values.
template <typename T> Value toValue(const T& value)
{
    if constexpr (std::is_same_v<T, std::u16string> || std::is_same_v<T, bool>)
        return value;
    else
        return static_cast<std::int64_t>(value);
}

// std::get throws std::bad_variant_access when the Value holds a different alternative than the
// field's kind. Integers narrow back by static_cast with no range test: 300 cast to a std::uint8_t
// gives 44.
template <typename T> T fromValue(const Value& value)
{
    if constexpr (std::is_same_v<T, std::u16string> || std::is_same_v<T, bool>)
        return std::get<T>(value);
    else
        return static_cast<T>(std::get<std::int64_t>(value));
}

template <typename T> void assign(T& target, const Value& value)
{
    target = fromValue<T>(value);
}

// settings.<list>[entry]
template <auto List> constexpr Access element()
{
    // List points to an array member of DeviceSettings, and the entry index e selects the element;
    // e must be below that array's size.
    return {[](const DeviceSettings& s, std::size_t e) { return toValue((s.*List)[e]); },
            [](DeviceSettings& s, std::size_t e, const Value& v) { assign((s.*List)[e], v); }};
}

// settings.<list>[entry].<field>
template <auto List, auto Field> constexpr Access inEntry()
{
    // Field is a member pointer into the entry's type, applied after the list has been indexed by
    // e.
    return {
        [](const DeviceSettings& s, std::size_t e) { return toValue((s.*List)[e].*Field); },
        [](DeviceSettings& s, std::size_t e, const Value& v) { assign((s.*List)[e].*Field, v); }};
}

// settings.<group>.<field>
template <auto Group, auto Field> constexpr Access inGroup()
{
    // The entry index is ignored here, because the group holds one value per field.
    return {[](const DeviceSettings& s, std::size_t) { return toValue((s.*Group).*Field); },
            [](DeviceSettings& s, std::size_t, const Value& v) { assign((s.*Group).*Field, v); }};
}

// settings.<value>
template <auto Member> constexpr Access single()
{
    // Used for values that are direct members of DeviceSettings; the entry index is ignored.
    return {[](const DeviceSettings& s, std::size_t) { return toValue(s.*Member); },
            [](DeviceSettings& s, std::size_t, const Value& v) { assign(s.*Member, v); }};
}

using S = DeviceSettings;
using P = PhonebookRecord;
using A = AnalogAlarm;
using D = DigitalInput;
using I = AnalogInput;

// In file order; a group's settings stand together, in the order of its
// entry's keys.
constexpr Setting kSettings[] = {
    {Group::GsmNumbers, "", Kind::Text, 0, link::kGsmNumberMaxChars, "", element<&S::gsmNumbers>()},
    {Group::Phonebook, "number", Kind::Text, 0, link::kPhonebookNumberMaxChars,
     VMS_SHOWN("SettingsTable", "broj"), inEntry<&S::phonebook, &P::number>()},
    {Group::Phonebook, "note", Kind::Text, 0, link::kPhonebookNoteMaxChars,
     VMS_SHOWN("SettingsTable", "napomena"), inEntry<&S::phonebook, &P::note>()},
    {Group::Phonebook, "active", Kind::Flag, 0, 0, VMS_SHOWN("SettingsTable", "aktivan"),
     inEntry<&S::phonebook, &P::active>()},
    {Group::SmsTexts, "", Kind::Text, 0, link::kSmsTextMaxChars, "", element<&S::smsTexts>()},
    {Group::AnalogAlarm, "maximum", Kind::Fixed, 0, 0, VMS_SHOWN("SettingsTable", "opseg maksimum"),
     inGroup<&S::analogAlarm, &A::maximum>()},
    {Group::AnalogAlarm, "minimum", Kind::Fixed, 0, 0, VMS_SHOWN("SettingsTable", "opseg minimum"),
     inGroup<&S::analogAlarm, &A::minimum>(), "maximum"},
    {Group::AnalogAlarm, "repeatMinutes", Kind::Whole, 0, 65535,
     VMS_SHOWN("SettingsTable", "vreme ponavljanja [minuta]"),
     inGroup<&S::analogAlarm, &A::repeatMinutes>()},
    {Group::AnalogAlarm, "smsCount", Kind::Whole, 0, 255,
     VMS_SHOWN("SettingsTable", "ukupno SMS-ova"), inGroup<&S::analogAlarm, &A::smsCount>()},
    {Group::AnalogAlarm, "alarmOn", Kind::Flag, 0, 0, VMS_SHOWN("SettingsTable", "alarm uključen"),
     inGroup<&S::analogAlarm, &A::alarmOn>()},
    {Group::AnalogAlarm, "customTexts", Kind::Flag, 0, 0,
     VMS_SHOWN("SettingsTable", "korisnički SMS"), inGroup<&S::analogAlarm, &A::customTexts>()},
    {Group::DigitalInputs, "trigger", Kind::Flag, 0, 0, VMS_SHOWN("SettingsTable", "triger"),
     inEntry<&S::digitalInputs, &D::trigger>()},
    {Group::DigitalInputs, "delay", Kind::Whole, 0, 255,
     VMS_SHOWN("SettingsTable", "kašnjenje detekcije [x100ms]"),
     inEntry<&S::digitalInputs, &D::delay>()},
    {Group::AnalogInputs, "k", Kind::Fixed, 0, 0, VMS_SHOWN("SettingsTable", "koeficijent K"),
     inEntry<&S::analogInputs, &I::k>()},
    {Group::AnalogInputs, "n", Kind::Fixed, 0, 0, VMS_SHOWN("SettingsTable", "koeficijent N"),
     inEntry<&S::analogInputs, &I::n>()},
    {Group::AnalogInputs, "offset", Kind::Whole, -32768, 32767,
     VMS_SHOWN("SettingsTable", "AD offset"), inEntry<&S::analogInputs, &I::offset>()},
    {Group::AnalogInputs, "voltageOut", Kind::Flag, 0, 0,
     VMS_SHOWN("SettingsTable", "Use Voltage OUT"), inEntry<&S::analogInputs, &I::voltageOut>()},
    // The pulse period in 100 ms steps; 250 is the unit's own limit.
    {Group::RelayPeriod, "", Kind::Whole, 1, 250, "", single<&S::relayPeriod>()},
    {Group::CallFunction, "", Kind::Flag, 0, 0, "", single<&S::callFunction>()},
};

// Null unless the reply holds T; every codec's take function tests the reply's kind this way
// first.
template <typename T> const T* as(const link::Reply& reply)
{
    return std::get_if<T>(&reply);
}

// Keeps only the low 8 bits of the index, so 257 would become 1.
std::uint8_t index8(std::uint16_t index)
{
    return static_cast<std::uint8_t>(index);
}

// Kept as the unit sent it, even a 16-character GSM number (one more than a
// write stores): the comparison shows it and the file writer refuses it,
// rather than a cut value that would hide the difference.
const WireCodec kGsmNumberCodec{
    [](std::uint16_t i) { return rq::getGsmNumber(index8(i)); },
    [](const S& s, std::uint16_t i) { return rq::setGsmNumber(index8(i), s.gsmNumbers[i]); },
    [](S& s, std::uint16_t i, const link::Reply& reply) {
        const auto* g = as<link::GsmNumber>(reply);
        if (!g || g->index != i)
            return Taken::No;
        s.gsmNumbers[i] = g->number;
        return Taken::Yes;
    },
    link::Acknowledgement::Of::GsmNumber,
};

// Requested by the full 16-bit index. A reply is taken only for the record asked for, so a reply
// for another index returns No.
const WireCodec kPhonebookCodec{
    [](std::uint16_t i) { return rq::getPhonebookRecord(i); },
    [](const S& s, std::uint16_t i) { return rq::setPhonebookRecord(i, s.phonebook[i]); },
    [](S& s, std::uint16_t i, const link::Reply& reply) {
        const auto* p = as<link::PhonebookReply>(reply);
        if (!p || p->index != i)
            return Taken::No;
        s.phonebook[i] = p->record;
        return Taken::Yes;
    },
    link::Acknowledgement::Of::PhonebookRecord,
};

const WireCodec kSmsTextCodec{
    [](std::uint16_t i) { return rq::getSmsText(index8(i)); },
    [](const S& s, std::uint16_t i) { return rq::setSmsText(index8(i), s.smsTexts[i]); },
    [](S& s, std::uint16_t i, const link::Reply& reply) {
        // Matched by index, as GSM numbers and phonebook records are; a reply for another index is
        // not taken.
        const auto* t = as<link::SmsText>(reply);
        if (!t || t->index != i)
            return Taken::No;
        s.smsTexts[i] = t->text;
        return Taken::Yes;
    },
    link::Acknowledgement::Of::SmsText,
    false,
    true,
};

// No index and no acknowledgement kind (nullopt): the one analog-alarm reply is taken whole.
const WireCodec kAnalogAlarmCodec{
    [](std::uint16_t) { return rq::getAlarm(link::AlarmGroup::Analog); },
    [](const S& s, std::uint16_t) { return rq::setAnalogAlarm(s.analogAlarm); },
    [](S& s, std::uint16_t, const link::Reply& reply) {
        const auto* a = as<link::AnalogAlarmReply>(reply);
        if (!a)
            return Taken::No;
        // An unknown "user's SMS texts" byte is kept as on, but the file
        // cannot hold the byte itself.
        s.analogAlarm = a->alarm;
        // Unsure still stores the values; only the returned kind differs from Yes, so the caller
        // can tell the read was not exact.
        return a->customTextsKnown ? Taken::Yes : Taken::Unsure;
    },
    std::nullopt,
};

const WireCodec kDigitalInputsCodec{
    [](std::uint16_t) { return rq::getAlarm(link::AlarmGroup::Digital); },
    [](const S& s, std::uint16_t) { return rq::setDigitalTriggers(s.digitalInputs); },
    [](S& s, std::uint16_t, const link::Reply& reply) {
        // The reply is copied whole into the settings' digital inputs.
        const auto* d = as<link::DigitalInputs>(reply);
        if (!d)
            return Taken::No;
        s.digitalInputs = *d;
        return Taken::Yes;
    },
    std::nullopt,
};

const WireCodec kAnalogInputsCodec{
    [](std::uint16_t) { return rq::getCoefficients(); },
    [](const S& s, std::uint16_t) { return rq::setCoefficients(s.analogInputs); },
    [](S& s, std::uint16_t, const link::Reply& reply) {
        // The reply is copied whole into both analog input channels.
        const auto* c = as<link::AnalogInputs>(reply);
        if (!c)
            return Taken::No;
        s.analogInputs = *c;
        return Taken::Yes;
    },
    std::nullopt,
};

const WireCodec kRelayPeriodCodec{
    [](std::uint16_t) { return rq::getRelayPeriod(); },
    [](const S& s, std::uint16_t) { return rq::setRelayPeriod(s.relayPeriod); },
    [](S& s, std::uint16_t, const link::Reply& reply) {
        const auto* r = as<link::RelayPeriod>(reply);
        if (!r)
            return Taken::No;
        s.relayPeriod = r->period;
        return Taken::Yes;
    },
    std::nullopt,
};

// Read from the status reply: any will do, the main window's polling ones
// included.
const WireCodec kCallFunctionCodec{
    [](std::uint16_t) { return rq::getStatus(); },
    [](const S& s, std::uint16_t) { return rq::setCallFunction(s.callFunction); },
    [](S& s, std::uint16_t, const link::Reply& reply) {
        // Any status reply is taken, and a non-zero call-function byte reads as on.
        const auto* st = as<link::StatusReport>(reply);
        if (!st)
            return Taken::No;
        s.callFunction = st->callFunction != 0;
        return Taken::Yes;
    },
    std::nullopt,
    true,
};

// In the order of Group, which is file order.
const GroupInfo kGroups[] = {
    {Group::GsmNumbers, "gsmNumbers", link::kGsmNumberCount, true,
     VMS_SHOWN("SettingsTable", "GSM broj"), "", kGsmNumberCodec},
    {Group::Phonebook, "phonebook", link::kPhonebookSize, true,
     VMS_SHOWN("SettingsTable", "Imenik"), "", kPhonebookCodec},
    {Group::SmsTexts, "smsTexts", link::kSmsTextCount, true,
     VMS_SHOWN("SettingsTable", "SMS tekst"), "", kSmsTextCodec},
    {Group::AnalogAlarm, "analogAlarm", 0, false, VMS_SHOWN("SettingsTable", "Analogni alarm"), "",
     kAnalogAlarmCodec},
    {Group::DigitalInputs, "digitalInputs", 3, false, VMS_SHOWN("SettingsTable", "Digitalni ulazi"),
     VMS_SHOWN("SettingsTable", "Digitalni ulaz"), kDigitalInputsCodec},
    {Group::AnalogInputs, "analogInputs", 2, false, VMS_SHOWN("SettingsTable", "Analogni ulazi"),
     VMS_SHOWN("SettingsTable", "Analogni ulaz"), kAnalogInputsCodec},
    {Group::RelayPeriod, "relayPeriod", 0, false, VMS_SHOWN("SettingsTable", "Period releja"), "",
     kRelayPeriodCodec},
    {Group::CallFunction, "callFunction", 0, false, VMS_SHOWN("SettingsTable", "Call funkcija"), "",
     kCallFunctionCodec},
};

// The unit's own names of its SMS texts, by index.
constexpr std::string_view kSmsTextNames[] = {
    VMS_SHOWN("SettingsTable", "ulaz 1, uzlazna ivica"),
    VMS_SHOWN("SettingsTable", "ulaz 2, uzlazna ivica"),
    VMS_SHOWN("SettingsTable", "ulaz 3, uzlazna ivica"),
    VMS_SHOWN("SettingsTable", "ulaz 1, silazna ivica"),
    VMS_SHOWN("SettingsTable", "ulaz 2, silazna ivica"),
    VMS_SHOWN("SettingsTable", "ulaz 3, silazna ivica"),
    VMS_SHOWN("SettingsTable", "analogni ulaz"),
    VMS_SHOWN("SettingsTable", "alarm maksimum"),
    VMS_SHOWN("SettingsTable", "alarm minimum"),
};

} // namespace

// One GroupInfo per Group, in the order kGroups lists them.
std::span<const GroupInfo> groups()
{
    return kGroups;
}

// The table in file order. A group's settings are contiguous, and settingsOf() relies on that.
std::span<const Setting> settingsTable()
{
    return kSettings;
}

// Linear search over the eight groups. The first line is returned only for a Group value that
// kGroups lacks.
const GroupInfo& groupInfo(Group group)
{
    for (const GroupInfo& info : kGroups)
        if (info.group == group)
            return info;
    return kGroups[0]; // every Group has its line
}

// Finds the first setting of the group, then the first setting after it from another group; this
// needs a group's settings to be adjacent. Phonebook gives number, note, active. A group with no
// setting gives an empty span at the end of the table.
std::span<const Setting> settingsOf(Group group)
{
    const auto first = std::find_if(std::begin(kSettings), std::end(kSettings),
                                    [group](const Setting& s) { return s.group == group; });
    const auto last = std::find_if(first, std::end(kSettings),
                                   [group](const Setting& s) { return s.group != group; });
    return {first, last};
}

// A setting with an empty key matches the bare group key. Any other matches "group.key" by length,
// prefix, dot and suffix: "analogAlarm.minimum" must be 11+1+7 = 19 characters. A path with an
// index, such as phonebook[3].note, matches nothing.
const Setting* findSetting(std::string_view path)
{
    for (const Setting& setting : kSettings) {
        const std::string_view group = groupInfo(setting.group).key;
        const bool match = setting.key.empty()
                               ? path == group
                               : path.size() == group.size() + 1 + setting.key.size() &&
                                     path.starts_with(group) && path[group.size()] == '.' &&
                                     path.ends_with(setting.key);
        if (match)
            return &setting;
    }
    return nullptr;
}

// Groups written per entry use the entry as the item index. A group that travels whole maps every
// entry to index 0, so digital input 2 gives item {DigitalInputs, 0}.
Item itemOf(Place place)
{
    const GroupInfo& group = groupInfo(place.setting->group);
    return {group.group, group.itemPerEntry ? place.entry : std::uint16_t{0}};
}

// The group key comes first, then "[entry]" only for groups with entries, then ".key" when the
// setting has one. Entry 1 of analogInputs with key k gives "analogInputs[1].k"; relayPeriod gives
// just "relayPeriod".
std::string path(Place place)
{
    const GroupInfo& group = groupInfo(place.setting->group);
    std::string text(group.key);
    if (group.entries != 0)
        text += "[" + std::to_string(place.entry) + "]";
    if (!place.setting->key.empty())
        text += "." + std::string(place.setting->key);
    return text;
}

namespace
{

// Without a translator, the name is used as written.
std::string shown(std::string_view name, const NameTranslator& translate)
{
    return translate ? translate(name) : std::string(name);
}

} // namespace

// Whole groups are named by the group alone. An SMS text whose index lies inside kSmsTextNames
// gets the unit's own name for that text. Other entries get the group name and a number counted
// from 1, so phonebook index 4 gives the name followed by " 5".
std::string itemName(Item item, const NameTranslator& translate)
{
    const GroupInfo& group = groupInfo(item.group);
    if (!group.itemPerEntry)
        return shown(group.name, translate);
    if (item.group == Group::SmsTexts && item.index < std::size(kSmsTextNames))
        return shown(group.name, translate) + ": " + shown(kSmsTextNames[item.index], translate);
    return shown(group.name, translate) + " " + std::to_string(item.index + 1);
}

// The setting's own name follows `separator`. GSM numbers, SMS texts, relay period and call
// function have no setting name, so they are named by their item alone. Digital input entry 0 is
// named by the entry name plus " 1".
std::string placeName(Place place, std::string_view separator, const NameTranslator& translate)
{
    const GroupInfo& group = groupInfo(place.setting->group);
    // An input or channel inside a group that travels whole is named by itself.
    std::string name =
        !group.itemPerEntry && group.entries != 0
            ? shown(group.entryName, translate) + " " + std::to_string(place.entry + 1)
            : itemName(itemOf(place), translate);
    if (!place.setting->name.empty())
        name += std::string(separator) + shown(place.setting->name, translate);
    return name;
}

// Each std::get throws if the Value's alternative does not fit the setting's kind. Texts appear as
// JSON strings, with quotes and escapes, and invalid UTF-8 is replaced rather than thrown on.
// Fixed-point values are narrowed to 32 bits before they are formatted as text.
std::string shownValue(const Setting& setting, const Value& value)
{
    switch (setting.kind) {
    case Kind::Text:
        return nlohmann::json(link::toUtf8(std::get<std::u16string>(value)))
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case Kind::Flag:
        return std::get<bool>(value) ? "true" : "false";
    case Kind::Whole:
        return std::to_string(std::get<std::int64_t>(value));
    case Kind::Fixed:
        return link::fixedPointText(static_cast<std::int32_t>(std::get<std::int64_t>(value)));
    }
    // Reached only for a kind outside the switch; it gives an empty text.
    return {};
}

} // namespace vms::settings
