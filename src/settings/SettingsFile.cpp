/*
 * Reads, checks and writes the JSON settings file of a unit. Reading first bounds the size and
 * refuses NUL or non-UTF-8 bytes, then lets nlohmann's SAX parser feed a Builder that refuses
 * duplicate keys and deep nesting. A Reader then walks the tree against the group and setting
 * tables from groups() and settingsOf(), storing each value through its accessor and throwing a
 * Fault at the first problem. Each fault becomes a FileError that Locator places at a line and
 * column in the text. checkAll, checkEntry and checkOrder apply the same value rules to settings
 * already in memory, and writing runs them before it builds and saves an ordered JSON document.
 */
#include "settings/SettingsFile.h"

#include "files/AtomicFile.h"
#include "link/Composition.h"
#include "link/FixedPoint.h"
#include "link/TextCodec.h"
#include "link/Transliteration.h"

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

// Bounds of a fixed-point value's scaled int32, used only to word the out-of-range message in
// Reader::fixed.
constexpr std::int64_t kFixedPointMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kFixedPointMax = std::numeric_limits<std::int32_t>::max();

// The first fault found; the checks stop there.
struct Fault {
    // Thrown by fail and refuse and caught by the public functions below, so a check can stop in
    // the middle of a nested walk without passing results back up.
    FileError error;
};

// A plain fault; refuse also attaches a Refusal that names the setting and the problem, which
// callers can act on, for example to offer a replacement text.
[[noreturn]] void fail(std::string place, std::string reason)
{
    throw Fault{FileError{std::move(place), std::move(reason)}};
}

[[noreturn]] void refuse(std::string place, std::string reason, Refusal refusal)
{
    throw Fault{FileError{std::move(place), std::move(reason), refusal}};
}

// A key from a hostile file may be long or hold control characters: an
// unusual one is shown quoted, escaped and cut, so a message stays one
// short line.
std::string shownKey(std::string_view key)
{
    // Plain keys (ASCII letters, digits, underscore, 1 to 40 bytes) appear bare; "gsm-numbers"
    // holds a '-' and becomes "\"gsm-numbers\"", and a 50-letter key keeps 40 letters with "..."
    // before the closing quote.
    constexpr std::size_t kLongest = 40;
    const bool plain =
        !key.empty() && key.size() <= kLongest && std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        });
    if (plain)
        return std::string(key);
    // Cut at 40 bytes, then stepped back while the next byte is a UTF-8 continuation byte, so the
    // cut ends just before a whole character rather than inside one.
    std::string cut(key.substr(0, kLongest));
    // Not in the middle of a character.
    while (!cut.empty() && cut.size() < key.size() &&
           (static_cast<unsigned char>(key[cut.size()]) & 0xC0) == 0x80)
        cut.pop_back();
    // JSON quoting escapes quotes and control characters, and the replace handler turns bytes that
    // are not UTF-8 into U+FFFD instead of throwing.
    std::string quoted = Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (cut.size() < key.size())
        quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

// The root has an empty place, so its keys stand alone: member("", "settings") is "settings", and
// member("settings", "phonebook") is "settings.phonebook".
std::string member(const std::string& place, std::string_view key)
{
    return place.empty() ? shownKey(key) : place + "." + shownKey(key);
}

// element("settings.phonebook", 41) gives "settings.phonebook[41]"; these strings must match what
// Locator builds for the same value.
std::string element(const std::string& place, std::size_t index)
{
    return place + "[" + std::to_string(index) + "]";
}

std::string codePoint(char32_t c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    // At least four hex digits, more when needed: 0x110 gives "U+0110", 0x1F600 gives "U+1F600",
    // and 0 gives "U+0000".
    for (; c != 0 || digits.size() < 4; c >>= 4)
        digits.insert(digits.begin(), kHex[c & 0xF]);
    return "U+" + digits;
}

