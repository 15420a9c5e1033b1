// The command line run as a user would, against the imitation unit whose
// memory lives in a STATE file of a temporary folder.

#include "Spawn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using vms::test::Child;
using vms::test::Result;
using vms::test::SpawnOptions;

// Reads the whole file in binary mode, so NUL bytes and bytes that are not UTF-8 come back
// unchanged. A file that cannot be opened yields an empty string, because an unopened buffer
// inserts nothing.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates any earlier content. The temporary stream is closed at the end of the statement, so
// the file is complete before the next line starts a child process that reads it.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Splits on '\n'. A trailing newline gives no empty last element, so "a\nb\n" yields two lines.
// This is how the tests count one-per-line JSON documents.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Each test gets its own fresh temporary folder and STATE path, so no two tests share the
// simulated unit's memory.
class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable
        // string whose data() is passed. If it fails, the ASSERT ends SetUp and the test.
        std::string pattern = (fs::temp_directory_path() / "vms-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // STATE need not exist yet: the first run makes it, as the round-trip test checks.
        state = dir / "unit.state";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Puts the program and --simulate=STATE in front of the arguments, so every run talks to this
    // test's own simulated unit. Child processes need this vector directly; cli goes through it as
    // well.
    std::vector<std::string> args(std::vector<std::string> rest) const
    {
        rest.insert(rest.begin(), {VMS_CLI_PATH, "--simulate=" + state.string()});
        return rest;
    }
    Result cli(std::vector<std::string> rest, const SpawnOptions& options = {}) const
    {
        // Runs the program to its end and returns its exit code, standard output and standard
        // error.
        return vms::test::run(args(std::move(rest)), options);
    }
    fs::path file(const std::string& name) const { return dir / name; }

    // A backup of the unit as it starts, parsed.
    Json backup(const std::string& name = "unit.json") const
    {
        // With default options, standard error is no terminal, so a successful backup must leave
        // it empty.
        const Result r = cli({"backup", file(name).string()});
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "") << "no progress when standard error is no terminal";
        // The test parses the file the program wrote, not its standard output, so it sees exactly
        // what a user would keep.
        return Json::parse(readBytes(file(name)));
    }
    void save(const Json& document, const std::string& name) const
    {
        // Indents by two spaces. Characters above U+007F are written as UTF-8, not escaped,
        // because ensure_ascii defaults to false.
        writeBytes(file(name), document.dump(2));
    }

    fs::path dir;
    fs::path state;
};

TEST_F(Cli, BackupEditDiffRestoreDiffBackupRoundTrip)
{
    // Editing a parsed backup keeps every other field as the unit holds it, so only the four
    // settings changed below can differ.
    Json edited = backup();
    ASSERT_TRUE(fs::exists(state)) << "STATE is made when missing";
    auto& s = edited["settings"];
    s["gsmNumbers"][3] = "+38160111222";
    s["phonebook"][41] = {{"number", "0641112223"}, {"note", "Zika"}, {"active", true}};
    s["relayPeriod"] = 7;
    s["smsTexts"][2] = "Nestalo struje";
    save(edited, "edited.json");

    // diff ends with 1 when the file and the unit differ and with 0 when they agree, as checked
    // after the restore.
    Result diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 1) << diff.err;
    for (const char* path : {"gsmNumbers[3]:", "phonebook[41].number:", "phonebook[41].note:",
                             "relayPeriod: unit", "smsTexts[2]:"})
        EXPECT_NE(diff.out.find(path), std::string::npos) << path << " in\n" << diff.out;
    // Unchanged entries are not listed: gsmNumbers[0] was never touched, so it must not appear.
    EXPECT_EQ(diff.out.find("gsmNumbers[0]"), std::string::npos) << diff.out;

    const Result json = cli({"--json", "diff", file("edited.json").string()});
    EXPECT_EQ(json.exit, 1);
    const Json doc = Json::parse(json.out);
    // Six differences: gsmNumbers[3], the three fields of phonebook[41], relayPeriod and
    // smsTexts[2], that is 1 + 3 + 1 + 1.
    ASSERT_EQ(doc["differences"].size(), 6u) << json.out; // the record has three fields
    // Values of the file's own types: a text is a string, not JSON text in one.
    EXPECT_EQ(doc["differences"][0], (Json{{"path", "gsmNumbers[3]"},
                                           {"unit", ""},
                                           {"file", "+38160111222"},
                                           {"writable", true}}));

    const Result restore = cli({"restore", file("edited.json").string()});
    // restore counts a record as one item: four items, not the six field differences. It lists
    // them in its own order, with relayPeriod last.
    EXPECT_EQ(restore.exit, 0) << restore.out << restore.err;
    EXPECT_NE(restore.out.find("written (4): gsmNumbers[3], phonebook[41], smsTexts[2], "
                               "relayPeriod"),
              std::string::npos)
        << restore.out;
    // The output must also contain the word "checked" after the items written.
    EXPECT_NE(restore.out.find("checked"), std::string::npos);

    diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 0) << diff.out;
    EXPECT_EQ(diff.out, "no difference\n");

    // A second backup must carry exactly the edited settings, so nothing was lost or changed on
    // the way to the unit and back.
    const Json again = backup("again.json");
    EXPECT_EQ(again["settings"], edited["settings"]);
}

