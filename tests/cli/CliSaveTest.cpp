// The command line's files under hostile input and interruption: every bad
// settings file is a place and a reason with nothing sent, and Ctrl+C that
// lands in a save (injected at a chosen system call through strace) lets the
// save finish; a save killed half-way leaves a temporary file that the next
// run removes.

#include "Spawn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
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

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class CliSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vms-cli-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        state = dir / "unit.state";
    }
    void TearDown() override { fs::remove_all(dir); }

    Result cli(std::vector<std::string> rest, const SpawnOptions& options = {}) const
    {
        rest.insert(rest.begin(), {VMS_CLI_PATH, "--simulate=" + state.string()});
        return vms::test::run(rest, options);
    }

    // The run under strace, with `signal` injected the `when`-th time the
    // program enters one of `calls`.
    Result cliWithSignal(std::vector<std::string> rest, const std::string& calls,
                         const std::string& signal, int when = 1) const
    {
        SpawnOptions options = withoutLeakCheck();
        options.wrapper = {"strace",
                           "-f",
                           "-qq",
                           "-o",
                           "/dev/null",
                           "-e",
                           "trace=" + calls,
                           "-e",
                           "inject=" + calls + ":signal=" + signal +
                               ":when=" + std::to_string(when)};
        return cli(std::move(rest), options);
    }

    // LeakSanitizer cannot work under ptrace: a run under strace is checked
    // for what it does (the same runs without strace are checked for leaks).
    static SpawnOptions withoutLeakCheck()
    {
        SpawnOptions options;
        options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
        return options;
    }

    static bool haveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    fs::path state;
};

TEST_F(CliSave, HostileSettingsFilesGiveFileLineColumnAndReasonAndSendNothing)
{
    const fs::path good = dir / "unit.json";
    ASSERT_EQ(cli({"backup", good.string()}).exit, 0);
    const std::string text = readBytes(good);
    const std::string stateBefore = readBytes(state);

    struct Case {
        const char* name;
        std::string text;
        const char* message; // after "bad.json: "
    };
    const Case cases[] = {
        {"a number beyond a double under device",
         replaced(text, "\"device\": {", "\"device\": {\"x\": 1e400, "),
         "4:19: not valid JSON: number 1e400 is out of range"},
        {"a number beyond a double in a setting",
         replaced(text, "\"relayPeriod\": ", "\"relayPeriod\": -1E999"),
         "not valid JSON: number -1E999"},
        {"NUL and then garbage", text + std::string("\0garbage", 8), ": a NUL byte"},
        {"text after the document", text + "x", "not valid JSON: syntax error"},
        {"invalid UTF-8", replaced(text, "\"serial\": \"", "\"serial\": \"\xC3\x28"),
         ": not UTF-8 (byte 0xC3)"},
        {"10,000 deep", std::string(10000, '[') + std::string(10000, ']'),
         "nested deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = dir / "bad.json";
        writeBytes(bad, c.text);
        for (const char* command : {"restore", "diff"}) {
            SCOPED_TRACE(command);
            const Result r = cli({command, bad.string()});
            EXPECT_EQ(r.exit, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(bad.string() + ": "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(readBytes(state), stateBefore) << "nothing reached the unit";
        }
    }
}

// Ctrl+C that lands in the STATE save after a restore (at the temporary
// file's flush, or at the rename): the save finishes whole, nothing is left
// beside it, and the run ends as interrupted (exit 1), not killed.
TEST_F(CliSave, CtrlCDuringASaveLetsItFinishThenEndsAsInterrupted)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    const fs::path file = dir / "unit.json";
    ASSERT_EQ(cli({"backup", file.string()}).exit, 0);
    const std::string original = readBytes(file);

    // The STATE is saved once before the command (so that one that cannot
    // be written is found before anything is sent) and once after it; each
    // save flushes the file and its folder and renames once.
    const std::string renames = "rename,renameat,renameat2";
    struct Case {
        const char* name;
        std::string calls;
        int when;
        std::vector<std::string> command;
        int diffAfter; // 0: the restore happened, 1: it did not
    };
    const Case cases[] = {
        {"STATE save before restore, at the flush", "fsync", 1, {"restore", "edited.json"}, 1},
        {"STATE save after restore, at the flush", "fsync", 3, {"restore", "edited.json"}, 0},
        {"STATE save after restore, at the rename", renames, 2, {"restore", "edited.json"}, 0},
        {"backup, at the rename", renames, 2, {"backup", "saved.json"}, 1},
    };
    int period = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, original);
        Json edited = Json::parse(original);
        edited["settings"]["relayPeriod"] = ++period;
        writeBytes(dir / "edited.json", edited.dump(2));
        std::vector<std::string> command = c.command;
        command.back() = (dir / command.back()).string();

        const Result r = cliWithSignal(command, c.calls, "SIGINT", c.when);

        EXPECT_EQ(r.exit, 1) << r.err;
        EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
        for (const std::string& name : names())
            EXPECT_EQ(name.find(".vms-"), std::string::npos) << name << " left behind";
        // What was saved is whole: the next run sees the restored value.
        const Result diff = cli({"diff", (dir / "edited.json").string()});
        EXPECT_EQ(diff.exit, c.diffAfter) << diff.out << diff.err;
        if (c.command[0] == "backup") {
            EXPECT_TRUE(Json::accept(readBytes(command.back())));
        }
    }

    // With --json the one document says so too, whichever signal it was
    // (SIGHUP: the SSH session dropped).
    Json edited = Json::parse(original);
    edited["settings"]["relayPeriod"] = ++period;
    writeBytes(dir / "edited.json", edited.dump(2));
    const Result r =
        cliWithSignal({"--json", "restore", (dir / "edited.json").string()}, "fsync", "SIGHUP", 3);
    EXPECT_EQ(r.exit, 1) << r.err;
    const Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["result"], "checked") << "the restore itself was whole";
    EXPECT_EQ(doc["interrupted"], true);
    EXPECT_EQ(doc["error"]["kind"], "interrupted");
    EXPECT_EQ(doc["error"]["code"], 1);
}

