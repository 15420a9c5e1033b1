/*
 * Answers each output report from a byte-level model: handle() logs the report, then answer()
 * dispatches on the two-letter code at report bytes 1-2, reading or writing memory_ through the
 * memory_map offsets and building a 65-byte reply, while statusReply() derives live status from
 * upTime(). Test faults act around that dispatch: a memory snapshot taken before it for
 * keepOldValues, and applyFaults() editing the finished reply after it. restart() moves bootedAt_
 * into the future and clears volatile state, so later status reads replay the cold start and
 * registration phases.
 */
#include "device/ImitationDevice.h"

#include "device/MemoryMap.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace vms::device
{

namespace mm = memory_map;
using namespace std::chrono_literals;

namespace
{

// setFirmwareText cuts texts to this length, so a text set there fits the field whole.
constexpr std::size_t FirmwareTextLength = 61; // reply data 2..62

// Request bytes past the end of a short report read as zero, as the padding
// of a full report would.
std::uint8_t at(std::span<const std::uint8_t> request, std::size_t index)
{
    return index < request.size() ? request[index] : std::uint8_t{0};
}

std::uint16_t be16(std::span<const std::uint8_t> bytes, std::size_t index)
{
    // Big-endian: bytes 0x01, 0x02 at `index` give 0x0102 = 258; bytes past the end count as zero
    // through at().
    return static_cast<std::uint16_t>(at(bytes, index) << 8 | at(bytes, index + 1));
}

std::int32_t be32(std::span<const std::uint8_t> bytes, std::size_t index)
{
    const std::uint32_t raw = std::uint32_t{at(bytes, index)} << 24 |
                              std::uint32_t{at(bytes, index + 1)} << 16 |
                              std::uint32_t{at(bytes, index + 2)} << 8 | at(bytes, index + 3);
    // The unsigned value is reinterpreted as two's complement, so bytes FF FF FF 9C read as -100.
    return static_cast<std::int32_t>(raw);
}

void put16(std::span<std::uint8_t> bytes, std::size_t index, std::uint16_t value)
{
    // High byte first, matching be16; `index + 1` must lie inside `bytes`.
    bytes[index] = static_cast<std::uint8_t>(value >> 8);
    bytes[index + 1] = static_cast<std::uint8_t>(value);
}

void put32(std::span<std::uint8_t> bytes, std::size_t index, std::int32_t value)
{
    // Negative values go out as their two's-complement bytes, e.g. -100 as FF FF FF 9C, so be32
    // reads them back unchanged.
    const auto raw = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[index + i] = static_cast<std::uint8_t>(raw >> (24 - 8 * i));
}

// Copies a text of at most `maxChars` from the request into a zeroed field:
// the text ends at its first zero byte, the rest of the field stays zero.
void storeText(std::span<const std::uint8_t> request, std::size_t from, std::size_t maxChars,
               std::span<std::uint8_t> field)
{
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    // Both `maxChars` and the field size bound the copy; request bytes 'A', 'B', 0, 'C' store "AB"
    // and leave the rest zero, so nothing after a terminator gets in.
    for (std::size_t i = 0; i < maxChars && i < field.size(); ++i) {
        const std::uint8_t c = at(request, from + i);
        if (c == 0)
            break;
        field[i] = c;
    }
}

void putText(std::span<std::uint8_t> field, std::string_view text)
{
    // Longer texts are cut to the field size; callers pass only the character part of a slot, so
    // its terminator byte is not written here.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t n = std::min(text.size(), field.size());
    for (std::size_t i = 0; i < n; ++i)
        field[i] = static_cast<std::uint8_t>(text[i]);
}

// A triangle wave between 0 and `span` over `period`.
std::int64_t triangle(std::int64_t t, std::int64_t period, std::int64_t span)
{
    // Rises from 0 at phase 0 to `span` at half the period and falls back; e.g. t 7500, period
    // 10000, span 100: phase 7500 is past half 5000, so (10000 - 7500) * 100 / 5000 = 50.
    const std::int64_t phase = t % period;
    const std::int64_t half = period / 2;
    return phase < half ? phase * span / half : (period - phase) * span / half;
}

std::int32_t clampToInt32(std::int64_t value)
{
    // Saturates instead of wrapping: a result of 2^32 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// One reply report: report ID 0, then the code at data index 0-1.
struct Reply {
    // Zero-filled, so byte 0 is report ID 0 and any field a command leaves alone reads as zero.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(ReportLength, 0);

    explicit Reply(std::string_view code)
    {
        // Only the first two characters of `code` are read.
        bytes[1] = static_cast<std::uint8_t>(code[0]);
        bytes[2] = static_cast<std::uint8_t>(code[1]);
    }
    // Reply data as the tables count it: index 0 is the first letter.
    std::span<std::uint8_t> data() { return std::span(bytes).subspan(1); }
};

// Main states the debug window names.
constexpr std::uint8_t StateIdle = 2;
constexpr std::uint8_t StateRaportSms = 4;
constexpr std::uint8_t StateGsmSignal = 5;
constexpr std::uint8_t StateColdStart = 6;
constexpr std::uint8_t StateGsmRegistration = 15;

// Network values reported at status data index 61.
constexpr std::uint8_t NetworkHome = 1;
constexpr std::uint8_t NetworkSearching = 3;

// Phases are measured in up time: cold start below 1 s, registration below 4 s; a test SMS keeps
// the sending states for 2 s after ST.
constexpr auto ColdStartTime = 1000ms;
constexpr auto RegistrationTime = 4000ms;
constexpr auto SmsSendingTime = 2000ms;

} // namespace

ImitationDevice::ImitationDevice(Clock clock) : clock_(std::move(clock))
{
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    }
    // Up time starts at zero here, so the first status reads show the cold start.
    bootedAt_ = now();
    firmware_ = "Veltrano Mini 8 FW 2.14 (imitacija)";
    loadSampleSettings();
}

std::chrono::milliseconds ImitationDevice::now() const
{
    return clock_();
}

std::chrono::milliseconds ImitationDevice::upTime() const
{
    // During a restart's down time bootedAt_ lies in the future; clamping to zero holds status in
    // the cold start until the device is back.
    return std::max(now() - bootedAt_, 0ms);
}

void ImitationDevice::loadSampleSettings()
{
    auto mem = std::span(memory_);
    // Period 5 in 100 ms units gives 500 ms pulses; call function on.
    mem[mm::RelayPeriod] = 5;
    mem[mm::CallFunction] = 1;

    const auto alarm = mem.subspan(mm::AnalogAlarm, mm::AnalogAlarmSize);
    put32(alarm, 0, 800000); // 80.0
    put32(alarm, 4, 100000); // 10.0
    // 15 repeat minutes, then SMS count 3, alarm on and no user's texts, at +10 to +12.
    put16(alarm, 8, 15);
    alarm[10] = 3;
    alarm[11] = 1;
    alarm[12] = 0;

    const auto din = mem.subspan(mm::DigitalInputs, mm::DigitalInputsSize);
    // Flags 0b101 enable inputs 1 and 3; the delays of inputs 1..3 are 5, 10 and 20.
    din[0] = 0b101;
    din[1] = 5;
    din[2] = 10;
    din[3] = 20;

    const auto coef = mem.subspan(mm::Coefficients, mm::CoefficientsSize);
    put32(coef, 0, 244); // K1 0.0244
    put32(coef, 4, 0);
    put32(coef, 8, 10000); // K2 1.0
    put32(coef, 12, 0);
    // The -100 offset is kept as its 16-bit two's complement, which statusReply reads back as
    // std::int16_t.
    put16(coef, 16, static_cast<std::uint16_t>(-100));
    put16(coef, 18, 0);
    coef[20] = 1;
    coef[21] = 0;

    // Only the first two of the six slots get a number, so ST counts two sent SMS with these
    // settings.
    const std::string_view numbers[] = {"+381641234567", "+381631112223"};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        putText(mem.subspan(mm::GsmNumbers + i * mm::GsmNumberSize, mm::GsmNumberChars),
                numbers[i]);

    const std::string_view texts[mm::SmsTextCount] = {
        "Ulaz 1 aktiviran",   "Ulaz 2 aktiviran",       "Ulaz 3 aktiviran",
        "Ulaz 1 deaktiviran", "Ulaz 2 deaktiviran",     "Ulaz 3 deaktiviran",
        "Analogni ulaz",      "Alarm: iznad maksimuma", "Alarm: ispod minimuma"};
    for (std::size_t i = 0; i < mm::SmsTextCount; ++i)
        putText(mem.subspan(mm::SmsTexts + i * mm::SmsTextSize, mm::SmsTextChars), texts[i]);

    struct Entry {
        std::string_view number;
        std::string_view note;
        std::uint8_t active;
    };
    const Entry entries[] = {
        {"+381641234567", "Pera", 1}, {"+381652223334", "Mika", 1}, {"0113334445", "Kanc", 0}};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const auto record =
            mem.subspan(mm::Phonebook + i * mm::PhonebookRecordSize, mm::PhonebookRecordSize);
        // Each record carries its own index at +0, as SC writes it.
        put16(record, 0, static_cast<std::uint16_t>(i));
        putText(record.subspan(2, mm::PhonebookNumberChars), entries[i].number);
        putText(record.subspan(18, mm::PhonebookNoteChars), entries[i].note);
        // Records 0 and 1 are active, so with the call function on, status shows record 0's
        // number.
        record[25] = entries[i].active;
    }
}

