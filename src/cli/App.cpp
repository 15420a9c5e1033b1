/*
 * Runs the command-line commands over the HID device controller. run() dispatches on
 * Options::command; the commands find units with findUnits, open exactly one through openUnit, and
 * drive protocol exchanges with runJob. runJob wraps an Exchange in a Job and spins m_loop until
 * the job finishes, passing ticks and interrupts to it through the loop's callbacks, which it
 * clears afterwards. Results and failures go through m_out, which either writes JSON documents or
 * text lines; m_out.fail turns each error kind into the exit code that is returned. The status
 * helpers render one StatusReport as a JSON object, as labelled lines, or as one compact line for
 * --watch.
 */
#include "cli/App.h"
#include "files/Utf8Path.h"

#include "cli/InterruptHold.h"
#include "cli/Simulation.h"
#include "cli/Text.h"
#include "files/AtomicFile.h"
#include "link/FixedPoint.h"
#include "link/Requests.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace vms::cli
{
namespace
{

std::string fixedPoint(std::int32_t scaled)
{
    // Formats with '.' as the separator and converts the result to UTF-8.
    return toUtf8(link::formatFixedPoint(scaled, u'.'));
}

const char* onOff(bool on)
{
    return on ? "on" : "off";
}

// The modem's state as a word that stays when the shown text changes.
const char* networkKey(std::uint8_t state)
{
    // States 0 to 3 get fixed keys. Any other value, such as 7, gives "unknown", while the
    // "network" field still carries networkStateText's wording.
    switch (state) {
    case 0:
        return "not-registered";
    case 1:
        return "home";
    case 2:
        return "roaming";
    case 3:
        return "searching";
    default:
        return "unknown";
    }
}

Json statusJson(const link::StatusReport& s)
{
    Json j;
    j["signal"] = s.signal;
    j["rssi"] = s.rssi;
    j["networkState"] = s.networkState;
    j["network"] = std::string(link::networkStateText(s.networkState));
    j["networkKey"] = networkKey(s.networkState);
    // A three-element array in the order din1, din2, din3; any nonzero value counts as on.
    j["inputs"] = {s.din1 != 0, s.din2 != 0, s.din3 != 0};
    j["relay"] = s.relay != 0;
    // Two objects, one per analog input, each holding the raw reading and the formatted scaled
    // value.
    j["analog"] = {{{"raw", s.raw1}, {"value", fixedPoint(s.calc1)}},
                   {{"raw", s.raw2}, {"value", fixedPoint(s.calc2)}}};
    j["smsSent"] = s.smsTx;
    j["smsReceived"] = s.smsRx;
    j["callFunction"] = s.callFunction != 0;
    // JSON carries the number converted to UTF-8, while the text forms pass it through
    // printable().
    j["phoneNumber"] = toUtf8(s.phoneNumber);
    return j;
}

std::vector<std::string> statusLines(const link::StatusReport& s)
{
    return {
        "GSM signal: " + std::to_string(s.signal) + " (RSSI " + std::to_string(s.rssi) + ")",
        "network: " + std::string(link::networkStateText(s.networkState)),
        std::string("digital inputs: 1 ") + onOff(s.din1 != 0) + ", 2 " + onOff(s.din2 != 0) +
            ", 3 " + onOff(s.din3 != 0),
        std::string("relay: ") + onOff(s.relay != 0),
        "analog input 1: raw " + std::to_string(s.raw1) + ", value " + fixedPoint(s.calc1),
        "analog input 2: raw " + std::to_string(s.raw2) + ", value " + fixedPoint(s.calc2),
        "SMS: " + std::to_string(s.smsTx) + " sent, " + std::to_string(s.smsRx) + " received",
        std::string("call function: ") + onOff(s.callFunction != 0),
        "phone number: " + printable(s.phoneNumber),
    };
}

std::string statusLine(const link::StatusReport& s)
{
    // The compact form for --watch: one line per report, with all fields in a fixed order.
    return "signal " + std::to_string(s.signal) + " rssi " + std::to_string(s.rssi) + " " +
           std::string(link::networkStateText(s.networkState)) + " in " + onOff(s.din1 != 0) + " " +
           onOff(s.din2 != 0) + " " + onOff(s.din3 != 0) + " relay " + onOff(s.relay != 0) +
           " a1 " + std::to_string(s.raw1) + " " + fixedPoint(s.calc1) + " a2 " +
           std::to_string(s.raw2) + " " + fixedPoint(s.calc2) + " sms " + std::to_string(s.smsTx) +
           "/" + std::to_string(s.smsRx) + " call " + onOff(s.callFunction != 0);
}

} // namespace

std::string localTime()
{
    // Milliseconds and seconds are taken from the same now, so the fraction belongs to the printed
    // second. The result has the form YYYY-MM-DDTHH:MM:SS.mmm+HH:MM.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    gmtime_s(&utc, &seconds);
#else
    localtime_r(&seconds, &local);
    gmtime_r(&seconds, &utc);
#endif
    // The offset from UTC, as %z does not give it on every system.
    utc.tm_isdst = local.tm_isdst;
    const long offset = static_cast<long>(std::difftime(seconds, std::mktime(&utc))) / 60;
    char text[40];
    // The date and time take 19 characters; snprintf then appends the fraction and the offset at
    // position n, within the 40-byte buffer.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d%c%02ld:%02ld", static_cast<int>(millis),
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

App::App(const Options& options, Output& output, vms::hid::platform::Platform& platform,
         Simulation* simulation)
    : m_options(options), m_out(output), m_platform(platform), m_simulation(simulation),
      m_loop(m_handoff, platform)
{
    // Built here, after m_handoff and m_loop are initialised, because the controller is given the
    // same handoff.
    m_controller = std::make_unique<vms::hid::THidDeviceController>(platform, m_handoff);
}

App::~App()
{
    // The controller is destroyed in the body, before any member destructor runs, whatever the
    // order in which the members are declared.
    m_controller.reset();
}

int App::run()
{
    // A provision counts only the units plugged in after it started, so the
    // simulated units come in then; for --once and the other commands they
    // are there.
    if (m_simulation != nullptr && (m_options.command != Command::Provision || m_options.once))
        m_simulation->plug();
    // The first scan runs at once. Commands come and go through m_onChange:
    // setting the controller's handler again would scan again.
    m_controller->SetOnDeviceChange([this] {
        if (m_onChange)
            m_onChange();
    });

    switch (m_options.command) {
    case Command::List:
        return list();
    case Command::Status:
        return status();
    case Command::Memory:
        return memory();
    case Command::Backup:
        return backup();
    case Command::Restore:
        return restore();
    case Command::Diff:
        return diff();
    case Command::Provision:
        return provision();
    }
    // Reached only for a value outside the listed commands.
    return kExitUsage;
}

Json App::unitJson(const UnitEntry& unit, const Json& firmware) const
{
    return Json{{"product", unit.product},
                {"serial", unit.serial},
                {"path", unit.path},
                {"firmware", firmware},
                {"access", unit.access ? "ok" : "denied"}};
}

std::unique_ptr<UnitLink> App::openUnit(UnitEntry& entry, int& exitCode)
{
    const std::vector<UnitEntry> units = findUnits(*m_controller, m_options.selection);
    // Used only to choose the wording of the no-unit message.
    const bool selected = !m_options.selection.serial.empty() || !m_options.selection.path.empty();
    if (units.empty()) {
        exitCode =
            m_out.fail(ErrorKind::NoUnit, selected ? "no Veltrano Mini unit matches the selection"
                                                   : "no Veltrano Mini unit found");
        return nullptr;
    }
    if (units.size() > 1) {
        Json list = Json::array();
        std::string text =
            std::to_string(units.size()) + " units match; choose one with --serial or --path:";
        for (const UnitEntry& unit : units) {
            list.push_back(unitJson(unit));
            // Lists every match, each marked "(denied)" if it cannot be opened, so the user can
            // pick one with --serial or --path.
            text += "\n  " + printable(unit.product) + ", " + describe(unit) +
                    (unit.access ? "" : " (denied)");
        }
        exitCode = m_out.fail(ErrorKind::SeveralUnits, text, Json{{"units", list}});
        return nullptr;
    }
    // The entry is copied out so the caller can name the unit in later failure messages.
    entry = units.front();
    if (!entry.access) {
        exitCode = m_out.fail(ErrorKind::Denied,
                              "no access to the unit (" + describe(entry) +
                                  "): the udev rule gives it to the user at "
                                  "the seat (see the README, \"Access to the "
                                  "device\")",
                              Json{{"units", Json::array({unitJson(entry)})}});
        return nullptr;
    }
    // Checked out by the index findUnits gave. A null result means the unit was found but could
    // not be opened.
    std::unique_ptr<vms::hid::THidDevice> device = m_controller->CheckOutByIndex(entry.index);
    if (!device) {
        exitCode = m_out.fail(ErrorKind::CannotOpen,
                              "the unit cannot be opened (" + describe(entry) + ")");
        return nullptr;
    }
    return std::make_unique<UnitLink>(std::move(device));
}

Outcome App::runJob(UnitLink& link, Exchange& exchange, std::string_view progressLabel)
{
    return runJob(link, exchange, [&] {
        // No progress is shown without a label, or while the total is still 0.
        if (!progressLabel.empty() && exchange.exchangesTotal() != 0)
            m_out.progress(progressLabel, exchange.exchangesDone(), exchange.exchangesTotal());
    });
}

Outcome App::runJob(UnitLink& link, Exchange& exchange, const std::function<void()>& progress)
{
    Job job(link, exchange);
    // The callbacks capture the local job by reference, so they are cleared below once the loop
    // ends, before the job goes out of scope.
    m_loop.onTick = [&] {
        job.tick();
        progress();
    };
    m_loop.onInterrupt = [&] {
        // The flag stays set, so list() can stop between units after an interrupt.
        m_interrupted = true;
        job.interrupt();
    };
    job.start();
    m_loop.runUntil([&] { return job.finished(); });
    m_loop.onTick = nullptr;
    m_loop.onInterrupt = nullptr;
    // The progress display is ended however the job finished.
    m_out.endProgress();
    return exchange.outcome();
}

std::optional<std::u16string> App::firmware(UnitLink& link)
{
    // The predicate accepts only a FirmwareInfo reply, which the std::get below relies on once the
    // outcome is Done.
    protocol::Ask ask(link::requests::getFirmware(), [](const link::Reply& reply) {
        return std::holds_alternative<link::FirmwareInfo>(reply);
    });
    if (runJob(link, ask) != Outcome::Done)
        return std::nullopt;
    return std::get<link::FirmwareInfo>(ask.reply()).text;
}

int App::failed(Outcome outcome, const UnitLink& link, const UnitEntry& unit)
{
    // Cancelled and Lost get their own errors; every other outcome is reported as a unit that did
    // not answer.
    switch (outcome) {
    case Outcome::Cancelled:
        return m_out.fail(ErrorKind::Interrupted, "interrupted");
    case Outcome::Lost:
        return m_out.fail(ErrorKind::UnitGone, "the unit went away (" + describe(unit) +
                                                   "): " + printable(link.reason()));
    default:
        return m_out.fail(ErrorKind::NotAnswering,
                          "the unit did not answer (" + describe(unit) + ")");
    }
}

int App::list()
{
    const std::vector<UnitEntry> units = findUnits(*m_controller, m_options.selection);
    Json list = Json::array();
    std::vector<std::array<std::string, 5>> rows;
    // The header is a row like the others, so the column widths below take it into account.
    rows.push_back({"PRODUCT", "SERIAL", "PATH", "FIRMWARE", "ACCESS"});
    for (const UnitEntry& unit : units) {
        std::optional<std::u16string> text;
        if (unit.access) {
            // A denied unit, or one that fails to open, is listed without firmware: null in JSON
            // and "-" in the table.
            if (auto device = m_controller->CheckOutByIndex(unit.index)) {
                UnitLink link(std::move(device));
                text = firmware(link);
            }
        }
        // Checked after each unit, so an interrupt stops the listing with Interrupted rather than
        // printing a partial list.
        if (m_interrupted)
            return m_out.fail(ErrorKind::Interrupted, "interrupted");
        list.push_back(unitJson(unit, text ? Json(toUtf8(*text)) : Json(nullptr)));
        rows.push_back({printable(unit.product), printable(unit.serial), printable(unit.path),
                        text ? printable(*text) : std::string("-"), unit.access ? "ok" : "denied"});
    }
    if (m_out.json()) {
        m_out.document(Json{{"units", list}});
        return kExitDone;
    }
    // In JSON mode an empty list is still a document. In text mode it becomes only a note.
    if (units.empty()) {
        // Standard output holds the list, which is empty; the word is for the person.
        m_out.note("no Veltrano Mini unit found");
        return kExitDone;
    }
    std::array<std::size_t, 5> width{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], row[c].size());
    for (const auto& row : rows) {
        std::string text;
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += row[c];
            if (c + 1 < row.size())
                text += std::string(width[c] - row[c].size() + 2, ' ');
        }
        m_out.line(text);
    }
    return kExitDone;
}

