// The keys of the command line's JSON are said twice, in the README's key
// table and in the manual page's JSON KEYS: the two must agree, and every
// document the program prints must hold only keys they name.

#include "Spawn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Keys = std::map<std::string, std::set<std::string>>;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so the
// searches that follow find nothing.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Words that name a command or an option, not a key.
bool notAKey(const std::string& word)
{
    // Commands are filtered out, along with option names, which start with '-', and empty matches,
    // so that only key names remain.
    static const std::set<std::string> commands = {"list", "status", "backup",    "restore",
                                                   "diff", "memory", "provision", "help"};
    return word.empty() || word.front() == '-' || commands.contains(word);
}

// The README's "Command line" key table: row name -> the keys it names in
// backticks.
Keys readmeKeys()
{
    const std::string text = readText(VMS_README_PATH);
    // The header is searched for from the section heading on, so that a similar table earlier in
    // the README is not taken.
    const auto section = text.find("\n## Command line\n");
    const auto header = text.find("| command | keys |", section);
    EXPECT_NE(header, std::string::npos);
    Keys keys;
    std::istringstream rows(text.substr(header));
    std::string row;
    // The rows are read until the first line that does not begin with "| ", which ends the table.
    std::getline(rows, row); // header
    std::getline(rows, row); // |---|---|
    const std::regex quoted("`([^`]+)`");
    while (std::getline(rows, row) && row.starts_with("| ")) {
        // The row name is the first cell with its backticks removed, and each backticked word in
        // the rest is a key unless notAKey. For example, "| `backup` | `file`, `--all` |" gives
        // backup -> {file}, because --all starts with '-'.
        const auto split = row.find(" | ", 2);
        std::string name = row.substr(2, split - 2);
        std::erase(name, '`');
        const std::string cell = row.substr(split + 3);
        // A row with no key still gets an empty set, so the two maps are also compared on their
        // row names.
        std::set<std::string>& set = keys[name];
        for (std::sregex_iterator m(cell.begin(), cell.end(), quoted), end; m != end; ++m)
            if (!notAKey((*m)[1]))
                set.insert((*m)[1]);
    }
    return keys;
}

// The manual page's JSON KEYS: each .TP entry's .B name -> its \fB...\fR words.
Keys manKeys()
{
    std::string text = readText(VMS_MAN_PATH);
    // Turns roff's escaped hyphen into a plain one, so that option names and hyphenated kinds read
    // as they do in the README.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    const auto start = text.find(".SH \"JSON KEYS\"");
    EXPECT_NE(start, std::string::npos);
    // The section ends at the next .SH heading. If there is none, npos makes substr take the rest
    // of the page.
    const auto end = text.find("\n.SH ", start + 1);
    const std::string section = text.substr(start, end - start);
    Keys keys;
    const std::regex bold(R"(\\fB([^\\]+)\\fR)");
    std::size_t at = 0;
    // The 8 skipped characters are "\n.TP\n.B ", which leaves at on the name's first character.
    // The body runs to the next .TP or to the section's end, and its bold words are filtered as in
    // the README.
    while ((at = section.find("\n.TP\n.B ", at)) != std::string::npos) {
        at += 8;
        const auto nameEnd = section.find('\n', at);
        const std::string name = section.substr(at, nameEnd - at);
        const auto next = section.find("\n.TP\n", nameEnd);
        const std::string body = section.substr(nameEnd, next - nameEnd);
        std::set<std::string>& set = keys[name];
        for (std::sregex_iterator m(body.begin(), body.end(), bold), e; m != e; ++m)
            if (!notAKey((*m)[1]))
                set.insert((*m)[1]);
    }
    return keys;
}

using Kinds = std::map<std::string, int>;

// The README's error kind table: kind -> exit code.
Kinds readmeKinds()
{
    const std::string text = readText(VMS_README_PATH);
    const auto header = text.find("| kind | exit | meaning |");
    EXPECT_NE(header, std::string::npos);
    Kinds kinds;
    std::istringstream rows(text.substr(header));
    std::string row;
    std::getline(rows, row);
    std::getline(rows, row);
    // A row counts only with a lower-case, hyphenated kind in backticks and a one-digit exit code,
    // and the first row that fails this ends the table.
    const std::regex line(R"(^\| `([a-z-]+)` \| (\d) \|)");
    std::smatch m;
    while (std::getline(rows, row) && std::regex_search(row, m, line))
        kinds[m[1]] = std::stoi(m[2]);
    return kinds;
}