TEST_F(Cli, BadFilesAreRefusedWithTheirPlaceAndNothingReachesTheUnit)
{
    const Json good = backup();
    const std::string goodText = readBytes(file("unit.json"));
    const std::string stateBefore = readBytes(state);
    // After a backup, STATE is 4096 bytes, the size the memory image has in the other tests too.
    // Equal bytes before and after each bad case then mean that no write reached the unit.
    ASSERT_EQ(stateBefore.size(), 4096u);

    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* place;
    };
    // Builds each case lazily. The copy of the backup is made only when c.text() runs, so every
    // case starts from the untouched backup. The edit is captured by value, so it outlives this
    // helper.
    const auto edited = [&good](const std::function<void(Json&)>& edit) {
        return [&good, edit] {
            Json copy = good;
            edit(copy);
            // Characters above U+007F stay as they are: the check is on them.
            return copy.dump(2, ' ', false);
        };
    };
    // Each case gives the text that must appear in standard error: a JSON failure, the version
    // key, or the dotted path of the bad setting.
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
        // Every case overwrites the same bad.json. After the loop, the file still holds the last
        // case, the U+017D text.
        writeBytes(file("bad.json"), c.text());
        // The three commands that read a settings file all refuse it the same way: exit 2, nothing
        // on standard output, STATE unchanged.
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

    // Because of the last case, the --json error document must name settings.smsTexts[4] as its
    // place.
    const Result json = cli({"--json", "restore", file("bad.json").string()});
    EXPECT_EQ(json.exit, 2);
    const Json error = Json::parse(json.out);
    EXPECT_EQ(error["error"]["code"], 2);
    // The place in the document is the dotted path alone, without the file name that standard
    // error carries.
    EXPECT_EQ(error["place"], "settings.smsTexts[4]");
}

