#pragma once

// Typed values of the settings groups, one type per setting: the request
// builders, the reply decoder and the settings file all use them. What only
// the wire has (a record's index, an unsure reply byte) travels beside them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vms::link
{

inline constexpr std::uint8_t kGsmNumberCount = 6;     // indices 0..5
inline constexpr std::uint8_t kSmsTextCount = 9;       // indices 0..8
inline constexpr std::uint16_t kPhonebookSize = 100;   // indices 0..99
inline constexpr std::uint16_t kMemoryPageCount = 128; // pages 0..127
inline constexpr std::size_t kMemoryPageSize = 32;

inline constexpr std::size_t kGsmNumberMaxChars = 15;
inline constexpr std::size_t kSmsTextMaxChars = 30;
inline constexpr std::size_t kPhonebookNumberMaxChars = 15;
inline constexpr std::size_t kPhonebookNoteMaxChars = 6;

// "GA"/"SA" group selector, sent in report byte 3.
enum class AlarmGroup : char16_t { Analog = u'A', Digital = u'D' };

// One phonebook record as the unit keeps it; its place in the list travels
// beside it.
struct PhonebookRecord {
    std::u16string number; // at most 15 characters
    std::u16string note;   // at most 6 characters
    bool active = false;
    friend bool operator==(const PhonebookRecord&, const PhonebookRecord&) = default;
};

// The analog alarm group ("GA"/"SA" with 'A'). Limits are fixed-point.
struct AnalogAlarm {
    std::int32_t maximum = 0;
    std::int32_t minimum = 0;
    std::uint16_t repeatMinutes = 0;
    std::uint8_t smsCount = 0;
    bool alarmOn = false;
    bool customTexts = false;
    friend bool operator==(const AnalogAlarm&, const AnalogAlarm&) = default;
};

// One digital input of the "GA"/"SA" 'D' group.
struct DigitalInput {
    bool trigger = false;
    std::uint8_t delay = 0; // 100 ms steps
    friend bool operator==(const DigitalInput&, const DigitalInput&) = default;
};

// Inputs 1..3 travel together.
using DigitalInputs = std::array<DigitalInput, 3>;

// One channel of the analog input coefficients ("GK"/"SK" with 'A').
struct AnalogInput {
    std::int32_t k = 0; // fixed-point
    std::int32_t n = 0; // fixed-point
    std::int16_t offset = 0;
    bool voltageOut = false;
    friend bool operator==(const AnalogInput&, const AnalogInput&) = default;
};

// Channels 1 and 2 travel together.
using AnalogInputs = std::array<AnalogInput, 2>;

} // namespace vms::link
