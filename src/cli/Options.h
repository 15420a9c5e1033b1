#pragma once

// What the command line asked for, and the exit codes the program answers with.

#include "cli/Units.h"

#include <filesystem>
#include <optional>
#include <string>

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

enum class Command { List, Status, Backup, Restore, Diff, Memory, Provision };

struct Options {
    Command command = Command::List;
    bool simulate = false;
    std::optional<std::filesystem::path> state; // --simulate=STATE
    Selection selection;
    bool json = false;
    std::filesystem::path file; // backup, restore, diff, memory, provision
    bool watch = false;         // status
    bool all = false;           // restore
    bool noVerify = false;      // restore
};

// Parses the arguments. Returns the options, or the exit code for a run
// that ends here (--help, --version: 0 after printing; a usage error: 2
// after a message on standard error).
struct ParsedCommandLine {
    std::optional<Options> options;
    int exitCode = kExitDone;
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace vms::cli