TEST_F(Cli, LettersAUnitCannotKeepAreWrittenReplacedOnlyWhenAsked)
{
    Json edited = backup();
    // "otključana" holds č (U+010D) and the note holds Ž (U+017D), both above U+00FF, which a unit
    // cannot store.
    edited["settings"]["smsTexts"][4] = "Vrata otključana";
    edited["settings"]["phonebook"][3]["note"] = "Žika";
    save(edited, "serbian.json");
    const std::string stateBefore = readBytes(state);

    const Result refused = cli({"restore", file("serbian.json").string()});
    EXPECT_EQ(refused.exit, 2);
    // The refusal names the setting and the code point, and offers the exact replacement text,
    // here "Zika", that --transliterate would write.
    EXPECT_NE(refused.err.find("settings.phonebook[3].note: character Ž (U+017D) cannot be stored "
                               "(at most U+00FF); restore --transliterate writes it as \"Zika\""),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(readBytes(state), stateBefore);

    // With --transliterate both texts are written with their letters replaced, as the backup read
    // back below shows: č becomes c, Ž becomes Z.
    const Result written = cli({"restore", file("serbian.json").string(), "--transliterate"});
    EXPECT_EQ(written.exit, 0) << written.out << written.err;
    const Json kept = backup("kept.json");
    EXPECT_EQ(kept["settings"]["smsTexts"][4], "Vrata otkljucana");
    EXPECT_EQ(kept["settings"]["phonebook"][3]["note"], "Zika");
    // A script checks its restore with a diff that reads the file the same way.
    EXPECT_EQ(cli({"diff", file("serbian.json").string()}).exit, 2);
    // A plain diff refuses the file with exit 2. With --transliterate it compares the replaced
    // texts and so finds what the restore wrote.
    const Result same = cli({"diff", file("serbian.json").string(), "--transliterate"});
    EXPECT_EQ(same.exit, 0) << same.out << same.err;

    // "c" + U+030C, as some editors write "č", is the letter it shows.
    edited["settings"]["phonebook"][3]["note"] = "Zika";
    // This text has a precomposed č, so the first refusal is for smsTexts[4]. smsTexts[5] uses "c"
    // followed by the combining caron U+030C.
    edited["settings"]["smsTexts"][4] = "Vrata zaključana";
    edited["settings"]["smsTexts"][5] = "Kuc\u030Cni alarm";
    save(edited, "decomposed.json");
    const Result decomposed = cli({"restore", file("decomposed.json").string()});
    EXPECT_EQ(decomposed.exit, 2);
    EXPECT_NE(decomposed.err.find("settings.smsTexts[4]: character č (U+010D)"), std::string::npos)
        << decomposed.err;
    // Once smsTexts[4] is plain ASCII, only the decomposed text is left. Its message shows that
    // "c" + U+030C is reported as the one letter U+010D.
    edited["settings"]["smsTexts"][4] = "Vrata zatvorena";
    save(edited, "decomposed.json");
    const Result named = cli({"restore", file("decomposed.json").string()});
    EXPECT_NE(named.err.find("settings.smsTexts[5]: character č (U+010D) cannot be stored (at most "
                             "U+00FF); restore --transliterate writes it as \"Kucni alarm\""),
              std::string::npos)
        << named.err;
    EXPECT_EQ(cli({"restore", file("decomposed.json").string(), "--transliterate"}).exit, 0);
    // The decomposed letter is replaced like the precomposed one: "Kuc" + U+030C + "ni" is stored
    // as "Kucni".
    EXPECT_EQ(backup("decomposed-kept.json")["settings"]["smsTexts"][5], "Kucni alarm");

    // Replaced, the note would be longer than a unit keeps: no replacement is
    // offered, and asking for it ends in the length.
    edited["settings"]["phonebook"][3]["note"] = "Đorđe";
    // "Đorđe" has five characters, but its replacement has seven, as the expected message below
    // states. That is more than the six a note keeps.
    save(edited, "long.json");
    const Result longer = cli({"restore", file("long.json").string()});
    EXPECT_EQ(longer.exit, 2);
    // No replacement is offered when the replacement itself would not fit.
    EXPECT_EQ(longer.err.find("--transliterate"), std::string::npos) << longer.err;
    const Result stillLonger = cli({"restore", file("long.json").string(), "--transliterate"});
    EXPECT_EQ(stillLonger.exit, 2);
    EXPECT_NE(stillLonger.err.find("settings.phonebook[3].note: 7 characters, at most 6"),
              std::string::npos)
        << stillLonger.err;
}

TEST_F(Cli, UsageErrorsAndAStateFileOfTheWrongSizeEndWithExit2)
{
    // The cases are: no command, an unknown option, restore without FILE, an extra argument,
    // --serial with --path, and an unknown command.
    const std::vector<std::vector<std::string>> usage = {
        {},
        {"--bogus", "list"},
        {"restore"},
        {"list", "extra"},
        {"--serial", "A", "--path", "B", "list"},
        {"frobnicate"},
    };
    for (const auto& arguments : usage) {
        // A bare --simulate without =STATE is used here. The lambda is called at once to build the
        // whole argument vector.
        const Result r = vms::test::run([&] {
            std::vector<std::string> all{VMS_CLI_PATH, "--simulate"};
            all.insert(all.end(), arguments.begin(), arguments.end());
            return all;
        }());
        EXPECT_EQ(r.exit, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }

    // A 100-byte STATE is refused with a message that names 4096. The file is left as it was,
    // neither resized nor overwritten.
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

    // With --json, the error is a document on standard output with code 3, and backup creates no
    // file.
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
    // ordered_json keeps the insertion order, so items() yields the keys in the order the program
    // printed them, and that order is what is compared.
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
         {"serial", "path", "signal", "rssi", "networkState", "network", "networkKey", "inputs",
          "relay", "analog", "smsSent", "smsReceived", "callFunction", "phoneNumber"})
        EXPECT_TRUE(doc.contains(key)) << key;
    // networkKey follows from networkState: 0 to 3 map to these words, and any other number maps
    // to "unknown". For example, networkState 2 must come with "roaming".
    const std::map<int, std::string> words = {
        {0, "not-registered"}, {1, "home"}, {2, "roaming"}, {3, "searching"}};
    EXPECT_EQ(doc["networkKey"], words.contains(doc["networkState"])
                                     ? words.at(doc["networkState"].get<int>())
                                     : std::string("unknown"));
    EXPECT_EQ(doc["inputs"].size(), 3u);
    EXPECT_EQ(doc["analog"].size(), 2u);

    // The memory image is the unit's memory: STATE, which the run saves back.
    r = cli({"memory", file("image.bin").string()});
    ASSERT_EQ(r.exit, 0) << r.err;
    // The memory image is the 4096-byte STATE itself, byte for byte.
    EXPECT_EQ(readBytes(file("image.bin")).size(), 4096u);
    EXPECT_EQ(readBytes(file("image.bin")), readBytes(state));
}

TEST_F(Cli, CtrlCDuringRestoreStopsAfterTheItemInFlightAndTellsWhatWasWritten)
{
    Json edited = backup();
    // One hundred changed records make the restore long enough to interrupt. For i = 0 the number
    // is "0640000010", for i = 99 it is "06400000109".
    for (std::size_t i = 0; i < 100; ++i)
        edited["settings"]["phonebook"][i] = {
            {"number", "06400000" + std::to_string(10 + i)}, {"note", "R"}, {"active", true}};
    save(edited, "edited.json");

    SpawnOptions slow;
    // The latency variable is set so that the signal can arrive while the write is still under
    // way. The test below shows the program rejects bad values of it.
    slow.environment["VMS_SIMULATE_LATENCY_MS"] = "20";
    slow.stderrTerminal = true; // progress shows, and tells when writing runs
    Child restore(args({"restore", file("edited.json").string()}), slow);
    // The signal is sent only after "writing " has shown on standard error, so it lands in the
    // write phase, not while the unit is being read.
    ASSERT_TRUE(restore.waitForError("writing ")) << restore.err();
    restore.signal(SIGINT);
    // Exit 1 marks an interrupted run, apart from 2 for bad usage or files and 3 for no unit.
    EXPECT_EQ(restore.finish(), 1) << restore.out() << restore.err();
    EXPECT_NE(restore.out().find("interrupted"), std::string::npos) << restore.out();
    const std::string prefix = "written (";
    const auto at = restore.out().find(prefix);
    ASSERT_NE(at, std::string::npos) << restore.out();
    // atoi reads the digits after "written (" and stops at the closing parenthesis, so "written
    // (37): ..." gives 37.
    const int written = std::atoi(restore.out().c_str() + at + prefix.size());
    ASSERT_GT(written, 0);
    ASSERT_LT(written, 100);

    // Every record reported written is on the unit, the next one is not.
    const Result diff = cli({"diff", file("edited.json").string()});
    EXPECT_EQ(diff.exit, 1);
    // Records go in index order. With 37 written, phonebook[36] must be missing from the diff and
    // phonebook[37] must be in it.
    const std::string last = "phonebook[" + std::to_string(written - 1) + "].";
    const std::string next = "phonebook[" + std::to_string(written) + "].";
    EXPECT_EQ(diff.out.find(last), std::string::npos) << diff.out;
    EXPECT_NE(diff.out.find(next), std::string::npos) << diff.out;
}

// A dropped SSH session (SIGHUP) and a request to end (SIGTERM) end a
// restore as Ctrl+C does: after the item in flight, with the report, and
// with STATE saved so that what was written is seen by the next run.
TEST_F(Cli, EverySignalToEndGivesTheReportAndKeepsWhatWasWritten)
{
    Json edited = backup();
    for (std::size_t i = 0; i < 100; ++i)
        edited["settings"]["phonebook"][i] = {
            {"number", "06400000" + std::to_string(10 + i)}, {"note", "S"}, {"active", true}};
    save(edited, "edited.json");
    // The STATE before any restore, put back before each signal so that every run starts from the
    // same unit.
    const std::string original = readBytes(state);

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        writeBytes(state, original);
        SpawnOptions slow;
        slow.environment["VMS_SIMULATE_LATENCY_MS"] = "20";
        slow.stderrTerminal = true;
        Child restore(args({"--json", "restore", file("edited.json").string()}), slow);
        ASSERT_TRUE(restore.waitForError("writing ")) << restore.err();
        restore.signal(signal);
        EXPECT_EQ(restore.finish(), 1) << restore.err();
        // With --json, even an interrupted run prints one document, which parses as a whole.
        const Json doc = Json::parse(restore.out());
        EXPECT_EQ(doc["result"], "interrupted");
        EXPECT_EQ(doc["interrupted"], true);
        EXPECT_EQ(doc["error"]["kind"], "interrupted");
        const std::size_t written = doc["written"].size();
        ASSERT_GT(written, 0u);
        // Every item not written is either never sent or sent but not confirmed, so the two lists
        // together count it.
        EXPECT_EQ(doc["neverSent"].size() + doc["sentNotConfirmed"].size(),
                  doc["notWritten"].size());
        const Result diff = cli({"--json", "diff", file("edited.json").string()});
        std::set<std::string> records;
        const Json differences = Json::parse(diff.out)["differences"];
        for (const Json& d : differences) {
            const std::string path = d["path"];
            // Cutting at the first '.' folds "phonebook[12].number" and "phonebook[12].note" into
            // the one record "phonebook[12]".
            records.insert(path.substr(0, path.find('.')));
        }
        // Only phonebook records were edited, so the records still different number 100 - written.
        // For example, 37 written leaves 63.
        EXPECT_EQ(records.size(), 100 - written) << diff.out;
    }
}