int App::status()
{
    UnitEntry unit;
    int code = kExitDone;
    std::unique_ptr<UnitLink> link = openUnit(unit, code);
    if (!link)
        return code;

    if (m_options.watch) {
        // Called for each report; in JSON mode each report is its own document, headed by the time
        // and serial.
        protocol::StatusWatch watch([&](const link::StatusReport& s) {
            const std::string time = localTime();
            if (m_out.json()) {
                Json j{{"time", time}, {"serial", unit.serial}};
                j.update(statusJson(s));
                m_out.document(j);
            } else {
                m_out.line(time + "  " + statusLine(s));
            }
        });
        // No label is passed, so no progress is shown. Any outcome other than Done is reported
        // through failed().
        const Outcome outcome = runJob(*link, watch);
        return outcome == Outcome::Done ? kExitDone : failed(outcome, *link, unit);
    }

    protocol::Ask ask(link::requests::getStatus(), [](const link::Reply& reply) {
        return std::holds_alternative<link::StatusReport>(reply);
    });
    const Outcome outcome = runJob(*link, ask);
    if (outcome != Outcome::Done)
        return failed(outcome, *link, unit);
    // The Ask predicate accepts only a StatusReport, so once the outcome is Done the reply is read
    // as one.
    const auto& s = std::get<link::StatusReport>(ask.reply());
    if (m_out.json()) {
        Json j{{"serial", unit.serial}, {"path", unit.path}};
        j.update(statusJson(s));
        m_out.document(j);
    } else {
        m_out.line("unit: " + printable(unit.product) + ", " + describe(unit));
        for (const std::string& line : statusLines(s))
            m_out.line(line);
    }
    return kExitDone;
}

