#include "cli/Options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#ifndef VMS_VERSION
#define VMS_VERSION "0"
#endif

namespace vms::cli
{
namespace
{

constexpr const char* kFooter = R"(Commands:
  list                      the matching units: product, serial, path, firmware,
                            access (ok or denied)
  status [--watch]          one status report (--watch: every 100 ms until
                            interrupted)
  backup FILE               read every setting into FILE
  restore FILE [--all] [--no-verify]
                            write FILE (only what differs, unless --all), then
                            read back and compare
  diff FILE                 compare the unit with FILE
  memory FILE               save the 4096-byte memory image
  provision FILE            write and check FILE on every unit plugged in from
                            now on, one line per unit, until interrupted

Options may also follow the command. Nothing ever asks a question: every
command runs to its end or to Ctrl+C. Progress goes to standard error when it
is a terminal; results go to standard output (with --json: one JSON document,
one per line for provision and status --watch).

Exit status:
  0  done (diff: no difference; provision: every unit checked)
  1  differences found, the check after writing failed, a unit failed in
     provision, or interrupted
  2  usage error or a bad file
  3  no unit, several units and no --serial/--path, or no access
  4  the unit did not answer, or went away

Environment:
  VMS_SIMULATE_LATENCY_MS
         with --simulate, the imitation unit answers after this many
         milliseconds (for benchmarks; 0 to 10000)

Examples:
  Clone one unit onto others: save its settings, then write and check them
  on every unit plugged in after that, until Ctrl+C:

    veltrano-mini-cli --serial A123 backup unit.json

    veltrano-mini-cli provision unit.json
)";

} // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    Options options;
    CLI::App app{"Sets up Veltrano Mini units (USB HID product \"Veltrano 8\") without a "
                 "display:\nsaves, restores, compares and provisions their settings.",
                 "veltrano-mini-cli"};
    app.footer(kFooter);
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("veltrano-mini-cli ") + VMS_VERSION);

    std::string state;
    CLI::Option* simulate =
        app.add_option("--simulate", state,
                       "Run against the built-in imitation unit; with =STATE its 4096-byte "
                       "memory comes from the file STATE (made when missing) and goes back "
                       "there at the end")
            ->expected(0, 1)
            ->type_name("[=STATE]");
    app.add_option("--serial", options.selection.serial, "The unit with this USB serial number")
        ->type_name("S");
    app.add_option("--path", options.selection.path, "The unit at this device path")
        ->type_name("P");
    app.add_flag("--json", options.json, "JSON on standard output, keys as in the README");

    const auto command = [&app](const char* name, const char* help) {
        CLI::App* sub = app.add_subcommand(name, help);
        sub->group(""); // listed in the footer, with their arguments
        sub->footer("Exit codes and the other commands: veltrano-mini-cli --help");
        return sub;
    };
    CLI::App* list = command("list", "List the matching units");
    CLI::App* status = command("status", "One status report");
    status->add_flag("--watch", options.watch, "A report every 100 ms until interrupted");
    CLI::App* backup = command("backup", "Read every setting into FILE");
    backup->add_option("FILE", options.file, "The settings file to write")->required();
    CLI::App* restore = command("restore", "Write FILE, then read back and compare");
    restore->add_option("FILE", options.file, "The settings file to write")->required();
    restore->add_flag("--all", options.all, "Write every item, not only what differs");
    restore->add_flag("--no-verify", options.noVerify, "Do not read back what was written");
    CLI::App* diff = command("diff", "Compare the unit with FILE");
    diff->add_option("FILE", options.file, "The settings file to compare with")->required();
    CLI::App* memory = command("memory", "Save the 4096-byte memory image");
    memory->add_option("FILE", options.file, "The image file to write")->required();
    CLI::App* provision = command("provision", "Write and check FILE on every unit plugged in");
    provision->add_option("FILE", options.file, "The settings file to write")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return {std::nullopt, kExitDone};
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return {std::nullopt, kExitDone};
    } catch (const CLI::CallForVersion&) {
        std::printf("veltrano-mini-cli %s\n", VMS_VERSION);
        return {std::nullopt, kExitDone};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "veltrano-mini-cli: %s\nRun 'veltrano-mini-cli --help' for more.\n",
                     e.what());
        return {std::nullopt, kExitUsage};
    }

    if (!options.selection.serial.empty() && !options.selection.path.empty()) {
        std::fputs("veltrano-mini-cli: --serial and --path exclude each other\n", stderr);
        return {std::nullopt, kExitUsage};
    }
    options.simulate = simulate->count() > 0;
    if (options.simulate && !state.empty())
        options.state = state;
    const std::pair<CLI::App*, Command> commands[] = {
        {list, Command::List},           {status, Command::Status}, {backup, Command::Backup},
        {restore, Command::Restore},     {diff, Command::Diff},     {memory, Command::Memory},
        {provision, Command::Provision},
    };
    for (const auto& [sub, which] : commands)
        if (sub->parsed())
            options.command = which;
    return {options, kExitDone};
}

} // namespace vms::cli
