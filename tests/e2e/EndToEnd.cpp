/*
 * Shared end-to-end checks that run a command-line tool against a simulated unit server and read
 * its JSON output. Tool holds a command prefix and spawn options: with() appends arguments and
 * run() spawns the command and waits for it. plug() and unplug() change the server, then call the
 * optional awaitUnit or awaitGone hook so the tool sees the change before the next step. The
 * checks run fixed scenarios and compare exit codes and result fields with what each one expects.
 * One covers list, status, backup, diff and restore; one covers a watching status that loses its
 * unit; and one keeps a provision run alive across several plug cycles.
 */
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fstream>
#include <sstream>

namespace vms::test
{

namespace
{

using Json = nlohmann::ordered_json;

std::string describe(const Result& r)
{
    // Used in failure messages to show the whole run.
    return "exit " + std::to_string(r.exit) + "\nout: " + r.out + "\nerr: " + r.err;
}

Json jsonOf(const std::string& text)
{
    // Parses without exceptions: a parse error yields a discarded value, which fails the test but
    // is still returned.
    const Json j = Json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j;
}

std::vector<Json> jsonLines(const std::string& text)
{
    std::vector<Json> lines;
    std::istringstream in(text);
    // Gives one JSON value per line, stripping a trailing carriage return and skipping blank
    // lines.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(jsonOf(line));
    }
    return lines;
}

// A backup of `server`'s unit with one GSM number changed.
std::string changedFile(const Tool& tool, const std::string& name)
{
    // The backup is written under tool.folder, and the tool is given the name that fileName()
    // makes for it.
    const std::string file = tool.folder + "/" + name;
    const Result backup = tool.run({"backup", tool.fileName(file)});
    EXPECT_EQ(backup.exit, 0) << describe(backup);
    std::ifstream in(file);
    Json j = Json::parse(in, nullptr, false);
    EXPECT_TRUE(j.contains("settings")) << "no backup in " << file;
    // Without settings the file is returned as written, and the caller carries on with it.
    if (!j.contains("settings"))
        return file;
    // Only gsmNumbers[4] changes, which is the one path the diff, restore and provision checks
    // expect.
    j["settings"]["gsmNumbers"][4] = "+38165000111";
    std::ofstream(file) << j.dump(2);
    return file;
}

} // namespace

