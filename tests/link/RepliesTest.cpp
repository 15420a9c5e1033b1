/*
 * Checks decodeReply, which turns a received report into one alternative of the Reply variant.
 * Bytes 0 and 1 hold the two-letter code, and for GA and GK byte 3 holds a sub-code; together they
 * pick the alternative. Unknown or lower-case codes, action echoes, wrong sub-codes and list
 * replies cut short all decode as Ignored. Input is first fitted by toReplyBuffer into a 64-byte
 * buffer. Multi-byte fields are read big-endian, and text fields stop at their first zero byte or
 * at their size limit.
 */
#include "link/Replies.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace vms::link;
using linktest::ascii;
using linktest::Bytes;
using linktest::hex;
using linktest::reply;

namespace
{

// On a wrong alternative, this records a failure naming the variant index and returns a default T.
// The test goes on instead of std::get throwing.
template <typename T> T decodeAs(const Bytes& data)
{
    const Reply r = decodeReply(data);
    EXPECT_TRUE(std::holds_alternative<T>(r)) << "variant index " << r.index();
    return std::holds_alternative<T>(r) ? std::get<T>(r) : T{};
}

} // namespace

// Three bytes are zero-padded to 64. An 80-byte input keeps index 63 and drops index 64. An empty
// input gives an all-zero buffer.
TEST(ReplyBuffer, PadsShortAndCutsLongInput)
{
    const ReplyBuffer shortOne = toReplyBuffer(hex("47 53 05"));
    EXPECT_EQ(shortOne[2], 5);
    EXPECT_EQ(shortOne[63], 0);
    Bytes longOne(80, 0x11);
    longOne[63] = 0x63;
    longOne[64] = 0x64;
    const ReplyBuffer cut = toReplyBuffer(longOne);
    EXPECT_EQ(cut[63], 0x63);
    EXPECT_EQ(toReplyBuffer(Bytes{}), ReplyBuffer{});
}

// Both code letters must be upper-case. Action replies produce no branch except the SN, SP and SC
// acknowledgements. The sub-code is read only at index 3.
TEST(Replies, IgnoredWithoutABranch)
{
    const Bytes cases[] = {
        Bytes{},
        hex("47"),
        reply("gs"),
        reply("Gs"),
        reply("gS"),
        reply("XX"),
        // actions have no branch
        reply("SO", {{3, ascii("T")}}),
        reply("SR"),
        reply("ST"),
        reply("SD"),
        reply("SA", {{3, ascii("A")}}),
        reply("SK", {{3, ascii("A")}}),
        reply("SF"),
        // wrong sub-codes
        reply("GA", {{3, ascii("X")}}),
        reply("GA", {{3, ascii("a")}}),
        reply("GA", {{2, ascii("A")}}), // sub-code is index 3, not 2
        reply("GA", {}, 3),             // too short to carry one
        reply("GK", {{3, ascii("D")}}),
        reply("GK", {{3, ascii("a")}}),
    };
    for (const Bytes& data : cases)
        EXPECT_TRUE(std::holds_alternative<Ignored>(decodeReply(data)))
            << linktest::toHex(data).substr(0, 11);
}

// SN, SP and SC acknowledge whatever their length or content, even a two-byte SP or an 80-byte SC
// with FF FF.
TEST(Replies, Acknowledgements)
{
    using Of = Acknowledgement::Of;
    EXPECT_EQ(decodeAs<Acknowledgement>(reply("SN")).of, Of::GsmNumber);
    EXPECT_EQ(decodeAs<Acknowledgement>(reply("SP", {}, 2)).of, Of::SmsText);
    EXPECT_EQ(decodeAs<Acknowledgement>(reply("SC", {{2, hex("FF FF")}}, 80)).of,
              Of::PhonebookRecord);
}

