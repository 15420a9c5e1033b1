#pragma once

// The settings file, version 1: UTF-8 JSON (see README, "Settings file").
// Every byte of a file is untrusted; the reader checks the whole file before
// the caller may send anything.

#include "settings/DeviceSettings.h"
#include "settings/SettingsTable.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vms::settings
{

inline constexpr std::string_view kFileFormat = "veltrano-mini-settings";
inline constexpr int kFileVersion = 1;
// Far above any real file (about 15 kB); a larger one is refused unread.
inline constexpr std::size_t kMaxFileSize = 1024 * 1024;

// Information only: never written to a unit. UTF-8.
struct DeviceInfo {
    std::string product;
    std::string serial;
    std::string firmware;
    std::string saved; // ISO 8601 UTC, "2026-12-12T13:00:00Z"
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

struct SettingsFile {
    DeviceInfo device;
    DeviceSettings settings;
    friend bool operator==(const SettingsFile&, const SettingsFile&) = default;
};

// Why the unit cannot take a value of the file, as data: a window words it
// in its own language and numbering ("Imenik 4, napomena: ...").
struct Refusal {
    enum class Problem : std::uint8_t {
        Character,  // `character` cannot be kept: above U+00FF, or U+0000
        TooLong,    // `given` characters, more than the setting's max
        OutOfRange, // `given` is outside the setting's min..max
        NotBelow,   // not below the setting named by its `below`
    };
    Place at;
    Problem problem = Problem::Character;
    char32_t character = 0;
    std::int64_t given = 0;
    // Character: the text with the usual Serbian replacements (đ → dj, …)
    // when the unit could keep that, else empty.
    std::u16string replacement = {};
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What is wrong with a file and where: message() gives
// "settings.phonebook[41].note: 8 characters, at most 6". English, like the
// file format; `place` is empty for faults of the whole file. A value the
// unit cannot take has its refusal besides.
struct FileError {
    std::string place;
    std::string reason;
    std::optional<Refusal> refusal = std::nullopt;
    // Where in the file's text, counted from 1 (column in characters); 0 when
    // the fault is of the whole file or of values built in memory.
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message() const;
    friend bool operator==(const FileError&, const FileError&) = default;
};

using ParseResult = std::variant<SettingsFile, FileError>;

struct ReadOptions {
    // Texts are read with the usual Serbian replacements for the letters a
    // unit cannot keep (č → c, đ → dj, …), instead of being refused.
    bool transliterate = false;
};

// Parses and checks a whole file: format and version, shapes, counts,
// lengths, characters, and every value against its window's range and its
// wire field.
ParseResult parseSettingsFile(std::string_view text, ReadOptions options = {});

// Reads and parses `path`; a missing, unreadable or oversized file is a
// FileError with the system's reason.
ParseResult readSettingsFile(const std::filesystem::path& path, ReadOptions options = {});

// The same checks on a value built in memory (the first fault, if any).
std::optional<FileError> checkSettings(const DeviceSettings& settings);
// The same for one item: what a window checks before it writes the item.
std::optional<FileError> checkItem(const DeviceSettings& settings, Item item);

// The file's text: pretty-printed, keys in the documented order, fixed-point
// values as "0.0000" strings, ending with a newline. Stable: the same value
// always gives the same bytes.
std::string formatSettingsFile(const SettingsFile& file);

// Writes the file atomically with user-only permissions. Returns the
// system's reason on failure, in which case an earlier file is untouched.
// Settings that checkSettings() refuses (a unit may hold a 16-character GSM
// number) are not written: the result is that check's message.
std::optional<std::string> writeSettingsFile(const std::filesystem::path& path,
                                             const SettingsFile& file);

} // namespace vms::settings