Response ImitationDevice::handle(std::span<const std::uint8_t> outputReport)
{
    // The whole exchange runs under the mutex, so knobs changed from another thread take effect
    // between reports, not inside one.
    std::lock_guard lock(mutex_);
    // Logged before answering, so reports that get no reply still count for waitForReports;
    // notify_all wakes every waiter to recheck its own count.
    log_.emplace_back(outputReport.begin(), outputReport.end());
    logged_.notify_all();

    Response response;
    response.latency = latency_;
    const std::optional<Code> code = outputReport.size() >= 3
                                         ? std::optional(Code{static_cast<char>(outputReport[1]),
                                                              static_cast<char>(outputReport[2])})
                                         : std::nullopt;
    // Only codes starting with 'S' that pass onlyFor; the snapshot is restored after answer(), so
    // the reply is built as if the write took effect while memory stays as it was, SF's erase
    // included; relay_ and the other volatile members are not restored.
    const bool keepOld = code && (*code)[0] == 'S' && faults_.keepOldValues && faultsApply(*code);
    const std::optional<Memory> before = keepOld ? std::optional(memory_) : std::nullopt;
    response.reply = answer(outputReport, response);
    if (before)
        memory_ = *before;
    // A report shorter than 3 bytes has no code and so gets no faults.
    if (code)
        applyFaults(*code, response.reply);
    return response;
}

