/*
 * Turns each query or setting into a Request: a command and sub-command pair, plus either
 * parameter bytes or a block of bytes. The anonymous helpers build the two forms. params and block
 * set the pair and the form, withSubCode adds the group selector byte, and getEntry and getEntry16
 * add an 8- or 16-bit table index. ParamWriter lets the builders name positions by report byte, as
 * the layout does, and write numbers through the shared byte helpers and texts through encodeText.
 */
#include "link/Requests.h"

#include "link/Bytes.h"
#include "link/Layout.h"
#include "link/TextCodec.h"

#include <span>

namespace vms::link::requests
{

namespace L = layout;

namespace
{

// Parameters are addressed by report byte, as the layout gives them.
class ParamWriter
{
public:
    // Keeps a reference to request.params, so the writer must not outlive the Request it was made
    // for; every write lands directly in that Request.
    explicit ParamWriter(Request& request) : m_params(request.params) {}

    std::span<std::uint8_t> at(std::size_t reportByte)
    {
        // Report byte kParams maps to params[0], and kParams + 3 to params[3]. The span runs from
        // there to the end of the parameters, so the writers below address it from offset 0.
        return std::span<std::uint8_t>(m_params).subspan(reportByte - L::request::kParams);
    }
    void u8(std::size_t reportByte, std::uint8_t value) { at(reportByte)[0] = value; }
    // True goes out as 1 and false as 0.
    void flag(std::size_t reportByte, bool value) { u8(reportByte, value ? 1 : 0); }
    void u16(std::size_t reportByte, std::uint16_t value) { writeU16BE(at(reportByte), 0, value); }
    void i16(std::size_t reportByte, std::int16_t value) { writeI16BE(at(reportByte), 0, value); }
    void i32(std::size_t reportByte, std::int32_t value) { writeI32BE(at(reportByte), 0, value); }

private:
    Params& m_params;
};

// Sets only the pair and the form; every other member keeps the value a default Request has.
Request params(char16_t cmd, char16_t subCmd)
{
    Request request;
    request.cmd = cmd;
    request.subCmd = subCmd;
    request.form = Request::Form::Params;
    return request;
}

Request withSubCode(char16_t cmd, char16_t subCmd, char16_t subCode)
{
    Request request = params(cmd, subCmd);
    // Only the low 8 bits of the selector are sent, so u'A' (0x41) goes out as the byte 0x41.
    ParamWriter(request).u8(L::request::kSubCode, static_cast<std::uint8_t>(subCode & 0xFFu));
    return request;
}

// A read of one entry of a table: its index in the parameters.
Request getEntry(char16_t subCmd, std::uint8_t index)
{
    // 'G' is the read command that every getter here shares; the sub-command picks the table.
    Request request = params(u'G', subCmd);
    ParamWriter(request).u8(L::request::kIndex, index);
    return request;
}

// The same for the tables of more than 256 entries.
Request getEntry16(char16_t subCmd, std::uint16_t index)
{
    Request request = params(u'G', subCmd);
    // The index takes the 16-bit field at kIndex16, not the 8-bit one at kIndex.
    ParamWriter(request).u16(L::request::kIndex16, index);
    return request;
}

Request block(char16_t cmd, char16_t subCmd, std::size_t size)
{
    Request request;
    request.cmd = cmd;
    request.subCmd = subCmd;
    request.form = Request::Form::Block;
    // The block starts as size zero bytes, so any field a builder leaves unwritten goes out as
    // zero.
    request.block.assign(size, 0);
    return request;
}

} // namespace

Request getFirmware()
{
    return params(u'G', u'F');
}

Request getStatus()
{
    return params(u'G', u'S');
}

Request getMemoryPage(std::uint16_t page)
{
    // The page number travels in the 16-bit index field, like a phonebook index.
    return getEntry16(u'M', page);
}

Request getGsmNumber(std::uint8_t index)
{
    return getEntry(u'N', index);
}

Request setGsmNumber(std::uint8_t index, std::u16string_view number)
{
    // Unused bytes stay zero: a short number is followed by a zero, an empty
    // one is fifteen zeros.
    Request request = params(u'S', u'N');
    ParamWriter w(request);
    w.u8(L::request::kIndex, index);
    // The span from at() runs to the end of the parameters, so only the maxChars argument keeps a
    // long number inside the field.
    encodeText(number, w.at(L::request::kGsmNumber.at), L::request::kGsmNumber.size);
    return request;
}

Request getSmsText(std::uint8_t index)
{
    return getEntry(u'P', index);
}

Request setSmsText(std::uint8_t index, std::u16string_view text)
{
    // This request is sent as a block of sms_block::kSize bytes; its index and text are placed by
    // the block layout, not by report byte.
    Request request = block(u'S', u'P', L::sms_block::kSize);
    std::span<std::uint8_t> bytes(request.block);
    bytes[L::sms_block::kIndex] = index;
    // Here the span itself is also cut to the field, so both bounds agree.
    encodeText(text, bytes.subspan(L::sms_block::kText.at, L::sms_block::kText.size),
               L::sms_block::kText.size);
    return request;
}

Request getAlarm(AlarmGroup group)
{
    // The AlarmGroup value, 'A' or 'D', becomes the selector byte.
    return withSubCode(u'G', u'A', static_cast<char16_t>(group));
}

Request setAnalogAlarm(const AnalogAlarm& alarm)
{
    namespace A = L::analog_alarm;
    Request request = withSubCode(u'S', u'A', static_cast<char16_t>(AlarmGroup::Analog));
    ParamWriter w(request);
    // Both limits are written as 32-bit values and the repeat time as a 16-bit value. The two
    // switches are written as 1/0 flags.
    w.i32(A::kMaximum, alarm.maximum);
    w.i32(A::kMinimum, alarm.minimum);
    w.u16(A::kRepeat, alarm.repeatMinutes);
    w.u8(A::kSmsCount, alarm.smsCount);
    w.flag(A::kAlarmOn, alarm.alarmOn);
    w.flag(A::kCustomTexts, alarm.customTexts);
    return request;
}

Request setDigitalTriggers(const DigitalInputs& inputs)
{
    Request request = withSubCode(u'S', u'A', static_cast<char16_t>(AlarmGroup::Digital));
    ParamWriter w(request);
    // Input i puts its trigger at kTriggers + i and its delay at kDelays + i, so the three inputs
    // fill two runs of consecutive bytes, input 2 at kTriggers + 2 and kDelays + 2.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        w.flag(L::request::kTriggers + i, inputs[i].trigger);
        w.u8(L::request::kDelays + i, inputs[i].delay);
    }
    return request;
}

