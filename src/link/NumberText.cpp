/*
 * Parses typed decimals and 32-bit integers, formats long doubles in a general notation, and
 * builds the message texts the windows show. parseDecimal validates the text by hand and rebuilds
 * it as ASCII with '.' as the separator for readLongDouble. Along the way it tracks the leading
 * digit's decimal exponent, so that an out-of-range result can be told apart as overflow (an
 * error) or underflow (zero). Failures throw ConvertError or RangeError, and their messages quote
 * the entry through quotedEntry. formatGeneral rounds once to fifteen significant digits and lays
 * out fixed or scientific notation itself.
 */
#include "link/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace vms::link
{

namespace
{

// The text is already checked: digits, one '.', an exponent, no '+'.
std::from_chars_result readLongDouble(const char* first, const char* last, long double& value)
{
#ifdef __MINGW32__
    // libstdc++ for mingw reads a long double through a double, which moves
    // values such as 0.00005 across a rounding boundary; the C library reads
    // it whole. A Windows program's C locale stays "C", so '.' is the separator.
    const std::string text(first, last);
    char* stop = nullptr;
    // errno is cleared first, so that only an ERANGE set by this strtold call counts as out of
    // range.
    errno = 0;
    value = std::strtold(text.c_str(), &stop);
    const std::errc error = errno == ERANGE ? std::errc::result_out_of_range : std::errc{};
    // The stop position in the copy is mapped back into the caller's range, so the caller's end
    // check works as it does with from_chars.
    return {first + (stop - text.c_str()), error};
#else
    return std::from_chars(first, last, value);
#endif
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void failDecimal(std::u16string_view text)
{
    throw ConvertError(u"'" + quotedEntry(text) + u"' is not a valid floating point value");
}

[[noreturn]] void failInteger(std::u16string_view text)
{
    throw ConvertError(u"''" + quotedEntry(text) + u"'' is not a valid integer value");
}

} // namespace

std::u16string quotedEntry(std::u16string_view text)
{
    if (text.size() <= kQuotedEntryMax)
        return std::u16string(text);
    std::size_t keep = kQuotedEntryMax;
    // Never half of a surrogate pair.
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    return std::u16string(text.substr(0, keep)) + u"…";
}

// The message is held twice: as UTF-8 for what() and as UTF-16 for the windows.
ConvertError::ConvertError(std::u16string message)
    : std::runtime_error(toUtf8(message)), m_text(std::move(message))
{
}

std::u16string rangeText(std::u16string_view field, std::u16string_view lowest,
                         std::u16string_view highest)
{
    return std::u16string(field) + u" mora biti u granicama od " + std::u16string(lowest) +
           u" do " + std::u16string(highest) + u"!";
}

std::u16string tooLongText(std::u16string_view field, std::size_t maxChars)
{
    const std::string n = std::to_string(maxChars);
    return std::u16string(field) + u" može imati najviše " + std::u16string(n.begin(), n.end()) +
           u" znakova.";
}

std::int32_t parseIntegerIn(std::u16string_view text, std::int32_t lowest, std::int32_t highest,
                            std::u16string_view field)
{
    const std::int32_t value = parseInteger(text);
    // Errors from parseInteger pass through unchanged; only a parsed value outside the bounds
    // gives RangeError, with the bounds written in decimal.
    if (value < lowest || value > highest) {
        const std::string lo = std::to_string(lowest);
        const std::string hi = std::to_string(highest);
        throw RangeError(rangeText(field, std::u16string(lo.begin(), lo.end()),
                                   std::u16string(hi.begin(), hi.end())));
    }
    return value;
}

long double parseDecimal(std::u16string_view text, char16_t decimalSeparator)
{
    const std::u16string_view s = trimmed(text);
    std::size_t i = 0;
    std::string ascii; // what from_chars reads: '.' separator, no '+'
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        // A '+' is left out of the ASCII copy; only a '-' is carried over.
        ascii += negative ? "-" : "";
        ++i;
    }

    // The decimal exponent of the leading digit, to tell overflow from underflow.
    long long magnitude = 0;
    bool seenNonZero = false;
    std::size_t mantissaDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) {
        ascii += static_cast<char>(s[i]);
        // In the whole part, magnitude counts the digits after the first non-zero one: "00123"
        // gives 2, the exponent of 1.23e2.
        if (s[i] != u'0' || seenNonZero) {
            if (seenNonZero)
                ++magnitude;
            seenNonZero = true;
        }
    }
    if (i < s.size() && s[i] == decimalSeparator) {
        ascii += '.';
        ++i;
        long long zeros = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) {
            ascii += static_cast<char>(s[i]);
            if (!seenNonZero) {
                ++zeros;
                if (s[i] != u'0') {
                    seenNonZero = true;
                    // In the fraction, a first non-zero digit at position k after the separator
                    // gives magnitude -k: "0.005" gives -3.
                    magnitude = -zeros;
                }
            }
        }
    }
    // Digits must appear on at least one side of the separator, so "", "-" and "." all fail here.
    if (mantissaDigits == 0)
        failDecimal(text);

    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            ascii += negativeExponent ? "-" : "";
            ++i;
        }
        long long exponent = 0;
        std::size_t exponentDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++exponentDigits) {
            ascii += static_cast<char>(s[i]);
            // Exponent digits past one million are still copied for the reader but are no longer
            // accumulated, so the count cannot overflow. The sign of magnitude still tells huge
            // from tiny.
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (s[i] - u'0');
        }
        if (exponentDigits == 0)
            failDecimal(text);
        // magnitude is now the decimal exponent of the leading digit: "12.5e3" gives 1 + 3 = 4.
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (i != s.size())
        failDecimal(text);

    long double value = 0.0L;
    const char* const first = ascii.data();
    const char* const last = first + ascii.size();
    const auto [end, error] = readLongDouble(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // An out-of-range result with a positive magnitude is overflow and fails; otherwise it is
        // underflow and returns a signed zero. "1e5000" fails, while "-1e-5000" gives -0.
        if (magnitude > 0)
            failDecimal(text);
        return negative ? -0.0L : 0.0L; // too small to hold: zero
    }
    if (error != std::errc{} || end != last || !std::isfinite(value))
        failDecimal(text);
    return value;
}