bool ImitationDevice::faultsApply(const Code& code) const
{
    // Without onlyFor every code is affected.
    return !faults_.onlyFor || *faults_.onlyFor == code;
}

std::uint16_t ImitationDevice::shifted(const Code& code, std::uint16_t index) const
{
    if (!faultsApply(code))
        return index;
    // The sum is cut to 16 bits: index 0 with shift -1 becomes 65535, and GN and GP keep only its
    // low byte, 255.
    return static_cast<std::uint16_t>(index + faults_.indexShift);
}

void ImitationDevice::applyFaults(const Code& code,
                                  std::optional<std::vector<std::uint8_t>>& reply) const
{
    // With no reply, as after SF or SR, nothing changes; a dropConnection set by restart stays.
    if (!reply || !faultsApply(code))
        return;
    // silent wins over the other faults.
    if (faults_.silent) {
        reply.reset();
        return;
    }
    if (faults_.wrongCode) {
        (*reply)[1] = static_cast<std::uint8_t>((*faults_.wrongCode)[0]);
        (*reply)[2] = static_cast<std::uint8_t>((*faults_.wrongCode)[1]);
    }
    // Only shortens: a length above 65 leaves the reply whole, one below 3 also cuts the code
    // bytes written just above.
    if (faults_.replyLength)
        reply->resize(std::min(*faults_.replyLength, reply->size()));
}

