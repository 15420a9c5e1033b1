#include "settings/SettingsFile.h"

#include "files/AtomicFile.h"
#include "settings/Utf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace vms::settings
{

namespace
{

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A real file nests four deep; far more than that is a hostile file, refused
// while it is read so that nothing grows with it.
constexpr std::size_t kMaxDepth = 16;

constexpr std::int64_t kFixedPointMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kFixedPointMax = std::numeric_limits<std::int32_t>::max();

// The first fault found; the checks stop there.
struct Fault {
    FileError error;
};

[[noreturn]] void fail(std::string place, std::string reason)
{
    throw Fault{FileError{std::move(place), std::move(reason)}};
}

// A key from a hostile file may be long or hold control characters: an
// unusual one is shown quoted, escaped and cut, so a message stays one
// short line.
std::string shownKey(std::string_view key)
{
    constexpr std::size_t kLongest = 40;
    const bool plain =
        !key.empty() && key.size() <= kLongest && std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        });
    if (plain)
        return std::string(key);
    std::string cut(key.substr(0, kLongest));
    // Not in the middle of a character.
    while (!cut.empty() && cut.size() < key.size() &&
           (static_cast<unsigned char>(key[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    std::string quoted = Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (cut.size() < key.size())
        quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

std::string member(const std::string& place, std::string_view key)
{
    return place.empty() ? shownKey(key) : place + "." + shownKey(key);
}

std::string element(const std::string& place, std::size_t index)
{
    return place + "[" + std::to_string(index) + "]";
}

std::string codePoint(char32_t c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (; c != 0 || digits.size() < 4; c >>= 4)
        digits.insert(digits.begin(), kHex[c & 0xF]);
    return "U+" + digits;
}

// Builds the document from the parser's events, checking its shape as it
// goes: deep nesting is refused before it is built, a key given twice too
// (the parser would keep one of them without a word). Every fault the
// parser finds arrives here with its byte offset, never as an exception.
class Builder : public nlohmann::json_sax<Json>
{
public:
    explicit Builder(Json& root) : m_root(root) {}

    std::optional<FileError> fault;
    // Offset of the first byte the parser refused, and the token it was reading.
    std::size_t errorByte = 0;
    std::string errorToken;
    int errorId = 0;
    std::string errorWhat;
    bool numberOverflow = false;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(std::move(value)); }

    bool start_object(std::size_t) override { return open(Json::object(), false); }
    bool start_array(std::size_t) override { return open(Json::array(), true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& key) override
    {
        Level& top = m_levels.back();
        top.key = key;
        if (!top.keys.insert(key).second)
            return refuse(member(top.place, key), "given twice");
        top.slot = &(*top.value)[key];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override
    {
        errorByte = position;
        errorToken = lastToken;
        errorId = error.id;
        errorWhat = error.what();
        return false;
    }

private:
    struct Level {
        std::string place;
        Json* value = nullptr;
        bool array = false;
        std::size_t next = 0;
        std::set<std::string> keys;
        std::string key;
        Json* slot = nullptr;
    };

    bool refuse(std::string place, std::string reason)
    {
        fault = FileError{std::move(place), std::move(reason)};
        return false;
    }

    // Where the next value goes.
    Json* place(Json&& value)
    {
        if (m_levels.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Level& top = m_levels.back();
        if (top.array) {
            ++top.next;
            top.value->push_back(std::move(value));
            return &top.value->back();
        }
        *top.slot = std::move(value);
        return top.slot;
    }

    template <typename Value> bool add(Value&& value)
    {
        place(Json(std::forward<Value>(value)));
        return true;
    }

    std::string childPlace() const
    {
        if (m_levels.empty())
            return {};
        const Level& top = m_levels.back();
        if (top.array)
            return element(top.place, top.next);
        return member(top.place, top.key);
    }

    bool open(Json&& empty, bool array)
    {
        std::string at = childPlace();
        if (m_levels.size() >= kMaxDepth)
            return refuse(std::move(at),
                          "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        Level level;
        level.place = std::move(at);
        level.array = array;
        level.value = place(std::move(empty));
        m_levels.push_back(std::move(level));
        return true;
    }

    bool close()
    {
        m_levels.pop_back();
        return true;
    }

    Json& m_root;
    std::vector<Level> m_levels;
};

// "12:5": line and column (in characters) of the byte at `offset`, both from 1.
std::string lineColumn(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column; // continuation bytes belong to the character before
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// Length of the valid UTF-8 sequence at `i`, or 0 (overlong forms,
// surrogates and code points above U+10FFFF are not valid).
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

std::string hexByte(unsigned char byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// Faults of the bytes themselves, found before the parser sees them: it
// would take a NUL as the end of the file and ignore what follows.
std::optional<FileError> checkBytes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\0')
            return FileError{lineColumn(text, i), "a NUL byte (a text file holds none)"};
        const std::size_t length = utf8Length(text, i);
        if (length == 0)
            return FileError{lineColumn(text, i), "not UTF-8 (byte " +
                                                      hexByte(static_cast<unsigned char>(text[i])) +
                                                      ")"};
        i += length;
    }
    return std::nullopt;
}

// The parser's own words without its prefix ("[json.exception.parse_error.101]
// parse error at line 1, column 2: "); the place comes from the byte offset.
// What it "last read" is the file's own bytes: the place says where without
// repeating them.
std::string parserReason(const std::string& what)
{
    std::string detail = what;
    if (const std::size_t bracket = detail.find("] "); bracket != std::string::npos)
        detail.erase(0, bracket + 2);
    if (detail.rfind("parse error", 0) == 0) {
        if (const std::size_t colon = detail.find(": "); colon != std::string::npos)
            detail.erase(0, colon + 2);
    }
    if (const std::size_t lastRead = detail.find("; last read:"); lastRead != std::string::npos)
        detail.erase(lastRead);
    return detail;
}

std::string shownToken(std::string_view token)
{
    constexpr std::size_t kLongest = 40;
    if (token.size() <= kLongest)
        return std::string(token);
    return std::string(token.substr(0, kLongest)) + "...";
}

FileError syntaxFault(std::string_view text, const Builder& builder)
{
    // The parser counts from 1 and stands on the byte it refused, or on
    // the last byte of a number it could not hold.
    std::size_t offset = builder.errorByte > 0 ? builder.errorByte - 1 : 0;
    if (builder.errorId == 406) {
        offset = builder.errorByte >= builder.errorToken.size()
                     ? builder.errorByte - builder.errorToken.size()
                     : 0;
        return FileError{lineColumn(text, offset), "not valid JSON: number " +
                                                       shownToken(builder.errorToken) +
                                                       " is out of range"};
    }
    return FileError{lineColumn(text, offset),
                     "not valid JSON: " + parserReason(builder.errorWhat)};
}

void checkText(const std::string& place, std::u16string_view text, std::size_t maxChars)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++characters) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        }
        if (c == 0)
            fail(place, "character U+0000 cannot be stored (a zero ends a text on the wire)");
        if (c > 0xFF)
            fail(place, "character " + codePoint(c) + " cannot be stored (at most U+00FF)");
    }
    if (characters > maxChars)
        fail(place,
             std::to_string(characters) + " characters, at most " + std::to_string(maxChars));
}

void checkRelayPeriod(const std::string& place, std::int64_t period)
{
    if (period < 1 || period > 250)
        fail(place, std::to_string(period) + " is outside 1..250");
}

void checkLimits(const std::string& place, const AnalogAlarm& alarm)
{
    if (alarm.minimum >= alarm.maximum)
        fail(member(place, "minimum"), "must be below maximum");
}

void checkAll(const DeviceSettings& s)
{
    const std::string root = "settings";
    for (std::size_t i = 0; i < s.gsmNumbers.size(); ++i)
        checkText(element(member(root, "gsmNumbers"), i), s.gsmNumbers[i],
                  link::kGsmNumberMaxChars);
    for (std::size_t i = 0; i < s.phonebook.size(); ++i) {
        const std::string place = element(member(root, "phonebook"), i);
        checkText(member(place, "number"), s.phonebook[i].number, link::kPhonebookNumberMaxChars);
        checkText(member(place, "note"), s.phonebook[i].note, link::kPhonebookNoteMaxChars);
    }
    for (std::size_t i = 0; i < s.smsTexts.size(); ++i)
        checkText(element(member(root, "smsTexts"), i), s.smsTexts[i], link::kSmsTextMaxChars);
    checkLimits(member(root, "analogAlarm"), s.analogAlarm);
    checkRelayPeriod(member(root, "relayPeriod"), s.relayPeriod);
}

// Reading a parsed document: every shape and value is checked where it is
// taken, so the message names the first fault in the file's own order.
class Reader
{
public:
    static const Json& object(const Json& value, const std::string& place)
    {
        if (!value.is_object())
            fail(place, "expected an object");
        return value;
    }

    // Inside "settings" every key must be known: a misspelt one would leave
    // a setting unset without a word.
    static void onlyKeys(const Json& value, const std::string& place,
                         std::initializer_list<std::string_view> keys)
    {
        for (const auto& [key, _] : value.items()) {
            bool known = false;
            for (const std::string_view k : keys)
                known = known || k == key;
            if (!known)
                fail(member(place, key), "unknown key");
        }
    }

    static const Json& field(const Json& value, const std::string& place, std::string_view key)
    {
        const auto it = value.find(key);
        if (it == value.end())
            fail(member(place, key), "missing");
        return *it;
    }

    static const Json& array(const Json& value, const std::string& place, std::size_t count)
    {
        if (!value.is_array())
            fail(place, "expected an array");
        if (value.size() != count)
            fail(place,
                 std::to_string(value.size()) + " entries, expected " + std::to_string(count));
        return value;
    }

    static const std::string& string(const Json& value, const std::string& place)
    {
        if (!value.is_string())
            fail(place, "expected a string");
        return value.get_ref<const std::string&>();
    }

    static std::u16string text(const Json& value, const std::string& place, std::size_t maxChars)
    {
        std::u16string result = utf::fromUtf8(string(value, place));
        checkText(place, result, maxChars);
        return result;
    }

    static bool boolean(const Json& value, const std::string& place)
    {
        if (!value.is_boolean())
            fail(place, "expected true or false");
        return value.get<bool>();
    }

    static std::int64_t whole(const Json& value, const std::string& place, std::int64_t min,
                              std::int64_t max)
    {
        if (!value.is_number_integer())
            fail(place, "expected a whole number");
        bool inRange = false;
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            inRange = u <= static_cast<std::uint64_t>(max) &&
                      (min <= 0 || u >= static_cast<std::uint64_t>(min));
        } else {
            const auto i = value.get<std::int64_t>();
            inRange = i >= min && i <= max;
        }
        if (!inRange)
            fail(place,
                 value.dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        return value.get<std::int64_t>();
    }

    static std::int32_t fixed(const Json& value, const std::string& place)
    {
        const char* form = "expected a fixed-point string such as \"-12.5000\" (four decimals)";
        if (!value.is_string())
            fail(place, form);
        const std::string& text = value.get_ref<const std::string&>();
        if (const auto scaled = parseFixedPoint(text))
            return *scaled;
        if (isFixedPointForm(text))
            fail(place, "outside " + formatFixedPoint(static_cast<std::int32_t>(kFixedPointMin)) +
                            ".." + formatFixedPoint(static_cast<std::int32_t>(kFixedPointMax)));
        fail(place, form);
    }

    static bool isFixedPointForm(std::string_view text)
    {
        if (!text.empty() && text.front() == '-')
            text.remove_prefix(1);
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos || dot == 0 || text.size() - dot - 1 != 4)
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i != dot && (text[i] < '0' || text[i] > '9'))
                return false;
        }
        return true;
    }

    static SettingsFile file(const Json& root)
    {
        object(root, "");
        const Json& format = field(root, "", "format");
        if (!format.is_string() || format.get_ref<const std::string&>() != kFileFormat)
            fail("format", "expected \"" + std::string(kFileFormat) + "\"");
        const Json& version = field(root, "", "version");
        if (!version.is_number_integer())
            fail("version", "expected a whole number");
        if (version.is_number_unsigned() ? version.get<std::uint64_t>() > kFileVersion
                                         : version.get<std::int64_t>() > kFileVersion)
            fail("version", version.dump() + " is newer than this program reads (" +
                                std::to_string(kFileVersion) + ")");
        if (version.get<std::int64_t>() < 1)
            fail("version", version.dump() + " is not a version of this format");

        SettingsFile file;
        if (const auto it = root.find("device"); it != root.end())
            file.device = device(*it);
        file.settings = settings(field(root, "", "settings"));
        return file;
    }

    // Information only: whatever it holds besides these is ignored.
    static DeviceInfo device(const Json& value)
    {
        const std::string place = "device";
        object(value, place);
        DeviceInfo info;
        const std::pair<std::string_view, std::string*> fields[] = {{"product", &info.product},
                                                                    {"serial", &info.serial},
                                                                    {"firmware", &info.firmware},
                                                                    {"saved", &info.saved}};
        for (const auto& [key, target] : fields) {
            if (const auto it = value.find(key); it != value.end())
                *target = string(*it, member(place, key));
        }
        return info;
    }

    static DeviceSettings settings(const Json& value)
    {
        const std::string place = "settings";
        object(value, place);
        onlyKeys(value, place,
                 {"gsmNumbers", "phonebook", "smsTexts", "analogAlarm", "digitalInputs",
                  "analogInputs", "relayPeriod", "callFunction"});
        DeviceSettings s;

        std::string at = member(place, "gsmNumbers");
        const Json& numbers = array(field(value, place, "gsmNumbers"), at, s.gsmNumbers.size());
        for (std::size_t i = 0; i < s.gsmNumbers.size(); ++i)
            s.gsmNumbers[i] = text(numbers[i], element(at, i), link::kGsmNumberMaxChars);

        at = member(place, "phonebook");
        const Json& records = array(field(value, place, "phonebook"), at, s.phonebook.size());
        for (std::size_t i = 0; i < s.phonebook.size(); ++i)
            s.phonebook[i] = phonebookRecord(records[i], element(at, i));

        at = member(place, "smsTexts");
        const Json& texts = array(field(value, place, "smsTexts"), at, s.smsTexts.size());
        for (std::size_t i = 0; i < s.smsTexts.size(); ++i)
            s.smsTexts[i] = text(texts[i], element(at, i), link::kSmsTextMaxChars);

        s.analogAlarm =
            analogAlarm(field(value, place, "analogAlarm"), member(place, "analogAlarm"));

        at = member(place, "digitalInputs");
        const Json& inputs =
            array(field(value, place, "digitalInputs"), at, s.digitalInputs.size());
        for (std::size_t i = 0; i < s.digitalInputs.size(); ++i)
            s.digitalInputs[i] = digitalInput(inputs[i], element(at, i));

        at = member(place, "analogInputs");
        const Json& channels =
            array(field(value, place, "analogInputs"), at, s.analogInputs.size());
        for (std::size_t i = 0; i < s.analogInputs.size(); ++i)
            s.analogInputs[i] = analogInput(channels[i], element(at, i));

        s.relayPeriod = static_cast<std::uint8_t>(
            whole(field(value, place, "relayPeriod"), member(place, "relayPeriod"), 1, 250));

        s.callFunction =
            boolean(field(value, place, "callFunction"), member(place, "callFunction"));
        return s;
    }

    static PhonebookRecord phonebookRecord(const Json& value, const std::string& place)
    {
        object(value, place);
        onlyKeys(value, place, {"number", "note", "active"});
        PhonebookRecord r;
        r.number = text(field(value, place, "number"), member(place, "number"),
                        link::kPhonebookNumberMaxChars);
        r.note =
            text(field(value, place, "note"), member(place, "note"), link::kPhonebookNoteMaxChars);
        r.active = boolean(field(value, place, "active"), member(place, "active"));
        return r;
    }

    static AnalogAlarm analogAlarm(const Json& value, const std::string& place)
    {
        object(value, place);
        onlyKeys(value, place,
                 {"maximum", "minimum", "repeatMinutes", "smsCount", "alarmOn", "customTexts"});
        AnalogAlarm a;
        a.maximum = fixed(field(value, place, "maximum"), member(place, "maximum"));
        a.minimum = fixed(field(value, place, "minimum"), member(place, "minimum"));
        a.repeatMinutes = static_cast<std::uint16_t>(
            whole(field(value, place, "repeatMinutes"), member(place, "repeatMinutes"), 0, 65535));
        a.smsCount = static_cast<std::uint8_t>(
            whole(field(value, place, "smsCount"), member(place, "smsCount"), 0, 255));
        a.alarmOn = boolean(field(value, place, "alarmOn"), member(place, "alarmOn"));
        a.customTexts = boolean(field(value, place, "customTexts"), member(place, "customTexts"));
        checkLimits(place, a);
        return a;
    }

    static DigitalInput digitalInput(const Json& value, const std::string& place)
    {
        object(value, place);
        onlyKeys(value, place, {"trigger", "delay"});
        DigitalInput d;
        d.trigger = boolean(field(value, place, "trigger"), member(place, "trigger"));
        d.delay = static_cast<std::uint8_t>(
            whole(field(value, place, "delay"), member(place, "delay"), 0, 255));
        return d;
    }

    static AnalogInput analogInput(const Json& value, const std::string& place)
    {
        object(value, place);
        onlyKeys(value, place, {"k", "n", "offset", "voltageOut"});
        AnalogInput a;
        a.k = fixed(field(value, place, "k"), member(place, "k"));
        a.n = fixed(field(value, place, "n"), member(place, "n"));
        a.offset = static_cast<std::int16_t>(
            whole(field(value, place, "offset"), member(place, "offset"), -32768, 32767));
        a.voltageOut = boolean(field(value, place, "voltageOut"), member(place, "voltageOut"));
        return a;
    }
};

} // namespace

