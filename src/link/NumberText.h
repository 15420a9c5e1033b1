#pragma once

// Conversions between the texts the user types and numbers, with the error
// texts the windows show.

#include "link/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vms::link
{

// A text that does not convert. what() is UTF-8; text() is the same message
// for the windows, which work in UTF-16.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(std::u16string message);

    const std::u16string& text() const noexcept { return m_text; }

private:
    std::u16string m_text;
};

// A value its field cannot carry; text() names the field and what it takes.
class RangeError : public ConvertError
{
public:
    using ConvertError::ConvertError;
};

// "<field> mora biti u granicama od <lowest> do <highest>!"
std::u16string rangeText(std::u16string_view field, std::u16string_view lowest,
                         std::u16string_view highest);

// "<field> može imati najviše <maxChars> znakova."
std::u16string tooLongText(std::u16string_view field, std::size_t maxChars);

// What a message quotes of an entry: the entry itself, or its first
// kQuotedEntryMax characters and "…" when longer, so that a pasted page of
// text does not make a message box larger than the screen.
inline constexpr std::size_t kQuotedEntryMax = 40;
std::u16string quotedEntry(std::u16string_view text);

// A decimal number: optional sign, digits with at most one decimalSeparator
// (digits on at least one side of it), optional exponent (e or E, optional
// sign, digits). Blanks around the number are tolerated. Only the given
// separator is accepted. Fails with "'%s' is not a valid floating point value"
// (%s the quotedEntry of the text),
// also for a value too large for a long double.
long double parseDecimal(std::u16string_view text, char16_t decimalSeparator);

// A whole number in the signed 32-bit range: optional sign and decimal digits,
// blanks around it tolerated. Fails with "''%s'' is not a valid integer value"
// (%s the quotedEntry of the text).
std::int32_t parseInteger(std::u16string_view text);

// parseInteger, and then a RangeError naming `field` outside lowest..highest.
std::int32_t parseIntegerIn(std::u16string_view text, std::int32_t lowest, std::int32_t highest,
                            std::u16string_view field);

// The general format with up to 15 significant digits: fixed notation for
// 0.00001 <= |value| < 1e15, otherwise scientific ("1.5E-7", "1E20");
// no trailing zeros. Infinities and not-a-number give "INF", "-INF", "NAN".
std::u16string formatGeneral(long double value, char16_t decimalSeparator);

} // namespace vms::link
