/*
 * Turns the command line into Options, or into the exit code of a run that ends here: help,
 * version or a usage error. It first scans for --json so that even parse errors come out as JSON
 * documents, rewrites --simulate=STATE and splits off the words after "--", then lets CLI11 parse
 * with one subcommand per entry of kCommands. CLI11 is told to keep unknown words instead of
 * refusing them. Those leftovers, gathered from the app and every subcommand, are then turned into
 * messages, with near-miss suggestions from a Damerau-Levenshtein distance. Last come the range
 * and exclusion checks that CLI11 cannot express. kCommands, kCommandValues and the fixed indices
 * into `subs` all rely on the same command order.
 */
#include "cli/Options.h"
#include "cli/Output.h"
#include "files/Utf8Path.h"

#include "settings/SettingsFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef VMS_VERSION
// Used when the build does not define the version, so --version and the version document still
// have a value to show.
#define VMS_VERSION "0"
#endif

namespace vms::cli
{
namespace
{

// The program name shown in generated help, in the "Run ... --help" hint and in the version
// output.
constexpr const char* kProgram = "veltrano-mini-cli";

// Written by hand because every subcommand is hidden from CLI11's own command list with group("");
// the --help text is this footer followed by kReference.
constexpr const char* kFooter = R"(Commands:
  list                      the matching units: product, serial, path, firmware,
                            access (ok or denied)
  status [--watch]          one status report (--watch: every 100 ms until
                            interrupted, each line led by the local time)
  backup FILE               read every setting into FILE (- or /dev/stdout:
                            standard output)
  restore FILE [--all] [--no-verify] [--transliterate] [--dry-run]
                            write FILE (only what differs, unless --all), then
                            read back and compare (-: standard input;
                            --transliterate: letters a unit cannot keep are
                            written with their usual replacements, đ -> dj;
                            --dry-run: say what would be written, write nothing)
  diff FILE [--transliterate]
                            compare the unit with FILE (-: standard input)
  memory FILE               save the 4096-byte memory image
  provision FILE [--once | --count N] [--timeout SECONDS] [--dry-run]
                            write and check FILE on every unit plugged in from
                            now on, one line per unit, until interrupted
                            (--once: the units plugged in now, then end;
                            --count: end once N units are checked)
  help [COMMAND]            this text, or one command's

Options may also follow the command; after -- every word is a FILE. A
command that needs a unit takes the one unit plugged in; with several,
--serial or --path chooses. Nothing ever asks a question: every command runs
to its end or to Ctrl+C (SIGTERM and SIGHUP end it the same way). Progress
goes to standard error when it is a terminal (--progress, --no-progress);
results go to standard output (none with -q); with --json: one JSON
document, one per line for provision and status --watch; every error is an
"error" document too, its "kind" one of the words below.

Exit status:
  0  done (diff: no difference; provision: every unit counted was checked)
  1  differences found, or error kind interrupted, mismatch, units-failed,
     timeout
  2  usage error or a bad file: usage, file, target, internal
  3  no unit, several units and no --serial/--path, or no access: no-unit,
     several-units, denied, cannot-open, system
  4  the unit did not answer, or went away: not-answering, unit-gone

Environment:
  VMS_SIMULATE_LATENCY_MS
         with --simulate, the imitation units answer after this many
         milliseconds (for benchmarks; 0 to 10000)
  VMS_SIMULATE_FAULTS
         with --simulate --units, 0 makes every imitation unit sound

Examples:
  Clone one unit onto others: save its settings, then write and check them
  on every unit plugged in after that, until Ctrl+C:

    veltrano-mini-cli --serial A123 backup unit.json