std::string FileError::message() const
{
    // A place sixteen levels of long unknown keys deep is cut in the middle:
    // its start and its end say where, and the message stays one line.
    constexpr std::size_t kHead = 60;
    constexpr std::size_t kTail = 100;
    std::string shown = place;
    if (shown.size() > kHead + kTail + 3) {
        const auto continuation = [&](std::size_t i) {
            return (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80;
        };
        std::size_t head = kHead;
        while (head > 0 && continuation(head))
            --head;
        std::size_t tail = shown.size() - kTail;
        while (tail < shown.size() && continuation(tail))
            ++tail;
        shown = shown.substr(0, head) + "..." + shown.substr(tail);
    }
    return shown.empty() ? reason : shown + ": " + reason;
}

ParseResult parseSettingsFile(std::string_view text)
{
    if (text.size() > kMaxFileSize)
        return FileError{"", std::to_string(text.size()) + " bytes, at most " +
                                 std::to_string(kMaxFileSize)};
    if (auto fault = checkBytes(text))
        return *fault;
    try {
        Json root;
        Builder builder(root);
        const bool parsed =
            Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true);
        if (builder.fault)
            return *builder.fault;
        if (!parsed)
            return syntaxFault(text, builder);
        return Reader::file(root);
    } catch (const Fault& fault) {
        return fault.error;
    } catch (const nlohmann::json::exception& e) {
        // Not expected after the checks above; a message still beats a crash.
        return FileError{"", "cannot be read: " + parserReason(e.what())};
    } catch (const std::bad_alloc&) {
        return FileError{"", "cannot be read: out of memory"};
    }
}