// Zero bytes are skipped, not treated as an end: 56 31 00 00 2E 33 plus 45 at byte 62 gives
// "V1.3E". Each byte widens to one char16_t, so E9 becomes é. Bytes 2 to 62 make at most 61
// characters.
TEST(Replies, FirmwareKeepsEveryNonZeroByteOf2To62)
{
    EXPECT_EQ(
        decodeAs<FirmwareInfo>(reply("GF", {{2, hex("56 31 00 00 2E 33")}, {62, hex("45 5A")}}))
            .text,
        u"V1.3E"); // 'Z' at 63 is not part of it
    EXPECT_EQ(decodeAs<FirmwareInfo>(reply("GF")).text, u"");
    EXPECT_EQ(decodeAs<FirmwareInfo>(reply("GF", {{2, hex("E9")}}, 3)).text, u"\u00E9");
    EXPECT_EQ(decodeAs<FirmwareInfo>(Bytes(reply("GF", {{2, Bytes(78, 0x41)}}, 80))).text,
              std::u16string(61, u'A'));
}

// The layout is signal at 2, rssi at 3, the three digital inputs at 4 to 6 and the relay at 7.
// Then come raw1 at 8 and 9 (0F FF = 4095), raw2, smsTx (01 2C = 300) and smsRx. calc1 and calc2
// are signed 32-bit values at 16 and 20, so FF FF FF FF gives -1. The phone number starts at 24,
// debug runs from 54 to 60, and networkState, callFunction and debounce sit at 61 to 63. EE EE at
// 40 feeds no field.
TEST(Replies, StatusReportEveryField)
{
    const Bytes data = reply("GS", {{2, hex("04 17 01 00 02 01 0F FF 00 10 01 2C FF FF")},
                                    {16, hex("00 00 30 39 FF FF FF FF")},
                                    {24, hex("2B 33 38 31 36 34 00 39 39")},
                                    {40, hex("EE EE")},
                                    {54, hex("01 02 03 04 05 06 07 03 02 C8")}});
    StatusReport expected;
    expected.signal = 4;
    expected.rssi = 0x17;
    expected.din1 = 1;
    expected.din2 = 0;
    expected.din3 = 2;
    expected.relay = 1;
    expected.raw1 = 4095;
    expected.raw2 = 16;
    expected.smsTx = 300;
    expected.smsRx = 65535;
    expected.calc1 = 12345;
    expected.calc2 = -1;
    expected.phoneNumber = u"+38164";
    expected.debug = {1, 2, 3, 4, 5, 6, 7};
    expected.networkState = 3;
    expected.callFunction = 2;
    expected.debounce = 200;
    EXPECT_EQ(decodeAs<StatusReport>(data), expected);
}

// Seventeen digits from byte 24 yield sixteen. A zero at byte 24 ends the number even when byte 25
// is not zero. A status needs no minimum length.
TEST(Replies, StatusPhoneNumberIsBoundedBy16Bytes)
{
    const auto full = decodeAs<StatusReport>(reply("GS", {{24, Bytes(17, 0x37)}}));
    EXPECT_EQ(full.phoneNumber, std::u16string(16, u'7'));
    EXPECT_EQ(decodeAs<StatusReport>(reply("GS", {{25, hex("37")}})).phoneNumber, u"");
    // A two-byte "GS" decodes as all zeros.
    EXPECT_EQ(decodeAs<StatusReport>(reply("GS", {}, 2)), StatusReport{});
}

// The page number at bytes 2 and 3 is passed on unchecked, even 0xFFFF. Data is the 32 bytes from
// 4 to 35, so the 33rd test byte, at 36, is left out.
TEST(Replies, MemoryPagePassesItsUntrustedNumberOn)
{
    Bytes page(33);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>(i + 1);
    struct Case {
        Bytes data;
        std::uint16_t page;
        std::uint8_t first, last;
    };
    const Case cases[] = {
        {reply("GM", {{2, hex("00 7F")}, {4, page}}), 127, 1, 32}, // byte 36 is not data
        {reply("GM", {{2, hex("01 2C")}, {4, page}}), 300, 1, 32},
        {reply("GM", {{2, hex("FF FF")}, {4, hex("41")}}, 36), 0xFFFF, 0x41, 0},
    };
    for (const Case& c : cases) {
        const auto m = decodeAs<MemoryPage>(c.data);
        EXPECT_EQ(m.page, c.page);
        EXPECT_EQ(m.bytes.front(), c.first);
        EXPECT_EQ(m.bytes.back(), c.last);
    }
}

