#pragma once

// The fixed-point decimal of the wire: a signed 32-bit integer equal to the
// value times 10000.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vms::link
{

inline constexpr std::int32_t kFixedPointScale = 10000;

// value × 10000, rounded to nearest with a half going to the even neighbour,
// taken as its low 32 bits (so values beyond ±214748.3647 wrap, as the device
// expects). Not-a-number and infinities give 0; parseDecimal never yields them.
std::int32_t toFixedPoint(long double value);

// The largest magnitude a field takes, scaled: ±214748.3647.
inline constexpr std::int32_t kFixedPointLimit = 2147483647;

// As toFixedPoint, or nothing when the rounded value is beyond
// ±kFixedPointLimit and would wrap.
std::optional<std::int32_t> toFixedPointIn(long double value);

// "0.0000": at least one digit before the separator, exactly four after it,
// a leading minus for negative values.
std::u16string formatFixedPoint(std::int32_t scaled, char16_t decimalSeparator);

// The file's form of the same: "80.0000", "-3.5000".
std::string fixedPointText(std::int32_t scaled);

// The file's form back: exactly an optional minus, digits, a full stop and
// four digits, within the 32-bit range.
std::optional<std::int32_t> parseFixedPoint(std::string_view text);

} // namespace vms::link