Request getCoefficients()
{
    return withSubCode(u'G', u'K', u'A');
}

Request setCoefficients(const AnalogInputs& c)
{
    namespace C = L::coefficients;
    Request request = withSubCode(u'S', u'K', u'A');
    ParamWriter w(request);
    // Channel 1 is c[0] and channel 2 is c[1]. Each channel's k and n are 32-bit values, the
    // offset is 16-bit, and voltageOut is a flag.
    w.i32(C::kK1, c[0].k);
    w.i32(C::kN1, c[0].n);
    w.i32(C::kK2, c[1].k);
    w.i32(C::kN2, c[1].n);
    w.i16(C::kOffset1, c[0].offset);
    w.i16(C::kOffset2, c[1].offset);
    w.flag(C::kVoltageOut1, c[0].voltageOut);
    w.flag(C::kVoltageOut2, c[1].voltageOut);
    return request;
}

Request getPhonebookRecord(std::uint16_t index)
{
    return getEntry16(u'C', index);
}

Request setPhonebookRecord(std::uint16_t index, const PhonebookRecord& entry)
{
    // Texts are cut to their fields, so the terminating zeros (record bytes
    // 17 and 24) always stay in place.
    namespace P = L::phonebook;
    // This is a block like the SMS text. The 16-bit index is written into the block at P::kIndex,
    // not into the parameters.
    Request request = block(u'S', u'C', P::kSize);
    std::span<std::uint8_t> record(request.block);
    writeU16BE(record, P::kIndex, index);
    encodeText(entry.number, record.subspan(P::kNumberOut.at, P::kNumberOut.size),
               P::kNumberOut.size);
    encodeText(entry.note, record.subspan(P::kNote.at, P::kNote.size), P::kNote.size);
    record[P::kFlag] = entry.active ? 1 : 0;
    return request;
}

Request getRelayPeriod()
{
    return params(u'G', u'O');
}

Request toggleRelay()
{
    return withSubCode(u'S', u'O', u'T');
}

Request setRelayPeriod(std::uint8_t period)
{
    // The 'P' selector says the byte at kRelayPeriod holds a new period; 'T' in toggleRelay sends
    // no value.
    Request request = withSubCode(u'S', u'O', u'P');
    ParamWriter(request).u8(L::request::kRelayPeriod, period);
    return request;
}

Request restartToBootloader()
{
    return withSubCode(u'S', u'R', u'B');
}

Request sendTestSms()
{
    return withSubCode(u'S', u'T', u'S');
}

Request setCallFunction(bool on)
{
    Request request = withSubCode(u'S', u'D', u'E');
    // On becomes 1 and off becomes 0.
    ParamWriter(request).flag(L::request::kCallOn, on);
    return request;
}

Request formatMemory()
{
    // No selector byte follows the pair.
    return params(u'S', u'F');
}

} // namespace vms::link::requests