// GN reads its index at byte 2 and GP reads its index at byte 3, so the 05 at byte 2 of the GP
// reply is ignored. Numbers keep at most 16 characters and texts at most 32; both start at byte 4
// and stop at the first zero.
TEST(Replies, GsmNumberAndSmsText)
{
    const auto gn = decodeAs<GsmNumber>(reply("GN", {{2, hex("07 55")}, {4, Bytes(17, 0x39)}}));
    EXPECT_EQ(gn.index, 7); // out of range, but passed on: the read still counts it
    EXPECT_EQ(gn.number, std::u16string(16, u'9'));
    EXPECT_EQ(decodeAs<GsmNumber>(reply("GN", {{2, hex("02")}}, 5)), (GsmNumber{2, u""}));

    const auto gp = decodeAs<SmsText>(reply("GP", {{2, hex("05 03")}, {4, Bytes(33, 0x61)}}));
    EXPECT_EQ(gp.index, 3); // index 3, not 2
    EXPECT_EQ(gp.text, std::u16string(32, u'a'));
    EXPECT_EQ(decodeAs<SmsText>(reply("GP", {{3, hex("08 00 41")}})).text, u"");
    EXPECT_EQ(decodeAs<SmsText>(reply("GP", {{3, hex("00 E9 74")}})).text, u"\u00E9t");
}