TEST_F(Cli, ADryRunReadsTheUnitAndSaysWhatWouldBeWrittenWithoutWriting)
{
    Json edited = backup();
    edited["settings"]["gsmNumbers"][2] = "+38163000222";
    edited["settings"]["relayPeriod"] = 9;
    save(edited, "edited.json");
    const std::string before = readBytes(state);

    // --dry-run reads the unit and compares, but STATE must end byte for byte as before.
    Result r = cli({"--json", "restore", "--dry-run", file("edited.json").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["result"], "dry-run");
    // Only the two edited settings are listed; written stays an empty array.
    EXPECT_EQ(doc["wouldWrite"], Json::array({"gsmNumbers[2]", "relayPeriod"}));
    EXPECT_EQ(doc["written"], Json::array());
    EXPECT_EQ(readBytes(state), before);

    r = cli({"restore", file("edited.json").string(), "--dry-run"});
    EXPECT_NE(r.out.find("would write (2): gsmNumbers[2], relayPeriod"), std::string::npos)
        << r.out;

    // With --json, provision prints one line per unit and then a summary line. With --once and one
    // simulated unit, that makes exactly two lines.
    r = cli({"--json", "provision", "--once", "--dry-run", file("edited.json").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    EXPECT_EQ(Json::parse(out[0])["wouldWrite"], Json::array({"gsmNumbers[2]", "relayPeriod"}));
    // In a dry run the unit counts as compared, not checked, because nothing was written.
    EXPECT_EQ(Json::parse(out[1])["summary"],
              (Json{{"units", 1}, {"checked", 0}, {"failed", 0}, {"compared", 1}}));
    EXPECT_EQ(readBytes(state), before) << "no write reached the unit";
}

TEST_F(Cli, ConventionsOfScriptsHold)
{
    backup();
    // A file whose name starts with a dash: after "--" it must be read as a file, not as an
    // option.
    writeBytes(file("-odd.json"), readBytes(file("unit.json")));
    Json edited = Json::parse(readBytes(file("unit.json")));
    edited["settings"]["relayPeriod"] = 3;
    save(edited, "edited.json");
    const std::string plain = readBytes(file("unit.json"));
    SpawnOptions input;
    // The path given here becomes the child's standard input, so "/dev/stdin" and "-" read the
    // backup.
    input.standardInput = file("unit.json").string();

    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string out; // "*": anything but nothing
        SpawnOptions options = {};
    };
    // The cases include: quiet mode, which suppresses standard output but keeps the exit code; -q
    // with --json, which is refused yet prints an error document; /dev/null as an output; and
    // --json backup to /dev/stdout, refused because it would mix the settings file and the JSON
    // document on one stream.
    const Case cases[] = {
        {{"diff", "--", file("-odd.json").string()}, 0, "no difference\n"},
        {{"diff", "--", "-odd.json", "more"}, 2, ""},
        {{"-q", "diff", file("unit.json").string()}, 0, ""},
        {{"--quiet", "diff", file("edited.json").string()}, 1, ""},
        {{"-q", "--json", "list"}, 2, "*"},
        {{"diff", "/dev/stdin"}, 0, "no difference\n", input},
        {{"--json", "backup", "/dev/null"}, 0, "*"},
        {{"memory", "/dev/null"}, 0, "*"},
        {{"--json", "backup", "/dev/stdout"}, 2, "*"},
        {{"--progress", "--no-progress", "list"}, 2, ""},
        {{"provision", "--count", "0", "x"}, 2, ""},
        {{"provision", "--once", "--count", "2", "x"}, 2, ""},
        // An empty list is empty on standard output; the word goes to standard error.
        {{"--serial", "NO-SUCH", "list"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const Result r = cli(c.arguments, c.options);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        // "*" only requires some output, where its content is not the point of the case.
        if (c.out == "*") {
            EXPECT_NE(r.out, "");
        } else {
            EXPECT_EQ(r.out, c.out);
        }
    }

    // The settings file itself on /dev/stdout; progress where it is asked for.
    EXPECT_EQ(cli({"backup", "/dev/stdout"}).out.substr(0, 1), "{");
    SpawnOptions slow; // long enough for a tick of progress
    slow.environment["VMS_SIMULATE_LATENCY_MS"] = "3";
    // --progress shows progress even though standard error is no terminal here.
    EXPECT_NE(cli({"--progress", "backup", file("p.json").string()}, slow).err.find("backup "),
              std::string::npos);
    // A terminal would show progress by default, so --no-progress is tested where it has something
    // to suppress.
    slow.stderrTerminal = true;
    EXPECT_EQ(cli({"--no-progress", "backup", file("p.json").string()}, slow).err.find("backup "),
              std::string::npos);
}

TEST_F(Cli, StatusWatchAndProvisionEndCleanlyOnCtrlC)
{
    Child watch(args({"--json", "status", "--watch"}));
    // "}\n{" appears only once a second document begins after the first, so at least two reports
    // exist before the signal.
    ASSERT_TRUE(watch.waitForOutput("}\n{")) << "two reports";
    watch.signal(SIGINT);
    // Ctrl+C is the normal end of --watch, so the exit is 0, unlike an interrupted restore's 1.
    EXPECT_EQ(watch.finish(), 0) << watch.err();
    // Every line parses as a complete report: no half-printed one is left behind the signal.
    for (const std::string& line : lines(watch.out()))
        EXPECT_TRUE(Json::parse(line).contains("signal")) << line;

    Json edited = backup();
    edited["settings"]["gsmNumbers"][5] = "+38111222333";
    save(edited, "edited.json");
    Child provision(args({"--json", "provision", file("edited.json").string()}));
    // The signal is sent once the first unit's result line is out, so the summary below can only
    // end as "interrupted".
    ASSERT_TRUE(provision.waitForOutput("\"result\"")) << provision.err();
    provision.signal(SIGINT);
    EXPECT_EQ(provision.finish(), 0) << provision.err();
    const auto out = lines(provision.out());
    // One line for the single unit, then the summary.
    ASSERT_EQ(out.size(), 2u) << provision.out();
    const Json unit = Json::parse(out[0]);
    EXPECT_EQ(unit["serial"], "VM8-SIM-0001");
    EXPECT_EQ(unit["result"], "checked");
    EXPECT_EQ(unit["written"], Json::array({"gsmNumbers[5]"}));
    EXPECT_TRUE(unit.contains("time"));
    const Json summary = Json::parse(out[1]);
    EXPECT_EQ(summary["jsonVersion"], 1);
    EXPECT_EQ(summary["summary"], (Json{{"units", 1}, {"checked", 1}, {"failed", 0}}));
    EXPECT_EQ(summary["ended"], "interrupted");
    EXPECT_FALSE(summary.contains("error")) << "every unit was checked";

    // Exit 0 means the change written before Ctrl+C is in STATE for the next run.
    EXPECT_EQ(cli({"diff", file("edited.json").string()}).exit, 0);
}

TEST_F(Cli, UsageErrorsNameTheirCauseAndAreErrorDocumentsWithJson)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"bakup", "x.json"}, "unknown command \"bakup\" (did you mean \"backup\"?)"},
        {{"provison", "x.json"}, "unknown command \"provison\" (did you mean \"provision\"?)"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"help", "bakup"}, "unknown command \"bakup\" (did you mean \"backup\"?)"},
        {{"-V"}, "unknown option \"-V\""},
        {{"backup", "--bogus"}, "unknown option \"--bogus\" for backup"},
        {{"status", "--wacth"},
         "unknown option \"--wacth\" for status (did you mean \"--watch\"?)"},
        {{"list", "--all"}, "unknown option \"--all\" for list (it is an option of restore)"},
        {{"backup"}, "missing argument FILE for backup"},
        {{"status", "--serial"}, "missing value for --serial"},
        {{"--units", "abc", "list"}, "--units \"abc\": not a number"},
        {{"restore", "--all"}, "missing argument FILE for restore"},
        {{}, "no command given"},
        {{"list", "extra"}, "unexpected argument \"extra\" for list"},
        {{"--serial", "A", "--path", "B", "list"}, "--serial and --path exclude each other"},
        {{"--units", "0", "list"}, "--units 0: from 1 to 99"},
        {{"--json", "backup", "-"}, "backup - with --json"},
    };
    for (const Case& c : cases) {
        // Every case runs under a bare --simulate, so no real device is needed.
        std::vector<std::string> arguments{VMS_CLI_PATH, "--simulate"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.message);
        Result r = vms::test::run(arguments);
        EXPECT_EQ(r.exit, 2);
        // Cases whose arguments already contain --json send their error to standard output, so the
        // empty-output check is skipped for them.
        if (std::find(c.arguments.begin(), c.arguments.end(), "--json") == c.arguments.end()) {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;

        // With --json, wherever it stands, one error document and nothing else.
        arguments.push_back("--json");
        r = vms::test::run(arguments);
        EXPECT_EQ(r.exit, 2);
        // Exactly one line: the error document, with nothing printed before or after it.
        ASSERT_EQ(lines(r.out).size(), 1u) << r.out;
        const Json doc = Json::parse(r.out);
        EXPECT_EQ(doc["jsonVersion"], 1);
        EXPECT_EQ(doc["error"]["code"], 2);
        EXPECT_NE(doc["error"]["message"].get<std::string>().find(c.message), std::string::npos)
            << r.out;
    }
    // Outside --simulate too.
    const Result r = vms::test::run({VMS_CLI_PATH, "--units", "2", "list"});
    EXPECT_EQ(r.exit, 2);
    // --units is refused without --simulate, even with a valid count.
    EXPECT_NE(r.err.find("--units needs --simulate"), std::string::npos) << r.err;
}

