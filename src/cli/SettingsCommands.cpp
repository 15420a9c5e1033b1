// backup, restore, diff and provision: the settings session driven over one
// unit's line, or over every unit that is plugged in.

#include "cli/App.h"
#include "cli/InterruptHold.h"
#include "cli/Simulation.h"
#include "cli/Text.h"
#include "files/Utf8Path.h"
#include "protocol/SettingsRestore.h"
#include "protocol/SettingsSession.h"
#include "settings/Comparison.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace vms::cli
{
namespace
{

using protocol::SettingsSession;
using State = SettingsSession::ItemState;

// "2026-12-12T13:00:00Z"
std::string nowUtc()
{
    // gmtime_s and gmtime_r fill a caller's tm rather than a shared buffer; note that their
    // argument orders differ.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    // The 20-character timestamp fits in 32 bytes, terminator included.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string seconds(std::chrono::steady_clock::duration elapsed)
{
    char text[32];
    // One decimal place, e.g. 12.36 s becomes "12.4".
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(elapsed).count());
    return text;
}

// FILE as messages name it.
std::string fileName(const std::filesystem::path& path)
{
    // kStandardStream and "/dev/stdin" are both named "standard input"; any other path is shown as
    // UTF-8.
    return path == std::filesystem::path(kStandardStream) || path == "/dev/stdin"
               ? "standard input"
               : files::utf8Of(path);
}

// A refused letter that has a usual replacement: how restore would write it.
std::string replacementHint(const settings::FileError& error)
{
    // Empty unless the error carries a refusal with a non-empty replacement; the result is
    // appended to the error message as is.
    if (!error.refusal || error.refusal->replacement.empty())
        return {};
    return "; restore --transliterate writes it as \"" + toUtf8(error.refusal->replacement) + "\"";
}

// Returns either the parsed file or the exit code of fail(), which has already reported the fault.
std::variant<settings::SettingsFile, int> readFile(const std::filesystem::path& path, Output& out,
                                                   settings::ReadOptions options = {})
{
    settings::ParseResult parsed;
    const bool standardInput =
        path == std::filesystem::path(kStandardStream) || path == "/dev/stdin";
    // Standard input and devices are read into memory, capped at kMaxFileSize, and parsed as text.
    // Any other path goes to readSettingsFile.
    if (standardInput || isDevice(path)) {
        // A pipe is read as it comes, within the same limit as a file.
        std::string text;
        if (auto error = standardInput ? readStandardInput(text, settings::kMaxFileSize)
                                       : readDevice(path, text, settings::kMaxFileSize))
            return out.fail(ErrorKind::File, fileName(path) + ": " + *error,
                            Json{{"file", files::utf8Of(path)}, {"place", fileName(path)}});
        parsed = settings::parseSettingsFile(text, options);
    } else {
        parsed = settings::readSettingsFile(path, options);
    }
    if (const auto* error = std::get_if<settings::FileError>(&parsed)) {
        // A fault of the whole file (missing, unreadable) is at the file itself.
        Json extra{{"file", files::utf8Of(path)},
                   {"place", error->place.empty() ? fileName(path) : error->place}};
        // A line of 0 marks a fault of the whole file, which has no line or column to give.
        if (error->line != 0) {
            extra["line"] = error->line;
            extra["column"] = error->column;
        }
        // A value's fault is named by its place and found by its line and column.
        const std::string lineColumn =
            std::to_string(error->line) + ":" + std::to_string(error->column);
        const std::string at =
            error->line != 0 && error->place != lineColumn ? lineColumn + ": " : std::string();
        return out.fail(ErrorKind::File,
                        fileName(path) + ": " + at + error->message() + replacementHint(*error),
                        extra);
    }
    return std::get<settings::SettingsFile>(std::move(parsed));
}

// What a write session did, item by item: each item of the restore in
// exactly one of written, mismatches, notWritten and unwritable.
struct WriteReport {
    std::vector<std::string> written;          // sent (and, when verified, read back equal)
    std::vector<std::string> mismatches;       // sent, read back different
    std::vector<std::string> notWritten;       // sentNotConfirmed and neverSent together
    std::vector<std::string> sentNotConfirmed; // sent, no answer: may have reached the unit
    std::vector<std::string> neverSent;        // not sent (interrupted, lost, ended before)
    // reportOf also appends the unreachable differences here, so this list holds more than the
    // NotWritable items.
    std::vector<std::string> unwritable;       // no write can set it: an empty SMS text
    std::vector<std::string> notSent;          // the empty SMS texts of the session (--all)
    std::vector<std::string> unreachable; // the differences found before writing no write mends
};

// Sorts each result of the write session by its state. The one item still in flight, if it is
// Pending or Read, may have reached the unit, so it is counted as sent but not confirmed; the
// other unfinished items count as never sent.
WriteReport reportOf(const SettingsSession& session,
                     const std::vector<std::string>& unreachable = {})
{
    WriteReport report;
    const std::optional<settings::Item> flying = session.inFlight();
    for (const auto& result : session.results()) {
        const std::string path = settings::itemPath(result.item);
        switch (result.state) {
        case State::Written:
        case State::Verified:
            report.written.push_back(path);
            break;
        case State::Mismatch:
            report.mismatches.push_back(path);
            break;
        // An item that no write can set is both not sent and unwritable.
        case State::NotWritable:
            report.notSent.push_back(path);
            report.unwritable.push_back(path);
            break;
        // A Failed item was sent, and no confirmation came back.
        case State::Failed:
            report.notWritten.push_back(path);
            report.sentNotConfirmed.push_back(path);
            break;
        case State::Pending:
        case State::Read:
            report.notWritten.push_back(path);
            (flying && *flying == result.item ? report.sentNotConfirmed : report.neverSent)
                .push_back(path);
            break;
        }
    }
    // Unreachable differences go into unwritable and are also kept in their own list.
    report.unwritable.insert(report.unwritable.end(), unreachable.begin(), unreachable.end());
    report.unreachable = unreachable;
    return report;
}

// Nothing was written: every item is named as never sent.
WriteReport nothingWritten()
{
    WriteReport report;
    // Lists every settings item there is, whatever the file holds.
    for (const settings::Item& item : settings::allItems()) {
        report.notWritten.push_back(settings::itemPath(item));
        report.neverSent.push_back(settings::itemPath(item));
    }
    return report;
}

// The report's lists are added in a fixed order, which ordered_json keeps; empty lists are written
// as [].
void addReport(Json& doc, const WriteReport& report)
{
    doc["written"] = report.written;
    doc["mismatches"] = report.mismatches;
    doc["notWritten"] = report.notWritten;
    doc["sentNotConfirmed"] = report.sentNotConfirmed;
    doc["neverSent"] = report.neverSent;
    doc["unwritable"] = report.unwritable;
    doc["notSent"] = report.notSent;
    doc["unreachable"] = report.unreachable;
}

// The differences no write can mend: empty SMS texts are never sent.
std::vector<std::string> unreachableOf(const std::vector<settings::Difference>& differences)
{
    std::vector<std::string> paths;
    for (const auto& d : differences)
        if (!d.writable)
            paths.push_back(settings::path(d.place));
    return paths;
}

std::vector<std::string> pathsOf(const std::vector<settings::Item>& items)
{
    std::vector<std::string> paths;
    for (const settings::Item& item : items)
        paths.push_back(settings::itemPath(item));
    return paths;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A value of the comparison as JSON of the file's own type. The comparison
// shows values as the file writes them: texts as JSON strings, switches as
// true/false, integers as digits, decimals as digits with a full stop; the
// file keeps decimals as strings, so they stay strings here.
Json valueJson(const std::string& shown)
{
    // Parsing without exceptions returns a discarded value on bad input. A text that does not
    // parse stays a string, and so does a decimal, so "1.50" is kept and not turned into 1.5. By
    // contrast "12" becomes 12, "true" becomes true, and "\"abc\"" becomes "abc".
    Json value = Json::parse(shown, nullptr, false);
    if (value.is_discarded() || value.is_number_float())
        return shown;
    return value;
}

Json differencesJson(const std::vector<settings::Difference>& differences)
{
    Json list = Json::array();
    for (const auto& d : differences)
        list.push_back({{"path", settings::path(d.place)},
                        {"unit", valueJson(d.unit)},
                        {"file", valueJson(d.file)},
                        {"writable", d.writable}});
    return list;
}

long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

} // namespace

// Opens the unit, reads every setting, and saves them with the unit's product, serial, firmware
// and the UTC time. Only the exchange itself is timed.
int App::backup()
{
    UnitEntry unit;
    int code = kExitDone;
    std::unique_ptr<UnitLink> link = openUnit(unit, code);
    if (!link)
        return code;
    SettingsSession read = SettingsSession::readAll();
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = runJob(*link, read, "backup");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // failed() reports the outcome and gives the exit code.
    if (outcome != Outcome::Done)
        return failed(outcome, *link, unit);

    settings::SettingsFile file;
    file.device = {unit.product, unit.serial, toUtf8(read.firmware()), nowUtc()};
    file.settings = read.unit();
    // On standard output the bytes are written raw and the hint goes to standard error, so the
    // file stays clean in a pipe.
    if (m_options.standardOutput()) {
        // The file itself is the output; the same checks as a save.
        if (auto error = settings::checkSettings(file.settings))
            return m_out.fail(ErrorKind::Target, "cannot write the settings: " + error->message());
        m_out.raw(settings::formatSettingsFile(file));
        m_out.hint("settings of " + printable(unit.product) + " (serial " + printable(unit.serial) +
                   ") written to standard output");
        return kExitDone;
    }
    std::optional<std::string> error;
    if (isDevice(m_options.file)) {
        // A pipe or /dev/null takes the bytes as they are: nothing to replace.
        if (auto fault = settings::checkSettings(file.settings))
            error = fault->message();
        else
            error = writeDevice(m_options.file, settings::formatSettingsFile(file));
    } else {
        // The hold lives exactly as long as the file is written, and ends before the result is
        // reported.
        const InterruptHold hold;
        error = settings::writeSettingsFile(m_options.file, file);
    }
    if (error)
        return m_out.fail(ErrorKind::Target,
                          "cannot write " + files::utf8Of(m_options.file) + ": " + *error);
    // "items" counts the read session's results, and "exchanges" the exchanges it completed.
    if (m_out.json()) {
        m_out.document(Json{
            {"serial", unit.serial},
            {"path", unit.path},
            {"file", files::utf8Of(m_options.file)},
            {"firmware", file.device.firmware},
            {"items", read.results().size()},
            {"exchanges", read.exchangesDone()},
            {"milliseconds",
             std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()},
        });
    } else {
        m_out.line("settings of " + printable(unit.product) + " (serial " + printable(unit.serial) +
                   ") saved to " + files::utf8Of(m_options.file));
    }
    return kExitDone;
}

struct App::FileAndUnit {
    settings::SettingsFile wanted;
    UnitEntry unit;
    std::unique_ptr<UnitLink> link;
};

// Reads the file before opening the unit, so a faulty file fails without touching the unit;
// --transliterate applies to that reading.
std::variant<int, App::FileAndUnit> App::fileAndUnit()
{
    // One reading for both, so that a restore's check can be a diff.
    auto file = readFile(m_options.file, m_out,
                         settings::ReadOptions{.transliterate = m_options.transliterate});
    if (const int* failure = std::get_if<int>(&file))
        return *failure;
    FileAndUnit start{std::move(std::get<settings::SettingsFile>(file)), {}, nullptr};
    int code = kExitDone;
    start.link = openUnit(start.unit, code);
    if (!start.link)
        return code;
    return start;
}

// Reads the unit whole and compares it with the file. Each difference shows the unit's value and
// the file's value, and says whether a write could mend it.
int App::diff()
{
    auto start = fileAndUnit();
    if (const int* failure = std::get_if<int>(&start))
        return *failure;
    const auto& [wanted, unit, link] = std::get<FileAndUnit>(start);
    SettingsSession read = SettingsSession::readAll();
    const Outcome outcome = runJob(*link, read, "reading");
    if (outcome != Outcome::Done)
        return failed(outcome, *link, unit);

    const auto differences = settings::compare(read.unit(), wanted.settings);
    if (m_out.json()) {
        m_out.document(Json{{"serial", unit.serial},
                            {"path", unit.path},
                            {"file", files::utf8Of(m_options.file)},
                            {"differences", differencesJson(differences)}});
    } else {
        for (const auto& d : differences)
            m_out.line(settings::path(d.place) + ": unit " + printable(d.unit) + ", file " +
                       printable(d.file) + (d.writable ? "" : " (an empty text is never sent)"));
        // The count is singular for exactly one, e.g. "1 difference", "3 differences".
        m_out.line(differences.empty()
                       ? "no difference"
                       : std::to_string(differences.size()) +
                             (differences.size() == 1 ? " difference" : " differences"));
    }
    // Any difference, even one no write can mend, gives kExitDifferent.
    return differences.empty() ? kExitDone : kExitDifferent;
}

namespace
{

// The file's product and serial, when they are another unit's; null otherwise.
Json otherUnit(const settings::DeviceInfo& saved, const UnitEntry& unit)
{
    // A product or serial left empty in the file never counts as another unit's.
    const bool otherProduct = !saved.product.empty() && saved.product != unit.product;
    const bool otherSerial = !saved.serial.empty() && saved.serial != unit.serial;
    if (!otherProduct && !otherSerial)
        return nullptr;
    return Json{{"product", saved.product}, {"serial", saved.serial}};
}

} // namespace

int App::restore()
{
    auto start = fileAndUnit();
    if (const int* failure = std::get_if<int>(&start))
        return *failure;
    const auto& [wanted, unit, link] = std::get<FileAndUnit>(start);

    // Cloning one unit onto another is what restore is for: say so, go on.
    const Json other = otherUnit(wanted.device, unit);
    // A file from another unit is only noted on standard error; the restore goes on.
    if (!other.is_null())
        m_out.note(fileName(m_options.file) + " was saved from " +
                   printable(wanted.device.product) + " (serial " +
                   printable(wanted.device.serial) + "); writing it to " + printable(unit.product) +
                   " (" + describe(unit) + ")");

    const auto started = std::chrono::steady_clock::now();
    std::size_t exchanges = 0;
    bool writing = false;
    // `exchanges` and `started` are captured by reference, so each call reports the values of that
    // moment; `exchanges` is set before any call.
    const auto document = [&](const std::string& result, const WriteReport& report,
                              const std::optional<ErrorKind> error, const std::string& message,
                              const Json& wouldWrite) {
        Json doc{{"serial", unit.serial},
                 {"path", unit.path},
                 {"file", files::utf8Of(m_options.file)},
                 {"result", result}};
        addReport(doc, report);
        if (!wouldWrite.is_null())
            doc["wouldWrite"] = wouldWrite;
        doc["otherUnit"] = other;
        doc["exchanges"] = exchanges;
        doc["milliseconds"] = millisecondsSince(started);
        // True only for an interruption; other errors leave it false.
        doc["interrupted"] = error == ErrorKind::Interrupted;
        if (error)
            doc["error"] = Output::errorJson(*error, message);
        m_out.document(doc);
    };

    // Only what differs, unless --all: read the unit first.
    protocol::SettingsRestore restore(wanted.settings,
                                      {.readFirst = !m_options.all || m_options.dryRun,
                                       .all = m_options.all,
                                       .verify = !m_options.noVerify,
                                       .dryRun = m_options.dryRun});
    // The callback runs as the restore moves on. It shows the read phase's progress until a write
    // session exists, and the write phase's after that.
    const Outcome outcome = runJob(*link, restore, [&] {
        // Each phase counts its own exchanges, on a line of its own.
        if (const SettingsSession* write = restore.write()) {
            // The reading line is wiped once, when writing starts, so the writing count begins on
            // a fresh line.
            if (!writing)
                m_out.endProgress();
            writing = true;
            // A write session with no exchanges to make shows no progress.
            if (write->exchangesTotal() != 0)
                m_out.progress("writing", write->exchangesDone(), write->exchangesTotal());
        } else if (const SettingsSession* read = restore.read()) {
            m_out.progress("reading", read->exchangesDone(), read->exchangesTotal());
        }
    });
    exchanges = restore.exchangesDone();
    const std::vector<std::string> unreachable = unreachableOf(restore.differences());

    // A dry run that completed writes nothing; "wouldWrite" lists the items the restore holds, and
    // the unreachable ones are still named.
    if (m_options.dryRun && outcome == Outcome::Done) {
        // Nothing was meant to be written: the lists are of what would be.
        const std::vector<std::string> would = pathsOf(restore.items());
        WriteReport none;
        none.unreachable = unreachable;
        none.unwritable = unreachable;
        if (m_out.json()) {
            document("dry-run", none, std::nullopt, {}, would);
        } else {
            m_out.line(would.empty() ? std::string("nothing to write")
                                     : "would write (" + std::to_string(would.size()) +
                                           "): " + joined(would));
            if (!unreachable.empty())
                m_out.line("would stay different, an empty text is never sent: " +
                           joined(unreachable));
            m_out.line("restore of " + describe(unit) + ": dry run, nothing written");
        }
        return kExitDone;
    }

    // With no write session, no item reached the unit, so the report names every item as never
    // sent.
    if (restore.write() == nullptr) {
        // Nothing was written: every item of the file is named as such.
        const WriteReport none = nothingWritten();
        const bool cancelled = outcome == Outcome::Cancelled;
        // A cancel maps to Interrupted, a lost unit to UnitGone, and any other failure to
        // NotAnswering.
        const ErrorKind kind = cancelled                  ? ErrorKind::Interrupted
                               : outcome == Outcome::Lost ? ErrorKind::UnitGone
                                                          : ErrorKind::NotAnswering;
        const std::string message =
            cancelled ? std::string("interrupted before anything was written")
            : outcome == Outcome::Lost
                ? "the unit went away (" + describe(unit) + "): " + printable(link->reason())
                : "the unit did not answer (" + describe(unit) + ")";
        if (m_out.json())
            document(cancelled ? "interrupted" : "failed", none, kind, message, nullptr);
        // The message goes to standard error in both modes.
        m_out.note(message);
        return infoOf(kind).exitCode;
    }
    const WriteReport report = reportOf(*restore.write(), unreachable);

    // "checked" means the written items were read back; "written" is used with --no-verify.
    std::string result = m_options.noVerify ? "written" : "checked";
    std::optional<ErrorKind> error;
    std::string message;
    if (outcome == Outcome::Cancelled) {
        result = "interrupted";
        error = ErrorKind::Interrupted;
        message = "interrupted after the item in flight";
    } else if (outcome == Outcome::Lost) {
        result = "failed";
        error = ErrorKind::UnitGone;
        message = "the unit went away: " + printable(link->reason());
    } else if (outcome != Outcome::Done) {
        result = "failed";
        error = ErrorKind::NotAnswering;
        message = "the unit did not answer (" + describe(unit) + ")";
    } else if (!report.mismatches.empty() || !unreachable.empty()) {
        result = "failed";
        error = ErrorKind::Mismatch;
        message = "the unit kept other values than were written";
    }

    if (m_out.json()) {
        document(result, report, error, message, nullptr);
    } else {
        m_out.line(report.written.empty() ? std::string("nothing written")
                                          : "written (" + std::to_string(report.written.size()) +
                                                "): " + joined(report.written));
        if (!report.mismatches.empty())
            m_out.line("read back different (" + std::to_string(report.mismatches.size()) +
                       "): " + joined(report.mismatches));
        if (!report.sentNotConfirmed.empty())
            m_out.line("sent, not confirmed (" + std::to_string(report.sentNotConfirmed.size()) +
                       "): " + joined(report.sentNotConfirmed));
        if (!report.neverSent.empty())
            m_out.line("never sent (" + std::to_string(report.neverSent.size()) +
                       "): " + joined(report.neverSent));
        if (!report.notSent.empty())
            m_out.line("not sent, an empty text is never sent: " + joined(report.notSent));
        if (!unreachable.empty())
            m_out.line("still different, an empty text is never sent: " + joined(unreachable));
        m_out.line("restore of " + describe(unit) + ": " + result);
    }
    // The lines above already list the mismatches, so a Mismatch is not repeated on standard
    // error; its exit code is still returned.
    if (error && *error != ErrorKind::Mismatch)
        m_out.note(message);
    return error ? infoOf(*error).exitCode : kExitDone;
}

} // namespace vms::cli

namespace vms::cli
{
namespace
{

// One attempt at a unit: read, then write what differs and read it back.
struct UnitJob {
    std::string key; // of its UnitRecord
    UnitEntry unit;
    // Set again by take() when the attempt starts.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<protocol::SettingsRestore> exchange;
    std::unique_ptr<Job> job; // last: it goes first
};

// A unit of the run, counted once by its serial (by its identity when it has
// none), with the outcome of its latest attempt.
struct UnitRecord {
    // Away is not final: the unit may be plugged in again, and if it is not, it ends as Failed.
    enum class State { Working, Checked, Compared, Failed, Away, Interrupted };
    State state = State::Working;
    int attempts = 0;
    // Only used with --once, to limit the run to the units found at the start.
    bool presentAtStart = false;
    Json report; // the latest attempt's line, told once it is final
    std::string text;
};

// Working and Away are the states that still wait for an outcome.
bool done(UnitRecord::State state)
{
    using S = UnitRecord::State;
    return state == S::Checked || state == S::Compared || state == S::Failed ||
           state == S::Interrupted;
}

bool good(UnitRecord::State state)
{
    return state == UnitRecord::State::Checked || state == UnitRecord::State::Compared;
}

// A unit with serial "A1" gets the key "serial:A1", so every attempt at it shares one record. A
// unit without a serial is keyed by its identity.
std::string keyOf(const UnitEntry& unit)
{
    return unit.serial.empty() ? "identity:" + unit.identity : "serial:" + unit.serial;
}

} // namespace

// Provisions units as they appear, each with its own job: read, write what differs, read back.
// Without --once, the units present at the start are skipped and only newly plugged units are
// taken; with --once, only the units present at the start are taken. The run ends on interruption,
// timeout, the --count of good units, or once every unit present at the start is done.
int App::provision()
{
    // Unlike restore, the file is read without transliteration.
    auto file = readFile(m_options.file, m_out);
    if (const int* failure = std::get_if<int>(&file))
        return *failure;
    const settings::SettingsFile& wanted = std::get<settings::SettingsFile>(file);
    using S = UnitRecord::State;

    std::set<std::string> taken; // identities in hand, or left alone while plugged in
    std::map<std::string, UnitRecord> records;
    std::vector<std::string> order; // of the records, as first seen
    std::vector<std::unique_ptr<UnitJob>> jobs;
    bool stopping = false;    // no unit is taken any more
    bool interrupted = false; // by a signal
    std::string ended;        // why: "interrupted", "timeout", "count", "once"
    const auto runStarted = std::chrono::steady_clock::now();

    // Creates a record on first sight and remembers the order, so the final lists follow the order
    // of plugging.
    const auto record = [&](const std::string& key) -> UnitRecord& {
        auto [at, inserted] = records.try_emplace(key);
        if (inserted)
            order.push_back(key);
        return at->second;
    };
    const auto tell = [&](UnitRecord& r) {
        if (m_out.json())
            m_out.document(r.report);
        else
            m_out.line(r.text);
    };

    // An attempt's end, with `report` the items it reached.
    const auto settle = [&](const std::string& key, const UnitEntry& unit, S state,
                            const std::string& reason, const WriteReport& report,
                            const Json& wouldWrite, std::chrono::steady_clock::duration took,
                            std::size_t exchanges) {
        // A record keeps only its latest attempt: state, report and text are overwritten.
        UnitRecord& r = record(key);
        r.state = state;
        const char* result = state == S::Checked       ? "checked"
                             : state == S::Compared    ? "dry-run"
                             : state == S::Interrupted ? "interrupted"
                                                       : "failed";
        const std::string time = localTime();
        Json line{{"time", time},
                  {"serial", unit.serial},
                  {"path", unit.path},
                  {"written", report.written},
                  {"result", result}};
        if (!reason.empty())
            line["reason"] = reason;
        line["seconds"] = std::chrono::duration<double>(took).count();
        line["exchanges"] = exchanges;
        line["attempt"] = r.attempts;
        addReport(line, report);
        if (!wouldWrite.is_null())
            line["wouldWrite"] = wouldWrite;
        r.report = std::move(line);
        // A dry run shows how many items would be written, and any other attempt how many were
        // written.
        std::string shown = state == S::Compared
                                ? "would write " + std::to_string(wouldWrite.size())
                                : "written " + std::to_string(report.written.size());
        r.text = time + "  " + printable(unit.serial) + "  " + printable(unit.path) + "  " + shown +
                 "  " +
                 (reason.empty() ? std::string(result)
                                 : std::string(result) + ": " + printable(reason)) +
                 "  " + seconds(took) + " s";
        // A unit that went away gets only a note now; its line is told at the end if it does not
        // come back.
        if (state == S::Away) {
            // Plugged in again, it is provisioned again; told at the end if not.
            m_out.note(printable(unit.serial.empty() ? unit.path : unit.serial) + ": " +
                       printable(reason) + "; plug it in again to provision it");
            return;
        }
        tell(r);
    };

    // Moves a job on once its exchange has ended; true when it is over.
    const auto advance = [&](UnitJob& j) {
        if (!j.job->finished())
            return false;
        const Outcome outcome = j.exchange->outcome();
        const auto took = std::chrono::steady_clock::now() - j.started;
        const std::size_t exchanges = j.exchange->exchangesDone();
        const std::vector<std::string> unreachable = unreachableOf(j.exchange->differences());
        if (m_options.dryRun && outcome == Outcome::Done) {
            WriteReport none;
            none.unreachable = unreachable;
            none.unwritable = unreachable;
            settle(j.key, j.unit, S::Compared, {}, none, pathsOf(j.exchange->items()), took,
                   exchanges);
            return true;
        }
        // An attempt that ended before any write session names every item as never sent.
        const WriteReport report = j.exchange->write() != nullptr
                                       ? reportOf(*j.exchange->write(), unreachable)
                                       : nothingWritten();
        S state = S::Checked;
        std::string reason;
        if (outcome == Outcome::Cancelled) {
            state = S::Interrupted;
            reason = "interrupted after the item in flight";
        } else if (outcome == Outcome::Lost) {
            // A lost unit is not failed yet, because plugging it in again starts a new attempt.
            state = S::Away;
            reason = "the unit went away: " + j.link->reason();
        } else if (outcome != Outcome::Done) {
            state = S::Failed;
            reason = "the unit did not answer";
        } else if (!report.mismatches.empty()) {
            state = S::Failed;
            reason = "read back different: " + joined(report.mismatches);
        } else if (!unreachable.empty()) {
            state = S::Failed;
            reason = "still different, an empty text is never sent: " + joined(unreachable);
        }
        settle(j.key, j.unit, state, reason, report, nullptr, took, exchanges);
        return true;
    };

    // Only the jobs that may have ended are looked at: a round costs the
    // same however many units are in hand.
    std::vector<UnitJob*> ending;
    // A job listed twice is advanced only once. Finished jobs are erased from `jobs`, which
    // destroys them together with their link and exchange.
    const auto reap = [&] {
        if (ending.empty())
            return;
        std::set<UnitJob*> over;
        for (UnitJob* j : ending)
            if (!over.contains(j) && advance(*j))
                over.insert(j);
        ending.clear();
        if (!over.empty())
            std::erase_if(
                jobs, [&](const std::unique_ptr<UnitJob>& j) { return over.contains(j.get()); });
    };

    // Runs on every change of the plugged units, and once at the start with --once. It takes each
    // selected unit whose identity is not already taken.
    const auto take = [&] {
        if (stopping)
            return;
        // A unit that went away is forgotten, so that plugging it in again
        // provisions it again.
        std::set<std::string> present;
        // Device identities plugged in now are collected to prune `taken`.
        for (int i = 0; i < m_controller->Count(); ++i)
            if (vms::hid::THidDevice* d = m_controller->Items(i); d != nullptr && d->IsPluggedIn())
                present.insert(d->PnPInfo().DeviceID());
        std::erase_if(taken, [&](const std::string& id) { return !present.contains(id); });

        for (UnitEntry& unit : findUnits(*m_controller, m_options.selection)) {
            // insert() returning false means the identity is in hand already, or was left alone at
            // the start.
            if (!taken.insert(unit.identity).second)
                continue;
            const std::string key = keyOf(unit);
            // --once: the units there at the start, and only they.
            if (m_options.once && (!records.contains(key) || !records[key].presentAtStart))
                continue;
            UnitRecord& r = record(key);
            ++r.attempts;
            r.state = S::Working;
            const auto now = std::chrono::steady_clock::now();
            // Without access the attempt fails at once, and the unit is never opened.
            if (!unit.access) {
                settle(key, unit, S::Failed, "no access (denied)", nothingWritten(), nullptr, {},
                       0);
                continue;
            }
            std::unique_ptr<vms::hid::THidDevice> device =
                m_controller->CheckOutByIndex(unit.index);
            if (!device) {
                settle(key, unit, S::Failed, "the unit cannot be opened", nothingWritten(), nullptr,
                       {}, 0);
                continue;
            }
            auto j = std::make_unique<UnitJob>();
            j->key = key;
            j->unit = std::move(unit);
            j->started = now;
            j->link = std::make_unique<UnitLink>(std::move(device));
            j->exchange = std::make_unique<protocol::SettingsRestore>(
                wanted.settings, protocol::SettingsRestore::Options{.dryRun = m_options.dryRun});
            j->job = std::make_unique<Job>(*j->link, *j->exchange);
            UnitJob* raw = j.get();
            // `raw` stays valid while its UnitJob sits in `jobs`; reap() erases the job only after
            // reading this list.
            j->job->onEnd = [&ending, raw] { ending.push_back(raw); };
            jobs.push_back(std::move(j));
            // Started only once it is in `jobs`, so an end reported at once is still found there.
            raw->job->start();
        }
        // Settles any job that ended while being started.
        reap();
    };

    // The first reason given is kept. A timeout or an interrupt cuts the running jobs; a reached
    // count or --once lets them finish.
    const auto stop = [&](const char* why, bool cut) {
        if (!stopping)
            ended = why;
        stopping = true;
        if (cut)
            for (auto& j : jobs)
                j->job->interrupt();
        reap();
    };
    // Takes a plain function pointer; the captureless lambdas below convert to it.
    const auto count = [&](bool (*which)(S)) {
        std::size_t n = 0;
        for (const auto& [key, r] : records)
            n += which(r.state) ? 1 : 0;
        return n;
    };

    const std::vector<UnitEntry> atStart = findUnits(*m_controller, m_options.selection);
    // With --once and no unit present, there are no records, so the first round's check stops the
    // run at once.
    if (m_options.once) {
        for (const UnitEntry& unit : atStart)
            record(keyOf(unit)).presentAtStart = true;
        m_out.hint("provisioning the " + std::to_string(atStart.size()) +
                   (atStart.size() == 1 ? " unit" : " units") + " plugged in; Ctrl+C ends");
    } else {
        // The units there at the start are left alone: only plugging counts.
        for (const UnitEntry& unit : atStart)
            taken.insert(unit.identity);
        if (!taken.empty())
            m_out.note(std::to_string(taken.size()) +
                       (taken.size() == 1 ? " unit already plugged in is"
                                          : " units already plugged in are") +
                       " left alone; plug in the units to provision");
        m_out.hint("waiting for units; Ctrl+C ends");
    }
    // Without --once, nothing is taken until a change of the plugged units calls take().
    m_onChange = take;
    if (m_options.once)
        take();

    // Each round ticks every job, settles the ended ones and checks the timeout; a simulation
    // plugs in units only while units are still being taken.
    m_loop.onTick = [&] {
        for (auto& j : jobs)
            j->job->tick();
        reap();
        if (m_options.timeoutSeconds > 0 && std::chrono::steady_clock::now() - runStarted >=
                                                std::chrono::seconds(m_options.timeoutSeconds))
            stop("timeout", true);
        if (m_simulation != nullptr && !stopping)
            m_simulation->plug();
    };
    m_loop.onInterrupt = [&] {
        interrupted = true;
        stop("interrupted", true);
    };
    // Jobs move on between rounds, never from inside their own reply handler.
    m_loop.runUntil([&] {
        reap();
        if (!stopping && m_options.count > 0 &&
            count(&good) >= static_cast<std::size_t>(m_options.count))
            stop("count", false);
        // An Away unit present at the start is not done, so --once keeps waiting for it.
        if (!stopping && m_options.once &&
            std::all_of(records.begin(), records.end(), [](const auto& entry) {
                return !entry.second.presentAtStart || done(entry.second.state);
            }))
            stop("once", false);
        return stopping && jobs.empty();
    });
    // The callbacks capture this function's locals by reference, so they are cleared before those
    // locals end.
    m_loop.onTick = nullptr;
    m_loop.onInterrupt = nullptr;
    m_onChange = nullptr;

    // A unit that went away and did not come back ends as it went.
    for (const std::string& key : order) {
        UnitRecord& r = records[key];
        if (r.state == S::Away) {
            r.state = S::Failed;
            tell(r);
        }
    }

    Json failedUnits = Json::array();
    std::string names;
    for (const std::string& key : order) {
        const UnitRecord& r = records[key];
        if (good(r.state))
            continue;
        // A failed unit is named by its serial, else its path, else its record key.
        const std::string serial = r.report.value("serial", std::string());
        const std::string name = serial.empty() ? r.report.value("path", key) : serial;
        failedUnits.push_back(name);
        names += (names.empty() ? "" : ", ") + printable(name);
    }
    const std::size_t units = records.size();
    const std::size_t checked = count([](S state) { return state == S::Checked; });
    const std::size_t compared = count([](S state) { return state == S::Compared; });
    // Everything neither checked nor compared, Away units made Failed included.
    const std::size_t failedCount = units - checked - compared;

    std::optional<ErrorKind> error;
    std::string message;
    const bool cut = count([](S state) { return state == S::Interrupted; }) > 0;
    // The first matching case decides. With --count 5, three units checked and a timeout, the
    // message is "ended after 3 of 5 units" and the kind is Timeout.
    if (units == 0) {
        error = ErrorKind::NoUnit;
        message = "no unit was provisioned";
    } else if (failedCount > 0) {
        // A timeout wins. Otherwise a signal that cut at least one unit gives Interrupted, and
        // anything else gives UnitsFailed.
        error = ended == "timeout"   ? ErrorKind::Timeout
                : interrupted && cut ? ErrorKind::Interrupted
                                     : ErrorKind::UnitsFailed;
        message = std::to_string(failedCount) + (failedCount == 1 ? " unit" : " units") +
                  " not checked: " + names;
    } else if (m_options.count > 0 &&
               checked + compared < static_cast<std::size_t>(m_options.count)) {
        error = ended == "timeout" ? ErrorKind::Timeout : ErrorKind::Interrupted;
        message = "ended after " + std::to_string(checked + compared) + " of " +
                  std::to_string(m_options.count) + " units";
    }

    if (m_out.json()) {
        Json summary{{"units", units}, {"checked", checked}, {"failed", failedCount}};
        // "compared" appears only for a dry run.
        if (m_options.dryRun)
            summary["compared"] = compared;
        Json doc{{"summary", summary},
                 {"failedUnits", failedUnits},
                 {"ended", ended},
                 {"interrupted", interrupted}};
        if (error)
            doc["error"] = Output::errorJson(*error, message);
        m_out.document(doc);
    } else {
        m_out.line("provision ended: " + std::to_string(units) +
                   (units == 1 ? " unit, " : " units, ") +
                   (m_options.dryRun ? std::to_string(compared) + " compared, " : std::string()) +
                   std::to_string(checked) + " checked, " + std::to_string(failedCount) +
                   " failed" + (names.empty() ? std::string() : " (" + names + ")"));
    }
    // The message reaches standard error in both modes, and its kind decides the exit code.
    if (error) {
        m_out.note(message);
        return infoOf(*error).exitCode;
    }
    return kExitDone;
}

} // namespace vms::cli