// GM needs bytes through 35, a full page. GC needs bytes through 27. GN and GP need the zero after
// their text to have arrived, unless the text fills its whole field: 16 digits or 32 characters.
TEST(Replies, ListItemsCutShortAreNotTaken)
{
    // Zero padding would otherwise be stored as the device's data.
    struct Case {
        Bytes data;
        bool taken;
    };
    const Case cases[] = {
        {reply("GM", {{2, hex("00 05")}, {4, Bytes(32, 0xAA)}}, 36), true},
        {reply("GM", {{2, hex("00 05")}, {4, Bytes(31, 0xAA)}}, 35), false},
        {reply("GC", {{2, hex("00 01")}, {4, ascii("123")}}, 28), true},
        {reply("GC", {{2, hex("00 01")}, {4, ascii("123")}}, 27), false},
        {reply("GN", {{2, hex("01 00")}, {4, ascii("0641")}}, 9), true}, // its zero came
        {reply("GN", {{2, hex("01 00")}, {4, ascii("0641")}}, 8), false},
        {reply("GN", {{2, hex("01 00")}, {4, Bytes(16, 0x39)}}, 20), true},
        {reply("GP", {{2, hex("00 04")}, {4, ascii("Alarm")}}, 10), true},
        {reply("GP", {{2, hex("00 04")}, {4, ascii("Alarm")}}, 9), false},
        {reply("GP", {{2, hex("00 04")}, {4, Bytes(32, 0x61)}}, 36), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!std::holds_alternative<Ignored>(decodeReply(c.data)), c.taken)
            << linktest::toHex(c.data);
}

// The maximum is at 4 to 7, the minimum at 8 to 11, the repeat at 12 and 13, the count at 14 and
// alarmOn at 15. The custom-text byte is at 16; missing here, it reads as zero, which is off and
// known.
TEST(Replies, AnalogAlarm)
{
    const Bytes base = reply("GA", {{3, hex("41 00 01 E8 48 FF FF 77 48 01 2C 05 07")}});
    const auto r = decodeAs<AnalogAlarmReply>(base);
    const AnalogAlarm& a = r.alarm;
    EXPECT_EQ(a.maximum, 125000);
    EXPECT_EQ(a.minimum, -35000);
    EXPECT_EQ(a.repeatMinutes, 300);
    EXPECT_EQ(a.smsCount, 5);
    EXPECT_TRUE(a.alarmOn); // any non-zero byte
    EXPECT_FALSE(a.customTexts);
    EXPECT_TRUE(r.customTextsKnown);

    // Other bytes read as on, but not for sure.
    struct Custom {
        std::uint8_t byte;
        bool on;
        bool known;
    };
    const Custom custom[] = {
        {0, false, true}, {1, true, true}, {2, true, false}, {0xFF, true, false}};
    for (const Custom& c : custom) {
        Bytes data = base;
        data[16] = c.byte;
        const auto decoded = decodeAs<AnalogAlarmReply>(data);
        EXPECT_EQ(decoded.alarm.customTexts, c.on) << int{c.byte};
        EXPECT_EQ(decoded.customTextsKnown, c.known) << int{c.byte};
    }
}

// Bits 0 to 2 of byte 4 give the three triggers, and higher bits are ignored, so 0xF8 sets none.
// Each input's own value comes from bytes 5, 6 and 7.
TEST(Replies, DigitalTriggersFromFlagBits)
{
    struct Case {
        std::uint8_t flags;
        std::array<bool, 3> trigger;
    };
    const Case cases[] = {{0x05, {true, false, true}},
                          {0x02, {false, true, false}},
                          {0xF8, {false, false, false}},
                          {0xFF, {true, true, true}}};
    for (const Case& c : cases) {
        const auto d =
            decodeAs<DigitalInputs>(reply("GA", {{3, hex("44")}, {4, Bytes{c.flags, 10, 0, 255}}}));
        EXPECT_EQ(d, (DigitalInputs{{{c.trigger[0], 10}, {c.trigger[1], 0}, {c.trigger[2], 255}}}))
            << int{c.flags};
    }
}

// The layout mirrors the setter: 32-bit pairs at 4 to 11 and 12 to 19, 16-bit values at 20 and 22,
// and flags at 24 and 25. 80 00 00 00 is INT32_MIN and FF 9C is -100. Any non-zero flag such as 02
// reads as true.
TEST(Replies, Coefficients)
{
    const auto c = decodeAs<AnalogInputs>(reply(
        "GK", {{3, hex("41 00 00 3A 98 FF FF B1 E0 00 00 00 F4 80 00 00 00 FF 9C 7F FF 02 00")}}));
    EXPECT_EQ(c,
              (AnalogInputs{{{15000, -20000, -100, true}, {244, -2147483647 - 1, 32767, false}}}));
}

// The index 01 64 gives 356, while row keeps only the low byte, 0x64 = 100. Sixteen number bytes
// with no zero give sixteen characters. The note from byte 20 stops at six characters, and active
// reads byte 27.
TEST(Replies, PhonebookRecord)
{
    const auto r = decodeAs<PhonebookReply>(
        reply("GC", {{2, hex("01 64")},
                     {4, Bytes(16, 0x35)}, // runs into the terminator byte: 16 characters
                     {20, hex("4D 61 6D 61 4D 61 4E")},
                     {27, hex("02")}}));
    EXPECT_EQ(r.index, 356);
    EXPECT_EQ(r.row, 100); // low byte only; 100 is past the grid
    EXPECT_EQ(r.record.number, std::u16string(16, u'5'));
    EXPECT_EQ(r.record.note, u"MamaMa"); // six at most
    EXPECT_FALSE(r.record.active);

    const auto empty = decodeAs<PhonebookReply>(reply("GC", {{2, hex("00 05")}, {27, hex("01")}}));
    EXPECT_EQ(empty.row, 5);
    EXPECT_TRUE(empty.record.active);

    // Only 1 is active.
    for (const std::uint8_t flag : {0, 2, 0xFF})
        EXPECT_FALSE(decodeAs<PhonebookReply>(reply("GC", {{2, hex("00 05")}, {27, Bytes{flag}}}))
                         .record.active)
            << int{flag};
}

// The period is byte 3 alone, so the 63 at byte 2 is ignored. A three-byte reply gives 0.
TEST(Replies, RelayPeriod)
{
    EXPECT_EQ(decodeAs<RelayPeriod>(reply("GO", {{2, hex("63 00")}})).period, 0);
    EXPECT_EQ(decodeAs<RelayPeriod>(reply("GO", {{3, hex("FA")}}, 4)).period, 250);
    EXPECT_EQ(decodeAs<RelayPeriod>(reply("GO", {}, 3)).period, 0);
}

// States 0 to 3 have names; every other value shares one fallback text.
TEST(NetworkState, Text)
{
    struct Case {
        std::uint8_t state;
        const char* text;
    };
    const Case cases[] = {
        {0, "NOT_REGISTERED"}, {1, "HOME_NETWORK"}, {2, "ROAMING_NETWORK"}, {3, "SEARCHING..."},
        {4, "UNDEFINED!?"},    {7, "UNDEFINED!?"},  {255, "UNDEFINED!?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(networkStateText(c.state), c.text);
}