TEST_F(Cli, HelpExplainsTheProgramOrOneCommandAndVersionGivesEveryVersion)
{
    const Result overview = vms::test::run({VMS_CLI_PATH, "--help"});
    ASSERT_EQ(overview.exit, 0);
    const Result help = vms::test::run({VMS_CLI_PATH, "help"});
    EXPECT_EQ(help.exit, 0);
    // "help" with no command prints the same text as --help.
    EXPECT_EQ(help.out, overview.out);
    EXPECT_NE(help.out.find("help [COMMAND]"), std::string::npos);

    for (const char* command :
         {"list", "status", "backup", "restore", "diff", "memory", "provision"}) {
        SCOPED_TRACE(command);
        const Result one = vms::test::run({VMS_CLI_PATH, "help", command});
        EXPECT_EQ(one.exit, 0) << one.err;
        EXPECT_NE(one.out.find(std::string("veltrano-mini-cli ") + command), std::string::npos)
            << one.out;
        // "COMMAND --help" prints the same text as "help COMMAND".
        EXPECT_EQ(vms::test::run({VMS_CLI_PATH, command, "--help"}).out, one.out);
    }
    EXPECT_NE(vms::test::run({VMS_CLI_PATH, "help", "restore"}).out.find("--no-verify"),
              std::string::npos);

    const Result text = vms::test::run({VMS_CLI_PATH, "--version"});
    EXPECT_EQ(text.exit, 0);
    // rfind with position 0 tests that the output starts with the program name.
    EXPECT_EQ(text.out.rfind("veltrano-mini-cli ", 0), 0u) << text.out;
    // The version text also names the settings file format and its version, which the JSON form
    // gives as separate keys.
    EXPECT_NE(text.out.find("settings file: veltrano-mini-settings, version 1"), std::string::npos);
    const Result json = vms::test::run({VMS_CLI_PATH, "--version", "--json"});
    EXPECT_EQ(json.exit, 0);
    const Json doc = Json::parse(json.out);
    EXPECT_EQ(doc["jsonVersion"], 1);
    EXPECT_EQ(doc["program"], "veltrano-mini-cli");
    EXPECT_TRUE(doc["version"].is_string());
    EXPECT_EQ(doc["settingsFormat"], "veltrano-mini-settings");
    EXPECT_EQ(doc["settingsVersion"], 1);
}

