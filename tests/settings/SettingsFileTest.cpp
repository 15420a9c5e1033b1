/*
 * Tests reading and writing of settings files. parseSettingsFile turns text into a SettingsFile or
 * a FileError, formatSettingsFile and writeSettingsFile produce text, and checkSettings and
 * checkItem run the value checks on settings held in memory. Most cases take the golden
 * every-field text and change one thing in it, either in the parsed JSON (BadFiles) or in the raw
 * text (BadTexts). The resulting error is then checked by its full message, its line and column,
 * or its structured Refusal. The disk tests use a temporary folder that is made fresh for each
 * test.
 */
#include "settings/SettingsFile.h"

#include "Sample.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vms::settings
{
namespace
{

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Reads in binary mode, so the bytes reach the comparison unchanged.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string golden()
{
    // The golden text, from the folder that VMS_SETTINGS_TEST_DATA names.
    return readText(fs::path(VMS_SETTINGS_TEST_DATA) / "every-field.vmset.json");
}

std::string messageOf(const ParseResult& result)
{
    // A refusal gives its message; an accepted parse gives "(accepted)", so a test expecting an
    // error fails with readable text.
    if (const auto* error = std::get_if<FileError>(&result))
        return error->message();
    return "(accepted)";
}

TEST(SettingsFile, EveryFieldSetRoundTripsByteForByte)
{
    const std::string text = golden();
    const ParseResult parsed = parseSettingsFile(text);
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(parsed)) << messageOf(parsed);
    // The parse must give exactly the sample.
    EXPECT_EQ(std::get<SettingsFile>(parsed), test::everyFieldSetFile());
    // Formatting the parsed value must reproduce the file byte for byte, which fixes key order,
    // indentation and number formatting.
    EXPECT_EQ(formatSettingsFile(std::get<SettingsFile>(parsed)), text);
}

TEST(SettingsFile, KeysAndValuesAsDocumented)
{
    const std::string text = golden();
    // The first 70 characters fix the key order at the top: format, version, then device.
    EXPECT_EQ(text.substr(0, 70),
              "{\n  \"format\": \"veltrano-mini-settings\",\n  \"version\": 1,\n  \"device\": {\n");
    EXPECT_EQ(text.back(), '\n');
    // Limits are written as strings with exactly four decimals.
    EXPECT_NE(text.find("\"maximum\": \"80.0000\",\n      \"minimum\": \"-3.5000\""),
              std::string::npos);
    EXPECT_NE(text.find("\"note\": \"Café\""), std::string::npos); // UTF-8, not escaped
}

// Every bad file starts from the good one with one change.
struct BadFile {
    // Becomes the test's name through the instantiation below, so it must be unique and a valid
    // identifier.
    const char* name;
    // Edits the parsed golden document in place.
    std::function<void(Json&)> change;
    // The full message expected from parseSettingsFile.
    std::string message;
};

void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

class BadFiles : public ::testing::TestWithParam<BadFile>
{
};

TEST_P(BadFiles, RefusedWithAMessageNamingThePlace)
{
    // Json is ordered_json, so key order survives the parse and the dump; dump(2) indents by two
    // spaces.
    Json doc = Json::parse(golden());
    GetParam().change(doc);
    EXPECT_EQ(messageOf(parseSettingsFile(doc.dump(2))), GetParam().message);
}

Json& settingsOf(Json& doc)
{
    // operator[] on a non-const document adds "settings" if it is missing.
    return doc["settings"];
}

// Each entry changes one thing. The messages name the place as a dotted path with [index],
// followed by the problem. A number is checked against a stated range, so 0 and 251 both fall
// outside 1..250, and the largest 64-bit value is reported in full.
const BadFile kBadFiles[] = {
    {"NoteTooLong", [](Json& d) { settingsOf(d)["phonebook"][41]["note"] = "Napomena"; },
     "settings.phonebook[41].note: 8 characters, at most 6"},
    {"OtherFormat", [](Json& d) { d["format"] = "veltrano-maxi-settings"; },
     "format: expected \"veltrano-mini-settings\""},
    {"FormatNotText", [](Json& d) { d["format"] = 1; },
     "format: expected \"veltrano-mini-settings\""},
    {"NoFormat", [](Json& d) { d.erase("format"); }, "format: missing"},
    {"NewerVersion", [](Json& d) { d["version"] = 2; },
     "version: 2 is newer than this program reads (1)"},
    {"HugeVersion", [](Json& d) { d["version"] = 18446744073709551615ull; },
     "version: 18446744073709551615 is newer than this program reads (1)"},
    {"VersionZero", [](Json& d) { d["version"] = 0; },
     "version: 0 is not a version of this format"},
    {"VersionText", [](Json& d) { d["version"] = "1"; }, "version: expected a whole number"},
    {"NoSettings", [](Json& d) { d.erase("settings"); }, "settings: missing"},
    {"SettingsNotObject", [](Json& d) { d["settings"] = Json::array(); },
     "settings: expected an object"},
    {"FiveGsmNumbers", [](Json& d) { settingsOf(d)["gsmNumbers"].erase(5); },
     "settings.gsmNumbers: 5 entries, expected 6"},
    {"GsmNumberTooLong", [](Json& d) { settingsOf(d)["gsmNumbers"][3] = "+381112223334445"; },
     "settings.gsmNumbers[3]: 16 characters, at most 15"},
    {"GsmNumberNotText", [](Json& d) { settingsOf(d)["gsmNumbers"][0] = 381641234567; },
     "settings.gsmNumbers[0]: expected a string"},
    {"CharacterAboveLatin1", [](Json& d) { settingsOf(d)["smsTexts"][2] = "Uključen"; },
     "settings.smsTexts[2]: character č (U+010D) cannot be stored (at most U+00FF)"},
    {"CharacterOutsideBmp", [](Json& d) { settingsOf(d)["smsTexts"][0] = "Alarm \U0001F600"; },
     "settings.smsTexts[0]: character 😀 (U+1F600) cannot be stored (at most U+00FF)"},
    {"ZeroCharacter",
     [](Json& d) {
         // The literal is split so that "\0" is not read together with "64" as the octal escape
         // "\064". The length 7 keeps the zero: four characters, the zero, then two more.
         settingsOf(d)["phonebook"][0]["number"] = std::string("+381\0"
                                                               "64",
                                                               7);
     },
     "settings.phonebook[0].number: character U+0000 cannot be stored (a zero ends a text on "
     "the wire)"},
    {"SmsTextTooLong",
     [](Json& d) { settingsOf(d)["smsTexts"][8] = "Alarm: ispod minimuma, 31 zn.!!"; },
     "settings.smsTexts[8]: 31 characters, at most 30"},
    {"PhonebookNumberTooLong",
     [](Json& d) { settingsOf(d)["phonebook"][99]["number"] = "+381601234567890"; },
     "settings.phonebook[99].number: 16 characters, at most 15"},
    {"NinetyNineRecords", [](Json& d) { settingsOf(d)["phonebook"].erase(0); },
     "settings.phonebook: 99 entries, expected 100"},
    {"PhonebookNotArray", [](Json& d) { settingsOf(d)["phonebook"] = Json::object(); },
     "settings.phonebook: expected an array"},
    {"RecordNotObject", [](Json& d) { settingsOf(d)["phonebook"][3] = "+381"; },
     "settings.phonebook[3]: expected an object"},
    {"ActiveNotBoolean", [](Json& d) { settingsOf(d)["phonebook"][5]["active"] = 1; },
     "settings.phonebook[5].active: expected true or false"},
    {"RecordWithoutNote", [](Json& d) { settingsOf(d)["phonebook"][6].erase("note"); },
     "settings.phonebook[6].note: missing"},
    {"UnknownRecordKey", [](Json& d) { settingsOf(d)["phonebook"][6]["notes"] = "x"; },
     "settings.phonebook[6].notes: unknown key"},
    {"TenSmsTexts", [](Json& d) { settingsOf(d)["smsTexts"].push_back("x"); },
     "settings.smsTexts: 10 entries, expected 9"},
    {"RelayPeriodZero", [](Json& d) { settingsOf(d)["relayPeriod"] = 0; },
     "settings.relayPeriod: 0 is outside 1..250"},
    {"RelayPeriod251", [](Json& d) { settingsOf(d)["relayPeriod"] = 251; },
     "settings.relayPeriod: 251 is outside 1..250"},
    {"RelayPeriodFraction", [](Json& d) { settingsOf(d)["relayPeriod"] = 10.5; },
     "settings.relayPeriod: expected a whole number"},
    {"RelayPeriodMisspelt",
     [](Json& d) {
         // relayPeriod is removed and the misspelt key added; the expected message names the
         // unknown key, not the missing relayPeriod.
         settingsOf(d).erase("relayPeriod");
         settingsOf(d)["relayPeriood"] = 10;
     },
     "settings.relayPeriood: unknown key"},
    {"UnusualKeyShownEscaped", [](Json& d) { settingsOf(d)["relay\nPeriod"] = 10; },
     "settings.\"relay\\nPeriod\": unknown key"},
    {"LongKeyShownCut", [](Json& d) { settingsOf(d)[std::string(38, 'x') + "ččč"] = 10; },
     "settings.\"" + std::string(38, 'x') + "č...\": unknown key"},
    {"NoCallFunction", [](Json& d) { settingsOf(d).erase("callFunction"); },
     "settings.callFunction: missing"},
    {"CallFunctionText", [](Json& d) { settingsOf(d)["callFunction"] = "true"; },
     "settings.callFunction: expected true or false"},
    {"MinimumEqualsMaximum", [](Json& d) { settingsOf(d)["analogAlarm"]["minimum"] = "80.0000"; },
     "settings.analogAlarm.minimum: must be below maximum"},
    {"MinimumAboveMaximum", [](Json& d) { settingsOf(d)["analogAlarm"]["minimum"] = "90.0000"; },
     "settings.analogAlarm.minimum: must be below maximum"},
    {"LimitAsNumber", [](Json& d) { settingsOf(d)["analogAlarm"]["maximum"] = 80; },
     "settings.analogAlarm.maximum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"LimitThreeDecimals", [](Json& d) { settingsOf(d)["analogAlarm"]["maximum"] = "80.000"; },
     "settings.analogAlarm.maximum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"LimitComma", [](Json& d) { settingsOf(d)["analogAlarm"]["maximum"] = "80,0000"; },
     "settings.analogAlarm.maximum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"LimitExponent", [](Json& d) { settingsOf(d)["analogAlarm"]["maximum"] = "8e1.0000"; },
     "settings.analogAlarm.maximum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"LimitPlus", [](Json& d) { settingsOf(d)["analogAlarm"]["maximum"] = "+80.0000"; },
     "settings.analogAlarm.maximum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"LimitNoDigitsBeforePoint",
     [](Json& d) { settingsOf(d)["analogAlarm"]["minimum"] = "-.5000"; },
     "settings.analogAlarm.minimum: expected a fixed-point string such as \"-12.5000\" (four "
     "decimals)"},
    {"CoefficientBeyond32Bits",
     [](Json& d) { settingsOf(d)["analogInputs"][1]["k"] = "214748.3648"; },
     "settings.analogInputs[1].k: outside -214748.3648..214748.3647"},
    {"CoefficientFarBeyond",
     [](Json& d) { settingsOf(d)["analogInputs"][0]["n"] = "-99999999999999999999.0000"; },
     "settings.analogInputs[0].n: outside -214748.3648..214748.3647"},
    {"RepeatMinutesTooBig", [](Json& d) { settingsOf(d)["analogAlarm"]["repeatMinutes"] = 65536; },
     "settings.analogAlarm.repeatMinutes: 65536 is outside 0..65535"},
    {"SmsCountNegative", [](Json& d) { settingsOf(d)["analogAlarm"]["smsCount"] = -1; },
     "settings.analogAlarm.smsCount: -1 is outside 0..255"},
    {"SmsCountTooBig", [](Json& d) { settingsOf(d)["analogAlarm"]["smsCount"] = 256; },
     "settings.analogAlarm.smsCount: 256 is outside 0..255"},
    {"UnknownAlarmKey", [](Json& d) { settingsOf(d)["analogAlarm"]["alarmOff"] = false; },
     "settings.analogAlarm.alarmOff: unknown key"},
    {"DelayTooBig", [](Json& d) { settingsOf(d)["digitalInputs"][2]["delay"] = 256; },
     "settings.digitalInputs[2].delay: 256 is outside 0..255"},
    {"TwoDigitalInputs", [](Json& d) { settingsOf(d)["digitalInputs"].erase(2); },
     "settings.digitalInputs: 2 entries, expected 3"},
    {"OffsetTooSmall", [](Json& d) { settingsOf(d)["analogInputs"][0]["offset"] = -32769; },
     "settings.analogInputs[0].offset: -32769 is outside -32768..32767"},
    {"OffsetHuge",
     [](Json& d) { settingsOf(d)["analogInputs"][0]["offset"] = 18446744073709551615ull; },
     "settings.analogInputs[0].offset: 18446744073709551615 is outside -32768..32767"},
    {"ThreeAnalogInputs",
     [](Json& d) { settingsOf(d)["analogInputs"].push_back(settingsOf(d)["analogInputs"][0]); },
     "settings.analogInputs: 3 entries, expected 2"},
    {"VoltageOutMissing", [](Json& d) { settingsOf(d)["analogInputs"][1].erase("voltageOut"); },
     "settings.analogInputs[1].voltageOut: missing"},
    {"DeviceFieldNotText", [](Json& d) { d["device"]["serial"] = 1; },
     "device.serial: expected a string"},
    {"DeviceNotObject", [](Json& d) { d["device"] = "Veltrano"; }, "device: expected an object"},
};

// Names each instance after its BadFile.
INSTANTIATE_TEST_SUITE_P(SettingsFile, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Like BadFile, but the input is raw text, for faults that no JSON edit can produce.
struct BadText {
    const char* name;
    std::string text;
    std::string message;
};

void PrintTo(const BadText& c, std::ostream* os)
{
    *os << c.name;
}

class BadTexts : public ::testing::TestWithParam<BadText>
{
};

TEST_P(BadTexts, RefusedWithAMessage)
{
    // The whole text goes to the parser as is.
    EXPECT_EQ(messageOf(parseSettingsFile(GetParam().text)), GetParam().message);
}

// Replaces the first occurrence only; from must occur in the golden text, because with npos,
// replace throws std::out_of_range.
std::string goldenWith(std::string_view from, std::string_view to)
{
    std::string text = golden();
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Faults of the text itself are placed at line:column (columns count
// characters), taken from the parser's byte offset.
const BadText kBadTexts[] = {
    {"Empty", "",
     "1:1: not valid JSON: syntax error while parsing value - unexpected end of input; "
     "expected '[', '{', or a literal"},
    {"NotAnObject", "[1, 2]", "expected an object"},
    {"Truncated", golden().substr(0, 200),
     "8:33: not valid JSON: syntax error while parsing value - invalid string: missing "
     "closing quote"},
    {"TrailingComma", goldenWith("\"callFunction\": true", "\"callFunction\": true,"),
     "570:3: not valid JSON: syntax error while parsing object key - unexpected '}'; "
     "expected string literal"},
    {"BrokenUtf8", goldenWith("Café", "Caf\xE9"), "57:21: not UTF-8 (byte 0xE9)"},
    {"EncodedSurrogate", goldenWith("Café", "Caf\xED\xA0\x80"), "57:21: not UTF-8 (byte 0xED)"},
    {"OverlongSlash", "{\"format\": \"\xC0\xAF\"}", "1:13: not UTF-8 (byte 0xC0)"},
    {"InvalidByteOutsideAString", "{\n  \xFF}", "2:3: not UTF-8 (byte 0xFF)"},
    {"TextAfterTheDocument", golden() + "{}",
     "572:1: not valid JSON: syntax error while parsing value - unexpected '{'; expected "
     "end of input"},
    {"NulAndGarbageAfterTheDocument", golden() + std::string("\0garbage", 8),
     "572:1: a NUL byte (a text file holds none)"},
    {"NulInsideAText", goldenWith("Café", std::string("Caf\0", 4)),
     "57:21: a NUL byte (a text file holds none)"},
    // The parser throws for a number a double cannot hold; the reader must
    // not, wherever it stands, even where nothing is read.
    {"HugeNumberUnderDevice", goldenWith("\"device\": {", "\"device\": {\"x\": 1e400,"),
     "4:19: not valid JSON: number 1e400 is out of range"},
    {"HugeNegativeNumberInASetting", goldenWith("\"relayPeriod\": 250", "\"relayPeriod\": -1E999"),
     "568:20: not valid JSON: number -1E999 is out of range"},
    {"HugeNumberAfterWideCharactersAndCrLf", "{\r\n\"čćž\": 1e400}",
     "2:8: not valid JSON: number 1e400 is out of range"},
    {"LongHugeNumberIsCut", "{\"x\": 1" + std::string(400, '0') + "}",
     "1:7: not valid JSON: number 1000000000000000000000000000000000000000... is out of range"},
    {"KeyGivenTwice", goldenWith("\"callFunction\": true", "\"relayPeriod\": 1"),
     "settings.relayPeriod: given twice"},
    {"DeepNesting", std::string(100000, '[') + std::string(100000, ']'),
     "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16 levels"},
    {"DeepNesting10000", std::string(10000, '[') + std::string(10000, ']'),
     "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16 levels"},
    {"DeepNestingInside", goldenWith("\"0\",", std::string(50, '[') + std::string(50, ']') + ","),
     "settings.gsmNumbers[4][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16 "
     "levels"},
    // Sixteen levels of long unknown keys: the place is cut in the middle, so
    // the message stays one short line.
    {"DeepNestingOfLongKeys",
     [] {
         // Seventeen nested objects, one more than the sixteen levels allowed, each with a
         // 40-character key.
         std::string text;
         for (int i = 0; i < 17; ++i)
             text += "{\"" + std::string(40, 'k') + "\": ";
         // A value for the innermost key, then one closing brace per opened object.
         return text + "1" + std::string(17, '}');
     }(),
     std::string(40, 'k') + "." + std::string(19, 'k') + "..." + std::string(18, 'k') + "." +
         std::string(40, 'k') + "." + std::string(40, 'k') + ": nested deeper than 16 levels"},
    {"TooBig", std::string(kMaxFileSize + 1, ' '), "1048577 bytes, at most 1048576"},
};

// Names each instance after its BadText.
INSTANTIATE_TEST_SUITE_P(SettingsFile, BadTexts, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, WhatIsOnlyInformationMayBeMissingOrExtra)
{
    Json doc = Json::parse(golden());
    // device is only information: without it, the file is read with a default DeviceInfo.
    doc.erase("device");
    // An unknown top-level key is accepted, unlike unknown keys under settings.
    doc["comment"] = "cloned from the office unit";
    ParseResult parsed = parseSettingsFile(doc.dump());
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(parsed)) << messageOf(parsed);
    EXPECT_EQ(std::get<SettingsFile>(parsed).device, DeviceInfo{});

    doc = Json::parse(golden());
    // Extra or missing keys under device leave the settings as read.
    doc["device"]["location"] = "Novi Sad";
    doc["device"].erase("saved");
    parsed = parseSettingsFile(doc.dump());
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(parsed)) << messageOf(parsed);
    EXPECT_EQ(std::get<SettingsFile>(parsed).settings, test::everyFieldSet());
}

TEST(SettingsFile, ExtremeFixedPointValuesAndLeadingZerosAreRead)
{
    Json doc = Json::parse(golden());
    // Leading zeros are accepted: "000080.0000" reads as 800000.
    doc["settings"]["analogAlarm"]["maximum"] = "000080.0000";
    // "-0.0001" is the smallest negative step, stored as -1.
    doc["settings"]["analogAlarm"]["minimum"] = "-0.0001";
    const ParseResult parsed = parseSettingsFile(doc.dump());
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(parsed)) << messageOf(parsed);
    EXPECT_EQ(std::get<SettingsFile>(parsed).settings.analogAlarm.maximum, 800000);
    EXPECT_EQ(std::get<SettingsFile>(parsed).settings.analogAlarm.minimum, -1);
}

TEST(CheckSettings, RefusesWhatAUnitMayHoldButAFileCannot)
{
    DeviceSettings s = test::everyFieldSet();
    // The sample passes the checks that a file's values pass.
    EXPECT_EQ(checkSettings(s), std::nullopt);

    s.gsmNumbers[2] = u"+38164123456789X"; // a unit's GN reply may carry 16 characters
    EXPECT_EQ(checkSettings(s)->message(), "settings.gsmNumbers[2]: 16 characters, at most 15");
    s = test::everyFieldSet();
    s.relayPeriod = 0;
    EXPECT_EQ(checkSettings(s)->message(), "settings.relayPeriod: 0 is outside 1..250");
    s = test::everyFieldSet();
    // Equal limits are refused: the minimum must be strictly below the maximum.
    s.analogAlarm.minimum = s.analogAlarm.maximum;
    EXPECT_EQ(checkSettings(s)->message(), "settings.analogAlarm.minimum: must be below maximum");
    s = test::everyFieldSet();
    // A letter beyond U+00FF is refused in memory just as it is in a file.
    s.phonebook[3].note = u"Ž";
    EXPECT_EQ(checkSettings(s)->message(),
              "settings.phonebook[3].note: character Ž (U+017D) cannot be stored (at most U+00FF)");
}

// A refusal of a value names the setting and the problem as data, so that a
// window can word it in its own language and numbering.
TEST(FileError, ARefusedValueCarriesItsSettingAndProblem)
{
    using Problem = Refusal::Problem;
    // Each case replaces from with to in the golden text and lists the Refusal it should give.
    const struct {
        const char* name;
        std::string_view from;
        std::string_view to;
        // The setting as findSetting looks it up.
        const char* setting;
        // Which entry of the setting: the index of the record or input, 0 for single settings.
        std::uint16_t entry;
        Problem problem;
        // The refused character, 0 when the problem is not a character.
        char32_t character;
        // The offending number: a length, a value, or the minimum read. The largest 64-bit
        // unsigned value is expected clamped to the int64 maximum.
        std::int64_t given;
        const char* place; // as a window names it
    } cases[] = {
        {"Serbian letter", "\"N3\"", "\"\u0110or\u0111e\"", "phonebook.note", 3, Problem::Character,
         0x0110, 0, "Imenik 4, napomena"},
        {"zero", "\"+381631112223\"", "\"+38\\u0000\"", "gsmNumbers", 1, Problem::Character, 0, 0,
         "GSM broj 2"},
        {"too long", "\"N3\"", "\"1234567\"", "phonebook.note", 3, Problem::TooLong, 0, 7,
         "Imenik 4, napomena"},
        {"out of range", "\"relayPeriod\": 250", "\"relayPeriod\": 251", "relayPeriod", 0,
         Problem::OutOfRange, 0, 251, "Period releja"},
        {"far out of range", "\"relayPeriod\": 250", "\"relayPeriod\": 18446744073709551615",
         "relayPeriod", 0, Problem::OutOfRange, 0, std::numeric_limits<std::int64_t>::max(),
         "Period releja"},
        {"limits in the wrong order", "\"minimum\": \"-3.5000\"", "\"minimum\": \"80.0000\"",
         "analogAlarm.minimum", 0, Problem::NotBelow, 0, 800000, "Analogni alarm, opseg minimum"},
        {"delay of one input", "\"delay\": 255", "\"delay\": 256", "digitalInputs.delay", 1,
         Problem::OutOfRange, 0, 256, "Digitalni ulaz 2, kašnjenje detekcije [x100ms]"},
    };
    // Every case must give a FileError carrying a Refusal; the checks then compare each of its
    // fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = golden();
        const std::size_t at = text.find(c.from);
        // Asserted before the replace, since replace at npos would throw.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        const ParseResult result = parseSettingsFile(text);
        ASSERT_TRUE(std::holds_alternative<FileError>(result));
        const FileError& error = std::get<FileError>(result);
        ASSERT_TRUE(error.refusal.has_value()) << error.message();
        const Refusal& refusal = *error.refusal;
        EXPECT_EQ(refusal.at.setting, findSetting(c.setting));
        EXPECT_EQ(refusal.at.entry, c.entry);
        EXPECT_EQ(refusal.problem, c.problem);
        EXPECT_EQ(refusal.character, c.character);
        EXPECT_EQ(refusal.given, c.given);
        // placeName joins the parts with the given separator, as a window shows them.
        EXPECT_EQ(placeName(refusal.at, ", "), c.place);
        // The message names the same place as the file does.
        EXPECT_TRUE(error.message().starts_with("settings." + path(refusal.at) + ": "))
            << error.message();
    }

    // Faults of shape are no refusal of a value.
    const ParseResult shape =
        parseSettingsFile(goldenWith("\"relayPeriod\": 250", "\"relayPeriod\": \"x\""));
    // A string where a number belongs is a fault of shape, so it carries no Refusal.
    ASSERT_TRUE(std::holds_alternative<FileError>(shape));
    EXPECT_EQ(std::get<FileError>(shape).refusal, std::nullopt);
}