std::int32_t parseInteger(std::u16string_view text)
{
    const std::u16string_view s = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        failInteger(text);
    // A limit of 2^31 admits "-2147483648"; the same magnitude without a minus is refused below.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            failInteger(text);
        magnitude = magnitude * 10 + (s[i] - u'0');
        // Parsing stops as soon as the magnitude passes 2^31, so a long digit string cannot
        // overflow the int64.
        if (magnitude > limit)
            failInteger(text);
    }
    if (!negative && magnitude == limit)
        failInteger(text);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::u16string formatGeneral(long double value, char16_t decimalSeparator)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    if (value == 0.0L)
        return u"0";

    // Fifteen significant digits, rounded once, then laid out by hand so the
    // separator never comes from the C locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string sci(buffer, result.ptr);
    const std::size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));

    const bool negative = mantissa.front() == '-';
    std::string digits;
    for (const char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    // Trailing zeros are stripped, so 1.5 leaves digits "15" and 100 leaves "1".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::u16string out = negative ? u"-" : u"";
    auto append = [&out](const std::string& ascii) {
        for (const char c : ascii)
            out += static_cast<char16_t>(c);
    };

    // Exponents of 15 and above, or below -5, use scientific form: 1e20 gives "1E20" and 1.5e-7
    // gives "1.5E-7".
    if (exponent >= 15 || exponent < -5) {
        append(digits.substr(0, 1));
        if (digits.size() > 1) {
            out += decimalSeparator;
            append(digits.substr(1));
        }
        out += u'E';
        append(std::to_string(exponent));
        return out;
    }
    if (exponent >= 0) {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= wholeDigits) {
            // Too few digits for the whole part are padded with zeros: digits "15" at exponent 2
            // give "150".
            append(digits + std::string(wholeDigits - digits.size(), '0'));
        } else {
            append(digits.substr(0, wholeDigits));
            out += decimalSeparator;
            append(digits.substr(wholeDigits));
        }
        return out;
    }
    out += u'0';
    out += decimalSeparator;
    // A negative exponent puts -exponent - 1 zeros after "0" and the separator: digits "15" at
    // exponent -3 give "0.0015".
    append(std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits);
    return out;
}

} // namespace vms::link