TEST_F(Cli, DiffGivesValuesOfTheFilesOwnTypes)
{
    Json edited = backup();
    auto& s = edited["settings"];
    s["phonebook"][7]["note"] = "Mika";
    // Flipping active makes it differ whatever the backup held.
    s["phonebook"][7]["active"] = !s["phonebook"][7]["active"].get<bool>();
    // In the file, a decimal value is a string with four places, and the diff must report it as a
    // string, not as a number.
    s["analogAlarm"]["maximum"] = "81.2500";
    s["analogAlarm"]["smsCount"] = 9;
    s["smsTexts"][1] = "Tekst sa \"navodnicima\"";
    save(edited, "edited.json");
    // A fresh backup over unit.json gives the unit's current values to compare with the diff's
    // unit side.
    const Json unit = backup("unit.json")["settings"];

    const Result r = cli({"--json", "diff", file("edited.json").string()});
    ASSERT_EQ(r.exit, 1) << r.err;
    // Both maps are keyed by path, so each difference can be looked up by the settings path it
    // names.
    std::map<std::string, Json> unitValue, fileValue;
    const Json doc = Json::parse(r.out);
    for (const Json& d : doc["differences"]) {
        unitValue[d["path"].get<std::string>()] = d["unit"];
        fileValue[d["path"].get<std::string>()] = d["file"];
    }
    const std::pair<const char*, Json> expected[] = {
        {"phonebook[7].note", "Mika"},
        {"phonebook[7].active", s["phonebook"][7]["active"]},
        {"analogAlarm.maximum", "81.2500"},
        {"analogAlarm.smsCount", 9},
        {"smsTexts[1]", "Tekst sa \"navodnicima\""},
    };
    for (const auto& [path, value] : expected) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(fileValue.contains(path)) << r.out;
        EXPECT_EQ(fileValue[path], value);
        // Maps a value to the name of its JSON type. The unit side must have the same type as the
        // file side: for example, smsCount is an integer in both.
        const auto kind = [](const Json& j) {
            return j.is_string()           ? "string"
                   : j.is_boolean()        ? "boolean"
                   : j.is_number_integer() ? "integer"
                                           : "other";
        };
        EXPECT_EQ(kind(unitValue[path]), kind(value)) << unitValue[path];
    }
    EXPECT_EQ(unitValue["analogAlarm.maximum"], unit["analogAlarm"]["maximum"]);
    EXPECT_EQ(unitValue["analogAlarm.smsCount"], unit["analogAlarm"]["smsCount"]);
    EXPECT_EQ(unitValue["phonebook[7].note"], unit["phonebook"][7]["note"]);
}

TEST_F(Cli, AnInterruptedRestoreNamesEveryItemOnceAndCountsItsExchanges)
{
    Json edited = backup();
    std::set<std::string> wanted;
    for (std::size_t i = 0; i < 100; ++i) {
        edited["settings"]["phonebook"][i] = {
            {"number", "06400000" + std::to_string(10 + i)}, {"note", "R"}, {"active", true}};
        wanted.insert("phonebook[" + std::to_string(i) + "]");
    }
    // smsTexts[0] is the one item the unit cannot take, so it must land in unwritable, not in
    // notWritten.
    edited["settings"]["smsTexts"][0] = ""; // the unit's text cannot be emptied
    wanted.insert("smsTexts[0]");
    save(edited, "edited.json");

    SpawnOptions slow;
    slow.environment["VMS_SIMULATE_LATENCY_MS"] = "20";
    slow.stderrTerminal = true;
    Child restore(args({"--json", "restore", file("edited.json").string()}), slow);
    ASSERT_TRUE(restore.waitForError("writing ")) << restore.err();
    restore.signal(SIGINT);
    EXPECT_EQ(restore.finish(), 1) << restore.out() << restore.err();
    const Json doc = Json::parse(restore.out());
    EXPECT_EQ(doc["result"], "interrupted");
    // A multiset keeps duplicates, so an item named in two lists appears twice and fails the
    // comparison. Each of the 101 items must be named exactly once.
    std::multiset<std::string> named;
    for (const char* key : {"written", "mismatches", "notWritten", "unwritable"})
        for (const Json& item : doc[key])
            named.insert(item.get<std::string>());
    EXPECT_EQ(named, (std::multiset<std::string>(wanted.begin(), wanted.end()))) << restore.out();
    EXPECT_GT(doc["written"].size(), 0u);
    EXPECT_GT(doc["notWritten"].size(), 0u);
    EXPECT_EQ(doc["unwritable"], Json::array({"smsTexts[0]"}));
    // The older keys keep their meaning.
    EXPECT_EQ(doc["unreachable"], Json::array({"smsTexts[0]"}));
    EXPECT_EQ(doc["notSent"], Json::array());
    // Each written item needs more than two exchanges on average. For example, 30 written items
    // require more than 60.
    EXPECT_GT(doc["exchanges"].get<int>(), 2 * static_cast<int>(doc["written"].size()));
    EXPECT_GT(doc["milliseconds"].get<int>(), 0);
    // The file came from this same unit, so otherUnit is null.
    EXPECT_TRUE(doc["otherUnit"].is_null());
}

