/*
 * Converts between long doubles, the wire's 32-bit integers at scale 10000, and their decimal
 * text. toFixedPoint and toFixedPointIn both round half to even: the first keeps the low 32 bits,
 * and the second refuses values beyond the limit. formatFixedPoint writes a scaled integer with
 * four fraction digits and a chosen separator. fixedPointText fixes '.' and UTF-8 for the file,
 * and parseFixedPoint reads exactly that form back.
 */
#include "link/FixedPoint.h"

#include "link/TextCodec.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vms::link
{

namespace
{

// Half to even, independent of the floating-point environment's rounding mode.
long double roundHalfEven(long double x)
{
    const long double lower = std::floor(x);
    // May round for -1 < x < 0, but never across 0.5 in a way that changes
    // the result.
    const long double fraction = x - lower;
    if (fraction > 0.5L)
        return lower + 1.0L;
    if (fraction < 0.5L)
        return lower;
    // Exact halves go to the even neighbour: 2.5 has lower 2 and fmod 0, so it gives 2; 3.5 gives
    // 4; -2.5 has lower -3 and fmod -1, so it gives -2.
    return std::fmod(lower, 2.0L) == 0.0L ? lower : lower + 1.0L;
}

} // namespace

std::int32_t toFixedPoint(long double value)
{
    const long double scaled = value * static_cast<long double>(kFixedPointScale);
    if (!std::isfinite(scaled))
        return 0;
    // fmod is exact, so this is the low 32 bits even far beyond the int64 range.
    constexpr long double twoTo32 = 4294967296.0L;
    long double low = std::fmod(roundHalfEven(scaled), twoTo32);
    // fmod keeps its argument's sign, so a negative remainder is lifted into 0..2^32. For example
    // -1 becomes 4294967295, whose bits cast to int32 give -1 again.
    if (low < 0.0L)
        low += twoTo32;
    const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(low));
    return static_cast<std::int32_t>(bits);
}

std::optional<std::int32_t> toFixedPointIn(long double value)
{
    const long double scaled = roundHalfEven(value * static_cast<long double>(kFixedPointScale));
    constexpr auto limit = static_cast<long double>(kFixedPointLimit);
    if (!std::isfinite(scaled) || scaled > limit || scaled < -limit)
        return std::nullopt;
    // The bounds test above keeps this cast within the int32 range.
    return static_cast<std::int32_t>(scaled);
}

std::u16string formatFixedPoint(std::int32_t scaled, char16_t decimalSeparator)
{
    const std::int64_t wide = scaled;
    // Widening first lets the most negative value be negated: -2147483648 gives a magnitude of
    // 2147483648, whole part 214748 and fraction 3648.
    const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    const std::uint64_t whole = magnitude / kFixedPointScale;
    std::uint64_t fraction = magnitude % kFixedPointScale;

    std::u16string digits;
    std::uint64_t rest = whole;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
        rest /= 10;
    } while (rest != 0);

    std::u16string text = wide < 0 ? u"-" : u"";
    text += digits;
    text += decimalSeparator;
    char16_t four[4];
    // The fraction is always four digits, zero-filled from the left: 500 becomes "0500".
    for (int i = 3; i >= 0; --i) {
        four[i] = static_cast<char16_t>(u'0' + fraction % 10);
        fraction /= 10;
    }
    text.append(four, 4);
    return text;
}

std::string fixedPointText(std::int32_t scaled)
{
    return toUtf8(formatFixedPoint(scaled, u'.'));
}

std::optional<std::int32_t> parseFixedPoint(std::string_view text)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t dot = text.find('.');
    // At least one digit must come before the '.' and exactly four after it, so "5.5" and ".5000"
    // are both refused.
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
        if (value > kMax + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < kMin || value > kMax)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace vms::link
