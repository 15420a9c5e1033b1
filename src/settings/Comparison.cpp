#include "settings/Comparison.h"

#include "settings/SettingsFile.h"
#include "settings/Utf.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vms::settings
{

namespace
{

// Values are shown as the file writes them, so a difference reads like the
// two files side by side: texts quoted and escaped, fixed point as "0.0000".
std::string shown(const std::u16string& text)
{
    return nlohmann::json(utf::toUtf8(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string shown(bool value)
{
    return value ? "true" : "false";
}

std::string shownFixed(std::int32_t value)
{
    return formatFixedPoint(value);
}

template <typename T> std::string shownNumber(T value)
{
    return std::to_string(value);
}

class Collector
{
public:
    explicit Collector(std::vector<Difference>& out) : m_out(out) {}

    template <typename T, typename Show>
    void field(Item item, std::string path, const T& unit, const T& file, Show show,
               bool writable = true)
    {
        if (unit == file)
            return;
        m_out.push_back({item, std::move(path), show(unit), show(file), writable});
    }

private:
    std::vector<Difference>& m_out;
};

std::string indexed(std::string_view name, std::size_t index)
{
    return std::string(name) + "[" + std::to_string(index) + "]";
}

} // namespace

std::vector<Difference> compare(const DeviceSettings& unit, const DeviceSettings& file)
{
    std::vector<Difference> out;
    Collector c(out);
    const auto text = [](const std::u16string& t) { return shown(t); };
    const auto flag = [](bool b) { return shown(b); };
    const auto fixed = [](std::int32_t v) { return shownFixed(v); };
    const auto number = [](auto v) { return shownNumber(+v); };

    for (std::uint16_t i = 0; i < unit.gsmNumbers.size(); ++i)
        c.field(Item{Group::GsmNumbers, i}, indexed("gsmNumbers", i), unit.gsmNumbers[i],
                file.gsmNumbers[i], text);
    for (std::uint16_t i = 0; i < unit.phonebook.size(); ++i) {
        const Item item{Group::Phonebook, i};
        const std::string path = indexed("phonebook", i);
        const PhonebookRecord& u = unit.phonebook[i];
        const PhonebookRecord& f = file.phonebook[i];
        c.field(item, path + ".number", u.number, f.number, text);
        c.field(item, path + ".note", u.note, f.note, text);
        c.field(item, path + ".active", u.active, f.active, flag);
    }
    // An empty text is never sent, so the unit keeps its own: say so rather
    // than report a write that cannot happen.
    for (std::uint16_t i = 0; i < unit.smsTexts.size(); ++i)
        c.field(Item{Group::SmsTexts, i}, indexed("smsTexts", i), unit.smsTexts[i],
                file.smsTexts[i], text, !file.smsTexts[i].empty());

    const Item alarm{Group::AnalogAlarm, 0};
    const AnalogAlarm& ua = unit.analogAlarm;
    const AnalogAlarm& fa = file.analogAlarm;
    c.field(alarm, "analogAlarm.maximum", ua.maximum, fa.maximum, fixed);
    c.field(alarm, "analogAlarm.minimum", ua.minimum, fa.minimum, fixed);
    c.field(alarm, "analogAlarm.repeatMinutes", ua.repeatMinutes, fa.repeatMinutes, number);
    c.field(alarm, "analogAlarm.smsCount", ua.smsCount, fa.smsCount, number);
    c.field(alarm, "analogAlarm.alarmOn", ua.alarmOn, fa.alarmOn, flag);
    c.field(alarm, "analogAlarm.customTexts", ua.customTexts, fa.customTexts, flag);

    const Item digital{Group::DigitalInputs, 0};
    for (std::size_t i = 0; i < unit.digitalInputs.size(); ++i) {
        const std::string path = indexed("digitalInputs", i);
        c.field(digital, path + ".trigger", unit.digitalInputs[i].trigger,
                file.digitalInputs[i].trigger, flag);
        c.field(digital, path + ".delay", unit.digitalInputs[i].delay, file.digitalInputs[i].delay,
                number);
    }

    const Item analog{Group::AnalogInputs, 0};
    for (std::size_t i = 0; i < unit.analogInputs.size(); ++i) {
        const std::string path = indexed("analogInputs", i);
        const AnalogInput& u = unit.analogInputs[i];
        const AnalogInput& f = file.analogInputs[i];
        c.field(analog, path + ".k", u.k, f.k, fixed);
        c.field(analog, path + ".n", u.n, f.n, fixed);
        c.field(analog, path + ".offset", u.offset, f.offset, number);
        c.field(analog, path + ".voltageOut", u.voltageOut, f.voltageOut, flag);
    }

    c.field(Item{Group::RelayPeriod, 0}, "relayPeriod", unit.relayPeriod, file.relayPeriod, number);
    c.field(Item{Group::CallFunction, 0}, "callFunction", unit.callFunction, file.callFunction,
            flag);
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