TEST_F(Cli, ADashIsStandardOutputForBackupAndStandardInputForRestoreAndDiff)
{
    // "-" sends the settings file to standard output, and no file named "-" is created.
    const Result out = cli({"--serial", "VM8-SIM-0001", "backup", "-"});
    ASSERT_EQ(out.exit, 0) << out.err;
    EXPECT_FALSE(fs::exists(file("-")));
    Json saved = backup();
    Json streamed = Json::parse(out.out);
    // "saved" is removed from both copies, because only the rest of the two backups has to agree.
    saved["device"].erase("saved");
    streamed["device"].erase("saved");
    EXPECT_EQ(streamed, saved);

    streamed["settings"]["relayPeriod"] = 9;
    save(streamed, "edited.json");
    SpawnOptions input;
    input.standardInput = file("edited.json").string();
    // The same input options serve several runs; each run reads the file from its start.
    Result diff = cli({"--json", "diff", "-"}, input);
    EXPECT_EQ(diff.exit, 1) << diff.err;
    EXPECT_EQ(Json::parse(diff.out)["differences"][0]["file"], 9);
    const Result restore = cli({"restore", "-"}, input);
    EXPECT_EQ(restore.exit, 0) << restore.err;
    diff = cli({"diff", "-"}, input);
    EXPECT_EQ(diff.out, "no difference\n");

    // A bad file on standard input is named as such; nothing is sent.
    writeBytes(file("bad.json"), "{\"format\": 1}");
    // A file with only a "format" key, which must be refused before anything is sent.
    input.standardInput = file("bad.json").string();
    const std::string before = readBytes(state);
    const Result bad = cli({"restore", "-"}, input);
    EXPECT_EQ(bad.exit, 2);
    // The message starts with the program name and then "standard input:", where a path would
    // otherwise stand.
    EXPECT_EQ(bad.err.rfind("veltrano-mini-cli: standard input: ", 0), 0u) << bad.err;
    EXPECT_EQ(readBytes(state), before);
}

TEST_F(Cli, WatchLinesStartWithTheLocalTime)
{
    Child watch(args({"status", "--watch"}));
    ASSERT_TRUE(watch.waitForOutput("\n")) << watch.err();
    watch.signal(SIGINT);
    EXPECT_EQ(watch.finish(), 0);
    // Each line must start with a local time: date, "T", time with milliseconds, and a UTC offset
    // such as +01:00, then two spaces and "signal" followed by a digit.
    const std::regex time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d  signal \d)");
    for (const std::string& line : lines(watch.out()))
        EXPECT_TRUE(std::regex_search(line, time)) << line;

    Child json(args({"--json", "status", "--watch"}));
    ASSERT_TRUE(json.waitForOutput("\n")) << json.err();
    json.signal(SIGINT);
    EXPECT_EQ(json.finish(), 0);
    const Json first = Json::parse(lines(json.out()).front());
    // In JSON the time moves to the "time" key, which still starts with a four-digit year and
    // holds the "T".
    EXPECT_TRUE(std::regex_search(first["time"].get<std::string>(), std::regex(R"(^\d{4}-.*T)")));
}

