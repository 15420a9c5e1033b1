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

#include <chrono>
#include <cstdio>
#include <ctime>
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
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string seconds(std::chrono::steady_clock::duration elapsed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(elapsed).count());
    return text;
}

// FILE as messages name it.
std::string fileName(const std::filesystem::path& path)
{
    return path == std::filesystem::path(kStandardStream) ? "standard input" : files::utf8Of(path);
}

// A refused letter that has a usual replacement: how restore would write it.
std::string replacementHint(const settings::FileError& error)
{
    if (!error.refusal || error.refusal->replacement.empty())
        return {};
    return "; restore --transliterate writes it as \"" + toUtf8(error.refusal->replacement) + "\"";
}

std::variant<settings::SettingsFile, int> readFile(const std::filesystem::path& path, Output& out,
                                                   settings::ReadOptions options = {})
{
    settings::ParseResult parsed;
    if (path == std::filesystem::path(kStandardStream)) {
        std::string text;
        if (auto error = readStandardInput(text, settings::kMaxFileSize))
            return out.fail(kExitUsage, "standard input: " + *error,
                            Json{{"file", files::utf8Of(path)}, {"place", ""}});
        parsed = settings::parseSettingsFile(text, options);
    } else {
        parsed = settings::readSettingsFile(path, options);
    }
    if (const auto* error = std::get_if<settings::FileError>(&parsed))
        return out.fail(kExitUsage,
                        fileName(path) + ": " + error->message() + replacementHint(*error),
                        Json{{"file", files::utf8Of(path)}, {"place", error->place}});
    return std::get<settings::SettingsFile>(std::move(parsed));
}

// What a write session did, item by item: each item of the restore in
// exactly one list.
struct WriteReport {
    std::vector<std::string> written;    // sent (and, when verified, read back equal)
    std::vector<std::string> mismatches; // sent, read back different
    std::vector<std::string> notWritten; // not sent (interrupted, lost) or not answered
    std::vector<std::string> unwritable; // no write can set it: an empty SMS text
    std::vector<std::string> notSent;    // the empty SMS texts of the session (--all)
};

WriteReport reportOf(const SettingsSession& session,
                     const std::vector<std::string>& unreachable = {})
{
    WriteReport report;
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
        case State::NotWritable:
            report.notSent.push_back(path);
            report.unwritable.push_back(path);
            break;
        case State::Pending:
        case State::Read:
        case State::Failed:
            report.notWritten.push_back(path);
            break;
        }
    }
    report.unwritable.insert(report.unwritable.end(), unreachable.begin(), unreachable.end());
    return report;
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
    if (outcome != Outcome::Done)
        return failed(outcome, *link, unit);

    settings::SettingsFile file;
    file.device = {unit.product, unit.serial, toUtf8(read.firmware()), nowUtc()};
    file.settings = read.unit();
    if (m_options.standardStream()) {
        // The file itself is the output; the same checks as a save.
        if (auto error = settings::checkSettings(file.settings))
            return m_out.fail(kExitUsage, "cannot write the settings: " + error->message());
        m_out.raw(settings::formatSettingsFile(file));
        m_out.hint("settings of " + printable(unit.product) + " (serial " + printable(unit.serial) +
                   ") written to standard output");
        return kExitDone;
    }
    std::optional<std::string> error;
    {
        const InterruptHold hold;
        error = settings::writeSettingsFile(m_options.file, file);
    }
    if (error)
        return m_out.fail(kExitUsage,
                          "cannot write " + files::utf8Of(m_options.file) + ": " + *error);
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

int App::diff()
{
    auto file = readFile(m_options.file, m_out);
    if (const int* failure = std::get_if<int>(&file))
        return *failure;
    const settings::SettingsFile& wanted = std::get<settings::SettingsFile>(file);

    UnitEntry unit;
    int code = kExitDone;
    std::unique_ptr<UnitLink> link = openUnit(unit, code);
    if (!link)
        return code;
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
        m_out.line(differences.empty()
                       ? "no difference"
                       : std::to_string(differences.size()) +
                             (differences.size() == 1 ? " difference" : " differences"));
    }
    return differences.empty() ? kExitDone : kExitDifferent;
}

