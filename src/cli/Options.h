#pragma once

// What the command line asked for, and the exit codes the program answers with.

#include "cli/Units.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vms::cli
{

// Documented in --help, the man page and the README; scripts rely on them.
enum ExitCode : int {
    kExitDone = 0,      // done; for diff: no difference
    kExitDifferent = 1, // differences, a failed check or provision, or interrupted
    kExitUsage = 2,     // usage error or a bad file
    kExitNoUnit = 3,    // no unit, several units and no selection, or no access
    kExitNoAnswer = 4,  // the unit did not answer, or went away
};

// The version of the --json output ("jsonVersion" in every document): it
// goes up only when a key changes its meaning or goes away.
inline constexpr int kJsonVersion = 1;

// The most imitation units --simulate --units plugs.
inline constexpr int kMaxSimulatedUnits = 99;

// FILE "-": standard input or standard output.
inline constexpr std::string_view kStandardStream = "-";

enum class Command { List, Status, Backup, Restore, Diff, Memory, Provision };

struct Options {
    Command command = Command::List;
    bool simulate = false;
    std::optional<std::filesystem::path> state; // --simulate=STATE
    int units = 1;                              // --units N, with --simulate
    Selection selection;
    bool json = false;
    std::filesystem::path file; // backup, restore, diff, memory, provision
    bool watch = false;         // status
    bool all = false;           // restore
    bool noVerify = false;      // restore
    bool transliterate = false; // restore

    bool standardStream() const { return file == std::filesystem::path(kStandardStream); }
};

// Parses the arguments. Returns the options, or the exit code for a run
// that ends here (--help, help, --version: 0 after printing; a usage
// error: 2 after a message on standard error and, with --json, an error
// document on standard output).
struct ParsedCommandLine {
    std::optional<Options> options;
    int exitCode = kExitDone;
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The known word nearest to `word`, if one is near enough to be a slip of
// the keyboard; empty otherwise.
std::string nearest(std::string_view word, const std::vector<std::string>& known);

} // namespace vms::cli