    veltrano-mini-cli provision unit.json
)";

// Windows has no manual pages: the README goes beside the programs.
#ifdef _WIN32
constexpr const char* kReference =
    "\nThe reference is README.md in the folder of veltrano-mini-cli.exe\n";
#else
// Appended after kFooter in the top-level help.
constexpr const char* kReference = "\nThe reference is the manual page: man veltrano-mini-cli\n";
#endif

// One command's name and help; `file` decides whether the subcommand gets a FILE positional. When
// it is null, files[index] is null, so "--" operands and the missing-FILE check do not apply to
// that command.
struct CommandInfo {
    const char* name;
    const char* help;
    const char* file; // the FILE argument's help; null: none
};

// The order matters elsewhere: kCommandValues is parallel to this table, and parseCommandLine
// reaches status, restore, diff and provision as subs[1], subs[3], subs[4] and subs[6].
constexpr CommandInfo kCommands[] = {
    {"list", "List the matching units", nullptr},
    {"status", "One status report", nullptr},
    {"backup", "Read every setting into FILE", "The settings file to write; - for standard output"},
    {"restore", "Write FILE, then read back and compare",
     "The settings file to write; - for standard input"},
    {"diff", "Compare the unit with FILE",
     "The settings file to compare with; - for standard input"},
    {"memory", "Save the 4096-byte memory image", "The image file to write"},
    {"provision", "Write and check FILE on every unit plugged in",
     "The settings file to write; - for standard input"},
};
// Kept parallel to kCommands, so the index of the parsed subcommand picks its Command.
constexpr Command kCommandValues[] = {Command::List,     Command::Status, Command::Backup,
                                      Command::Restore,  Command::Diff,   Command::Memory,
                                      Command::Provision};

// Candidates for "did you mean" on an unknown command; "help" is added because it is not in
// kCommands.
std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    for (const CommandInfo& c : kCommands)
        names.emplace_back(c.name);
    names.emplace_back("help");
    return names;
}

