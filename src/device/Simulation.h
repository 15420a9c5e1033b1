#pragma once

// The simulated mode of both programs: imitation units VM8-SIM-0001 onwards
// on a virtual HID bus, each with settings of its own, and the knobs a
// technician rehearses with. The command line keeps their memory in a STATE
// between runs: a file for one unit, or a folder with one <serial>.bin per
// unit.

#include "hid/platform/virtual/VirtualBus.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vms::device
{

class ImitationDevice;

class Simulation
{
public:
    struct Options {
        int units = 1; // at least one
        std::chrono::milliseconds latency{0};
        // The second unit is pulled out at its first write and plugged in
        // again two seconds later; the third keeps its old values.
        bool faults = false;
        // One interface the tool has to pass over, as on any real machine.
        bool mouse = false;
    };

    // How a unit answers: as a sound unit, late, or not at all.
    enum class Unit { Sound, Slow, Silent };
    static constexpr std::chrono::milliseconds SlowLatency{300};

    struct Imitation {
        std::u16string serial;                              // VM8-SIM-0001, VM8-SIM-0002, ...
        std::shared_ptr<ImitationDevice> device;            // for knobs and inspection
        vms::hid::platform::virt::InterfaceProfile profile; // to plug it in again
        Unit behaviour = Unit::Sound;
        bool pulledOut = false;
    };

    // The units, not plugged in yet (see plug()).
    explicit Simulation(const Options& options);
    // The units plugged in, as the windows' simulated mode starts.
    static Simulation plugged(const Options& options);
    Simulation(Simulation&&) = default;
    Simulation& operator=(Simulation&&) = default;

    std::unique_ptr<vms::hid::platform::virt::VirtualBus> bus;
    std::string mouseIdentity; // empty without a mouse
    std::vector<Imitation> units;

    vms::hid::platform::Platform& platform() { return *bus; }

    // Plugs every unit into the bus, one after another (once).
    void plug();

    // Loads the memory images from `state`; a missing file or folder keeps
    // the defaults (it is made by save()). Returns what is wrong with a
    // state that cannot be used.
    std::optional<std::string> load(const std::filesystem::path& state);
    // Writes the units' memory back to the state given to load(), if any.
    std::optional<std::string> save() const;

    // The knobs below act on one unit: the one in use, chosen by its serial.
    // An unknown serial leaves the choice as it was.
    void target(const std::u16string& serial);
    Imitation& targeted() { return units[m_target]; }
    const Imitation& targeted() const { return units[m_target]; }

    void setUnit(Unit unit);

    // Whether the unit is on the bus now. It is not while it restarts after a
    // format or a bootloader request.
    bool pluggedIn() const;
    // Pulls it out as a user pulls the cable; true if it was in.
    bool unplug();
    // Plugs it in again after unplug(); false if it was not pulled out or is
    // back already.
    bool plugIn();
    // Plugging in is on offer: pulled out by unplug() and not back yet.
    bool canPlugIn() const;

private:
    std::filesystem::path stateOf(const Imitation& unit) const;

    std::size_t m_target = 0;
    std::optional<std::filesystem::path> m_state;
    bool m_folder = false;
    bool m_plugged = false;
};

} // namespace vms::device
