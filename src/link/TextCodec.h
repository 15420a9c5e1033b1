#pragma once

// The one text codec: UTF-8 (files, system messages, the command line),
// UTF-16 (the values in memory, the windows) and the unit's one byte per
// character. On the wire the low 8 bits of each UTF-16 unit go out, and a
// received byte is the character with that code (0..255).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vms::link
{

// Writes at most maxChars characters (and never more than out.size()) into
// out and returns how many were written. Bytes of out past them are untouched.
std::size_t encodeText(std::u16string_view text, std::span<std::uint8_t> out, std::size_t maxChars);

// The characters of a bounded field up to its first zero byte.
std::u16string decodeText(std::span<const std::uint8_t> field);

// The first character of `text` the unit cannot keep: one above U+00FF
// (a surrogate pair counts as the one character it stands for), or U+0000,
// which ends a text on the wire. Nothing when the unit keeps it whole.
std::optional<char32_t> firstUnkeptCharacter(std::u16string_view text);

// Characters of `text`, a surrogate pair counting once.
std::size_t characterCount(std::u16string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// UTF-8 to UTF-16, characters above U+FFFF as surrogate pairs. A byte that
// starts no valid sequence becomes U+FFFD, and so does a sequence cut off by
// the end of the text.
std::u16string fromUtf8(std::string_view text);

// Length of the valid UTF-8 sequence at `i`, or 0 (overlong forms,
// surrogates and code points above U+10FFFF are not valid).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

} // namespace vms::link