// The manual page's ERROR KINDS: ".TP", ".B kind", "Exit N: ...".
Kinds manKinds()
{
    std::string text = readText(VMS_MAN_PATH);
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    const auto start = text.find(".SH \"ERROR KINDS\"");
    EXPECT_NE(start, std::string::npos);
    const std::string section = text.substr(start, text.find("\n.SH ", start + 1) - start);
    Kinds kinds;
    // Each entry must be ".TP", then ".B kind", then a line starting "Exit N:" with a single
    // digit, each on its own line.
    const std::regex entry(R"(\.TP\n\.B ([a-z-]+)\nExit (\d):)");
    for (std::sregex_iterator m(section.begin(), section.end(), entry), e; m != e; ++m)
        kinds[(*m)[1]] = std::stoi((*m)[2]);
    return kinds;
}

TEST(CliDocs, ManPageAndReadmeNameTheSameErrorKinds)
{
    const Kinds readme = readmeKinds();
    // At least ten rows are required, so that two parsers that both found nothing cannot pass by
    // comparing two empty maps.
    EXPECT_GE(readme.size(), 10u);
    EXPECT_EQ(manKinds(), readme);
}

TEST(CliDocs, ManPageAndReadmeNameTheSameJsonKeys)
{
    const Keys readme = readmeKeys();
    const Keys man = manKeys();
    EXPECT_GE(readme.size(), 10u);
    // The "every document" row holds the keys that any document may carry, and check adds it to
    // every case.
    EXPECT_TRUE(readme.contains("every document"));
    EXPECT_EQ(man, readme);
}

// Every key of `doc`, at any depth, is one the table names for `rows`.
void expectKeysNamed(const Json& doc, const std::set<std::string>& named, const std::string& what)
{
    // Object keys are checked at every depth and arrays are walked into, so a nested key must be
    // named in the same rows as a top-level one. Scalars end the walk.
    if (doc.is_object()) {
        for (const auto& [key, value] : doc.items()) {
            EXPECT_TRUE(named.contains(key)) << what << ": key \"" << key << "\" not in the table";
            expectKeysNamed(value, named, what);
        }
    } else if (doc.is_array()) {
        for (const Json& value : doc)
            expectKeysNamed(value, named, what);
    }
}

class CliJson : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh directory from mkdtemp, so the simulated unit's state and the
        // written files are not shared between tests.
        std::string pattern = (fs::temp_directory_path() / "vms-cli-docs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        table = readmeKeys();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> args(std::vector<std::string> rest) const
    {
        // Every run gets JSON output and a simulated unit whose state is kept in the test's
        // directory. Commands within one test therefore see the same unit, and a file written by
        // backup can be read by diff and restore.
        rest.insert(rest.begin(),
                    {VMS_CLI_PATH, "--json", "--simulate=" + (dir / "unit.state").string()});
        return rest;
    }
    // Checks each line of `out` against the rows `rows` (and every document's).
    void check(const std::string& out, std::vector<std::string> rows, const std::string& what)
    {
        // The allowed keys are the union of the given rows and "every document". A row missing
        // from the table fails at once instead of allowing nothing.
        rows.push_back("every document");
        std::set<std::string> named;
        for (const std::string& row : rows) {
            ASSERT_TRUE(table.contains(row)) << row;
            named.insert(table[row].begin(), table[row].end());
        }
        std::istringstream lines(out);
        int documents = 0;
        // Each line of the output must parse as one JSON document, and a line that does not parse
        // throws.
        for (std::string line; std::getline(lines, line); ++documents) {
            const Json doc = Json::parse(line);
            // ordered_json keeps the keys in the order they were printed, so begin() is the first
            // key written, not the first in sorted order.
            EXPECT_EQ(doc.begin().key(), "jsonVersion") << what;
            expectKeysNamed(doc, named, what);
        }
        // Requires at least one document, so a command that prints nothing cannot pass unnoticed.
        EXPECT_GT(documents, 0) << what;
    }

    fs::path dir;
    Keys table;
};