int App::memory()
{
    UnitEntry unit;
    int code = kExitDone;
    std::unique_ptr<UnitLink> link = openUnit(unit, code);
    if (!link)
        return code;
    protocol::MemoryRead read;
    // Progress is shown under the label "memory" while the image is read.
    const Outcome outcome = runJob(*link, read, "memory");
    if (outcome != Outcome::Done)
        return failed(outcome, *link, unit);
    // The image holds phone numbers: user-only, like a settings file.
    const std::string_view bytes(reinterpret_cast<const char*>(read.image().data()),
                                 read.image().size());
    // The bytes go to standard output unchanged, with a hint naming the unit they came from.
    if (m_options.standardOutput()) {
        m_out.raw(bytes);
        m_out.hint("memory of " + describe(unit) + " written to standard output");
        return kExitDone;
    }
    std::optional<std::string> error;
    if (isDevice(m_options.file)) {
        // A pipe or /dev/null takes the bytes as they are: nothing to replace.
        error = writeDevice(m_options.file, bytes);
    } else {
        // Held for the whole atomic write and released when this scope ends.
        const InterruptHold hold;
        error = files::writeFileAtomically(
            m_options.file, std::span<const std::uint8_t>(read.image()), {.userOnly = true});
    }
    // Errors from the device path and the file path get the same Target report, naming the file.
    if (error)
        return m_out.fail(ErrorKind::Target,
                          "cannot write " + files::utf8Of(m_options.file) + ": " + *error);
    if (m_out.json())
        m_out.document(Json{{"serial", unit.serial},
                            {"path", unit.path},
                            {"file", files::utf8Of(m_options.file)},
                            {"bytes", read.image().size()}});
    else
        m_out.line("memory of " + describe(unit) + " saved to " + files::utf8Of(m_options.file) +
                   " (" + std::to_string(read.image().size()) + " bytes)");
    return kExitDone;
}

} // namespace vms::cli