// A refused letter that has a usual replacement carries the text as the
// unit would keep it, when it would still fit; read with the replacements,
// the file is taken with them.
TEST(FileError, LettersWithUsualReplacements)
{
    using Problem = Refusal::Problem;
    // Each case is read twice: once plainly, where it must be refused, and once with
    // transliterate.
    const struct {
        const char* name;
        std::string_view from;
        std::string_view to;
        // The text offered with the refusal; empty when none is offered.
        std::u16string_view replacement; // empty: none offered
        // The problem still expected when reading with replacements fails.
        Problem problemReplaced;         // reading with the replacements
        // What the accepted reading stores; empty when that reading must fail.
        std::u16string_view kept;        // what that reading keeps
    } cases[] = {
        {"note", "\"N3\"", "\"Žika\"", u"Zika", Problem::Character, u"Zika"},
        {"SMS text", "\"Ulaz 3 aktiviran\"", "\"Vrata otključana Đ\"", u"Vrata otkljucana Dj",
         Problem::Character, u"Vrata otkljucana Dj"},
        {"longer than the note once replaced", "\"N3\"", "\"Đorđe\"", u"", Problem::TooLong, u""},
        {"no usual replacement", "\"N3\"", "\"€\"", u"", Problem::Character, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = goldenWith(c.from, c.to);
        const ParseResult refused = parseSettingsFile(text);
        ASSERT_TRUE(std::holds_alternative<FileError>(refused));
        ASSERT_TRUE(std::get<FileError>(refused).refusal.has_value());
        EXPECT_EQ(std::get<FileError>(refused).refusal->replacement, c.replacement);

        // Reads the same text again, now allowing the replacements.
        const ParseResult replaced = parseSettingsFile(text, ReadOptions{.transliterate = true});
        if (c.kept.empty()) {
            ASSERT_TRUE(std::holds_alternative<FileError>(replaced));
            EXPECT_EQ(std::get<FileError>(replaced).refusal->problem, c.problemReplaced);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<SettingsFile>(replaced))
            << std::get<FileError>(replaced).message();
        const DeviceSettings& kept = std::get<SettingsFile>(replaced).settings;
        // The cases change either phonebook[3]'s note or smsTexts[2], which held "Ulaz 3
        // aktiviran".
        EXPECT_TRUE(kept.phonebook[3].note == c.kept || kept.smsTexts[2] == c.kept);
    }
}

// A fault of a value is found at the line and column where the value stands
// (a missing key: where its object starts); columns count characters.
TEST(FileError, AValuesFaultIsAtItsLineAndColumn)
{
    // Each case edits the golden text and states where its fault must be reported.
    const struct {
        const char* name;
        std::string_view from;
        std::string_view to;
        std::string_view at; // the text the fault is at, found after the change
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"too long a note", "\"N3\"", "\"ABCDEFGH\"", "\"ABCDEFGH\"", 37, 17},
        {"after letters of two bytes", "\"N3\"", "\"ŽŽŽŽŽŽŽ\"", "\"ŽŽŽŽŽŽŽ\"", 37, 17},
        {"out of range", "\"relayPeriod\": 250", "\"relayPeriod\": 251", "251", 568, 20},
        {"missing", "    \"relayPeriod\": 250,\n", "", "{", 0, 0},
        // The second time it is given.
        {"given twice", "\"relayPeriod\": 250,", "\"relayPeriod\": 250, \"relayPeriod\": 7,", "7",
         568, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = goldenWith(c.from, c.to);
        const ParseResult parsed = parseSettingsFile(text);
        ASSERT_TRUE(std::holds_alternative<FileError>(parsed));
        const FileError& error = std::get<FileError>(parsed);
        std::size_t line = c.line;
        std::size_t column = c.column;
        // For a missing key, the place is the "{" of the settings object. Its line is the count of
        // newlines before the key plus one. The key's 1-based column is its distance from the
        // previous newline; for a key indented by two spaces that is 3, and adding the 12
        // characters of "\"settings\": " gives column 15.
        if (line == 0) {
            // The object of "settings": the line of its key, after it.
            const std::size_t key = text.find("\"settings\": {");
            line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + key, '\n')) + 1;
            column = key - text.rfind('\n', key) + std::string_view("\"settings\": ").size();
        }
        // Confirms the text the fault points at is present after the change.
        EXPECT_EQ(text.substr(text.find(c.at), c.at.size()), c.at);
        EXPECT_EQ(error.line, line) << error.message();
        EXPECT_EQ(error.column, column) << error.message();
    }
    // A value built in memory has no place in a text.
    DeviceSettings settings = test::everyFieldSetFile().settings;
    settings.relayPeriod = 0;
    const auto fault = checkSettings(settings);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->line, 0u);
}

