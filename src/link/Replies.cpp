/*
 * Turns the data of one input report into the Reply variant. decodeReply copies the input into a
 * zero-padded 64-byte ReplyBuffer and then matches the two code bytes. For pages, list texts and
 * phonebook records, it first checks the length actually received, so padding is never taken for
 * the device's data. The per-code decoders read fields at the offsets from Layout.h, with
 * multi-byte numbers big-endian. Unknown codes, wrong sub-codes and inputs shorter than two bytes
 * give Ignored, and networkStateText maps the status byte to a display text.
 */
#include "link/Replies.h"

#include "link/Bytes.h"
#include "link/Layout.h"
#include "link/Shown.h"
#include "link/TextCodec.h"

#include <algorithm>

namespace vms::link
{

namespace L = layout;

namespace
{

std::span<const std::uint8_t> field(const ReplyBuffer& data, L::Field f)
{
    // This reads from the padded buffer, so bytes past a short input read as zero.
    return std::span<const std::uint8_t>(data).subspan(f.at, f.size);
}

FirmwareInfo decodeFirmware(const ReplyBuffer& data)
{
    // Zero bytes are skipped, not taken as the end of the text.
    FirmwareInfo info;
    for (const std::uint8_t byte : field(data, L::reply::kFirmware))
        if (byte != 0)
            info.text.push_back(static_cast<char16_t>(byte));
    return info;
}

StatusReport decodeStatus(const ReplyBuffer& data)
{
    namespace S = L::status;
    StatusReport s;
    s.signal = data[S::kSignal];
    s.rssi = data[S::kRssi];
    s.din1 = data[S::kDin1];
    s.din2 = data[S::kDin2];
    s.din3 = data[S::kDin3];
    s.relay = data[S::kRelay];
    s.raw1 = readU16BE(data, S::kRaw1);
    s.raw2 = readU16BE(data, S::kRaw2);
    s.smsTx = readU16BE(data, S::kSmsTx);
    s.smsRx = readU16BE(data, S::kSmsRx);
    s.calc1 = readI32BE(data, S::kCalc1);
    s.calc2 = readI32BE(data, S::kCalc2);
    s.phoneNumber = decodeText(field(data, S::kPhoneNumber));
    const auto debug = field(data, S::kDebug);
    std::copy(debug.begin(), debug.end(), s.debug.begin());
    s.networkState = data[S::kNetworkState];
    s.callFunction = data[S::kCallFunction];
    s.debounce = data[S::kDebounce];
    return s;
}

MemoryPage decodeMemoryPage(const ReplyBuffer& data)
{
    MemoryPage page;
    page.page = readU16BE(data, L::reply::kPage);
    const auto bytes = field(data, L::reply::kPageData);
    std::copy(bytes.begin(), bytes.end(), page.bytes.begin());
    return page;
}

Reply decodeAlarm(const ReplyBuffer& data)
{
    // The sub-code byte selects the analog or the digital form; any other value gives Ignored.
    const char16_t group = data[L::reply::kSubCode];
    if (group == static_cast<char16_t>(AlarmGroup::Analog)) {
        namespace A = L::analog_alarm;
        AnalogAlarmReply reply;
        AnalogAlarm& alarm = reply.alarm;
        alarm.maximum = readI32BE(data, A::kMaximum);
        alarm.minimum = readI32BE(data, A::kMinimum);
        alarm.repeatMinutes = readU16BE(data, A::kRepeat);
        alarm.smsCount = data[A::kSmsCount];
        alarm.alarmOn = data[A::kAlarmOn] != 0;
        const std::uint8_t custom = data[A::kCustomTexts];
        alarm.customTexts = custom != 0;
        // A byte of 2..255 still turns customTexts on but marks it as not known.
        reply.customTextsKnown = custom <= 1;
        return reply;
    }
    if (group == static_cast<char16_t>(AlarmGroup::Digital)) {
        DigitalInputs inputs;
        const std::uint8_t flags = data[L::reply::kTriggerFlags];
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // Bit i of the flag byte is input i's trigger, and input i's delay is the byte at
            // kDelays + i.
            inputs[i].trigger = (flags >> i) & 1u;
            inputs[i].delay = data[L::reply::kDelays + i];
        }
        return inputs;
    }
    return Ignored{};
}

Reply decodeCoefficients(const ReplyBuffer& data)
{
    if (data[L::reply::kSubCode] != 'A')
        return Ignored{};
    namespace C = L::coefficients;
    AnalogInputs c;
    c[0].k = readI32BE(data, C::kK1);
    c[0].n = readI32BE(data, C::kN1);
    c[1].k = readI32BE(data, C::kK2);
    c[1].n = readI32BE(data, C::kN2);
    c[0].offset = readI16BE(data, C::kOffset1);
    c[1].offset = readI16BE(data, C::kOffset2);
    c[0].voltageOut = data[C::kVoltageOut1] != 0;
    c[1].voltageOut = data[C::kVoltageOut2] != 0;
    return c;
}

PhonebookReply decodePhonebook(const ReplyBuffer& data)
{
    namespace P = L::phonebook;
    const auto record = std::span<const std::uint8_t>(data).subspan(P::kInReply, P::kSize);
    PhonebookReply r;
    r.index = readU16BE(record, P::kIndex);
    // row keeps only the low byte: index 0x0105 gives row 5.
    r.row = static_cast<std::uint8_t>(r.index & 0xFFu);
    r.record.number = decodeText(record.subspan(P::kNumberIn.at, P::kNumberIn.size));
    r.record.note = decodeText(record.subspan(P::kNote.at, P::kNote.size));
    // Only a flag byte of exactly 1 counts as active.
    r.record.active = record[P::kFlag] == 1;
    return r;
}

constexpr bool is(const ReplyBuffer& data, char first, char second)
{
    return data[L::reply::kCmd] == static_cast<std::uint8_t>(first) &&
           data[L::reply::kSubCmd] == static_cast<std::uint8_t>(second);
}

// A list item the device cut short would read as zeros past its end and be
// stored as if it were the device's data; such a reply is not taken.
bool holds(std::span<const std::uint8_t> input, L::Field f)
{
    // A field is whole when its last byte was received: a field at 4 of size 16 needs at least 20
    // bytes.
    return input.size() >= f.at + f.size;
}

// A text ends at its first zero, so it is whole once that zero has come.
bool holdsText(std::span<const std::uint8_t> input, L::Field f)
{
    if (holds(input, f))
        return true;
    if (input.size() <= f.at)
        return false;
    const auto part = input.subspan(f.at);
    // A text cut short is still whole when a zero terminator lies in its received part.
    return std::find(part.begin(), part.end(), std::uint8_t{0}) != part.end();
}

} // namespace

