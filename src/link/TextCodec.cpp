/*
 * Converts between the three text forms the program uses: UTF-16 strings in memory, UTF-8, and the
 * unit's one byte per character. characterAt is the shared step for reading UTF-16. It joins a
 * valid high and low surrogate pair into one code point; any other unit, a lone surrogate
 * included, comes back as itself with a length of 1. append writes a code point as one to four
 * UTF-8 bytes. utf8SequenceLength and announcedLength check a sequence before fromUtf8 decodes it.
 */
#include "link/TextCodec.h"

#include <algorithm>

namespace vms::link
{
namespace
{

bool isHigh(char32_t c)
{
    // The first unit of a surrogate pair; isLow covers the second.
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLow(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The character at `i` and the units it takes.
std::pair<char32_t, std::size_t> characterAt(std::u16string_view text, std::size_t i)
{
    const char32_t c = text[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate at the end, or
    // one not followed by a low surrogate, falls through and is returned alone.
    if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1]))
        return {0x10000 + ((c - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), 2};
    return {c, 1};
}

void append(std::string& out, char32_t c)
{
    // The thresholds pick the byte count. For example, U+00E9 takes two bytes: 0xC0 | 0x3 = 0xC3,
    // then 0x80 | 0x29 = 0xA9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Units of the sequence a lead byte announces; 0 for a byte that leads none.
std::size_t announcedLength(unsigned char lead)
{
    // 0xC0, 0xC1 and 0xF5..0xFF, as well as the continuation bytes 0x80..0xBF, all return 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::size_t encodeText(std::u16string_view text, std::span<std::uint8_t> out, std::size_t maxChars)
{
    // The count is in UTF-16 units, and each unit keeps only its low 8 bits, so 'é' (0xE9) is
    // written as 0xE9.
    const std::size_t count = std::min({text.size(), maxChars, out.size()});
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(text[i] & 0xFFu);
    return count;
}

std::u16string decodeText(std::span<const std::uint8_t> field)
{
    std::u16string text;
    // Stops at the first zero byte; a field with no zero decodes whole.
    for (const std::uint8_t byte : field) {
        if (byte == 0)
            break;
        text.push_back(static_cast<char16_t>(byte));
    }
    return text;
}

std::optional<char32_t> firstUnkeptCharacter(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = characterAt(text, i);
        // A lone surrogate is above 0xFF, so it is reported as unkept, just as a pair is.
        if (c == 0 || c > 0xFF)
            return c;
        i += units;
    }
    return std::nullopt;
}

std::size_t characterCount(std::u16string_view text)
{
    std::size_t count = 0;
    // Adds one per characterAt step, so a pair advances i by 2 but the count by 1.
    for (std::size_t i = 0; i < text.size(); ++count)
        i += characterAt(text, i).second;
    return count;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = characterAt(text, i);
        // After characterAt, only an unpaired surrogate can still lie in either surrogate range,
        // because a pair has been joined into a code point above 0xFFFF.
        append(out, isHigh(c) || isLow(c) ? char32_t{0xFFFD} : c);
        i += units;
    }
    return out;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    const std::size_t length = announcedLength(lead);
    if (length <= 1)
        return length;
    // These bounds narrow the second byte. E0 needs A0..BF, to refuse overlong forms. ED needs
    // 80..9F, to refuse surrogates: ED A0 80 would be U+D800. F0 needs 90..BF. F4 needs 80..8F,
    // which keeps the code point at or below U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    // A sequence cut off by the end of the text is invalid.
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

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out.push_back(u'\uFFFD');
            // A character cut off by the end is one character lost, not several.
            if (i + announcedLength(static_cast<unsigned char>(text[i])) > text.size())
                break;
            // After a bad byte, decoding picks up again at the next byte.
            ++i;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead keeps 7, 5, 4 or 3 payload bits. E2 82 AC gives 0x2, then 0x82, then (0x82 <<
        // 6) | 0x2C = 0x20AC.
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1Fu
                     : length == 3 ? lead & 0x0Fu
                                   : lead & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += length;
        // This is the reverse of characterAt: 0x1F600 becomes D83D DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace vms::link