std::vector<std::string> Tool::with(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> all = command;
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

void Tool::plug(UnitServer& server, bool freshUnit) const
{
    server.plug(freshUnit);
    // Waits, when the tool has the hook, until the tool sees the unit.
    if (awaitUnit)
        awaitUnit(*this);
}

void Tool::unplug(UnitServer& server) const
{
    server.unplug();
    if (awaitGone)
        awaitGone(*this);
}

Result Tool::run(const std::vector<std::string>& arguments) const
{
    return vms::test::run(with(arguments), options);
}

void checkListStatusBackupDiffRestore(const Tool& tool, UnitServer& server)
{
    if (tool.awaitUnit)
        tool.awaitUnit(tool);
    const Result list = tool.run({"--json", "list"});
    ASSERT_EQ(list.exit, 0) << describe(list);
    const Json units = jsonOf(list.out)["units"];
    // Exactly one unit must be listed.
    ASSERT_EQ(units.size(), 1u) << list.out;
    EXPECT_EQ(units[0]["product"], "Veltrano 8");
    EXPECT_EQ(units[0]["access"], "ok");
    if (!tool.unitPath.empty()) {
        EXPECT_EQ(units[0]["path"], tool.unitPath);
    }
    EXPECT_NE(units[0]["firmware"].get<std::string>().find("Veltrano Mini 8"), std::string::npos);

    const Result status = tool.run({"--json", "status"});
    ASSERT_EQ(status.exit, 0) << describe(status);
    const Json s = jsonOf(status.out);
    EXPECT_EQ(s["phoneNumber"], "+381641234567");
    EXPECT_EQ(s["analog"].size(), 2u);

    const std::string file = changedFile(tool, "unit.vmset.json");
    const std::string name = tool.fileName(file);
    const std::vector<std::string> changed = {"gsmNumbers[4]"};
    // Runs diff and returns the paths it reports; the calls here expect exit 1 when there are
    // differences and 0 when there are none.
    const auto differences = [&](int exit) {
        const Result diff = tool.run({"--json", "diff", name});
        EXPECT_EQ(diff.exit, exit) << describe(diff);
        std::vector<std::string> paths;
        const Json found = jsonOf(diff.out);
        for (const Json& d : found["differences"])
            paths.push_back(d["path"]);
        return paths;
    };
    EXPECT_EQ(differences(1), changed);

    const Result restore = tool.run({"--json", "restore", name});
    ASSERT_EQ(restore.exit, 0) << describe(restore);
    const Json r = jsonOf(restore.out);
    EXPECT_EQ(r["result"], "checked");
    EXPECT_EQ(r["written"], Json(changed));
    // After restore, diff finds nothing, and the server must have received at least one SN write.
    EXPECT_EQ(differences(0), std::vector<std::string>{});
    EXPECT_GE(server.requests("SN"), 1u);
}

void checkWatchToldUnplugged(const Tool& tool, UnitServer& server)
{
    // The watching status runs in the background until its output shows an rssi field.
    Child watch(tool.with({"--json", "status", "--watch"}), tool.options);
    ASSERT_TRUE(watch.waitForOutput("\"rssi\"", std::chrono::seconds(60))) << watch.err();
    tool.unplug(server);
    // Once the unit is unplugged, exit code 4 is expected, with the message on standard error and
    // in the last JSON line.
    EXPECT_EQ(watch.finish(), 4) << watch.err();
    EXPECT_NE(watch.err().find("the unit was unplugged"), std::string::npos) << watch.err();
    const std::vector<Json> lines = jsonLines(watch.out());
    ASSERT_FALSE(lines.empty());
    const std::string message = lines.back()["error"]["message"].get<std::string>();
    EXPECT_NE(message.find("the unit was unplugged"), std::string::npos) << message;
    // Plugs the same unit back in so later checks find it.
    tool.plug(server, false);
}

void checkProvisionOverReplugs(const Tool& tool, UnitServer& server, int cycles)
{
    // A fresh unit supplies the backup that every provisioned unit gets.
    tool.plug(server, true);
    const std::string file = tool.fileName(changedFile(tool, "provision.vmset.json"));
    tool.unplug(server);

    SpawnOptions options = tool.options;
    options.stderrTerminal = true; // tells when it waits
    Child provision(tool.with({"--json", "provision", file}), options);
    // wine's console draws the line with cursor moves between the words.
    const auto lettersOf = [](const std::string& err) {
        std::string letters;
        for (std::size_t i = 0; i < err.size(); ++i) {
            // An escape sequence is skipped up to and including its first letter, and outside one
            // only letters are kept, so "waiting for units" matches as "waitingforunits".
            if (err[i] == '\x1b') {
                while (i + 1 < err.size() && !std::isalpha(static_cast<unsigned char>(err[i + 1])))
                    ++i;
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(err[i]))) {
                letters += err[i];
            }
        }
        return letters;
    };
    const auto waiting = [&](const std::string& err) {
        return lettersOf(err).find("waitingforunits") != std::string::npos;
    };
    ASSERT_TRUE(provision.waitForErrorWhere(waiting, std::chrono::seconds(60))) << provision.err();
    // Counts finished output lines, so after cycle n there must be at least n.
    const auto lines = [](const std::string& out) {
        return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    };
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        SCOPED_TRACE("plug " + std::to_string(cycle));
        // Each cycle plugs in a fresh unit, waits for its result line, then unplugs it.
        server.plug(true);
        // The unit's line comes once it is written and read back.
        ASSERT_TRUE(provision.waitForOutputWhere(
            [&](const std::string& out) { return lines(out) >= cycle; }, std::chrono::seconds(60)))
            << provision.out() << provision.err();
        tool.unplug(server);
    }
    // One more that goes while its write waits for an answer: told as
    // unplugged.
    const unsigned before = server.requests("SN");
    // This last unit never answers SN, so its write hangs until the unit is unplugged.
    vms::device::Faults silent;
    silent.silent = true;
    silent.onlyFor = vms::device::Code{'S', 'N'};
    server.plug(true, silent);
    // Unplugs only once the tool has sent its SN.
    ASSERT_TRUE(server.waitForRequests("SN", before + 1, std::chrono::seconds(60)));
    tool.unplug(server);
    // Told at once on standard error; its line comes when it is back, or at
    // the end.
    ASSERT_TRUE(provision.waitForErrorWhere(
        [&](const std::string& err) {
            return lettersOf(err).find("unplugged") != std::string::npos;
        },
        std::chrono::seconds(60)))
        << provision.out() << provision.err();

    // Interrupting ends the waiting run, after which its output must hold the summary line.
    tool.interrupt(provision);
    const int exit = provision.finish();
    EXPECT_EQ(exit, 1) << "one unit failed\n" << provision.err();

    std::vector<Json> results = jsonLines(provision.out());
    // The output holds one checked line per cycle, a failed line for the unit that was pulled, and
    // the summary.
    ASSERT_EQ(results.size(), static_cast<std::size_t>(cycles + 2)) << provision.out();
    for (int i = 0; i < cycles; ++i) {
        SCOPED_TRACE("unit " + std::to_string(i + 1));
        EXPECT_EQ(results[i]["result"], "checked") << results[i];
        EXPECT_EQ(results[i]["written"], Json::array({"gsmNumbers[4]"}));
    }
    const Json& pulled = results[cycles];
    EXPECT_EQ(pulled["result"], "failed");
    EXPECT_NE(pulled["reason"].get<std::string>().find("unplugged"), std::string::npos) << pulled;
    const Json& summary = results.back()["summary"];
    // The units total counts every cycle plus the pulled unit.
    EXPECT_EQ(summary["units"], cycles + 1) << summary;
    EXPECT_EQ(summary["checked"], cycles) << summary;
    EXPECT_EQ(summary["failed"], 1) << summary;
}

} // namespace vms::test
