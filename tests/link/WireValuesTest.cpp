/*
 * Tests the conversions between wire values and text. It covers big-endian reads and writes at an
 * offset, decimal text to a four-decimal fixed-point int32 (the value times 10000, rounded half to
 * even), and that number's display and settings-file forms. It also covers the 8-bit text codec
 * with its checks and UTF-8 conversion. The table-driven suites use gtest value parameters, and
 * the PrintTo overloads make a failing case print readably.
 */
#include "TestBytes.h"
#include "link/Bytes.h"
#include "link/FixedPoint.h"
#include "link/NumberText.h"
#include "link/TextCodec.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

using namespace vms::link;
using linktest::Bytes;
using linktest::hex;
using linktest::toHex;

TEST(BigEndian, ReadsAtOffsetMostSignificantFirst)
{
    // Byte 0 (AA) is never read, which shows the offset is honoured. FF 9C at offset 3 is -100
    // signed and 65436 unsigned. 00 01 E8 48 is 125000, and FF FF 77 48 is -35000 signed.
    const Bytes b = hex("AA 01 2C FF 9C 00 01 E8 48 FF FF 77 48");
    EXPECT_EQ(readU16BE(b, 1), 300);
    EXPECT_EQ(readI16BE(b, 3), -100);
    EXPECT_EQ(readU16BE(b, 3), 0xFF9C);
    EXPECT_EQ(readI32BE(b, 5), 125000);
    EXPECT_EQ(readI32BE(b, 9), -35000);
    EXPECT_EQ(readU32BE(b, 9), 0xFFFF7748u);
}

TEST(BigEndian, WritesOnlyItsOwnBytes)
{
    // The EE fill exposes any byte a writer touches beyond its own. -512 is FE 00 and -20000 is FF
    // FF B1 E0.
    Bytes b(12, 0xEE);
    writeU16BE(b, 1, 300);
    writeI16BE(b, 3, -512);
    writeI32BE(b, 5, -20000);
    EXPECT_EQ(toHex(b), "EE 01 2C FE 00 FF FF B1 E0 EE EE EE");
    // This overlaps the last byte of the earlier I32 write and replaces exactly bytes 8 to 11.
    writeU32BE(b, 8, 0x01020304u);
    EXPECT_EQ(toHex(b), "EE 01 2C FE 00 FF FF B1 01 02 03 04");
}

struct ScaleCase {
    const char16_t* text;
    char16_t separator;
    std::int32_t scaled;
};

// gtest calls this to print a failing parameter; the separator is printed as a single char.
void PrintTo(const ScaleCase& c, std::ostream* os)
{
    *os << toUtf8(c.text) << " sep " << static_cast<char>(c.separator);
}

class FixedPointScale : public testing::TestWithParam<ScaleCase>
{
};