void ImitationDevice::restart(std::chrono::milliseconds downTime, Response& response)
{
    // The device comes back after the down time and registers on the network
    // again; what lives only in its RAM is lost.
    bootedAt_ = now() + downTime;
    // The relay and a pending SMS window reset; memory_ and the SMS counters are left as they are.
    relay_ = false;
    smsSendingUntil_ = 0ms;
    // The host unplugs now and plugs in again after `downTime`, the same moment bootedAt_ was
    // moved to.
    response.dropConnection = downTime;
}

std::optional<std::vector<std::uint8_t>>
ImitationDevice::answer(std::span<const std::uint8_t> request, Response& response)
{
    // A report without both code bytes gets no answer.
    if (request.size() < 3)
        return std::nullopt;
    const Code code{static_cast<char>(request[1]), static_cast<char>(request[2])};
    const std::string_view cmd(code.data(), code.size());
    // Sub-code or first argument; zero when the report ends before it.
    const std::uint8_t sub = at(request, 3);
    const auto mem = std::span(memory_);

    // Reply data index 0-1 hold the code; the data offsets below follow the tables.
    Reply reply(cmd);
    const auto data = reply.data();
    // Actions and plain writes echo their code with the sub-code at index 3.
    auto echo = [&] {
        data[3] = sub;
        return std::optional(reply.bytes);
    };

    if (cmd == "GF") {
        // Firmware text fills data 2..62, zero-padded.
        putText(data.subspan(2, FirmwareTextLength), firmware_);
        return reply.bytes;
    }
    if (cmd == "GS")
        return statusReply();
    if (cmd == "GM") {
        // Page number big-endian at request 3-4, e.g. 0x00 0x1C is page 28, the first phonebook
        // page at 0x380; the reply carries the shifted page at data 2-3 and its 32 bytes at data
        // 4..35.
        const std::uint16_t page = be16(request, 3);
        if (page >= PageCount)
            return std::nullopt;
        put16(data, 2, shifted(code, page));
        const auto source = mem.subspan(page * PageSize, PageSize);
        std::copy(source.begin(), source.end(), data.begin() + 4);
        return reply.bytes;
    }
    if (cmd == "GN") {
        // GN puts its index at data 2, GP at data 3; an index outside the list is echoed with an
        // all-zero item.
        data[2] = static_cast<std::uint8_t>(shifted(code, sub));
        if (sub < mm::GsmNumberCount) {
            const auto number =
                mem.subspan(mm::GsmNumbers + sub * mm::GsmNumberSize, mm::GsmNumberSize);
            // Copies the whole 16-byte slot, terminator included, to data 4..19.
            std::copy(number.begin(), number.end(), data.begin() + 4);
        }
        return reply.bytes;
    }
    if (cmd == "SN") {
        if (sub >= mm::GsmNumberCount)
            return std::nullopt;
        // Up to 15 characters from request 4; the whole slot is zeroed first, so byte 15 stays
        // zero.
        storeText(request, 4, mm::GsmNumberChars,
                  mem.subspan(mm::GsmNumbers + sub * mm::GsmNumberSize, mm::GsmNumberSize));
        return reply.bytes;
    }
    if (cmd == "GP") {
        data[3] = static_cast<std::uint8_t>(shifted(code, sub));
        if (sub < mm::SmsTextCount) {
            const auto text = mem.subspan(mm::SmsTexts + sub * mm::SmsTextSize, mm::SmsTextSize);
            std::copy(text.begin(), text.end(), data.begin() + 4);
        }
        return reply.bytes;
    }
    if (cmd == "SP") {
        if (sub >= mm::SmsTextCount)
            return std::nullopt;
        storeText(request, 4, mm::SmsTextChars,
                  mem.subspan(mm::SmsTexts + sub * mm::SmsTextSize, mm::SmsTextSize));
        return reply.bytes;
    }
    if (cmd == "GA") {
        // 'A' copies the 13 analog bytes, 'D' the 4 digital bytes, both to data 4; any other
        // sub-code gets no answer.
        if (sub == 'A') {
            const auto group = mem.subspan(mm::AnalogAlarm, mm::AnalogAlarmSize);
            std::copy(group.begin(), group.end(), data.begin() + 4);
        } else if (sub == 'D') {
            const auto group = mem.subspan(mm::DigitalInputs, mm::DigitalInputsSize);
            std::copy(group.begin(), group.end(), data.begin() + 4);
        } else {
            return std::nullopt;
        }
        data[3] = sub;
        return reply.bytes;
    }
    if (cmd == "SA") {
        if (sub == 'A') {
            // The 13 bytes from request 4..16 are stored as they come, without range checks.
            for (std::size_t i = 0; i < mm::AnalogAlarmSize; ++i)
                mem[mm::AnalogAlarm + i] = at(request, 4 + i);
        } else if (sub == 'D') {
            // The request carries one byte per trigger; the device keeps them as bits.
            const auto group = mem.subspan(mm::DigitalInputs, mm::DigitalInputsSize);
            // E.g. request bytes 1, 0, 7 at 4..6 store flags 0b101.
            group[0] = static_cast<std::uint8_t>((at(request, 4) != 0 ? 1 : 0) |
                                                 (at(request, 5) != 0 ? 2 : 0) |
                                                 (at(request, 6) != 0 ? 4 : 0));
            group[1] = at(request, 7);
            group[2] = at(request, 8);
            group[3] = at(request, 9);
        } else {
            return std::nullopt;
        }
        return echo();
    }
    if (cmd == "GK") {
        if (sub != 'A')
            return std::nullopt;
        data[3] = sub;
        const auto group = mem.subspan(mm::Coefficients, mm::CoefficientsSize);
        std::copy(group.begin(), group.end(), data.begin() + 4);
        return reply.bytes;
    }
    if (cmd == "SK") {
        if (sub != 'A')
            return std::nullopt;
        // The 22 bytes from request 4..25 are stored as they come.
        for (std::size_t i = 0; i < mm::CoefficientsSize; ++i)
            mem[mm::Coefficients + i] = at(request, 4 + i);
        return echo();
    }
    if (cmd == "GC") {
        // Index big-endian at request 3-4; the reply carries the shifted index at data 2-3 and
        // record bytes 2..31 at data 4..33, skipping the record's own index field.
        const std::uint16_t index = be16(request, 3);
        put16(data, 2, shifted(code, index));
        if (index < mm::PhonebookCount) {
            const auto record = mem.subspan(mm::Phonebook + index * mm::PhonebookRecordSize,
                                            mm::PhonebookRecordSize);
            std::copy(record.begin() + 2, record.end(), data.begin() + 4);
        }
        return reply.bytes;
    }
    if (cmd == "SC") {
        const std::uint16_t index = be16(request, 3);
        if (index >= mm::PhonebookCount)
            return std::nullopt;
        const auto record =
            mem.subspan(mm::Phonebook + index * mm::PhonebookRecordSize, mm::PhonebookRecordSize);
        // Kept as a clean record: terminators and unused bytes stay zero
        // whatever the request carried there.
        std::fill(record.begin(), record.end(), std::uint8_t{0});
        // The index comes from the request, so +0 matches the record's position.
        put16(record, 0, index);
        // Request layout: number at 5..19, note at 21..26, active flag at 28.
        storeText(request, 5, mm::PhonebookNumberChars,
                  record.subspan(2, mm::PhonebookNumberChars));
        storeText(request, 21, mm::PhonebookNoteChars, record.subspan(18, mm::PhonebookNoteChars));
        record[25] = at(request, 28);
        return reply.bytes;
    }
    if (cmd == "GO") {
        // The stored pulse period goes to data index 3.
        data[3] = mem[mm::RelayPeriod];
        return reply.bytes;
    }
    if (cmd == "SO") {
        if (sub == 'T') {
            // relay_ lives outside memory_, so a memory read does not show it and a restart clears
            // it.
            relay_ = !relay_;
        } else if (sub == 'P') {
            const std::uint8_t period = at(request, 4);
            // 0 and 251..255 get no answer and leave the stored period.
            if (period < 1 || period > 250)
                return std::nullopt;
            mem[mm::RelayPeriod] = period;
        } else {
            return std::nullopt;
        }
        return echo();
    }
    if (cmd == "SR") {
        if (sub != 'B')
            return std::nullopt;
        // Restarts with the boot down time; the host only sees the dropped connection.
        restart(bootDownTime_, response);
        return std::nullopt;
    }
    if (cmd == "ST") {
        if (sub != 'S')
            return std::nullopt;
        // A test SMS goes to every stored number.
        for (std::size_t i = 0; i < mm::GsmNumberCount; ++i) {
            // A slot counts as stored when its first byte is nonzero.
            if (mem[mm::GsmNumbers + i * mm::GsmNumberSize] != 0)
                ++smsSent_;
        }
        // Status shows the sending states until this moment.
        smsSendingUntil_ = now() + SmsSendingTime;
        return echo();
    }
    if (cmd == "SD") {
        if (sub != 'E')
            return std::nullopt;
        // Any nonzero byte stores 1.
        mem[mm::CallFunction] = at(request, 4) != 0 ? 1 : 0;
        return echo();
    }
    if (cmd == "SF") {
        // The sample settings are not reloaded: after a format every memory read returns zeros.
        memory_.fill(0);
        restart(formatDownTime_, response);
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ImitationDevice::statusReply()
{
    const auto mem = std::span<const std::uint8_t>(memory_);
    // Worked example below at up 7500 ms with the sample settings.
    const std::int64_t up = upTime().count();
    const bool registered = upTime() >= RegistrationTime;
    const bool sending = now() < smsSendingUntil_;

    Reply reply("GS");
    const auto data = reply.data();

    // Signal: unknown (99) while searching, then an RSSI that wanders 12..26.
    const std::uint8_t rssi =
        registered ? static_cast<std::uint8_t>(12 + triangle(up, 30000, 14)) : 99;
    // At up 7500, triangle(7500, 30000, 14) is 7, so RSSI 19 and 19 / 6 = 3 bars; unregistered it
    // is RSSI 99 and 0 bars.
    data[2] = registered ? static_cast<std::uint8_t>(std::min(5, rssi / 6)) : 0;
    data[3] = rssi;

    // At up 7500: 7500 / 3000 = 2 gives 0, 7500 / 5000 = 1 gives 1, 7500 / 7000 = 1 gives 1.
    data[4] = static_cast<std::uint8_t>((up / 3000) % 2);
    data[5] = static_cast<std::uint8_t>((up / 5000) % 2);
    data[6] = static_cast<std::uint8_t>((up / 7000) % 2);
    data[7] = relay_ ? 1 : 0;

    // Channel 1 drifts slowly over most of the converter's range with a
    // little noise; channel 2 wobbles around the middle.
    const auto raw1 = static_cast<std::uint16_t>(600 + triangle(up, 40000, 2800) + (up / 100) % 5);
    const auto raw2 = static_cast<std::uint16_t>(2000 + triangle(up, 10000, 100));
    put16(data, 8, raw1);
    put16(data, 10, raw2);
    put16(data, 12, smsSent_);
    put16(data, 14, smsReceived_);

    // value = K * (raw + offset) + N, all in ten-thousandths.
    const auto coef = mem.subspan(mm::Coefficients, mm::CoefficientsSize);
    auto calculated = [&](std::uint16_t raw, std::size_t k, std::size_t n, std::size_t offset) {
        const auto off = static_cast<std::int16_t>(be16(coef, offset));
        // Computed in 64 bits, then clamped; at up 7500: 244 * (1650 - 100) + 0 = 378200, i.e.
        // 37.82.
        return clampToInt32(std::int64_t{be32(coef, k)} * (raw + off) + be32(coef, n));
    };
    const std::int32_t value1 = calculated(raw1, 0, 4, 16);
    put32(data, 16, value1);
    // Channel 2 takes K2 at +8, N2 at +12 and its offset at +18.
    put32(data, 20, calculated(raw2, 8, 12, 18));

    // The number of the first active phonebook record stands for the caller.
    const bool callFunction = mem[mm::CallFunction] != 0;
    if (callFunction) {
        for (std::size_t i = 0; i < mm::PhonebookCount; ++i) {
            const auto record =
                mem.subspan(mm::Phonebook + i * mm::PhonebookRecordSize, mm::PhonebookRecordSize);
            // The flag must be exactly 1 and the number non-empty; its 15 characters go to data
            // 24..38, and data 39 stays zero.
            if (record[25] == 1 && record[2] != 0) {
                std::copy_n(record.begin() + 2, mm::PhonebookNumberChars, data.begin() + 24);
                break;
            }
        }
    }

    // Order sets precedence: cold start, then registration, then SMS sending, then the GSM signal
    // state for the first 500 ms of every 10 s.
    std::uint8_t mainState = StateIdle;
    if (upTime() < ColdStartTime)
        mainState = StateColdStart;
    else if (!registered)
        mainState = StateGsmRegistration;
    else if (sending)
        mainState = StateRaportSms;
    else if (up % 10000 < 500)
        mainState = StateGsmSignal;
    data[54] = mainState;
    data[55] = static_cast<std::uint8_t>((up / 1000) % 3);
    // Counts up once per 400 ms while searching, reaching 9 at 3999 ms, then stays at 10.
    data[56] = registered ? 10 : static_cast<std::uint8_t>(up / 400);
    // Counts down 60..1 once per second and wraps.
    data[57] = static_cast<std::uint8_t>(60 - (up / 1000) % 60);
    data[58] = static_cast<std::uint8_t>((up / 250) % 2);
    data[59] = sending ? static_cast<std::uint8_t>(1 + (up / 500) % 3) : 0;
    data[60] = sending ? 2 : 0;
    data[61] = registered ? NetworkHome : NetworkSearching;
    data[62] = callFunction ? 1 : 0;

    const auto alarm = mem.subspan(mm::AnalogAlarm, mm::AnalogAlarmSize);
    const bool alarmOn = alarm[11] != 0;
    // Only channel 1 is checked: 378200 lies between minimum 100000 and maximum 800000, so byte 63
    // is 0; out of range with the alarm on it cycles 1..20 every 100 ms.
    const bool outside = value1 > be32(alarm, 0) || value1 < be32(alarm, 4);
    data[63] = alarmOn && outside ? static_cast<std::uint8_t>(1 + (up / 100) % 20) : 0;

    return reply.bytes;
}

void ImitationDevice::setLatency(std::chrono::milliseconds latency)
{
    std::lock_guard lock(mutex_);
    latency_ = latency;
}

void ImitationDevice::setFaults(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

void ImitationDevice::setFormatDownTime(std::chrono::milliseconds downTime)
{
    std::lock_guard lock(mutex_);
    formatDownTime_ = downTime;
}

void ImitationDevice::setBootDownTime(std::chrono::milliseconds downTime)
{
    std::lock_guard lock(mutex_);
    bootDownTime_ = downTime;
}

void ImitationDevice::setFirmwareText(const std::string& text)
{
    std::lock_guard lock(mutex_);
    // At most 61 bytes are kept; the cut is by byte, not by character.
    firmware_ = text.substr(0, FirmwareTextLength);
}

std::vector<std::vector<std::uint8_t>> ImitationDevice::receivedReports() const
{
    std::lock_guard lock(mutex_);
    // Returned by value, so the caller keeps a snapshot that later reports do not change.
    return log_;
}

std::size_t ImitationDevice::receivedCount() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

void ImitationDevice::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

bool ImitationDevice::waitForReports(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is rechecked on each wake-up; since clearLog empties log_, the count runs from
    // the last clear, and false means the timeout passed first.
    return logged_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

void ImitationDevice::setMemory(const Memory& memory)
{
    std::lock_guard lock(mutex_);
    // The image is taken as is, with no restart, so status reads use the new coefficients and
    // phonebook right away.
    memory_ = memory;
}

Memory ImitationDevice::memory() const
{
    std::lock_guard lock(mutex_);
    return memory_;
}

bool ImitationDevice::relayOn() const
{
    std::lock_guard lock(mutex_);
    return relay_;
}

bool ImitationDevice::callFunctionOn() const
{
    std::lock_guard lock(mutex_);
    // Reads the stored byte, so SD, SF and setMemory all change the result.
    return memory_[mm::CallFunction] != 0;
}

} // namespace vms::device
