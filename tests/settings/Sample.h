/*
 * Builds the sample settings that the settings tests share. Every field holds a value away from
 * its default, and the texts include Latin-1 letters, characters that need escaping, and texts of
 * the longest length allowed. everyFieldSetFile wraps that sample with device information. The
 * golden settings file is expected to parse to exactly this value. PrintTo shows a Difference by
 * its path in gtest failures, and differences with kNone lets a test compare a result against an
 * empty list.
 */
#pragma once

// Settings with every field away from its default, Latin-1 letters and
// texts at their longest included: what a file -> unit -> file test needs.

#include "settings/Comparison.h"
#include "settings/SettingsFile.h"

#include <ostream>

#include <limits>
#include <string>

namespace vms::settings
{

// Readable failures: a difference as the comparison names it.
inline void PrintTo(const Difference& d, std::ostream* os)
{
    *os << path(d.place) << ": unit " << d.unit << ", file " << d.file
        << (d.writable ? "" : " (not writable)");
}

namespace test
{

// Widens each byte to one UTF-16 unit, which is correct only when the input is ASCII.
inline std::u16string u16(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

inline DeviceSettings everyFieldSet()
{
    DeviceSettings s;
    s.gsmNumbers = {u"+381641234567", u"+381631112223", u"064555666", u"+38111222333444", u"0",
                    u"+4915123456789"};
    // Record i gets the number "+38160" followed by 1000000 + 7i (record 0 gets "+381601000000",
    // record 99 gets "+381601000693") and the note "N" followed by i. Every third record, starting
    // at 0, is inactive.
    for (std::uint16_t i = 0; i < s.phonebook.size(); ++i) {
        PhonebookRecord& r = s.phonebook[i];
        r.number = u16("+38160" + std::to_string(1000000 + i * 7));
        r.note = u16("N" + std::to_string(i));
        r.active = i % 3 != 0;
    }
    s.phonebook[7].note = u"Café";
    s.phonebook[8].note = u"Größe!";
    // 15 characters, the longest a phonebook number may be.
    s.phonebook[99].number = u"+38160123456789";
    // One record left entirely empty and inactive.
    s.phonebook[98] = {u"", u"", false};
    s.smsTexts = {u"Ulaz 1 aktiviran",
                  u"Ulaz 2 aktiviran",
                  u"Ulaz 3 aktiviran",
                  u"Ulaz 1 deaktiviran",
                  u"Ulaz 2 deaktiviran",
                  u"Ulaz 3 deaktiviran",
                  u"Analogni ulaz: \"ÿ\" \\ é",
                  u"Alarm: iznad maksimuma 30 zn.",
                  u"Alarm: ispod minimuma, 30 zn.!"};
    // Read as fixed point, 800000 and -35000 are "80.0000" and "-3.5000", which SettingsFileTest
    // looks for in the golden text.
    s.analogAlarm = {800000, -35000, 300, 3, true, true};
    s.digitalInputs = {DigitalInput{true, 5}, DigitalInput{false, 255}, DigitalInput{true, 1}};
    // The second input sits at the 32-bit limits, with its offset at the 16-bit maximum of 32767.
    s.analogInputs = {AnalogInput{15000, -20000, -512, true},
                      AnalogInput{std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min(), 32767, true}};
    s.relayPeriod = 250;
    s.callFunction = true;
    return s;
}

inline SettingsFile everyFieldSetFile()
{
    // Settings with device information; this exact value must result from parsing the golden file.
    return SettingsFile{
        DeviceInfo{"Veltrano 8", "VM8-0001", "Veltrano Mini 8 FW 2.14", "2026-12-12T13:00:00Z"},
        everyFieldSet()};
}

// Empty when equal; compared with EXPECT_EQ(differences(a, b), kNone).
inline std::vector<Difference> differences(const DeviceSettings& a, const DeviceSettings& b)
{
    return compare(a, b);
}
// An empty list of differences to compare against.
inline const std::vector<Difference> kNone;

} // namespace test
} // namespace vms::settings
