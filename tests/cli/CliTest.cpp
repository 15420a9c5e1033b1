// The command line run as a user would, against the imitation unit whose
// memory lives in a STATE file of a temporary folder.

#include "Spawn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using vms::test::Child;
using vms::test::Result;
using vms::test::SpawnOptions;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vms-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        state = dir / "unit.state";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> args(std::vector<std::string> rest) const
    {
        rest.insert(rest.begin(), {VMS_CLI_PATH, "--simulate=" + state.string()});
        return rest;
    }
    Result cli(std::vector<std::string> rest, const SpawnOptions& options = {}) const
    {
        return vms::test::run(args(std::move(rest)), options);
    }
    fs::path file(const std::string& name) const { return dir / name; }

    // A backup of the unit as it starts, parsed.
    Json backup(const std::string& name = "unit.json") const
    {
        const Result r = cli({"backup", file(name).string()});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "") << "no progress when standard error is no terminal";
        return Json::parse(readBytes(file(name)));
    }
    void save(const Json& document, const std::string& name) const
    {
        writeBytes(file(name), document.dump(2));
    }

    fs::path dir;
    fs::path state;
};

TEST_F(Cli, BackupEditDiffRestoreDiffBackupRoundTrip)
{
    Json edited = backup();
    ASSERT_TRUE(fs::exists(state)) << "STATE is made when missing";
    auto& s = edited["settings"];
    s["gsmNumbers"][3] = "+38160111222";
    s["phonebook"][41] = {{"number", "0641112223"}, {"note", "Zika"}, {"active", true}};
    s["relayPeriod"] = 7;
    s["smsTexts"][2] = "Nestalo struje";
    save(edited, "edited.json");

    Result diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 1) << diff.err;
    for (const char* path : {"gsmNumbers[3]:", "phonebook[41].number:", "phonebook[41].note:",
                             "relayPeriod: unit", "smsTexts[2]:"})
        EXPECT_NE(diff.out.find(path), std::string::npos) << path << " in\n" << diff.out;
    EXPECT_EQ(diff.out.find("gsmNumbers[0]"), std::string::npos) << diff.out;

    const Result json = cli({"--json", "diff", file("edited.json").string()});
    EXPECT_EQ(json.exit, 1);
    const Json doc = Json::parse(json.out);
    ASSERT_EQ(doc["differences"].size(), 6u) << json.out; // the record has three fields
    EXPECT_EQ(doc["differences"][0], (Json{{"path", "gsmNumbers[3]"},
                                           {"unit", "\"\""},
                                           {"file", "\"+38160111222\""},
                                           {"writable", true}}));

    const Result restore = cli({"restore", file("edited.json").string()});
    EXPECT_EQ(restore.exit, 0) << restore.out << restore.err;
    EXPECT_NE(restore.out.find("written (4): gsmNumbers[3], phonebook[41], smsTexts[2], "
                               "relayPeriod"),
              std::string::npos)
        << restore.out;
    EXPECT_NE(restore.out.find("checked"), std::string::npos);

    diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 0) << diff.out;
    EXPECT_EQ(diff.out, "no difference\n");

    const Json again = backup("again.json");
    EXPECT_EQ(again["settings"], edited["settings"]);
}