namespace
{

// The file's product and serial, when they are another unit's; null otherwise.
Json otherUnit(const settings::DeviceInfo& saved, const UnitEntry& unit)
{
    const bool otherProduct = !saved.product.empty() && saved.product != unit.product;
    const bool otherSerial = !saved.serial.empty() && saved.serial != unit.serial;
    if (!otherProduct && !otherSerial)
        return nullptr;
    return Json{{"product", saved.product}, {"serial", saved.serial}};
}

} // namespace

int App::restore()
{
    auto file = readFile(m_options.file, m_out,
                         settings::ReadOptions{.transliterate = m_options.transliterate});
    if (const int* failure = std::get_if<int>(&file))
        return *failure;
    const settings::SettingsFile& wanted = std::get<settings::SettingsFile>(file);

    UnitEntry unit;
    int code = kExitDone;
    std::unique_ptr<UnitLink> link = openUnit(unit, code);
    if (!link)
        return code;

    // Cloning one unit onto another is what restore is for: say so, go on.
    const Json other = otherUnit(wanted.device, unit);
    if (!other.is_null())
        m_out.note(fileName(m_options.file) + " was saved from " +
                   printable(wanted.device.product) + " (serial " +
                   printable(wanted.device.serial) + "); writing it to " + printable(unit.product) +
                   " (" + describe(unit) + ")");

    const auto started = std::chrono::steady_clock::now();
    std::size_t exchanges = 0;
    bool writing = false;
    const auto document = [&](const std::string& result, const WriteReport& report,
                              const std::vector<std::string>& unreachable, const Json& error) {
        Json doc{{"serial", unit.serial},
                 {"path", unit.path},
                 {"file", files::utf8Of(m_options.file)},
                 {"result", result},
                 {"written", report.written},
                 {"mismatches", report.mismatches},
                 {"notWritten", report.notWritten},
                 {"unwritable", report.unwritable},
                 {"notSent", report.notSent},
                 {"unreachable", unreachable},
                 {"otherUnit", other},
                 {"exchanges", exchanges},
                 {"milliseconds", millisecondsSince(started)}};
        if (!error.is_null())
            doc["error"] = error;
        m_out.document(doc);
    };

    // Only what differs, unless --all: read the unit first.
    protocol::SettingsRestore restore(
        wanted.settings,
        {.readFirst = !m_options.all, .all = m_options.all, .verify = !m_options.noVerify});
    const Outcome outcome = runJob(*link, restore, [&] {
        // Each phase counts its own exchanges, on a line of its own.
        if (const SettingsSession* write = restore.write()) {
            if (!writing)
                m_out.endProgress();
            writing = true;
            if (write->exchangesTotal() != 0)
                m_out.progress("writing", write->exchangesDone(), write->exchangesTotal());
        } else if (const SettingsSession* read = restore.read()) {
            m_out.progress("reading", read->exchangesDone(), read->exchangesTotal());
        }
    });
    exchanges = restore.exchangesDone();
    if (restore.write() == nullptr) {
        // Nothing was written: every item of the file is named as such.
        WriteReport none;
        for (const settings::Item& item : settings::allItems())
            none.notWritten.push_back(settings::itemPath(item));
        if (outcome == Outcome::Cancelled) {
            const std::string message = "interrupted before anything was written";
            if (m_out.json())
                document("interrupted", none, {},
                         Json{{"code", kExitDifferent}, {"message", message}});
            m_out.note(message);
            return kExitDifferent;
        }
        const std::string message =
            outcome == Outcome::Lost
                ? "the unit went away (" + describe(unit) + "): " + printable(link->reason())
                : "the unit did not answer (" + describe(unit) + ")";
        if (m_out.json())
            document("failed", none, {}, Json{{"code", kExitNoAnswer}, {"message", message}});
        m_out.note(message);
        return kExitNoAnswer;
    }
    const std::vector<std::string> unreachable = unreachableOf(restore.differences());
    const WriteReport report = reportOf(*restore.write(), unreachable);

    std::string result = m_options.noVerify ? "written" : "checked";
    int exit = kExitDone;
    if (outcome == Outcome::Cancelled) {
        result = "interrupted";
        exit = kExitDifferent;
    } else if (outcome != Outcome::Done) {
        result = "failed";
        exit = kExitNoAnswer;
    } else if (!report.mismatches.empty() || !unreachable.empty()) {
        result = "failed";
        exit = kExitDifferent;
    }

    if (m_out.json()) {
        Json error = nullptr;
        if (outcome == Outcome::Lost || outcome == Outcome::NoAnswer)
            error = {{"code", exit},
                     {"message", outcome == Outcome::Lost
                                     ? "the unit went away: " + link->reason()
                                     : std::string("the unit did not answer")}};
        document(result, report, unreachable, error);
    } else {
        m_out.line(report.written.empty() ? std::string("nothing written")
                                          : "written (" + std::to_string(report.written.size()) +
                                                "): " + joined(report.written));
        if (!report.mismatches.empty())
            m_out.line("read back different (" + std::to_string(report.mismatches.size()) +
                       "): " + joined(report.mismatches));
        if (!report.notWritten.empty())
            m_out.line("not written (" + std::to_string(report.notWritten.size()) +
                       "): " + joined(report.notWritten));
        if (!report.notSent.empty())
            m_out.line("not sent, an empty text is never sent: " + joined(report.notSent));
        if (!unreachable.empty())
            m_out.line("still different, an empty text is never sent: " + joined(unreachable));
        m_out.line("restore of " + describe(unit) + ": " + result);
    }
    if (outcome == Outcome::Lost)
        m_out.note("the unit went away: " + printable(link->reason()));
    else if (outcome == Outcome::NoAnswer)
        m_out.note("the unit did not answer (" + describe(unit) + ")");
    else if (outcome == Outcome::Cancelled)
        m_out.note("interrupted after the item in flight");
    return exit;
}

} // namespace vms::cli