ReplyBuffer toReplyBuffer(std::span<const std::uint8_t> data)
{
    ReplyBuffer buffer{};
    const std::size_t count = std::min(data.size(), buffer.size());
    // Input beyond 64 bytes is dropped.
    std::copy_n(data.begin(), count, buffer.begin());
    return buffer;
}

Reply decodeReply(std::span<const std::uint8_t> input)
{
    // A reply shorter than two bytes has no code; zero padding would not make one.
    if (input.size() < 2)
        return Ignored{};
    const ReplyBuffer data = toReplyBuffer(input);
    if (is(data, 'G', 'F'))
        return decodeFirmware(data);
    if (is(data, 'G', 'S'))
        return decodeStatus(data);
    if (is(data, 'G', 'M'))
        return holds(input, L::reply::kPageData) ? Reply{decodeMemoryPage(data)} : Ignored{};
    // The text check runs before decoding, so a "GN" or "GP" reply cut before its text ends is
    // Ignored rather than read with padding zeros.
    if (is(data, 'G', 'N') && !holdsText(input, L::reply::kGsmNumber))
        return Ignored{};
    if (is(data, 'G', 'N'))
        return GsmNumber{data[L::reply::kGsmIndex], decodeText(field(data, L::reply::kGsmNumber))};
    if (is(data, 'S', 'N'))
        return Acknowledgement{Acknowledgement::Of::GsmNumber};
    if (is(data, 'G', 'P') && !holdsText(input, L::reply::kSmsText))
        return Ignored{};
    if (is(data, 'G', 'P'))
        return SmsText{data[L::reply::kSmsIndex], decodeText(field(data, L::reply::kSmsText))};
    if (is(data, 'S', 'P'))
        return Acknowledgement{Acknowledgement::Of::SmsText};
    if (is(data, 'G', 'A'))
        return decodeAlarm(data);
    if (is(data, 'G', 'K'))
        return decodeCoefficients(data);
    if (is(data, 'G', 'C'))
        return input.size() > L::phonebook::kInReply + L::phonebook::kFlag
                   ? Reply{decodePhonebook(data)}
                   : Ignored{};
    if (is(data, 'S', 'C'))
        return Acknowledgement{Acknowledgement::Of::PhonebookRecord};
    if (is(data, 'G', 'O'))
        return RelayPeriod{data[L::reply::kRelayPeriod]};
    return Ignored{};
}

std::string_view networkStateText(std::uint8_t state)
{
    // States 4..255 all fall to the default text.
    switch (state) {
    case 0:
        return VMS_SHOWN("StateTexts", "NOT_REGISTERED");
    case 1:
        return VMS_SHOWN("StateTexts", "HOME_NETWORK");
    case 2:
        return VMS_SHOWN("StateTexts", "ROAMING_NETWORK");
    case 3:
        return VMS_SHOWN("StateTexts", "SEARCHING...");
    default:
        return VMS_SHOWN("StateTexts", "UNDEFINED!?");
    }
}

} // namespace vms::link
