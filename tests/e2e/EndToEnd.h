#pragma once

// The command line against the unit server, the same on every system: a
// Tool says how to run it (the Linux program, or the Windows one under
// wine) and where it finds a file of ours.

#include "Spawn.h"
#include "UnitServer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vms::test
{

struct Tool {
    std::vector<std::string> command; // the program, and what runs it
    SpawnOptions options;
    std::string folder;                          // scratch space of the test
    std::string (*fileName)(const std::string&); // a file as the program names it
    std::string unitPath;                        // how the program names the unit's path, if known
    void (*interrupt)(Child&);                   // Ctrl+C, as the system delivers it
    // Waits until the system has the unit just plugged in, if it takes
    // it in later than it lists the node.
    void (*awaitUnit)(const Tool&) = nullptr;
    // The same for an unplug: a cable is out longer than the system takes
    // to let go of the unit.
    void (*awaitGone)(const Tool&) = nullptr;

    void plug(UnitServer& server, bool freshUnit) const;
    void unplug(UnitServer& server) const;

    Result run(const std::vector<std::string>& arguments) const;
    std::vector<std::string> with(const std::vector<std::string>& arguments) const;
};

// list, status, backup, diff, restore, diff; ends with the unit as the file.
void checkListStatusBackupDiffRestore(const Tool& tool, UnitServer& server);

// status --watch while the unit is pulled out: exit 4, and the message and
// the JSON error say it was unplugged. Plugs it in again.
void checkWatchToldUnplugged(const Tool& tool, UnitServer& server);

// provision over `cycles` unplug/plug cycles, a fresh unit each time: every
// one is written and checked, the end is told, and nothing crashes.
void checkProvisionOverReplugs(const Tool& tool, UnitServer& server, int cycles);

} // namespace vms::test