// One item's checks, as a window runs them before it writes the item.
TEST(CheckSettings, OneItemIsCheckedAlone)
{
    // Two faults in different items; checkItem reports only the fault of the item it is given.
    DeviceSettings s = test::everyFieldSet();
    s.phonebook[3].note = u"Ž";
    s.analogAlarm.minimum = s.analogAlarm.maximum;
    EXPECT_EQ(checkItem(s, {Group::Phonebook, 2}), std::nullopt);
    EXPECT_EQ(checkItem(s, {Group::Phonebook, 3})->message(),
              "settings.phonebook[3].note: character Ž (U+017D) cannot be stored (at most U+00FF)");
    EXPECT_EQ(checkItem(s, {Group::AnalogAlarm, 0})->message(),
              "settings.analogAlarm.minimum: must be below maximum");
    // The relay period is not at fault, so its check passes although other items fail.
    EXPECT_EQ(checkItem(s, {Group::RelayPeriod, 0}), std::nullopt);
    // Phonebook index 100 is past the last record, so there is nothing to check.
    EXPECT_EQ(checkItem(s, {Group::Phonebook, 100}), std::nullopt); // names nothing
}

class SettingsFileOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per test, named after the test.
        dir = fs::temp_directory_path() /
              ("vms-settings-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removed first, so leftovers from an earlier run cannot affect the test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SettingsFileOnDisk, WrittenForTheOwnerOnlyAndReadBack)
{
    const fs::path path = dir / "unit.vmset.json";
    ASSERT_EQ(writeSettingsFile(path, test::everyFieldSetFile()), std::nullopt);
    // Writing gives the golden text byte for byte.
    EXPECT_EQ(readText(path), golden());
#ifndef _WIN32
    struct stat st {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    // Reading the written file back gives the same value.
    const ParseResult read = readSettingsFile(path);
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(read)) << messageOf(read);
    EXPECT_EQ(std::get<SettingsFile>(read), test::everyFieldSetFile());
}

TEST_F(SettingsFileOnDisk, ValuesAFileCannotHoldAreNotWrittenAndTheOldFileStays)
{
    const fs::path path = dir / "unit.vmset.json";
    ASSERT_EQ(writeSettingsFile(path, test::everyFieldSetFile()), std::nullopt);
    SettingsFile bad = test::everyFieldSetFile();
    // 31 characters, one above the SMS text limit.
    bad.settings.smsTexts[4] = std::u16string(31, u'x');
    // On a refusal, the write returns the message instead of nullopt.
    EXPECT_EQ(writeSettingsFile(path, bad), "settings.smsTexts[4]: 31 characters, at most 30");
    // The file written before is untouched.
    EXPECT_EQ(readText(path), golden());
}

TEST_F(SettingsFileOnDisk, UnreadableFilesGiveAReason)
{
    // The reason is the system's own text.
    const std::string missing = messageOf(readSettingsFile(dir / "missing.vmset.json"));
    // The prefix comes first, followed by the system's own text for the missing file.
    EXPECT_EQ(missing.rfind("cannot read the file: ", 0), 0u) << missing;
    EXPECT_GT(missing.size(), std::string("cannot read the file: ").size());
    // A folder is named as such rather than with the system's text.
    EXPECT_EQ(messageOf(readSettingsFile(dir)), "cannot read the file: it is a folder");
    {
        std::ofstream big(dir / "big.vmset.json", std::ios::binary);
        // kMaxFileSize + 10 bytes; the messages give kMaxFileSize as 1048576, so 1048586 bytes.
        big << std::string(kMaxFileSize + 10, ' ');
    }
    // The size is refused from the file itself, with the same message as for a text that is too
    // big.
    EXPECT_EQ(messageOf(readSettingsFile(dir / "big.vmset.json")),
              "1048586 bytes, at most 1048576");
}

} // namespace
} // namespace vms::settings
