/*
 * Each reply starts as a zeroed 64-byte buffer with the code's two letters at 0 and 1. Helpers
 * then lay text as one byte per UTF-16 unit and numbers as big-endian 16- or 32-bit values at
 * fixed offsets, and each per-code builder fills its fields. describe labels a link::Request by
 * its code plus the index or letter taken from params or block. answerRead matches that label to
 * pick a builder and fill it from a DeviceSettings, so a test can answer any read the session
 * sends.
 */
#pragma once

// Replies as a unit sends them (reply data, index 0 = first letter of the
// code), laid out by hand from the tables rather than by link's encoders,
// and a short name for each request the session hands out.

#include "link/CommandFrame.h"
#include "settings/DeviceSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vms::settings::test
{

using Bytes = std::vector<std::uint8_t>;

inline Bytes reply(std::string_view code)
{
    // Fields left unwritten stay zero, so text shorter than its field is followed by zero bytes.
    Bytes b(64, 0);
    // code must have at least two characters; only the first two are used.
    b[0] = static_cast<std::uint8_t>(code[0]);
    b[1] = static_cast<std::uint8_t>(code[1]);
    return b;
}

// The caller must keep at plus the text length within the 64 bytes.
inline void put(Bytes& b, std::size_t at, std::u16string_view text)
{
    // Only the low byte of each UTF-16 unit is kept.
    for (std::size_t i = 0; i < text.size(); ++i)
        b[at + i] = static_cast<std::uint8_t>(text[i]);
}

inline void be16(Bytes& b, std::size_t at, std::uint16_t v)
{
    // High byte first: 297 (0x0129) gives 0x01 at `at` and 0x29 after it.
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

inline void be32(Bytes& b, std::size_t at, std::int32_t v)
{
    // Shifting the unsigned copy keeps the shifts well defined for negative values: -1 gives FF FF
    // FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}

inline Bytes gf(std::u16string_view text)
{
    Bytes b = reply("GF");
    put(b, 2, text);
    return b;
}

inline Bytes gn(std::uint8_t index, std::u16string_view number)
{
    Bytes b = reply("GN");
    // GN carries its index at byte 2, while GP below carries it at byte 3; both texts start at
    // byte 4.
    b[2] = index;
    put(b, 4, number);
    return b;
}

inline Bytes gp(std::uint8_t index, std::u16string_view text)
{
    Bytes b = reply("GP");
    b[3] = index;
    put(b, 4, text);
    return b;
}

inline Bytes gc(std::uint16_t index, std::u16string_view number, std::u16string_view note,
                std::uint8_t flag)
{
    Bytes b = reply("GC");
    // The 16-bit index sits at 2 and 3, the number fills 4 to 19, the note starts at 20, and the
    // flag sits at 27, which leaves the note bytes 20 to 26.
    be16(b, 2, index);
    put(b, 4, number);
    put(b, 20, note);
    b[27] = flag;
    return b;
}

inline Bytes gc(std::uint16_t index, const PhonebookRecord& r)
{
    return gc(index, r.number, r.note, r.active ? 1 : 0);
}

inline Bytes gaAnalog(const AnalogAlarm& a, std::uint8_t customTextsByte)
{
    Bytes b = reply("GA");
    // The letter at byte 3 tells the analog alarm reply ('A') from the digital one ('D') under the
    // same GA code.
    b[3] = 'A';
    be32(b, 4, a.maximum);
    be32(b, 8, a.minimum);
    be16(b, 12, a.repeatMinutes);
    b[14] = a.smsCount;
    b[15] = a.alarmOn ? 1 : 0;
    // The byte is passed as given, so a test can also send values other than 0 and 1.
    b[16] = customTextsByte;
    return b;
}

inline Bytes gaAnalog(const AnalogAlarm& a)
{
    return gaAnalog(a, a.customTexts ? 1 : 0);
}

inline Bytes gaDigital(const std::array<DigitalInput, 3>& d)
{
    Bytes b = reply("GA");
    b[3] = 'D';
    for (std::size_t i = 0; i < 3; ++i) {
        // Trigger bits are packed into byte 4, bit i for input i: inputs 0 and 2 triggered give
        // 0b101 = 5. Delays follow at 5, 6 and 7.
        b[4] |= static_cast<std::uint8_t>(d[i].trigger ? 1u << i : 0u);
        b[5 + i] = d[i].delay;
    }
    return b;
}

inline Bytes gk(const std::array<AnalogInput, 2>& c)
{
    Bytes b = reply("GK");
    b[3] = 'A';
    be32(b, 4, c[0].k);
    be32(b, 8, c[0].n);
    be32(b, 12, c[1].k);
    be32(b, 16, c[1].n);
    // Each offset is narrowed to 16 bits and written big-endian after the four 32-bit factors.
    be16(b, 20, static_cast<std::uint16_t>(c[0].offset));
    be16(b, 22, static_cast<std::uint16_t>(c[1].offset));
    b[24] = c[0].voltageOut ? 1 : 0;
    b[25] = c[1].voltageOut ? 1 : 0;
    return b;
}

inline Bytes go(std::uint8_t period)
{
    Bytes b = reply("GO");
    b[3] = period;
    return b;
}

inline Bytes gs(std::uint8_t callFunction)
{
    Bytes b = reply("GS");
    b[2] = 4;  // signal
    b[61] = 1; // home network
    // The call function byte follows the two fixed status bytes.
    b[62] = callFunction;
    return b;
}

// "GN 3", "GC 41", "SC 41", "GA A", "SD E", "GS".
inline std::string describe(const link::Request& r)
{
    std::string s{static_cast<char>(r.cmd), static_cast<char>(r.subCmd)};
    const std::string code = s;
    if (code == "GN" || code == "SN" || code == "GP")
        return s + " " + std::to_string(r.params[0]);
    if (code == "GC")
        return s + " " + std::to_string(r.params[0] << 8 | r.params[1]);
    if (code == "SC")
        return s + " " + std::to_string(r.block.at(0) << 8 | r.block.at(1));
    if (code == "SP")
        return s + " " + std::to_string(r.block.at(0));
    if (code == "GA" || code == "SA" || code == "GK" || code == "SK" || code == "SO" ||
        code == "SD")
        return s + " " + static_cast<char>(r.params[0]);
    return s;
}

// The reply a unit holding `s` gives to the read `r`.
inline Bytes answerRead(const link::Request& r, const DeviceSettings& s,
                        std::u16string_view firmware = u"FW 2.14")
{
    // Dispatch goes on describe's label, so a label added there needs a matching branch here.
    const std::string d = describe(r);
    const std::uint8_t i8 = r.params[0];
    // Computed for every request, but only GC uses it.
    const auto i16 = static_cast<std::uint16_t>(r.params[0] << 8 | r.params[1]);
    if (d == "GF")
        return gf(firmware);
    if (d.starts_with("GN"))
        return gn(i8, i8 < s.gsmNumbers.size() ? s.gsmNumbers[i8] : u"");
    if (d.starts_with("GP"))
        return gp(i8, i8 < s.smsTexts.size() ? s.smsTexts[i8] : u"");
    if (d.starts_with("GC"))
        return i16 < s.phonebook.size() ? gc(i16, s.phonebook[i16]) : gc(i16, u"", u"", 0);
    if (d == "GA A")
        return gaAnalog(s.analogAlarm);
    if (d == "GA D")
        return gaDigital(s.digitalInputs);
    if (d == "GK A")
        return gk(s.analogInputs);
    if (d == "GO")
        return go(s.relayPeriod);
    if (d == "GS")
        return gs(s.callFunction ? 1 : 0);
    // Any other label, including every write, gets an empty reply.
    return {};
}

} // namespace vms::settings::test