// The folder is synced after the rename, so that a save reported done
// survives a power cut.
TEST_F(CliSave, TheFolderIsSyncedAfterTheRename)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    const fs::path trace = dir / "calls.txt";
    SpawnOptions options = withoutLeakCheck();
    options.wrapper = {"strace",
                       "-f",
                       "-qq",
                       "-o",
                       trace.string(),
                       "-e",
                       "trace=fsync,rename,renameat,renameat2,openat"};
    const fs::path file = dir / "unit.json";
    const Result r = cli({"backup", file.string()}, options);
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string calls = readBytes(trace);
    const std::size_t rename = calls.find("\"" + file.string() + "\"");
    const std::size_t renameLine = calls.rfind('\n', rename);
    ASSERT_NE(rename, std::string::npos) << calls;
    const std::string before = calls.substr(0, renameLine);
    const std::string after = calls.substr(renameLine);
    EXPECT_NE(before.find("fsync("), std::string::npos) << "the data is flushed first";
    const std::size_t folderOpen = after.find("openat(AT_FDCWD, \"" + dir.string() + "\"");
    ASSERT_NE(folderOpen, std::string::npos) << after;
    EXPECT_NE(after.find("fsync(", folderOpen), std::string::npos) << after;
}

// A run killed in the middle of the STATE save leaves the earlier STATE and
// its temporary file; the next run that saves STATE removes that file.
TEST_F(CliSave, ALeftoverOfAKilledSaveIsRemovedByTheNextRun)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    ASSERT_EQ(cli({"backup", (dir / "unit.json").string()}).exit, 0);
    const std::string before = readBytes(state);
    writeBytes(dir / ".unit.state.vms-abc", "not ours");

    const Result killed = cliWithSignal({"status"}, "fsync", "SIGKILL");
    EXPECT_EQ(killed.exit, 128 + 9) << killed.err;
    EXPECT_EQ(readBytes(state), before);
    std::vector<std::string> leftovers;
    for (const std::string& name : names()) {
        if (name.rfind(".unit.state.vms-", 0) == 0 && name != ".unit.state.vms-abc")
            leftovers.push_back(name);
    }
    ASSERT_EQ(leftovers.size(), 1u) << "the killed save's temporary file";

    const Result next = cli({"status"});
    EXPECT_EQ(next.exit, 0) << next.err;
    EXPECT_FALSE(fs::exists(dir / leftovers[0]));
    EXPECT_TRUE(fs::exists(dir / ".unit.state.vms-abc")) << "not our pattern: kept";
    EXPECT_EQ(readBytes(state).size(), 4096u);
}

} // namespace