TEST_F(CliJson, EveryCommandsDocumentsHoldOnlyTheKeysOfTheReadmesTable)
{
    const std::string unit = (dir / "unit.json").string();
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> rows;
    };
    // The cases run in order: backup writes unit.json before diff and restore read it. The last
    // two provoke errors with a missing file and a misspelled command.
    const Case cases[] = {
        {{"list"}, {"list"}},
        {{"status"}, {"status"}},
        {{"backup", unit}, {"backup"}},
        {{"diff", unit}, {"diff"}},
        {{"restore", unit, "--all"}, {"restore"}},
        {{"memory", (dir / "image.bin").string()}, {"memory"}},
        {{"diff", (dir / "missing.json").string()}, {"any error"}},
        {{"bakup"}, {"any error"}},
    };
    for (const Case& c : cases) {
        const vms::test::Result r = vms::test::run(args(c.arguments));
        check(r.out, c.rows, c.arguments.front());
    }
    check(vms::test::run({VMS_CLI_PATH, "--json", "--version"}).out, {"--version"}, "--version");

    // Several units: the error names them as list does.
    const auto several =
        vms::test::run({VMS_CLI_PATH, "--json", "--simulate=" + (dir / "units").string(), "--units",
                        "2", "status"});
    // With two units and no serial chosen, the error document may also hold the keys of list.
    check(several.out, {"any error", "list"}, "several units");

    // One per line: status --watch and provision.
    vms::test::Child watch(args({"status", "--watch"}));
    ASSERT_TRUE(watch.waitForOutput("\n"));
    watch.signal(SIGINT);
    watch.finish();
    check(watch.out(), {"status"}, "status --watch");

    vms::test::Child provision(args({"provision", unit}));
    ASSERT_TRUE(provision.waitForOutput("\"result\""));
    provision.signal(SIGINT);
    provision.finish();
    check(provision.out(), {"provision"}, "provision");
    check(vms::test::run(args({"provision", "--once", "--dry-run", unit})).out, {"provision"},
          "provision --dry-run");
    check(vms::test::run(args({"restore", "--dry-run", unit})).out, {"restore"},
          "restore --dry-run");
}

// Each error a script can meet, made to happen: its document says its kind,
// and the kind's exit code in the README's table is the program's.
TEST_F(CliJson, EveryErrorSaysItsKindWithTheExitCodeOfTheTable)
{
    const Kinds kinds = readmeKinds();
    const std::string unit = (dir / "unit.json").string();
    // A backup of the simulated unit, with one setting changed, gives restore and provision a file
    // that differs from the unit.
    ASSERT_EQ(vms::test::run(args({"backup", unit})).exit, 0);
    Json edited = Json::parse(readText(unit));
    edited["settings"]["relayPeriod"] = 17;
    const std::string changed = (dir / "changed.json").string();
    std::ofstream(changed) << edited.dump(2);
    const std::string units = "--simulate=" + (dir / "units").string();

    struct Case {
        std::vector<std::string> arguments; // after --json
        const char* kind;
        std::map<std::string, std::string> environment = {};
    };
    // Each case provokes one kind. The last sets the latency variable to a value that is not a
    // number, and the expected kind for it is a usage error.
    const Case cases[] = {
        {{"bakup"}, "usage"},
        {{"--simulate", "diff", (dir / "missing.json").string()}, "file"},
        {{"--simulate", "backup", (dir / "no" / "folder.json").string()}, "target"},
        {{"--simulate", "--serial", "NO-SUCH", "status"}, "no-unit"},
        {{units, "--units", "2", "status"}, "several-units"},
        // The second imitation unit is pulled out at its first write, the
        // third keeps its old values.
        {{units, "--units", "2", "--serial", "VM8-SIM-0002", "restore", changed}, "unit-gone"},
        {{units, "--units", "3", "--serial", "VM8-SIM-0003", "restore", changed}, "mismatch"},
        {{units, "--units", "3", "provision", "--once", changed}, "units-failed"},
        {{"--simulate", "provision", "--count", "2", "--timeout", "1", changed}, "timeout"},
        {{"--simulate", "--units", "2", "--serial", "NO-SUCH", "provision", "--timeout", "1",
          changed},
         "no-unit"},
        {{"--simulate", "list"}, "usage", {{"VMS_SIMULATE_LATENCY_MS", "soon"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{VMS_CLI_PATH, "--json"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Names the kind and the last argument, so a failure shows which case it came from.
        SCOPED_TRACE(c.kind + (" " + c.arguments.back()));
        vms::test::SpawnOptions options;
        options.environment = c.environment;
        const vms::test::Result r = vms::test::run(arguments, options);
        ASSERT_TRUE(kinds.contains(c.kind));
        EXPECT_EQ(r.exit, kinds.at(c.kind)) << r.err;
        std::istringstream lines(r.out);
        std::string last;
        // Only the last line is checked, because a command may print documents before its error.
        for (std::string line; std::getline(lines, line);)
            last = line;
        // Parsing without exceptions turns a last line that is not JSON into a failed assertion
        // that shows the output, instead of a throw.
        const Json doc = Json::parse(last, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << r.out;
        ASSERT_TRUE(doc.contains("error")) << last;
        EXPECT_EQ(doc["error"]["kind"], c.kind) << last;
        EXPECT_EQ(doc["error"]["code"], kinds.at(c.kind));
        EXPECT_FALSE(doc["error"]["message"].get<std::string>().empty());
    }
}

} // namespace