// Fills a full (a.size()+1) by (b.size()+1) table, where d[i][j] is the distance between the first
// i letters of a and the first j letters of b.
std::size_t distance(std::string_view a, std::string_view b)
{
    // Damerau-Levenshtein (adjacent swaps count once): "bakcup" is one slip.
    std::vector<std::vector<std::size_t>> d(a.size() + 1,
                                            std::vector<std::size_t>(b.size() + 1, 0));
    // Turning i letters into an empty word costs i deletions.
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    // Building j letters from an empty word costs j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of a deletion, an insertion, or a match or substitution on the last
            // letters.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // When the last two letters appear swapped, the cost may come from two rows and two
            // columns back plus one. For a="bakcup" and b="backup" at i=j=4, this gives
            // d[2][2]+1=1 instead of 2 for two substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Returns an empty suffix when nothing is near, so callers append it unconditionally.
std::string didYouMean(std::string_view word, const std::vector<std::string>& known)
{
    const std::string guess = nearest(word, known);
    return guess.empty() ? std::string() : " (did you mean \"" + guess + "\"?)";
}

// Every option name the program knows, for suggestions.
std::vector<std::string> optionNames(const CLI::App& app)
{
    std::vector<std::string> names;
    // Only the long names are collected, each prefixed with "--", since they are compared with
    // words such as "--cuont".
    const auto add = [&names](const CLI::App& a) {
        for (const CLI::Option* option : a.get_options())
            for (const std::string& name : option->get_lnames())
                names.push_back("--" + name);
    };
    add(app);
    // The predicate accepts every subcommand, so options that exist only under one command can be
    // suggested too.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        add(*sub);
    // --transliterate and --dry-run belong to two commands, so sorting and then unique leaves each
    // name once. Because nearest keeps the first of equally near candidates, ties go to the
    // alphabetically first name.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A usage error: the message on standard error with the way to help and,
// with --json, an error document.
int usage(bool json, const std::string& message)
{
    // A local Output built from the pre-scanned flag, so the message becomes an "error" document
    // of kind usage when --json was given.
    Output out(json);
    out.fail(ErrorKind::Usage, message);
    // The hint always goes to standard error as plain text, with or without --json.
    std::fprintf(stderr, "Run '%s --help' for more.\n", kProgram);
    return kExitUsage;
}

// Reached through CLI11's version flag, which is caught in parseCommandLine. It shows the program
// version together with the settings-file format and version this build reads and writes.
int version(bool json)
{
    if (json) {
        Output(true).document(Json{{"program", kProgram},
                                   {"version", VMS_VERSION},
                                   {"settingsFormat", settings::kFileFormat},
                                   {"settingsVersion", settings::kFileVersion}});
    } else {
        std::printf("%s %s\nsettings file: %.*s, version %d\nJSON output: version %d\n", kProgram,
                    VMS_VERSION, static_cast<int>(settings::kFileFormat.size()),
                    settings::kFileFormat.data(), settings::kFileVersion, kJsonVersion);
    }
    return kExitDone;
}

} // namespace

// Returns the closest known word, or empty when none qualifies. A candidate needs a distance of at
// most two and also below half its length plus one. For example "lst" against "list" has distance
// 1 and limit 4/2+1=3, so "list" is chosen. The strict comparison keeps the earliest of equally
// near candidates.
std::string nearest(std::string_view word, const std::vector<std::string>& known)
{
    // Short words are too near to everything to guess from.
    if (word.size() < 3)
        return {};
    std::string best;
    std::size_t bestDistance = 3; // at most two slips
    for (const std::string& candidate : known) {
        const std::size_t d = distance(word, candidate);
        if (d < bestDistance && d < candidate.size() / 2 + 1) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

// Returns either filled Options with kExitDone, or no options and the exit code to end with; help
// and version also end here, with kExitDone.
ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    // --json shapes the errors too, wherever it stands.
    bool json = false;
    // The scan stops at "--", so a FILE literally named "--json" after it does not switch on JSON.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
    }

    Options options;
    CLI::App app{"Sets up Veltrano Mini units (USB HID product \"Veltrano 8\") without a "
                 "display:\nsaves, restores, compares and provisions their settings.",
                 kProgram};
    app.footer(std::string(kFooter) + kReference);
    // Unknown words and options are named below, rather than as CLI11 words them.
    app.allow_extras();
    // Lets options unknown to a subcommand pass to the top-level app, so global options such as
    // --serial may follow the command.
    app.fallthrough();
    // CLI11 reports this flag by throwing CallForVersion, which is caught below so that --json can
    // shape the answer.
    app.set_version_flag("--version", std::string(kProgram) + " " + VMS_VERSION);

    // --simulate takes its STATE only as --simulate=STATE: a word after it is
    // the command (or a mistyped one), never a STATE.
    std::optional<std::string> state;
    std::vector<std::string> arguments;
    // After "--" every word is an operand, however it begins: a FILE named
    // "-x.json" can be given so.
    std::vector<std::string> operands;
    // Builds the word list for CLI11 without the "--" part; `operands` keeps that part apart so
    // CLI11 never sees it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--") {
            operands.assign(argv + i + 1, argv + argc);
            break;
        }
        // "--simulate=" with nothing after it stores an empty STATE, which is later treated as no
        // STATE.
        if (argument.starts_with("--simulate=")) {
            state = std::string(argument.substr(std::strlen("--simulate=")));
            arguments.emplace_back("--simulate");
        } else {
            arguments.emplace_back(argument);
        }
    }
    // Only needed to bind the flag; whether --simulate was given is read from the option's
    // count().
    bool simulated = false;
    CLI::Option* simulate =
        app.add_flag("--simulate", simulated,
                     "Run against built-in imitation units; with =STATE their memory "
                     "comes from STATE (a file for one unit, a folder of <serial>.bin for "
                     "several; made when missing) and goes back there at the end");
    simulate->type_name("[=STATE]");
    CLI::Option* units =
        app.add_option("--units", options.units,
                       "With --simulate: plug N imitation units (1 to 99), the second pulled "
                       "out at its first write, the third keeping its old values")
            ->type_name("N");
    app.add_option("--serial", options.selection.serial, "The unit with this USB serial number")
        ->type_name("S");
    app.add_option("--path", options.selection.path, "The unit at this device path")
        ->type_name("P");
    app.add_flag("--json", options.json, "JSON on standard output, keys as in the manual page");
    app.add_flag("-q,--quiet", options.quiet,
                 "Nothing on standard output: the exit code says it (errors still go to "
                 "standard error)");
    // Two separate flags let "neither given" leave options.progress as it was, and let "both
    // given" be refused.
    bool progressOn = false;
    bool progressOff = false;
    CLI::Option* progressFlag = app.add_flag(
        "--progress", progressOn, "Progress on standard error even when it is not a terminal");
    CLI::Option* noProgressFlag =
        app.add_flag("--no-progress", progressOff, "No progress, even on a terminal");

    // Both vectors are parallel to kCommands; files holds null for commands without FILE.
    std::vector<CLI::App*> subs;
    std::vector<CLI::Option*> files;
    // As text first: the path is made from it as UTF-8 (see files/Utf8Path.h).
    std::string fileText;
    for (const CommandInfo& info : kCommands) {
        CLI::App* sub = app.add_subcommand(info.name, info.help);
        sub->group(""); // listed in the footer, with their arguments
        sub->allow_extras();
        sub->footer("Exit codes and the other commands: veltrano-mini-cli --help");
        // The empty type name keeps the help line as a bare FILE.
        files.push_back(info.file != nullptr
                            ? sub->add_option("FILE", fileText, info.file)->type_name("")
                            : nullptr);
        subs.push_back(sub);
    }
    // The indices follow the order of kCommands: 1 status, 3 restore, 4 diff, 6 provision.
    subs[1]->add_flag("--watch", options.watch, "A report every 100 ms until interrupted");
    subs[3]->add_flag("--all", options.all, "Write every item, not only what differs");
    subs[3]->add_flag("--no-verify", options.noVerify, "Do not read back what was written");
    subs[3]->add_flag("--transliterate", options.transliterate,
                      "Write letters a unit cannot keep with their usual replacements "
                      "(č ć -> c, š -> s, ž -> z, đ -> dj)");
    subs[3]->add_flag("--dry-run", options.dryRun,
                      "Read the unit and say what would be written; write nothing");
    // diff's flag sets the same field as restore's, so both read the file the same way.
    subs[4]->add_flag("--transliterate", options.transliterate,
                      "Compare with the file read as restore --transliterate writes it");
    subs[6]->add_flag("--dry-run", options.dryRun,
                      "Read each unit and say what would be written; write nothing");
    // The option pointer is kept so that count() can tell "not given" apart from the default value
    // of options.count.
    CLI::Option* countOption =
        subs[6]
            ->add_option("--count", options.count, "End once N units are checked")
            ->type_name("N");
    subs[6]->add_flag("--once", options.once,
                      "Provision the units plugged in now, and end when each is done");
    CLI::Option* timeoutOption =
        subs[6]
            ->add_option("--timeout", options.timeoutSeconds,
                         "End after this many seconds, after the items in flight")
            ->type_name("SECONDS");
    // Not pushed into `subs`, so parsedSub never returns it; "help backup" parses backup as the
    // command.
    CLI::App* help = app.add_subcommand("help", "This text, or one command's");
    help->group("");
    help->allow_extras();

    const auto parsedSub = [&]() -> CLI::App* {
        for (CLI::App* sub : subs)
            if (sub->parsed())
                return sub;
        return nullptr;
    };

    try {
        // CLI11 takes the arguments last first.
        std::reverse(arguments.begin(), arguments.end());
        app.parse(arguments);
    } catch (const CLI::CallForHelp&) {
        // "backup --help" prints backup's own help; otherwise the top-level help is printed.
        CLI::App* sub = parsedSub();
        std::fputs((sub != nullptr ? sub->help(kProgram) : app.help()).c_str(), stdout);
        return {std::nullopt, kExitDone};
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return {std::nullopt, kExitDone};
    } catch (const CLI::CallForVersion&) {
        return {std::nullopt, version(json)};
    } catch (const CLI::ArgumentMismatch& e) {
        // "--serial: 1 required S missing"
        const std::string what = e.what();
        // Keeps the text before the first ':', so the example becomes "missing value for
        // --serial".
        return {std::nullopt, usage(json, "missing value for " + what.substr(0, what.find(':')))};
    } catch (const CLI::ConversionError& e) {
        // "Could not convert: --units = abc"
        std::string what = e.what();
        // Traced on the example: "--units = abc" is left after the prefix, and it becomes "--units
        // \"abc\": not a number".
        const auto at = what.find(": ");
        if (at != std::string::npos)
            what = what.substr(at + 2);
        const auto equals = what.find(" = ");
        if (equals != std::string::npos)
            what = what.substr(0, equals) + " \"" + what.substr(equals + 3) + "\": not a number";
        return {std::nullopt, usage(json, what)};
    } catch (const CLI::ParseError& e) {
        // What CLI11 still refuses itself: an option without its value, or a
        // value of the wrong type.
        return {std::nullopt, usage(json, e.what())};
    }

    // Words and options nobody took, in the order given.
    std::vector<std::string> extras = app.remaining();
    CLI::App* sub = parsedSub();
    // The suffix " for backup" is added to later messages when a command was parsed.
    const std::string where = sub != nullptr ? std::string(" for ") + sub->get_name() : "";
    // Each subcommand allows extras, so its leftovers have to be gathered as well.
    for (CLI::App* s : subs) {
        const std::vector<std::string> more = s->remaining();
        extras.insert(extras.end(), more.begin(), more.end());
    }
    if (help->parsed()) {
        // "help backup" parses backup as a command; other words are left over.
        std::vector<std::string> words;
        // The command parsed from "help backup" stands first, ahead of the leftover words.
        if (sub != nullptr)
            words.push_back(sub->get_name());
        // --json is not counted as a topic word.
        for (const std::string& word : extras)
            if (word != "--json")
                words.push_back(word);
        // With two or more words, the second one is named in the error, e.g. "help backup
        // restore".
        if (words.size() > 1)
            return {std::nullopt,
                    usage(json, "help takes one COMMAND, not also \"" + words[1] + "\"")};
        // A bare "help" gives the topic "help", which prints the top-level help.
        const std::string topic = words.empty() ? "help" : words.front();
        for (CLI::App* s : subs)
            if (s->get_name() == topic) {
                std::fputs(s->help(kProgram).c_str(), stdout);
                return {std::nullopt, kExitDone};
            }
        if (topic == "help") {
            // app.help() would explain the command parsed: "help" itself.
            std::fputs(
                app.get_formatter()->make_help(&app, kProgram, CLI::AppFormatMode::Normal).c_str(),
                stdout);
            return {std::nullopt, kExitDone};
        }
        // An unknown topic gets a suggestion, e.g. "help bakcup" suggests "backup".
        return {std::nullopt, usage(json, "unknown command \"" + topic + "\"" +
                                              didYouMean(topic, commandNames()))};
    }

    for (const std::string& extra : extras) {
        // A lone "-" is not an option but the FILE meaning standard input. The name is cut at '=',
        // so "--count=3" is reported as "--count".
        if (extra.size() > 1 && extra.front() == '-') {
            const std::string name = extra.substr(0, extra.find('='));
            // An option of another command is named with its command.
            for (CLI::App* other : subs)
                for (const CLI::Option* option : other->get_options())
                    for (const std::string& known : option->get_lnames())
                        if ("--" + known == name && known != "help")
                            return {std::nullopt, usage(json, "unknown option \"" + name + "\"" +
                                                                  where + " (it is an option of " +
                                                                  other->get_name() + ")")};
            // Not an option of any command, so the nearest known option name is suggested.
            return {std::nullopt, usage(json, "unknown option \"" + name + "\"" + where +
                                                  didYouMean(name, optionNames(app)))};
        }
    }
    // Without a command, the first leftover word is taken as a mistyped command; with no words at
    // all, the known commands are listed.
    if (sub == nullptr) {
        if (extras.empty())
            return {std::nullopt, usage(json, "no command given (list, status, backup, restore, "
                                              "diff, memory, provision or help)")};
        return {std::nullopt, usage(json, "unknown command \"" + extras.front() + "\"" +
                                              didYouMean(extras.front(), commandNames()))};
    }
    // A word left over beside a command, such as a second FILE.
    if (!extras.empty())
        return {std::nullopt,
                usage(json, "unexpected argument \"" + extras.front() + "\"" + where)};

    // The position in `subs` is the position in kCommands and kCommandValues.
    const std::size_t index =
        static_cast<std::size_t>(std::find(subs.begin(), subs.end(), sub) - subs.begin());
    if (!operands.empty()) {
        // Operands after "--" fill FILE only when the command takes one and none was given before
        // "--". Otherwise the first operand that cannot be placed is named: operands[1] when FILE
        // was free, else operands[0].
        const bool takesFile = files[index] != nullptr && files[index]->count() == 0;
        if (!takesFile || operands.size() > 1)
            return {std::nullopt, usage(json, "unexpected argument \"" +
                                                  operands[takesFile ? 1 : 0] + "\"" + where)};
        fileText = operands.front();
    }
    options.command = kCommandValues[index];
    options.file = vms::files::pathFromUtf8(fileText);
    // A command that needs FILE but got none is left with an empty path here.
    if (files[index] != nullptr && options.file.empty())
        return {std::nullopt,
                usage(json, std::string("missing argument FILE for ") + kCommands[index].name +
                                " (" + kProgram + " " + kCommands[index].name + " FILE)")};
    // "--serial --json": CLI11 takes the next option for the value.
    if (options.selection.serial.starts_with("--"))
        return {std::nullopt, usage(json, "missing value for --serial")};
    // The same check as for --serial, for the case where CLI11 took the next option as the value.
    if (options.selection.path.starts_with("--"))
        return {std::nullopt, usage(json, "missing value for --path")};
    if (!options.selection.serial.empty() && !options.selection.path.empty())
        return {std::nullopt, usage(json, "--serial and --path exclude each other")};
    options.simulate = simulate->count() > 0;
    // An empty STATE, as in "--simulate=", leaves options.state unset.
    if (options.simulate && state && !state->empty())
        options.state = vms::files::pathFromUtf8(*state);
    // Checked only when --units was given, so its default value is never range-checked.
    if (units->count() > 0) {
        if (!options.simulate)
            return {std::nullopt, usage(json, "--units needs --simulate: real units are plugged "
                                              "in, not counted")};
        if (options.units < 1 || options.units > kMaxSimulatedUnits)
            return {std::nullopt,
                    usage(json, "--units " + std::to_string(options.units) + ": from 1 to " +
                                    std::to_string(kMaxSimulatedUnits))};
    }
    // As with --units, the limit applies only to a value that was given.
    if (countOption->count() > 0 && options.count < 1)
        return {std::nullopt,
                usage(json, "--count " + std::to_string(options.count) + ": at least 1")};
    if (timeoutOption->count() > 0 && options.timeoutSeconds < 1)
        return {std::nullopt, usage(json, "--timeout " + std::to_string(options.timeoutSeconds) +
                                              ": at least 1 second")};
    if (options.once && countOption->count() > 0)
        return {std::nullopt, usage(json, "--once and --count exclude each other")};
    if (progressFlag->count() > 0 && noProgressFlag->count() > 0)
        return {std::nullopt, usage(json, "--progress and --no-progress exclude each other")};
    // When neither flag is given, options.progress keeps its value from Options.
    if (progressFlag->count() > 0)
        options.progress = true;
    if (noProgressFlag->count() > 0)
        options.progress = false;
    if (options.quiet && options.json)
        return {std::nullopt, usage(json, "--quiet and --json exclude each other: --json is "
                                          "what a script reads")};
    // memory needs a real file; standardStream is true for "-", so it is refused here.
    if (options.command == Command::Memory && options.standardStream())
        return {std::nullopt, usage(json, "memory writes a file; - is not one (/dev/stdout is, "
                                          "for a pipe)")};
    // backup or memory to standard output with --json would mix the report with the data, so the
    // combination is refused.
    if ((options.command == Command::Backup || options.command == Command::Memory) &&
        options.standardOutput() && options.json)
        return {std::nullopt,
                usage(json,
                      std::string(options.command == Command::Backup ? "backup" : "memory") + " " +
                          vms::files::utf8Of(options.file) +
                          " with --json: standard output carries the " +
                          (options.command == Command::Backup ? "settings file" : "memory image") +
                          ", not a report")};
    // Every check has passed, so the options go on with kExitDone.
    return {options, kExitDone};
}

} // namespace vms::cli