ParseResult readSettingsFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        return FileError{"", "cannot read the file: " + ec.message()};
    if (std::filesystem::is_directory(status))
        return FileError{"", "cannot read the file: it is a folder"};
    if (!std::filesystem::is_regular_file(status))
        return FileError{"", "cannot read the file: not a regular file"};
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileSize)
        return FileError{"",
                         std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileSize)};

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileError{"", "cannot read the file: " + std::generic_category().message(errno)};
    // Never more than one byte past the limit, even if the file grows meanwhile.
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return FileError{"", "cannot read the file: " + std::generic_category().message(errno)};
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseSettingsFile(text);
}

std::optional<FileError> checkSettings(const DeviceSettings& settings)
{
    try {
        checkAll(settings);
    } catch (const Fault& fault) {
        return fault.error;
    }
    return std::nullopt;
}

std::string formatSettingsFile(const SettingsFile& file)
{
    const DeviceSettings& s = file.settings;
    OrderedJson root;
    root["format"] = kFileFormat;
    root["version"] = kFileVersion;
    OrderedJson& device = root["device"];
    device["product"] = file.device.product;
    device["serial"] = file.device.serial;
    device["firmware"] = file.device.firmware;
    device["saved"] = file.device.saved;

    OrderedJson& settings = root["settings"];
    OrderedJson& numbers = settings["gsmNumbers"] = OrderedJson::array();
    for (const auto& number : s.gsmNumbers)
        numbers.push_back(utf::toUtf8(number));
    OrderedJson& records = settings["phonebook"] = OrderedJson::array();
    for (const auto& r : s.phonebook) {
        OrderedJson record;
        record["number"] = utf::toUtf8(r.number);
        record["note"] = utf::toUtf8(r.note);
        record["active"] = r.active;
        records.push_back(std::move(record));
    }
    OrderedJson& texts = settings["smsTexts"] = OrderedJson::array();
    for (const auto& text : s.smsTexts)
        texts.push_back(utf::toUtf8(text));

    OrderedJson& alarm = settings["analogAlarm"];
    alarm["maximum"] = formatFixedPoint(s.analogAlarm.maximum);
    alarm["minimum"] = formatFixedPoint(s.analogAlarm.minimum);
    alarm["repeatMinutes"] = s.analogAlarm.repeatMinutes;
    alarm["smsCount"] = s.analogAlarm.smsCount;
    alarm["alarmOn"] = s.analogAlarm.alarmOn;
    alarm["customTexts"] = s.analogAlarm.customTexts;

    OrderedJson& inputs = settings["digitalInputs"] = OrderedJson::array();
    for (const auto& d : s.digitalInputs) {
        OrderedJson input;
        input["trigger"] = d.trigger;
        input["delay"] = d.delay;
        inputs.push_back(std::move(input));
    }
    OrderedJson& channels = settings["analogInputs"] = OrderedJson::array();
    for (const auto& a : s.analogInputs) {
        OrderedJson channel;
        channel["k"] = formatFixedPoint(a.k);
        channel["n"] = formatFixedPoint(a.n);
        channel["offset"] = a.offset;
        channel["voltageOut"] = a.voltageOut;
        channels.push_back(std::move(channel));
    }
    settings["relayPeriod"] = s.relayPeriod;
    settings["callFunction"] = s.callFunction;

    // Device information comes from the unit and the caller: a byte that is
    // not UTF-8 is replaced rather than stopping the save.
    return root.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::optional<std::string> writeSettingsFile(const std::filesystem::path& path,
                                             const SettingsFile& file)
{
    // A file this program would refuse to read is never written: the fault is
    // told now, while the unit is still at hand, not at the restore.
    if (const auto fault = checkSettings(file.settings))
        return fault->message();
    return files::writeFileAtomically(path, formatSettingsFile(file),
                                      files::WriteOptions{.userOnly = true});
}

std::string formatFixedPoint(std::int32_t scaled)
{
    const std::int64_t value = scaled;
    const std::int64_t magnitude = value < 0 ? -value : value;
    std::string decimals = std::to_string(magnitude % 10000);
    decimals.insert(0, 4 - decimals.size(), '0');
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + decimals;
}

std::optional<std::int32_t> parseFixedPoint(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || text.size() - dot - 1 != 4)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == dot)
            continue;
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Leading zeros may be many; the value may not.
        if (value > kFixedPointMax + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < kFixedPointMin || value > kFixedPointMax)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace vms::settings