TEST_F(Cli, AStateThatCannotBeWrittenAndABadLatencyAreRefusedBeforeAnythingIsSent)
{
    // "plain" is a regular file, so STATE at dir/plain/unit.state cannot be made: its parent is no
    // folder.
    writeBytes(file("plain"), "x");
    const std::string edited = (dir / "unit.json").string();
    backup();
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"restore", edited}, {"status"}, {"provision", edited}}) {
        std::vector<std::string> arguments{VMS_CLI_PATH, "--json",
                                           "--simulate=" + (dir / "plain" / "unit.state").string()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        const Result r = vms::test::run(arguments);
        EXPECT_EQ(r.exit, 2) << command[0];
        // Each of the three commands stops before doing anything and prints exactly one line, the
        // error document.
        ASSERT_EQ(lines(r.out).size(), 1u) << r.out;
        EXPECT_EQ(Json::parse(r.out)["error"]["code"], 2);
        EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << r.err;
    }

    // The refused values: not a number, 10001, a negative value, an empty value, and a number with
    // a unit. In each case nothing is printed on standard output.
    for (const char* value : {"abc", "10001", "-1", "", "5ms"}) {
        SpawnOptions latency;
        latency.environment["VMS_SIMULATE_LATENCY_MS"] = value;
        const Result r = cli({"list"}, latency);
        EXPECT_EQ(r.exit, 2) << value;
        EXPECT_NE(r.err.find("VMS_SIMULATE_LATENCY_MS"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    SpawnOptions fine;
    fine.environment["VMS_SIMULATE_LATENCY_MS"] = "10000";
    // The value 10000 does not stop --version from ending with 0.
    EXPECT_EQ(cli({"--version"}, fine).exit, 0);
}

TEST_F(Cli, RestoringAnotherUnitsFileSaysSoAndGoesOn)
{
    Json edited = backup();
    // A serial other than the simulated unit's, so the file reads as saved from another unit.
    edited["device"]["serial"] = "VM8-0042";
    edited["settings"]["relayPeriod"] = 8;
    save(edited, "other.json");
    const Result r = cli({"--json", "restore", file("other.json").string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    // Restoring another unit's file gives a warning on standard error; the run still ends with 0.
    EXPECT_NE(r.err.find("other.json was saved from Veltrano 8 (serial VM8-0042)"),
              std::string::npos)
        << r.err;
    const Json doc = Json::parse(r.out);
    EXPECT_EQ(doc["otherUnit"], (Json{{"product", "Veltrano 8"}, {"serial", "VM8-0042"}}));
    // The changed device serial is not written; only the one changed setting is.
    EXPECT_EQ(doc["written"], Json::array({"relayPeriod"}));

    const Result same = cli({"restore", file("unit.json").string()});
    EXPECT_EQ(same.exit, 0);
    // A unit's own file gives no such warning.
    EXPECT_EQ(same.err.find("saved from"), std::string::npos) << same.err;
}

// Several imitation units: the choice of one, and a provision with a unit
// pulled out mid-write and one that keeps its old values.
TEST_F(Cli, SeveralSimulatedUnitsRehearseUnitChoiceAndProvision)
{
    const fs::path folder = dir / "units";
    // Every run here uses the folder as STATE and asks for three units.
    const auto units = [&](std::vector<std::string> rest) {
        rest.insert(rest.begin(), {VMS_CLI_PATH, "--simulate=" + folder.string(), "--units", "3"});
        return rest;
    };
    Result r = vms::test::run(units({"--json", "list"}));
    ASSERT_EQ(r.exit, 0) << r.err;
    const Json list = Json::parse(r.out)["units"];
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(list[i]["serial"], "VM8-SIM-000" + std::to_string(i + 1));
    for (const char* serial : {"VM8-SIM-0001", "VM8-SIM-0002", "VM8-SIM-0003"})
        EXPECT_EQ(fs::file_size(folder / (std::string(serial) + ".bin")), 4096u) << serial;

    r = vms::test::run(units({"--json", "status"}));
    // status without a choice among three units ends with 3, yet its document still lists all
    // three.
    EXPECT_EQ(r.exit, 3);
    EXPECT_EQ(Json::parse(r.out)["units"].size(), 3u);

    // Each unit has settings of its own.
    std::vector<Json> saved;
    for (const char* serial : {"VM8-SIM-0001", "VM8-SIM-0002", "VM8-SIM-0003"}) {
        const fs::path path = dir / (std::string(serial) + ".json");
        r = vms::test::run(units({"--serial", serial, "backup", path.string()}));
        ASSERT_EQ(r.exit, 0) << r.err;
        // Each backup is selected by --serial, so the three settings can be compared below.
        saved.push_back(Json::parse(readBytes(path))["settings"]);
    }
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_NE(saved[1], saved[2]);

    // The second unit is pulled out mid-write and plugged in again; the
    // third keeps its old values. Each unit counts once, by its serial, with
    // its last outcome; every run below ends by itself.
    const std::string master = (dir / "VM8-SIM-0001.json").string();
    struct Ending {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        Json summary;
        Json failedUnits;
        const char* ended;
        int exit;
        const char* kind; // of the error; empty: none
    };
    // The four endings are: --once over five units; --count 4; --count 3 with VMS_SIMULATE_FAULTS
    // set to 0, which ends with no failure; and a serial that never appears, which ends at the
    // one-second timeout with exit 3.
    const Ending endings[] = {
        {{"--units", "5", "provision", "--once", master},
         {},
         {{"units", 5}, {"checked", 4}, {"failed", 1}},
         {"VM8-SIM-0003"},
         "once",
         1,
         "units-failed"},
        {{"--units", "5", "provision", "--count", "4", master},
         {},
         {{"units", 5}, {"checked", 4}, {"failed", 1}},
         {"VM8-SIM-0003"},
         "count",
         1,
         "units-failed"},
        {{"--units", "3", "provision", "--count", "3", master},
         {{"VMS_SIMULATE_FAULTS", "0"}},
         {{"units", 3}, {"checked", 3}, {"failed", 0}},
         Json::array(),
         "count",
         0,
         ""},
        {{"--units", "2", "--serial", "NO-SUCH", "provision", "--timeout", "1", master},
         {},
         {{"units", 0}, {"checked", 0}, {"failed", 0}},
         Json::array(),
         "timeout",
         3,
         "no-unit"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.ended + std::string(" ") + e.arguments[2]);
        // Each ending simulates its units in a folder of its own, so the outcome of one does not
        // carry over to the next.
        const fs::path rehearsal = dir / ("provision-" + std::string(e.ended));
        std::vector<std::string> arguments{VMS_CLI_PATH, "--json",
                                           "--simulate=" + rehearsal.string()};
        arguments.insert(arguments.end(), e.arguments.begin(), e.arguments.end());
        SpawnOptions options;
        options.environment = e.environment;
        const Result run = vms::test::run(arguments, options);
        EXPECT_EQ(run.exit, e.exit) << run.err;
        const std::vector<std::string> out = lines(run.out);
        ASSERT_FALSE(out.empty()) << run.err;
        std::map<std::string, std::vector<std::string>> results; // per serial, in order
        // Every line but the last describes one unit; the last is the summary.
        for (std::size_t i = 0; i + 1 < out.size(); ++i) {
            const Json unit = Json::parse(out[i]);
            results[unit["serial"]].push_back(unit["result"]);
        }
        for (const auto& [serial, told] : results)
            EXPECT_EQ(told.size(), 1u) << serial << " is told once\n" << run.out;
        const Json last = Json::parse(out.back());
        EXPECT_EQ(last["summary"], e.summary) << run.out;
        EXPECT_EQ(last["failedUnits"], e.failedUnits);
        EXPECT_EQ(last["ended"], e.ended);
        EXPECT_EQ(last.contains("error") ? last["error"]["kind"] : Json(""), e.kind);
        // Only the five-unit endings are expected to meet the pulled-out second unit and the
        // failing third one.
        if (e.summary["units"] == 5) {
            EXPECT_EQ(results["VM8-SIM-0002"], std::vector<std::string>{"checked"});
            EXPECT_EQ(results["VM8-SIM-0003"], std::vector<std::string>{"failed"});
        }
    }

    // The unit pulled out is named once on its line, with its second attempt.
    Child provision(units({"--json", "provision", "--once", master}));
    // The run is given up to twenty seconds to reach the second unit's line.
    ASSERT_TRUE(provision.waitForOutput("\"VM8-SIM-0002\"", std::chrono::seconds(20)));
    EXPECT_EQ(provision.finish(), 1) << provision.err();
    // The removal is told on standard error, while standard output carries only the unit's final
    // line.
    EXPECT_NE(provision.err().find("VM8-SIM-0002: the unit went away"), std::string::npos)
        << provision.err();
    for (const std::string& line : lines(provision.out())) {
        const Json doc = Json::parse(line);
        if (doc.value("serial", "") == "VM8-SIM-0002") {
            // The second unit's line shows it was checked on its second attempt.
            EXPECT_EQ(doc["attempt"], 2);
            EXPECT_EQ(doc["result"], "checked");
        }
    }

    // What was checked stays in the folder for the next run.
    EXPECT_EQ(vms::test::run(
                  units({"--serial", "VM8-SIM-0002", "diff", (dir / "VM8-SIM-0001.json").string()}))
                  .exit,
              0);
    // A folder is needed for several units.
    writeBytes(file("one.state"), "");
    r = vms::test::run(
        {VMS_CLI_PATH, "--simulate=" + file("one.state").string(), "--units", "2", "list"});
    // With more than one unit, an empty regular file is refused as STATE: the message says STATE
    // is a folder.
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("STATE is a folder"), std::string::npos) << r.err;
}

} // namespace