// Entered text -> wire integer, the path every decimal field of a write takes.
TEST_P(FixedPointScale, ParsesAndScalesWithHalfToEven)
{
    // Text goes through parseDecimal with the case's separator and then toFixedPoint. For example,
    // "12.5" gives 12.5, which gives 125000, and "1.00004" gives 10000.4, rounded to 10000.
    const ScaleCase& c = GetParam();
    EXPECT_EQ(toFixedPoint(parseDecimal(c.text, c.separator)), c.scaled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedPointScale,
    testing::Values(ScaleCase{u"12.5", u'.', 125000}, ScaleCase{u"2.25", u'.', 22500},
                    ScaleCase{u"-3.5", u'.', -35000}, ScaleCase{u"-3,5", u',', -35000},
                    ScaleCase{u"1.5", u'.', 15000}, ScaleCase{u"-2", u'.', -20000},
                    ScaleCase{u"1.00004", u'.', 10000}, ScaleCase{u"1.00001", u'.', 10000},
                    ScaleCase{u"0.0244200244200244", u'.', 244},
                    // exact halves (x/32): 312.5 -> 312, 937.5 -> 938
                    ScaleCase{u"0.03125", u'.', 312}, ScaleCase{u"0.09375", u'.', 938},
                    ScaleCase{u"-0.03125", u'.', -312}, ScaleCase{u"0.00005", u'.', 0},
                    // beyond the 32-bit range: the low 32 bits
                    ScaleCase{u"214748.3647", u'.', std::numeric_limits<std::int32_t>::max()},
                    ScaleCase{u"214748.3648", u'.', std::numeric_limits<std::int32_t>::min()},
                    ScaleCase{u"-214748.3649", u'.', std::numeric_limits<std::int32_t>::max()},
                    ScaleCase{u"429496.7296", u'.', 0},
                    // 10^24 and -10^24: far beyond int64, low 32 bits A1000000 / 5F000000
                    ScaleCase{u"1e20", u'.', -1593835520}, ScaleCase{u"-1e20", u'.', 1593835520}));

TEST(FixedPoint, NonFiniteGivesZero)
{
    // Infinity and NaN give 0 rather than a wrapped value.
    EXPECT_EQ(toFixedPoint(std::numeric_limits<long double>::infinity()), 0);
    EXPECT_EQ(toFixedPoint(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(toFixedPoint(LDBL_MAX), 0); // the scaling overflows
}

// toFixedPointIn refuses a value instead of wrapping it. It accepts only results from -2147483647
// to 2147483647 after rounding, so -214748.3648 (which would be INT32_MIN) is refused, while
// 214748.36474 rounds down to 2147483647 and is kept.
TEST(FixedPoint, InRangeOnlyWithinWhatTheFieldCarries)
{
    struct Case {
        long double value;
        std::optional<std::int32_t> scaled;
    };
    const Case cases[] = {
        {214748.3647L, 2147483647},
        {-214748.3647L, -2147483647},
        {214748.36474L, 2147483647}, // rounds into the range
        {214748.3648L, std::nullopt},
        {-214748.3648L, std::nullopt},
        {1e309L, std::nullopt},
        {-3.5L, -35000},
        {0.00005L, 0}, // half to even
        {std::numeric_limits<long double>::infinity(), std::nullopt},
        {std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toFixedPointIn(c.value), c.scaled) << static_cast<double>(c.value);
}

struct FormatCase {
    std::int32_t scaled;
    char16_t separator;
    const char16_t* text;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.scaled << " sep " << static_cast<char>(c.separator);
}

class FixedPointFormat : public testing::TestWithParam<FormatCase>
{
};

// The output always has four decimals and keeps the sign when the integer part is zero: -5 gives
// "-0.0005" and INT32_MIN gives "-214748.3648".
TEST_P(FixedPointFormat, ShowsFourDecimals)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatFixedPoint(c.scaled, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedPointFormat,
    testing::Values(FormatCase{12345, u'.', u"1.2345"}, FormatCase{0, u'.', u"0.0000"},
                    FormatCase{-5, u'.', u"-0.0005"}, FormatCase{2500000, u'.', u"250.0000"},
                    FormatCase{-1, u'.', u"-0.0001"}, FormatCase{-35000, u',', u"-3,5000"},
                    FormatCase{244, u'.', u"0.0244"}, FormatCase{-10000, u'.', u"-1.0000"},
                    FormatCase{std::numeric_limits<std::int32_t>::max(), u'.', u"214748.3647"},
                    FormatCase{std::numeric_limits<std::int32_t>::min(), u'.', u"-214748.3648"}));

// Each UTF-16 unit goes out as its low byte. At most min(maxChars, out.size()) bytes are written
// and their count returned. No terminator is added, and the bytes after them keep their EE.
TEST(TextCodec, EncodesLowByteOfEachUnitUpToTheLimit)
{
    struct Case {
        std::u16string text;
        std::size_t outSize;
        std::size_t maxChars;
        std::size_t written;
        const char* bytes;
    };
    const Case cases[] = {
        {u"abc", 6, 4, 3, "61 62 63 EE EE EE"},
        {u"abcdef", 6, 4, 4, "61 62 63 64 EE EE"},
        {u"abcdef", 2, 4, 2, "61 62"},              // never past the output
        {u"\u010D\u00E9+", 4, 4, 3, "0D E9 2B EE"}, // c with caron goes out as 0D
        {u"", 2, 2, 0, "EE EE"},
    };
    for (const Case& c : cases) {
        Bytes out(c.outSize, 0xEE);
        EXPECT_EQ(encodeText(c.text, out, c.maxChars), c.written);
        EXPECT_EQ(toHex(out), c.bytes);
    }
}

// Reading stops at the first zero even when bytes follow. Each byte becomes the code unit of the
// same value, so E9 gives é.
TEST(TextCodec, DecodesToFirstZeroWithinTheField)
{
    EXPECT_EQ(decodeText(hex("2B 33 38 00 39 39")), u"+38");
    EXPECT_EQ(decodeText(hex("00 41")), u"");
    EXPECT_EQ(decodeText(hex("E9 FF 01")), u"\u00E9\u00FF\u0001");
    EXPECT_EQ(decodeText(Bytes{}), u"");
}

// The settings file's form of a fixed-point value.
TEST(FixedPoint, FileFormFormatsAndParsesExactly)
{
    // The file form is an optional '-', digits, '.', and exactly four digits, with no spaces,
    // comma or exponent, and the value must fit int32. So "-214748.3648" parses while
    // "214748.3648" is refused, and "-0.0000" reads as 0.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0.0000"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {800000, "80.0000"},
        {-35000, "-3.5000"},
        {std::numeric_limits<std::int32_t>::max(), "214748.3647"},
        {std::numeric_limits<std::int32_t>::min(), "-214748.3648"}};
    for (const auto& [scaled, text] : cases) {
        EXPECT_EQ(fixedPointText(scaled), text);
        EXPECT_EQ(parseFixedPoint(text), scaled) << text;
    }
    for (const char* bad : {"", "-", ".0000", "1.", "1.000", "1.00000", "1,0000", " 1.0000",
                            "1.0000 ", "--1.0000", "1.0e00", "214748.3648", "-214748.3649"})
        EXPECT_EQ(parseFixedPoint(bad), std::nullopt) << bad;
    EXPECT_EQ(parseFixedPoint("-0.0000"), 0);
}

// What a window or the file reader asks before a text goes to the unit.
TEST(TextCodec, FirstCharacterTheUnitCannotKeep)
{
    // Characters U+0001 to U+00FF are kept. The first character outside that range is returned,
    // NUL included, as a whole code point, so a surrogate pair is returned as its code point and a
    // lone surrogate as its own value.
    const struct {
        std::u16string text;
        std::optional<char32_t> first;
    } cases[] = {
        {u"", std::nullopt},
        {u"Pera Perić", U'\u0107'},
        {u"Café \u00FF", std::nullopt},
        {u"\u0110or\u0111e", U'\u0110'},
        {std::u16string(u"ab\0c", 4), U'\0'},
        {u"x\U0001F600", U'\U0001F600'},               // a pair is one character
        {std::u16string(1, char16_t{0xDC00}), 0xDC00}, // a lone surrogate is none the unit keeps
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstUnkeptCharacter(c.text), c.first) << toUtf8(c.text);
    // characterCount counts code points, so the emoji pair plus "ab" gives 3.
    EXPECT_EQ(characterCount(u"\U0001F600ab"), 3u);
}

// Broken input is replaced, not rejected. A stray byte gives one U+FFFD, an overlong pair gives
// two, an encoded surrogate gives three, and a sequence cut off by the end gives one. In "\xE2(x"
// only the lead byte is lost, and '(' is kept.
TEST(TextCodec, Utf8BothWaysWithReplacementsForBrokenInput)
{
    const struct {
        std::string utf8;
        std::u16string utf16;
    } valid[] = {
        {"", u""},
        {"Đorđe Čabarkapa", u"Đorđe Čabarkapa"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& c : valid) {
        EXPECT_EQ(fromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(toUtf8(c.utf16), c.utf8);
    }
    const struct {
        std::string utf8;
        std::u16string utf16;
    } broken[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"ok\xE2\x82", u"ok\uFFFD"},             // cut off by the end: one character lost
        {"\xE2(x", u"\uFFFD(x"},
    };
    for (const auto& c : broken)
        EXPECT_EQ(fromUtf8(c.utf8), c.utf16) << c.utf8;
}
