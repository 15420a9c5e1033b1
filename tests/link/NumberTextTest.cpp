/*
 * Pins the text conversions used for entered values. parseDecimal and parseInteger accept plain
 * ASCII numbers with blanks allowed around them, and throw ConvertError with a fixed message
 * otherwise. parseIntegerIn adds an inclusive range check that throws RangeError naming the field
 * and both bounds. formatGeneral prints up to fifteen significant digits, and toUtf8 and
 * quotedEntry shape the messages. Messages are compared whole, so any change in wording, quoting
 * or the ellipsis fails here.
 */
#include "link/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace vms::link;

// The separator argument decides which character is the decimal point, so "12,25" parses with ','
// while "12,5" with '.' is rejected below. Digits may be missing on one side of the point but not
// on both: ".5" and "5." pass, while "." alone fails.
TEST(ParseDecimal, AcceptsSignDigitsOneSeparatorAndExponent)
{
    struct Case {
        const char16_t* text;
        char16_t separator;
        long double value;
    };
    const Case cases[] = {
        {u"12.5", u'.', 12.5L},
        {u"-3.5", u'.', -3.5L},
        {u"+2", u'.', 2.0L},
        {u".5", u'.', 0.5L},
        {u"5.", u'.', 5.0L},
        {u"12,25", u',', 12.25L},
        {u"1e3", u'.', 1000.0L},
        {u"1E-2", u'.', 0.01L},
        {u"2.5e+1", u'.', 25.0L},
        {u"007", u'.', 7.0L},
        {u"-0", u'.', 0.0L},
        // blanks around the number are tolerated
        {u" 7.25\t", u'.', 7.25L},
        // too small to hold is zero, not an error
        {u"1e-99999", u'.', 0.0L},
    };
    // An underflow such as 1e-99999 gives zero, while an overflow such as 1e99999 is rejected
    // further down.
    for (const Case& c : cases)
        EXPECT_EQ(parseDecimal(c.text, c.separator), c.value) << toUtf8(c.text);
}

// Every text must throw ConvertError whose text() quotes the entry in single quotes and whose
// what() is the UTF-8 of that same text. ADD_FAILURE records an accepted input without ending the
// loop. Hex, "inf", "nan" and a non-ASCII digit all count as invalid.
TEST(ParseDecimal, RejectsWithTheExactMessage)
{
    struct Case {
        const char16_t* text;
        char16_t separator;
    };
    const Case cases[] = {
        {u"", u'.'},       {u"   ", u'.'},     {u"abc", u'.'}, {u"1.2.3", u'.'}, {u"12,5", u'.'},
        {u"12.5", u','},   {u"1e", u'.'},      {u"e5", u'.'},  {u".", u'.'},     {u"-", u'.'},
        {u"1 2", u'.'},    {u"0x10", u'.'},    {u"inf", u'.'}, {u"nan", u'.'},   {u"12.5x", u'.'},
        {u"--1", u'.'},    {u"1e99999", u'.'}, // overflows a long double
        {u"\u0661", u'.'},                     // a digit, but not an ASCII one
    };
    for (const Case& c : cases) {
        const std::u16string text = c.text;
        try {
            parseDecimal(text, c.separator);
            ADD_FAILURE() << "accepted: " << toUtf8(text);
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.text(), u"'" + text + u"' is not a valid floating point value");
            EXPECT_EQ(std::string(e.what()), toUtf8(e.text()));
        }
    }
}