namespace vms::cli
{
namespace
{

// One unit being provisioned: read, then write what differs and read it back.
struct UnitJob {
    UnitEntry unit;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<protocol::SettingsRestore> exchange;
    std::unique_ptr<Job> job; // last: it goes first
};

std::string lostReason(Outcome outcome, const UnitLink& link)
{
    switch (outcome) {
    case Outcome::Cancelled:
        return "interrupted";
    case Outcome::Lost:
        return "the unit went away: " + link.reason();
    default:
        return "the unit did not answer";
    }
}

} // namespace

int App::provision()
{
    auto file = readFile(m_options.file, m_out);
    if (const int* failure = std::get_if<int>(&file))
        return *failure;
    const settings::SettingsFile& wanted = std::get<settings::SettingsFile>(file);

    std::set<std::string> seen; // identities taken, or present at the start
    std::vector<std::unique_ptr<UnitJob>> jobs;
    int checked = 0;
    int failedUnits = 0;
    bool stopping = false;

    const auto tell = [&](const UnitEntry& unit, const std::vector<std::string>& written,
                          const std::string& reason, std::chrono::steady_clock::duration took,
                          std::size_t exchanges) {
        const bool ok = reason.empty();
        ++(ok ? checked : failedUnits);
        if (m_out.json()) {
            Json line{{"time", nowUtc()},
                      {"serial", unit.serial},
                      {"path", unit.path},
                      {"written", written},
                      {"result", ok ? "checked" : "failed"}};
            if (!ok)
                line["reason"] = reason;
            line["seconds"] = std::chrono::duration<double>(took).count();
            line["exchanges"] = exchanges;
            m_out.document(line);
        } else {
            m_out.line(nowUtc() + "  " + printable(unit.serial) + "  " + printable(unit.path) +
                       "  written " + std::to_string(written.size()) + "  " +
                       (ok ? std::string("checked") : "failed: " + printable(reason)) + "  " +
                       seconds(took) + " s");
        }
    };

    // Moves a job on once its exchange has ended; true when it is over.
    const auto advance = [&](UnitJob& j) {
        if (!j.job->finished())
            return false;
        const Outcome outcome = j.exchange->outcome();
        const auto took = std::chrono::steady_clock::now() - j.started;
        if (j.exchange->write() == nullptr) {
            tell(j.unit, {}, lostReason(outcome, *j.link), took, j.exchange->exchangesDone());
            return true;
        }
        const WriteReport report = reportOf(*j.exchange->write());
        const std::vector<std::string> unreachable = unreachableOf(j.exchange->differences());
        std::string reason;
        if (outcome != Outcome::Done)
            reason = lostReason(outcome, *j.link);
        else if (!report.mismatches.empty())
            reason = "read back different: " + joined(report.mismatches);
        else if (!unreachable.empty())
            reason = "still different, an empty text is never sent: " + joined(unreachable);
        tell(j.unit, report.written, reason, took, j.exchange->exchangesDone());
        return true;
    };

    const auto reap = [&] {
        std::erase_if(jobs, [&](const std::unique_ptr<UnitJob>& j) { return advance(*j); });
    };

    const auto take = [&] {
        if (stopping)
            return;
        // A unit that went away is forgotten, so that plugging it in again
        // provisions it again.
        std::set<std::string> present;
        for (int i = 0; i < m_controller->Count(); ++i)
            if (vms::hid::THidDevice* d = m_controller->Items(i); d != nullptr && d->IsPluggedIn())
                present.insert(d->PnPInfo().DeviceID());
        std::erase_if(seen, [&](const std::string& id) { return !present.contains(id); });

        for (UnitEntry& unit : findUnits(*m_controller, m_options.selection)) {
            if (!seen.insert(unit.identity).second)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (!unit.access) {
                tell(unit, {}, "no access (denied)", {}, 0);
                continue;
            }
            std::unique_ptr<vms::hid::THidDevice> device =
                m_controller->CheckOutByIndex(unit.index);
            if (!device) {
                tell(unit, {}, "the unit cannot be opened", {}, 0);
                continue;
            }
            auto j = std::make_unique<UnitJob>();
            j->unit = std::move(unit);
            j->started = now;
            j->link = std::make_unique<UnitLink>(std::move(device));
            j->exchange = std::make_unique<protocol::SettingsRestore>(
                wanted.settings, protocol::SettingsRestore::Options{});
            j->job = std::make_unique<Job>(*j->link, *j->exchange);
            j->job->start();
            jobs.push_back(std::move(j));
        }
        reap();
    };

    // The units there at the start are left alone: only plugging counts.
    for (const UnitEntry& unit : findUnits(*m_controller, m_options.selection))
        seen.insert(unit.identity);
    if (!seen.empty())
        m_out.note(
            std::to_string(seen.size()) +
            (seen.size() == 1 ? " unit already plugged in is" : " units already plugged in are") +
            " left alone; plug in the units to provision");
    m_out.hint("waiting for units; Ctrl+C ends");
    m_onChange = take;

    m_loop.onTick = [&] {
        for (auto& j : jobs)
            j->job->tick();
        reap();
        if (m_simulation != nullptr && !stopping)
            m_simulation->plug();
    };
    m_loop.onInterrupt = [&] {
        stopping = true;
        for (auto& j : jobs)
            j->job->interrupt();
        reap();
    };
    // Jobs move on between rounds, never from inside their own reply handler.
    m_loop.runUntil([&] {
        reap();
        return stopping && jobs.empty();
    });
    m_loop.onTick = nullptr;
    m_loop.onInterrupt = nullptr;
    m_onChange = nullptr;

    const int units = checked + failedUnits;
    if (m_out.json())
        m_out.document(
            Json{{"summary", {{"units", units}, {"checked", checked}, {"failed", failedUnits}}}});
    else
        m_out.line("provision ended: " + std::to_string(units) +
                   (units == 1 ? " unit, " : " units, ") + std::to_string(checked) + " checked, " +
                   std::to_string(failedUnits) + " failed");
    return failedUnits == 0 ? kExitDone : kExitDifferent;
}

} // namespace vms::cli
