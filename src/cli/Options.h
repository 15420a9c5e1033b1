#pragma once

// What the command line asked for, and the exit codes the program answers with.

#include "cli/Units.h"

#include <cstddef>
#include <filesystem>
#include <iterator>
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

// Why a run did not end in kExitDone, for scripts ("error.kind" in JSON).
// Each kind has one exit code; several kinds share a code, which they had
// before the kinds were named.
enum class ErrorKind {
    Usage,        // the command line
    File,         // a settings file, STATE or image that cannot be used
    Target,       // a file that cannot be written
    NoUnit,       // no unit matches, or provision counted none
    SeveralUnits, // several match and no --serial/--path chose
    Denied,       // the user may not open the unit
    CannotOpen,   // the unit is there but would not open
    System,       // the system's USB HID devices cannot be watched
    UnitGone,     // the unit went away
    NotAnswering, // the unit did not answer in time
    Interrupted,  // Ctrl+C, SIGTERM or SIGHUP
    Mismatch,     // a unit kept other values than were written
    UnitsFailed,  // provision: a unit was not checked
    Timeout,      // provision --timeout ended the run first
    Internal,     // a fault of the program
};

struct ErrorKindInfo {
    ErrorKind kind;
    const char* name;
    int exitCode;
};

// Documented in the man page and the README; a test holds them to this table.
inline constexpr ErrorKindInfo kErrorKinds[] = {
    {ErrorKind::Usage, "usage", kExitUsage},
    {ErrorKind::File, "file", kExitUsage},
    {ErrorKind::Target, "target", kExitUsage},
    {ErrorKind::NoUnit, "no-unit", kExitNoUnit},
    {ErrorKind::SeveralUnits, "several-units", kExitNoUnit},
    {ErrorKind::Denied, "denied", kExitNoUnit},
    {ErrorKind::CannotOpen, "cannot-open", kExitNoUnit},
    {ErrorKind::System, "system", kExitNoUnit},
    {ErrorKind::UnitGone, "unit-gone", kExitNoAnswer},
    {ErrorKind::NotAnswering, "not-answering", kExitNoAnswer},
    {ErrorKind::Interrupted, "interrupted", kExitDifferent},
    {ErrorKind::Mismatch, "mismatch", kExitDifferent},
    {ErrorKind::UnitsFailed, "units-failed", kExitDifferent},
    {ErrorKind::Timeout, "timeout", kExitDifferent},
    {ErrorKind::Internal, "internal", kExitUsage},
};

constexpr const ErrorKindInfo& infoOf(ErrorKind kind)
{
    return kErrorKinds[static_cast<int>(kind)];
}

constexpr bool kindsInOrder()
{
    for (std::size_t i = 0; i < std::size(kErrorKinds); ++i)
        if (static_cast<std::size_t>(kErrorKinds[i].kind) != i)
            return false;
    return true;
}
static_assert(kindsInOrder(), "infoOf() indexes the table by kind");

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
    std::filesystem::path file;   // backup, restore, diff, memory, provision
    bool watch = false;           // status
    bool all = false;             // restore
    bool noVerify = false;        // restore
    bool transliterate = false;   // restore, diff
    bool dryRun = false;          // restore, provision
    bool quiet = false;           // no results on standard output; the exit code says it
    std::optional<bool> progress; // --progress/--no-progress; unset: when a terminal
    int count = 0;                // provision --count; 0: no end by count
    bool once = false;            // provision --once
    int timeoutSeconds = 0;       // provision --timeout; 0: none

    bool standardStream() const { return file == std::filesystem::path(kStandardStream); }
    // FILE names standard output ("-", or /dev/stdout, which a save must not
    // replace), or standard input ("-", /dev/stdin).
    bool standardOutput() const { return standardStream() || file == "/dev/stdout"; }
    bool standardInput() const { return standardStream() || file == "/dev/stdin"; }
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