// "Đ (U+0110)": the letter beside its code point, so that a reader sees which
// one is meant; marks, controls and invisible characters by code point only.
std::string letter(char32_t c)
{
    // Everything below U+00A0, combining marks, the U+2000..U+206F block of spaces and joiners,
    // surrogates, the byte order mark and values past U+10FFFF are shown by code point alone.
    const bool invisible = c < 0xA0 || (c >= 0x300 && c <= 0x36F) || (c >= 0x2000 && c <= 0x206F) ||
                           (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || c > 0x10FFFF;
    if (invisible)
        return codePoint(c);
    std::u16string units;
    // Above U+FFFF the letter needs a surrogate pair: for U+1F600, 0xF600 >> 10 is 0x3D giving
    // 0xD83D, and 0xF600 & 0x3FF is 0x200 giving 0xDE00.
    if (c > 0xFFFF) {
        units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(c);
    }
    return link::toUtf8(units) + " (" + codePoint(c) + ")";
}

// Builds the document from the parser's events, checking its shape as it
// goes: deep nesting is refused before it is built, a key given twice too
// (the parser would keep one of them without a word). Every fault the
// parser finds arrives here with its byte offset, never as an exception.
class Builder : public nlohmann::json_sax<Json>
{
public:
    // The tree is built straight into the caller's root, which holds a partial tree if the parse
    // stops early.
    explicit Builder(Json& root) : m_root(root) {}

    // Set only by the builder's own refusals; parseSettingsFile tests it before the parse result,
    // because a callback returning false also makes the parse fail.
    std::optional<FileError> fault;
    // Offset of the first byte the parser refused, and the token it was reading.
    std::size_t errorByte = 0;
    std::string errorToken;
    // The parser's exception id; syntaxFault handles 406, a number too large to hold, separately
    // from other syntax errors.
    int errorId = 0;
    std::string errorWhat;
    bool numberOverflow = false;

    // Every scalar goes through add, which stores it wherever the next value belongs.
    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(std::move(value)); }

    // The size hint is ignored; open pushes a level so later values go inside the new container.
    bool start_object(std::size_t) override { return open(Json::object(), false); }
    bool start_array(std::size_t) override { return open(Json::array(), true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // The key is kept so childPlace can name the value that follows, and the slot is created now
    // so the value callback fills it; pointers into the object stay valid because the default
    // object type is a std::map.
    bool key(string_t& key) override
    {
        Level& top = m_levels.back();
        top.key = key;
        // Each level keeps its own key set, so the same key in two sibling objects is allowed,
        // while a second "name" in one object is refused.
        if (!top.keys.insert(key).second)
            return refuse(member(top.place, key), "given twice");
        top.slot = &(*top.value)[key];
        return true;
    }

    // Only records the details; returning false stops the parse, and syntaxFault turns these
    // fields into a message afterwards.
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
    // One per open container. A container's pointer stays valid while it is open, because its
    // parent gets no further element until the container closes.
    struct Level {
        std::string place;
        Json* value = nullptr;
        bool array = false;
        // Elements seen so far in an array; before the third element it is 2, so childPlace names
        // that element "[2]".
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

    // The place of the value about to arrive: empty for the root, "[n]" in an array, the latest
    // key in an object.
    std::string childPlace() const
    {
        if (m_levels.empty())
            return {};
        const Level& top = m_levels.back();
        if (top.array)
            return element(top.place, top.next);
        return member(top.place, top.key);
    }

    // The place is worked out before the depth test so the refusal names the container that is too
    // deep; with 16 levels open a 17th is refused.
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

    // Balanced ends are the parser's business; each end only pops the innermost level.
    bool close()
    {
        m_levels.pop_back();
        return true;
    }

    Json& m_root;
    std::vector<Level> m_levels;
};

// Line and column (in characters) of the byte at `offset`, both from 1.
FileError at(FileError error, std::string_view text, std::size_t offset)
{
    // An offset past the end, which can come from the parser at end of input, is taken as the end
    // of the text.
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
    error.line = line;
    error.column = column;
    return error;
}

// A fault of the text itself: its place is "12:5".
FileError textFault(std::string_view text, std::size_t offset, std::string reason)
{
    // The place is "line:column", so FileError::message shows for example "3:14: not valid JSON:
    // ...".
    FileError error = at(FileError{{}, std::move(reason)}, text, offset);
    error.place = std::to_string(error.line) + ":" + std::to_string(error.column);
    return error;
}

// Finds where a value stands in a text the parser took, by the place the
// checks name it with: the value itself, or the nearest enclosing one that
// is there (a missing key is at its object). Nothing here trusts the text
// further than the parser did: it stops at anything it does not expect.
class Locator
{
public:
    // Walks the text once from the start, noting where each value begins, and stops quietly at
    // anything it does not expect. It is also used on text the Builder refused partway through.
    Locator(std::string_view text, const std::string& wanted) : m_text(text), m_wanted(wanted)
    {
        std::size_t i = 0;
        space(i);
        value(i, {}, 0);
    }

    // An exact match wins; otherwise the deepest enclosing value noted, so a missing
    // "settings.phonebook[3].name" points at the object of entry 3.
    std::optional<std::size_t> offset() const { return m_exact ? m_exact : m_nearest; }

private:
    // A value's place matching the wanted one is noted each time, so with a key given twice the
    // later occurrence is kept, which is the one the Builder refused.
    void note(const std::string& place, std::size_t i)
    {
        if (place == m_wanted) {
            m_exact = i;
            return;
        }
        // The character after the prefix must be '.' or '[', so "settings.phone" does not count as
        // enclosing "settings.phonebook[3]"; the empty root place encloses everything.
        const bool encloses =
            m_wanted.starts_with(place) &&
            (place.empty() || m_wanted[place.size()] == '.' || m_wanted[place.size()] == '[');
        if (encloses && place.size() >= m_nearestLength) {
            m_nearest = i;
            m_nearestLength = place.size();
        }
    }

    void space(std::size_t& i) const
    {
        while (i < m_text.size() &&
               (m_text[i] == ' ' || m_text[i] == '\t' || m_text[i] == '\n' || m_text[i] == '\r'))
            ++i;
    }

    // Skips one string token; a backslash skips the byte after it so an escaped quote does not end
    // the string. An unterminated string stops the walk.
    bool string(std::size_t& i) const
    {
        if (i >= m_text.size() || m_text[i] != '"')
            return false;
        for (++i; i < m_text.size(); ++i) {
            if (m_text[i] == '\\')
                ++i;
            else if (m_text[i] == '"')
                return ++i, true;
        }
        return false;
    }

    // The place is noted before the limits are tested, so even a value the walk cannot enter still
    // gets a position.
    bool value(std::size_t& i, const std::string& place, std::size_t depth)
    {
        note(place, i);
        if (i >= m_text.size() || depth > kMaxDepth)
            return false;
        const char c = m_text[i];
        if (c == '"')
            return string(i);
        // Numbers, true, false and null are skipped up to the next delimiter or whitespace without
        // being checked.
        if (c != '{' && c != '[') {
            while (i < m_text.size() &&
                   std::string_view(",]} \t\r\n").find(m_text[i]) == std::string_view::npos)
                ++i;
            return true;
        }
        const bool array = c == '[';
        ++i;
        space(i);
        if (i < m_text.size() && m_text[i] == (array ? ']' : '}'))
            return ++i, true;
        for (std::size_t index = 0;; ++index) {
            space(i);
            std::string child;
            if (array) {
                child = element(place, index);
            } else {
                const std::size_t start = i;
                if (!string(i))
                    return false;
                const Json key = Json::parse(m_text.substr(start, i - start), nullptr, false);
                if (!key.is_string())
                    return false;
                child = member(place, key.get<std::string>());
                space(i);
                if (i >= m_text.size() || m_text[i] != ':')
                    return false;
                ++i;
                space(i);
            }
            if (!value(i, child, depth + 1))
                return false;
            space(i);
            if (i < m_text.size() && m_text[i] == ',') {
                ++i;
                continue;
            }
            if (i < m_text.size() && m_text[i] == (array ? ']' : '}'))
                return ++i, true;
            return false;
        }
    }

    // m_wanted is a reference, so a Locator must not outlive the place string; located only ever
    // makes temporary ones.
    std::string_view m_text;
    const std::string& m_wanted;
    std::optional<std::size_t> m_exact;
    std::optional<std::size_t> m_nearest;
    std::size_t m_nearestLength = 0;
};

// A fault of a value, with the line and column where the value stands.
FileError located(FileError error, std::string_view text)
{
    // A fault with no place concerns the whole file and has no position. A place the walk never
    // reached keeps no line or column either.
    if (error.place.empty())
        return error;
    if (const auto offset = Locator(text, error.place).offset())
        return at(std::move(error), text, *offset);
    return error;
}

// hexByte(0xC3) gives "0xC3", naming the first byte that is not UTF-8.
std::string hexByte(unsigned char byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

// Faults of the bytes themselves, found before the parser sees them: it
// would take a NUL as the end of the file and ignore what follows.
std::optional<FileError> checkBytes(std::string_view text)
{
    // Stops at the first NUL or invalid sequence, stepping by each sequence's length;
    // utf8SequenceLength returning 0 marks bytes that do not form UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\0')
            return textFault(text, i, "a NUL byte (a text file holds none)");
        const std::size_t length = link::utf8SequenceLength(text, i);
        if (length == 0)
            return textFault(
                text, i, "not UTF-8 (byte " + hexByte(static_cast<unsigned char>(text[i])) + ")");
        i += length;
    }
    return std::nullopt;
}

// The parser's reason, without the place it puts before it ("[json.exception.
// parse_error.101] parse error at line 1, column 2: ", made here from the
// byte offset it reports, as it makes it) and without what it "last read":
// the file's own bytes, which the place points at without repeating them.
std::string parserReason(std::string_view text, std::size_t byte, int id, std::string_view what,
                         std::string_view lastToken)
{
    // The parser counts the end of the text as one more byte read.
    const std::string_view read = text.substr(0, std::min(byte, text.size()));
    const std::size_t lines = static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
    const std::size_t lineStart = lines == 0 ? 0 : read.rfind('\n') + 1;
    const std::string place = "[json.exception.parse_error." + std::to_string(id) +
                              "] parse error at line " + std::to_string(lines + 1) + ", column " +
                              std::to_string(byte - lineStart) + ": ";
    if (what.starts_with(place))
        what.remove_prefix(place.size());
    // Cuts from "; last read: '...'" to the end of the message.
    const std::string lastRead = "; last read: '" + std::string(lastToken) + "'";
    if (const std::size_t at = what.find(lastRead); at != std::string_view::npos)
        what = what.substr(0, at);
    return std::string(what);
}

// Only the 406 case shows a token: a number longer than 40 bytes keeps its first 40 and gets
// "...".
std::string shownToken(std::string_view token)
{
    constexpr std::size_t kLongest = 40;
    if (token.size() <= kLongest)
        return std::string(token);
    return std::string(token.substr(0, kLongest)) + "...";
}

// errorByte counts from 1, so the refused byte is at errorByte - 1; byte 0 with nothing read stays
// at 0.
FileError syntaxFault(std::string_view text, const Builder& builder)
{
    // The parser counts from 1 and stands on the byte it refused, or on
    // the last byte of a number it could not hold.
    std::size_t offset = builder.errorByte > 0 ? builder.errorByte - 1 : 0;
    // For a number that overflows, the parser stands on its last byte: a 25-digit number with
    // errorByte 40 starts at offset 15, and the fault points at its first digit.
    if (builder.errorId == 406) {
        offset = builder.errorByte >= builder.errorToken.size()
                     ? builder.errorByte - builder.errorToken.size()
                     : 0;
        return textFault(text, offset,
                         "not valid JSON: number " + shownToken(builder.errorToken) +
                             " is out of range");
    }
    return textFault(text, offset,
                     "not valid JSON: " + parserReason(text, builder.errorByte, builder.errorId,
                                                       builder.errorWhat, builder.errorToken));
}

using Problem = Refusal::Problem;

// `place` is the value's place in the file, as messages name it.
void checkText(const std::string& place, Place at, std::u16string_view text)
{
    // The character test comes first, so a text that has both an unkept character and too many
    // characters reports the character.
    if (const auto c = link::firstUnkeptCharacter(text)) {
        if (*c == 0)
            refuse(place, "character U+0000 cannot be stored (a zero ends a text on the wire)",
                   {at, Problem::Character, 0});
        // Offered only where it would be taken whole.
        std::u16string replacement = link::transliterate(text);
        // The transliterated form is offered only if all of it can be kept and it fits the
        // setting's maximum; otherwise the refusal carries an empty replacement.
        if (link::firstUnkeptCharacter(replacement) ||
            link::characterCount(replacement) > static_cast<std::size_t>(at.setting->max))
            replacement.clear();
        refuse(place, "character " + letter(*c) + " cannot be stored (at most U+00FF)",
               {at, Problem::Character, *c, 0, std::move(replacement)});
    }
    const std::size_t characters = link::characterCount(text);
    // For texts a setting's max is a count of characters, for whole numbers it is a value; the
    // same field serves both.
    const auto most = static_cast<std::size_t>(at.setting->max);
    if (characters > most)
        refuse(place, std::to_string(characters) + " characters, at most " + std::to_string(most),
               {at, Problem::TooLong, 0, static_cast<std::int64_t>(characters)});
}

// Both limits are inclusive; `shown` is the value as it was written, so the message repeats what
// the file holds.
void checkWhole(const std::string& place, Place at, std::int64_t value, const std::string& shown)
{
    const Setting& s = *at.setting;
    if (value < s.min || value > s.max)
        refuse(place, shown + " is outside " + std::to_string(s.min) + ".." + std::to_string(s.max),
               {at, Problem::OutOfRange, 0, value});
}

// "settings.phonebook[41]" for a list group and "settings.analogAlarm" for a single group.
std::string entryPlace(const GroupInfo& group, std::uint16_t entry)
{
    const std::string at = member("settings", group.key);
    return group.entries == 0 ? at : element(at, entry);
}

std::string valuePlace(const std::string& entry, const Setting& setting)
{
    // A setting with an empty key is the entry's only value and takes the entry's own place.
    return setting.key.empty() ? entry : member(entry, setting.key);
}

// The rules between the settings of one entry: a minimum below its maximum.
void checkOrder(const std::string& entry, const DeviceSettings& s, const GroupInfo& group,
                std::uint16_t index)
{
    // For each setting whose `below` names another key of the same group, both are read as int64
    // and the first must be strictly smaller: 10 below 10 is refused.
    for (const Setting& setting : settingsOf(group.group)) {
        if (setting.below.empty())
            continue;
        for (const Setting& other : settingsOf(group.group)) {
            if (other.key != setting.below)
                continue;
            const auto value = std::get<std::int64_t>(setting.access.get(s, index));
            const auto limit = std::get<std::int64_t>(other.access.get(s, index));
            if (value >= limit)
                refuse(member(entry, setting.key), "must be below " + std::string(other.key),
                       {{&setting, index}, Problem::NotBelow, 0, value});
        }
    }
}

void checkEntry(const DeviceSettings& s, const GroupInfo& group, std::uint16_t entry)
{
    // Only Text and Whole settings have a test of their own here; the others are bound only by
    // checkOrder.
    const std::string place = entryPlace(group, entry);
    for (const Setting& setting : settingsOf(group.group)) {
        const Value value = setting.access.get(s, entry);
        const Place at{&setting, entry};
        if (setting.kind == Kind::Text)
            checkText(valuePlace(place, setting), at, std::get<std::u16string>(value));
        else if (setting.kind == Kind::Whole)
            checkWhole(valuePlace(place, setting), at, std::get<std::int64_t>(value),
                       std::to_string(std::get<std::int64_t>(value)));
    }
    checkOrder(place, s, group, entry);
}

void checkAll(const DeviceSettings& s)
{
    for (const GroupInfo& group : groups()) {
        // A single group, with entries 0, is checked as one entry with index 0.
        const std::uint16_t entries = group.entries == 0 ? 1 : group.entries;
        for (std::uint16_t entry = 0; entry < entries; ++entry)
            checkEntry(s, group, entry);
    }
}

// Reading a parsed document: every shape and value is checked where it is
// taken, so the message names the first fault in the file's own order.
class Reader
{
public:
    // Only the transliterate option affects reading, in text().
    explicit Reader(ReadOptions options) : m_options(options) {}

    static const Json& object(const Json& value, const std::string& place)
    {
        // Returns the value unchanged, so callers use it as a test and carry on with their own
        // reference.
        if (!value.is_object())
            fail(place, "expected an object");
        return value;
    }

    // Inside "settings" every key must be known: a misspelt one would leave
    // a setting unset without a word.
    template <typename Keys>
    static void onlyKeys(const Json& value, const std::string& place, const Keys& keys)
    {
        // Fails on the first key that is none of `keys`, before any value of this object is read.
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
        // A missing key is named at its own place, which Locator resolves to the enclosing object.
        if (it == value.end())
            fail(member(place, key), "missing");
        return *it;
    }

    static const Json& array(const Json& value, const std::string& place, std::size_t count)
    {
        if (!value.is_array())
            fail(place, "expected an array");
        // The count must match exactly: a list of 5 where the group has 6 entries gives "5
        // entries, expected 6".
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

    std::u16string text(const Json& value, const std::string& place, Place at) const
    {
        // A letter written as base and mark is the letter it shows.
        std::u16string result = link::composed(link::fromUtf8(string(value, place)));
        if (m_options.transliterate)
            result = link::transliterate(result);
        checkText(place, at, result);
        return result;
    }

    static bool boolean(const Json& value, const std::string& place)
    {
        if (!value.is_boolean())
            fail(place, "expected true or false");
        return value.get<bool>();
    }

    static std::int64_t whole(const Json& value, const std::string& place, Place at)
    {
        // A float such as 3.0 is refused here, since is_number_integer is false for it.
        if (!value.is_number_integer())
            fail(place, "expected a whole number");
        // Far beyond any limit is still out of range, not a wrapped value.
        const std::int64_t clamped =
            value.is_number_unsigned() &&
                    value.get<std::uint64_t>() >
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                ? std::numeric_limits<std::int64_t>::max()
                : value.get<std::int64_t>();
        checkWhole(place, at, clamped, value.dump());
        return clamped;
    }

    static std::int32_t fixed(const Json& value, const std::string& place)
    {
        const char* form = "expected a fixed-point string such as \"-12.5000\" (four decimals)";
        if (!value.is_string())
            fail(place, form);
        const std::string& text = value.get_ref<const std::string&>();
        // A string parseFixedPoint rejects that still has the right form is reported as out of
        // range; anything else gets the expected form.
        if (const auto scaled = link::parseFixedPoint(text))
            return *scaled;
        if (isFixedPointForm(text))
            fail(place, "outside " +
                            link::fixedPointText(static_cast<std::int32_t>(kFixedPointMin)) + ".." +
                            link::fixedPointText(static_cast<std::int32_t>(kFixedPointMax)));
        fail(place, form);
    }

    // Accepts an optional minus, at least one digit, a dot and exactly four digits: "-12.5000"
    // passes, while "12.5", ".5000" and "1.2.3000" fail.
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

    SettingsFile file(const Json& root) const
    {
        // Order of tests: root object, format, version, optional device, then settings, so a file
        // of another format is refused before its content is looked at.
        object(root, "");
        const Json& format = field(root, "", "format");
        if (!format.is_string() || format.get_ref<const std::string&>() != kFileFormat)
            fail("format", "expected \"" + std::string(kFileFormat) + "\"");
        const Json& version = field(root, "", "version");
        if (!version.is_number_integer())
            fail("version", "expected a whole number");
        // Unsigned and signed versions are compared apart so a huge value cannot wrap. The
        // get<int64_t> below runs only after this test has passed, and it refuses 0 and negative
        // versions.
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

    DeviceSettings settings(const Json& value) const
    {
        const std::string place = "settings";
        object(value, place);
        std::vector<std::string_view> keys;
        for (const GroupInfo& group : groups())
            keys.push_back(group.key);
        // Unknown keys are refused before any missing group is reported, and groups are read in
        // table order.
        onlyKeys(value, place, keys);
        DeviceSettings s;
        for (const GroupInfo& group : groups()) {
            const std::string at = member(place, group.key);
            const Json& found = field(value, place, group.key);
            if (group.entries == 0) {
                entry(found, at, group, 0, s);
                continue;
            }
            const Json& entries = array(found, at, group.entries);
            for (std::uint16_t i = 0; i < group.entries; ++i)
                entry(entries[i], element(at, i), group, i, s);
        }
        return s;
    }

    // One entry of a group: a value, or an object of the group's keys.
    void entry(const Json& value, const std::string& place, const GroupInfo& group,
               std::uint16_t index, DeviceSettings& s) const
    {
        const std::span<const Setting> settings = settingsOf(group.group);
        // A group with one unnamed setting is written as a bare value; every other group is an
        // object holding exactly its settings' keys.
        if (settings.size() == 1 && settings.front().key.empty()) {
            take(settings.front(), value, place, index, s);
            return;
        }
        object(value, place);
        std::vector<std::string_view> keys;
        for (const Setting& setting : settings)
            keys.push_back(setting.key);
        onlyKeys(value, place, keys);
        for (const Setting& setting : settings)
            take(setting, field(value, place, setting.key), member(place, setting.key), index, s);
        // Run after every setting of the entry is stored, so the order rule compares values from
        // this file.
        checkOrder(place, s, group, index);
    }

    void take(const Setting& setting, const Json& value, const std::string& place,
              std::uint16_t index, DeviceSettings& s) const
    {
        const Place at{&setting, index};
        switch (setting.kind) {
        case Kind::Text:
            setting.access.set(s, index, text(value, place, at));
            return;
        case Kind::Flag:
            setting.access.set(s, index, boolean(value, place));
            return;
        case Kind::Whole:
            setting.access.set(s, index, whole(value, place, at));
            return;
        case Kind::Fixed:
            // Fixed values are stored scaled, as int64 holding the int32 from parseFixedPoint;
            // valueJson turns them back into text.
            setting.access.set(s, index, std::int64_t{fixed(value, place)});
            return;
        }
    }

private:
    ReadOptions m_options;
};

} // namespace

std::string FileError::message() const
{
    // A place sixteen levels of long unknown keys deep is cut in the middle:
    // its start and its end say where, and the message stays one line.
    constexpr std::size_t kHead = 60;
    constexpr std::size_t kTail = 100;
    std::string shown = place;
    // Places over 163 bytes are cut: a 300-byte place shows its first 60 bytes, "..." and its last
    // 100, each cut moved off UTF-8 continuation bytes.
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
    // An empty place gives the reason alone, as for size and read faults.
    return shown.empty() ? reason : shown + ": " + reason;
}

ParseResult parseSettingsFile(std::string_view text, ReadOptions options)
{
    // The size check comes first, so nothing later handles more than kMaxFileSize bytes.
    if (text.size() > kMaxFileSize)
        return FileError{"", std::to_string(text.size()) + " bytes, at most " +
                                 std::to_string(kMaxFileSize)};
    if (auto fault = checkBytes(text))
        return *fault;
    try {
        Json root;
        Builder builder(root);
        // Strict parsing refuses anything after the top-level value, and parse faults come back
        // through Builder::parse_error rather than as exceptions.
        const bool parsed =
            Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true);
        if (builder.fault)
            return located(*builder.fault, text);
        if (!parsed)
            return syntaxFault(text, builder);
        try {
            return Reader(options).file(root);
        } catch (const Fault& fault) {
            // Value faults get their line and column here, from the same text the tree was built
            // from.
            return located(fault.error, text);
        }
    } catch (const Fault& fault) {
        return fault.error;
    } catch (const nlohmann::json::exception& e) {
        // Not expected after the checks above; a message still beats a crash.
        return FileError{"", std::string("cannot be read: ") + e.what()};
    } catch (const std::bad_alloc&) {
        // Memory use is bounded by the size limit, yet allocation can still fail; it is reported
        // as a message.
        return FileError{"", "cannot be read: out of memory"};
    }
}

ParseResult readSettingsFile(const std::filesystem::path& path, ReadOptions options)
{
    std::error_code ec;
    // A missing file and an unreadable path are reported through the error code, not an exception.
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        return FileError{"", "cannot read the file: " + ec.message()};
    if (std::filesystem::is_directory(status))
        return FileError{"", "cannot read the file: it is a folder"};
    if (!std::filesystem::is_regular_file(status))
        return FileError{"", "cannot read the file: not a regular file"};
    const auto size = std::filesystem::file_size(path, ec);
    // If the size cannot be read, reading goes on; the bounded read below still enforces the
    // limit.
    if (!ec && size > kMaxFileSize)
        return FileError{"",
                         std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileSize)};

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileError{"", "cannot read the file: " + std::generic_category().message(errno)};
    // Never more than one byte past the limit, even if the file grows meanwhile.
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end of a short file sets eof and fail, which is normal here; only bad() means
    // the read itself failed.
    if (in.bad())
        return FileError{"", "cannot read the file: " + std::generic_category().message(errno)};
    // A file grown past the limit yields kMaxFileSize + 1 bytes, which parseSettingsFile then
    // refuses as too large.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseSettingsFile(text, options);
}

// Checks settings held in memory, such as ones read from the unit, with the rules the reader
// applies; faults have a place but no line or column.
std::optional<FileError> checkSettings(const DeviceSettings& settings)
{
    try {
        checkAll(settings);
    } catch (const Fault& fault) {
        return fault.error;
    }
    return std::nullopt;
}

namespace
{

// The inverse of Reader::take, so a written file reads back to the same settings.
OrderedJson valueJson(const Setting& setting, std::uint16_t index, const DeviceSettings& s)
{
    const Value value = setting.access.get(s, index);
    switch (setting.kind) {
    case Kind::Text:
        return link::toUtf8(std::get<std::u16string>(value));
    case Kind::Flag:
        return std::get<bool>(value);
    case Kind::Whole:
        return std::get<std::int64_t>(value);
    case Kind::Fixed:
        return link::fixedPointText(static_cast<std::int32_t>(std::get<std::int64_t>(value)));
    }
    return nullptr;
}

} // namespace

std::optional<FileError> checkItem(const DeviceSettings& settings, Item item)
{
    const GroupInfo& group = groupInfo(item.group);
    try {
        // A group read item by item is checked one entry at a time, and an index outside the group
        // checks nothing. Otherwise the item stands for the whole group and every entry is
        // checked.
        if (group.itemPerEntry) {
            if (item.index < group.entries)
                checkEntry(settings, group, item.index);
        } else {
            const std::uint16_t entries = group.entries == 0 ? 1 : group.entries;
            for (std::uint16_t entry = 0; entry < entries; ++entry)
                checkEntry(settings, group, entry);
        }
    } catch (const Fault& fault) {
        return fault.error;
    }
    return std::nullopt;
}

std::string formatSettingsFile(const SettingsFile& file)
{
    const DeviceSettings& s = file.settings;
    // ordered_json keeps insertion order: format, version, device, settings, then groups and keys
    // in table order.
    OrderedJson root;
    root["format"] = kFileFormat;
    root["version"] = kFileVersion;
    // All four device fields are always written, even when empty.
    OrderedJson& device = root["device"];
    device["product"] = file.device.product;
    device["serial"] = file.device.serial;
    device["firmware"] = file.device.firmware;
    device["saved"] = file.device.saved;

    OrderedJson& settings = root["settings"];
    for (const GroupInfo& group : groups()) {
        const auto entryJson = [&](std::uint16_t index) {
            const std::span<const Setting> fields = settingsOf(group.group);
            if (fields.size() == 1 && fields.front().key.empty())
                return valueJson(fields.front(), index, s);
            OrderedJson entry = OrderedJson::object();
            for (const Setting& setting : fields)
                entry[std::string(setting.key)] = valueJson(setting, index, s);
            return entry;
        };
        OrderedJson& target = settings[std::string(group.key)];
        if (group.entries == 0) {
            target = entryJson(0);
            continue;
        }
        target = OrderedJson::array();
        for (std::uint16_t i = 0; i < group.entries; ++i)
            target.push_back(entryJson(i));
    }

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
    // Returns a message on failure, from the check or the write, and no value on success.
    return files::writeFileAtomically(path, formatSettingsFile(file),
                                      files::WriteOptions{.userOnly = true});
}

} // namespace vms::settings