TEST_F(Cli, BadFilesAreRefusedWithTheirPlaceAndNothingReachesTheUnit)
{
    const Json good = backup();
    const std::string goodText = readBytes(file("unit.json"));
    const std::string stateBefore = readBytes(state);
    ASSERT_EQ(stateBefore.size(), 4096u);

    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* place;
    };
    const auto edited = [&good](const std::function<void(Json&)>& edit) {
        return [&good, edit] {
            Json copy = good;
            edit(copy);
            // Characters above U+007F stay as they are: the check is on them.
            return copy.dump(2, ' ', false);
        };
    };
    const Case cases[] = {
        {"truncated", [&] { return goodText.substr(0, goodText.size() / 2); }, "not valid JSON"},
        {"wrong version", edited([](Json& j) { j["version"] = 2; }), "version"},
        {"8-character note",
         edited([](Json& j) { j["settings"]["phonebook"][41]["note"] = "ABCDEFGH"; }),
         "settings.phonebook[41].note"},
        {"character above U+00FF",
         edited([](Json& j) { j["settings"]["smsTexts"][4] = "Alarm \u017D"; }),
         "settings.smsTexts[4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file("bad.json"), c.text());
        for (const char* command : {"restore", "diff", "provision"}) {
            SCOPED_TRACE(command);
            const Result r = cli({command, file("bad.json").string()});
            EXPECT_EQ(r.exit, 2);
            EXPECT_NE(r.err.find(c.place), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("bad.json"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(readBytes(state), stateBefore) << "the unit is unchanged";
        }
    }

    const Result json = cli({"--json", "restore", file("bad.json").string()});
    EXPECT_EQ(json.exit, 2);
    const Json error = Json::parse(json.out);
    EXPECT_EQ(error["error"]["code"], 2);
    EXPECT_EQ(error["place"], "settings.smsTexts[4]");
}

TEST_F(Cli, UsageErrorsAndAStateFileOfTheWrongSizeEndWithExit2)
{
    const std::vector<std::vector<std::string>> usage = {
        {},
        {"--bogus", "list"},
        {"restore"},
        {"list", "extra"},
        {"--serial", "A", "--path", "B", "list"},
        {"frobnicate"},
    };
    for (const auto& arguments : usage) {
        const Result r = vms::test::run([&] {
            std::vector<std::string> all{VMS_CLI_PATH, "--simulate"};
            all.insert(all.end(), arguments.begin(), arguments.end());
            return all;
        }());
        EXPECT_EQ(r.exit, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }

    writeBytes(state, std::string(100, 'x'));
    const Result r = cli({"list"});
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("4096"), std::string::npos) << r.err;
    EXPECT_EQ(readBytes(state), std::string(100, 'x'));
}

TEST_F(Cli, ASelectionThatMatchesNoUnitEndsWithExit3)
{
    Result r = cli({"--serial", "NO-SUCH", "status"});
    EXPECT_EQ(r.exit, 3);
    EXPECT_NE(r.err.find("no Veltrano Mini unit"), std::string::npos) << r.err;

    r = cli({"--json", "--path", "/nowhere", "backup", file("x.json").string()});
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(Json::parse(r.out)["error"]["code"], 3);
    EXPECT_FALSE(fs::exists(file("x.json")));
}

TEST_F(Cli, ListStatusAndMemoryGiveOneDocumentWithTheirKeys)
{
    Result r = cli({"--json", "list"});
    ASSERT_EQ(r.exit, 0) << r.err;
    Json doc = Json::parse(r.out);
    ASSERT_EQ(doc["units"].size(), 1u);
    const Json& unit = doc["units"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : unit.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"product", "serial", "path", "firmware", "access"}));
    EXPECT_EQ(unit["product"], "Veltrano 8");
    EXPECT_EQ(unit["access"], "ok");
    EXPECT_TRUE(unit["firmware"].is_string());

    r = cli({"--json", "status"});
    ASSERT_EQ(r.exit, 0) << r.err;
    doc = Json::parse(r.out);
    for (const char* key :
         {"serial", "path", "signal", "rssi", "networkState", "network", "inputs", "relay",
          "analog", "smsSent", "smsReceived", "callFunction", "phoneNumber"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc["inputs"].size(), 3u);
    EXPECT_EQ(doc["analog"].size(), 2u);

    // The memory image is the unit's memory: STATE, which the run saves back.
    r = cli({"memory", file("image.bin").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(readBytes(file("image.bin")).size(), 4096u);
    EXPECT_EQ(readBytes(file("image.bin")), readBytes(state));
}

TEST_F(Cli, CtrlCDuringRestoreStopsAfterTheItemInFlightAndTellsWhatWasWritten)
{
    Json edited = backup();
    for (std::size_t i = 0; i < 100; ++i)
        edited["settings"]["phonebook"][i] = {
            {"number", "06400000" + std::to_string(10 + i)}, {"note", "R"}, {"active", true}};
    save(edited, "edited.json");

    SpawnOptions slow;
    slow.environment["VMS_SIMULATE_LATENCY_MS"] = "20";
    slow.stderrTerminal = true; // progress shows, and tells when writing runs
    Child restore(args({"restore", file("edited.json").string()}), slow);
    ASSERT_TRUE(restore.waitForError("writing ")) << restore.err();
    restore.signal(SIGINT);
    EXPECT_EQ(restore.finish(), 1) << restore.out() << restore.err();
    EXPECT_NE(restore.out().find("interrupted"), std::string::npos) << restore.out();
    const std::string prefix = "written (";
    const auto at = restore.out().find(prefix);
    ASSERT_NE(at, std::string::npos) << restore.out();
    const int written = std::atoi(restore.out().c_str() + at + prefix.size());
    ASSERT_GT(written, 0);
    ASSERT_LT(written, 100);

    // Every record reported written is on the unit, the next one is not.
    const Result diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 1);
    const std::string last = "phonebook[" + std::to_string(written - 1) + "].";
    const std::string next = "phonebook[" + std::to_string(written) + "].";
    EXPECT_EQ(diff.out.find(last), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find(next), std::string::npos) << diff.out;
}

TEST_F(Cli, StatusWatchAndProvisionEndCleanlyOnCtrlC)
{
    Child watch(args({"--json", "status", "--watch"}));
    ASSERT_TRUE(watch.waitForOutput("}\n{")) << "two reports";
    watch.signal(SIGINT);
    EXPECT_EQ(watch.finish(), 0) << watch.err();
    for (const std::string& line : lines(watch.out()))
        EXPECT_TRUE(Json::parse(line).contains("signal")) << line;

    Json edited = backup();
    edited["settings"]["gsmNumbers"][5] = "+38111222333";
    save(edited, "edited.json");
    Child provision(args({"--json", "provision", file("edited.json").string()}));
    ASSERT_TRUE(provision.waitForOutput("\"result\"")) << provision.err();
    provision.signal(SIGINT);
    EXPECT_EQ(provision.finish(), 0) << provision.err();
    const auto out = lines(provision.out());
    ASSERT_EQ(out.size(), 2u) << provision.out();
    const Json unit = Json::parse(out[0]);
    EXPECT_EQ(unit["serial"], "VM8-SIM-0001");
    EXPECT_EQ(unit["result"], "checked");
    EXPECT_EQ(unit["written"], Json::array({"gsmNumbers[5]"}));
    EXPECT_TRUE(unit.contains("time"));
    EXPECT_EQ(Json::parse(out[1]),
              (Json{{"summary", {{"units", 1}, {"checked", 1}, {"failed", 0}}}}));

    EXPECT_EQ(cli({"diff", file("edited.json").string()}).exit, 0);
}

} // namespace