// Both ends of the int32 range are accepted; one past either end is rejected in the next test.
TEST(ParseInteger, AcceptsTheSigned32BitRange)
{
    struct Case {
        const char16_t* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {u"0", 0},
        {u"250", 250},
        {u"-512", -512},
        {u"+7", 7},
        {u"007", 7},
        {u" 42 ", 42}, // blanks around the number are tolerated
        {u"2147483647", std::numeric_limits<std::int32_t>::max()},
        {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << toUtf8(c.text);
}

// Here the entry sits between doubled single quotes, unlike the decimal message. An overflow such
// as "2147483648" gives this same conversion error, not a range error.
TEST(ParseInteger, RejectsWithTheExactMessage)
{
    const char16_t* cases[] = {
        u"",     u" ",   u"2147483648", u"-2147483649", u"99999999999999999999",
        u"1.0",  u"12a", u"--1",        u"+",           u"1 2",
        u"0x1F", u"$10",
    };
    for (const char16_t* c : cases) {
        const std::u16string text = c;
        try {
            parseInteger(text);
            ADD_FAILURE() << "accepted: " << toUtf8(text);
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.text(), u"''" + text + u"'' is not a valid integer value");
        }
    }
}

// For a nullopt row, a returned value fails EXPECT_EQ, since no int equals an empty optional. A
// thrown RangeError must then carry the field label and both bounds in decimal.
TEST(ParseIntegerIn, RefusesWhatTheFieldCannotCarryNamingFieldAndRange)
{
    struct Case {
        const char16_t* text;
        std::int32_t lowest, highest;
        std::optional<std::int32_t> value; // nullopt: refused
    };
    const Case cases[] = {
        {u"1", 1, 250, 1},
        {u"250", 1, 250, 250},
        {u"0", 1, 250, std::nullopt},
        {u"251", 1, 250, std::nullopt},
        {u"65535", 0, 65535, 65535},
        {u"70000", 0, 65535, std::nullopt},
        {u"255", 0, 255, 255},
        {u"256", 0, 255, std::nullopt},
        {u"-1", 0, 255, std::nullopt},
        {u"-32768", -32768, 32767, -32768},
        {u"40000", -32768, 32767, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        try {
            EXPECT_EQ(parseIntegerIn(c.text, c.lowest, c.highest, u"Period"), c.value);
        } catch (const RangeError& e) {
            EXPECT_FALSE(c.value.has_value());
            const std::string lo = std::to_string(c.lowest), hi = std::to_string(c.highest);
            EXPECT_EQ(e.text(), u"Period mora biti u granicama od " +
                                    std::u16string(lo.begin(), lo.end()) + u" do " +
                                    std::u16string(hi.begin(), hi.end()) + u"!");
        }
    }
    // Not a number at all stays a conversion error, not a range error.
    EXPECT_THROW(
        {
            try {
                // The inner catch turns a RangeError into a failure, so only ConvertError
                // satisfies EXPECT_THROW.
                parseIntegerIn(u"x", 0, 1, u"Period");
            } catch (const RangeError&) {
                FAIL() << "a range error";
            }
        },
        ConvertError);
    EXPECT_EQ(rangeText(u"Period", u"1", u"250"), u"Period mora biti u granicama od 1 do 250!");
    EXPECT_EQ(tooLongText(u"GSM Broj 1", 15), u"GSM Broj 1 može imati najviše 15 znakova.");
}

// A 10001-character entry is quoted as its first forty characters plus "…", in both the integer
// and the decimal messages.
TEST(ConvertError, QuotesAtMostFortyCharactersOfAnEntry)
{
    const std::u16string huge(10000, u'9');
    const std::u16string head(40, u'9');
    try {
        parseInteger(huge + u"x");
        ADD_FAILURE();
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), u"''" + head + u"…'' is not a valid integer value");
    }
    try {
        parseDecimal(huge + u"x", u'.');
        ADD_FAILURE();
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.text(), u"'" + head + u"…' is not a valid floating point value");
    }
    // Up to forty characters are quoted whole; a pair is never split.
    EXPECT_EQ(quotedEntry(head), head);
    const std::u16string pairAt40 = std::u16string(39, u'a') + u"\U0001F600";
    // Here the pair sits at positions 39 and 40, so cutting at forty would split it. quotedEntry
    // cuts at 39 instead and appends "…".
    EXPECT_EQ(quotedEntry(pairAt40 + u"b"), std::u16string(39, u'a') + u"…");
}

// what() carries UTF-8, so č becomes C4 8D and é becomes C3 A9. A lone surrogate such as 0xD800
// becomes the replacement character EF BF BD.
TEST(ConvertError, WhatIsUtf8OfTheMessage)
{
    try {
        parseDecimal(u"\u010Di\u00E9", u'.');
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "'\xC4\x8Di\xC3\xA9' is not a valid floating point value");
    }
    EXPECT_EQ(toUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

// 2/3 rounds its fifteenth digit up to 7. 123456789012345 has fifteen digits and prints plainly,
// while 1e15 would need sixteen and switches to "1E15". The exponent uses a capital E without "+"
// or leading zeros. The separator replaces the point in exponent form too, as in "-1,25E-10".
// 39/3900 rounds to "0.01".
TEST(FormatGeneral, FifteenSignificantDigits)
{
    struct Case {
        long double value;
        char16_t separator;
        const char16_t* text;
    };
    const Case cases[] = {
        {100.0L / 4095.0L, u'.', u"0.0244200244200244"},
        {100.0L / 4095.0L, u',', u"0,0244200244200244"},
        {39.0L / (4000.0L - 100.0L), u'.', u"0.01"},
        {0.01L, u'.', u"0.01"},
        {3.0L, u'.', u"3"},
        {-0.5L, u'.', u"-0.5"},
        {2.0L / 3.0L, u'.', u"0.666666666666667"},
        {-100.0L / 3.0L, u'.', u"-33.3333333333333"},
        {123456789012345.0L, u'.', u"123456789012345"},
        {1e15L, u'.', u"1E15"},
        {0.00001L, u'.', u"0.00001"},
        {1.5e-7L, u'.', u"1.5E-7"},
        {-1.25e-10L, u',', u"-1,25E-10"},
        {1e100L, u'.', u"1E100"},
        {0.0L, u'.', u"0"},
        {std::numeric_limits<long double>::infinity(), u'.', u"INF"},
        {-std::numeric_limits<long double>::infinity(), u'.', u"-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), u'.', u"NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(formatGeneral(c.value, c.separator)), toUtf8(c.text));
}
