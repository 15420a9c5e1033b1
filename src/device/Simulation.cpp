/*
 * Builds imitation units on a virtual HID bus and lets one chosen unit be slowed, silenced, pulled
 * out and plugged in again. The constructor makes each unit's device with its own serial and
 * settings, and with faults on it alters the second and third units. plug() then puts their
 * profiles on the bus once. load() reads memory images into the devices and records the state path
 * and whether it is a folder, which stateOf() and save() rely on. The knobs find the targeted unit
 * on the bus by serial, because a restart gives it a new identity.
 */
#include "device/Simulation.h"
#include "files/Utf8Path.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"
#include "device/MemoryMap.h"
#include "files/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vms::device
{
namespace
{

namespace mm = vms::device::memory_map;
using namespace std::chrono_literals;

// A technician who pulls a unit out mid-write plugs it in again a moment later.
constexpr auto kReplugAfter = 2s;

// Pulled out at its first write (the write is lost), plugged in again after
// kReplugAfter, sound from then on.
class PulledOutMidWrite final : public vms::hid::platform::virt::Behaviour
{
public:
    // Wraps the unit's own behaviour: every report that the pull-out does not swallow goes on to
    // it unchanged.
    explicit PulledOutMidWrite(std::shared_ptr<Behaviour> unit) : m_unit(std::move(unit)) {}

    void onOutputReport(std::span<const std::uint8_t> report,
                        vms::hid::platform::virt::BusContext& bus) override
    {
        // A report counts as a write when its second byte is 'S'. An empty or one-byte report
        // never does.
        const bool write = report.size() > 1 && report[1] == 'S';
        // exchange() sets the flag and returns its old value in one step, so only the first write
        // ever drops the connection, even if reports arrive on several threads.
        if (write && !m_pulled.exchange(true)) {
            // The report is not passed on, so the unit never sees this write. The bus is asked to
            // bring the unit back after kReplugAfter.
            bus.dropConnection(kReplugAfter);
            return;
        }
        m_unit->onOutputReport(report, bus);
    }

private:
    std::shared_ptr<Behaviour> m_unit;
    std::atomic<bool> m_pulled{false};
};

// Index 0 gives VM8-SIM-0001 and index 11 gives VM8-SIM-0012. The text is ASCII, so each char
// widens to one char16_t.
std::u16string serialOf(std::size_t index)
{
    char text[32];
    std::snprintf(text, sizeof text, "VM8-SIM-%04zu", index + 1);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Each char16_t becomes one char. The serials are ASCII, so they come through unchanged.
std::string utf8(const std::u16string& ascii)
{
    return std::string(ascii.begin(), ascii.end());
}

// Each unit after the first differs from the sample: its relay period and
// its last GSM number, so that a backup of one is not a backup of another.
void makeOwn(ImitationDevice& unit, std::size_t index)
{
    if (index == 0)
        return;
    // Works on a copy of the memory and writes it back with setMemory() at the end.
    Memory memory = unit.memory();
    // Index 1 gets relay period 6, index 2 gets 7, and so on.
    memory[mm::RelayPeriod] = static_cast<std::uint8_t>(5 + index);
    char number[32] = {};
    // The number ends in index plus one, padded with zeros to five digits, so each unit's number
    // differs.
    std::snprintf(number, sizeof number, "+3816455%05zu", index + 1);
    // Offset of the last of GsmNumberCount slots, each GsmNumberSize bytes long, counted from
    // GsmNumbers.
    const std::size_t last = mm::GsmNumbers + (mm::GsmNumberCount - 1) * mm::GsmNumberSize;
    std::memcpy(memory.data() + last, number, mm::GsmNumberSize);
    // A zero is written at offset GsmNumberChars into the slot, after the full slot was copied.
    memory[last + mm::GsmNumberChars] = 0;
    unit.setMemory(memory);
}

// Returns nullopt both when the file is absent (memory is left untouched) and when it was read
// into memory. Otherwise it returns the reason the file cannot be used. Callers tell the two
// nullopt cases apart themselves.
std::optional<std::string> readImage(const std::filesystem::path& path, Memory& memory)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Absence is tested before ec, so a missing file is never reported as an error, whatever ec
    // holds.
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (ec)
        return ec.message();
    if (status.type() != std::filesystem::file_type::regular)
        return "not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::strerror(errno);
    Memory image{};
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // A read of at most image.size() bytes, then a peek for one more: a short file fails the
    // gcount test and a long one fails the peek, so only an exact-size file passes.
    const bool longer = in.peek() != std::ifstream::traits_type::eof();
    if (got != image.size() || longer)
        return "not a memory image: it must be exactly " + std::to_string(image.size()) + " bytes";
    // memory is assigned only after every check, so a rejected file leaves the caller's memory as
    // it was.
    memory = image;
    return std::nullopt;
}

} // namespace

// Units are created but not put on the bus. A mouse, when asked for, is plugged at once, ahead of
// every unit.
Simulation::Simulation(const Options& options)
    : bus(std::make_unique<vms::hid::platform::virt::VirtualBus>())
{
    if (options.mouse) {
        vms::hid::platform::virt::InterfaceProfile mouse;
        mouse.attributes = {0x046D, 0xC077, 0x7200};
        mouse.lengths = {0x0002, 0x0001, 5, 0, 0};
        mouse.manufacturer = u"Logitech";
        mouse.product = u"USB Optical Mouse";
        mouse.languages = {0x0409};
        mouseIdentity = bus->plug(mouse);
    }
    // A units count of zero or below still makes one unit.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(options.units, 1)); ++i) {
        Imitation unit;
        unit.serial = serialOf(i);
        unit.device = std::make_shared<ImitationDevice>();
        unit.device->setLatency(options.latency);
        makeOwn(*unit.device, i);
        unit.profile = imitationProfile(unit.device);
        unit.profile.serial = unit.serial;
        // Every indexed string that still holds the default imitation serial is replaced as well,
        // so the unit answers with its own serial whichever way it is asked.
        for (auto& [index, text] : unit.profile.indexedStrings)
            if (text == imitationIdentity().serial)
                text = unit.serial;
        // Index 1 is the second unit; index 2 below is the third.
        if (options.faults && i == 1)
            unit.profile.behaviour = std::make_shared<PulledOutMidWrite>(unit.profile.behaviour);
        if (options.faults && i == 2) {
            Faults keeps;
            keeps.keepOldValues = true;
            unit.device->setFaults(keeps);
        }
        units.push_back(std::move(unit));
    }
}

// Returned by move: the bus is held by a unique_ptr, so a Simulation cannot be copied.
Simulation Simulation::plugged(const Options& options)
{
    Simulation simulation(options);
    simulation.plug();
    return simulation;
}

void Simulation::plug()
{
    // A second call does nothing, so the units are never plugged twice.
    if (m_plugged)
        return;
    m_plugged = true;
    for (const Imitation& unit : units)
        bus->plug(unit.profile);
}

std::filesystem::path Simulation::stateOf(const Imitation& unit) const
{
    // In folder mode this is STATE/<serial>.bin, for example STATE/VM8-SIM-0002.bin; otherwise it
    // is the state path itself. It dereferences m_state, so it is valid only after load().
    return m_folder ? *m_state / (utf8(unit.serial) + ".bin") : *m_state;
}

std::optional<std::string> Simulation::load(const std::filesystem::path& state)
{
    m_state = state;
    std::error_code ec;
    // A state that exists and is not a directory leaves m_folder at its current value, which is
    // false unless an earlier load set it.
    const auto type = std::filesystem::status(state, ec).type();
    if (type == std::filesystem::file_type::directory)
        m_folder = true;
    else if (type == std::filesystem::file_type::not_found)
        m_folder = units.size() > 1 || !state.has_filename();
    // Several units cannot share one file.
    if (!m_folder && units.size() > 1)
        return "with --units " + std::to_string(units.size()) +
               ", STATE is a folder (each unit keeps STATE/<serial>.bin)";
    for (Imitation& unit : units) {
        Memory memory{};
        bool found = false;
        const std::filesystem::path path = stateOf(unit);
        {
            std::error_code missing;
            // Existence is checked here because readImage() returns nullopt both for a missing
            // file and for a loaded one. A failed check counts as missing.
            found = std::filesystem::exists(path, missing);
        }
        // The first unusable image stops the load; units before it keep the memory already set.
        if (auto error = readImage(path, memory))
            return m_folder ? files::utf8Of(path.filename()) + ": " + *error : *error;
        // A missing image keeps the unit's default memory.
        if (found)
            unit.device->setMemory(memory);
    }
    return std::nullopt;
}

std::optional<std::string> Simulation::save() const
{
    // Nothing is written before load() has named a state.
    if (!m_state)
        return std::nullopt;
    if (m_folder) {
        std::error_code ec;
        // The folder is made first, because the atomic write places its temporary file beside each
        // target.
        std::filesystem::create_directories(*m_state, ec);
        if (ec)
            return ec.message();
    }
    // The first failing unit stops the save, and units after it are left unwritten.
    for (const Imitation& unit : units) {
        const Memory memory = unit.device->memory();
        // The image holds phone numbers.
        if (auto error = files::writeFileAtomically(
                stateOf(unit), std::span<const std::uint8_t>(memory), {.userOnly = true}))
            return m_folder ? utf8(unit.serial) + ".bin: " + *error : *error;
    }
    return std::nullopt;
}

void Simulation::target(const std::u16string& serial)
{
    // When no serial matches, m_target stays as it was.
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i].serial == serial)
            m_target = i;
}

void Simulation::setUnit(Unit unit)
{
    Imitation& imitation = targeted();
    imitation.behaviour = unit;
    // A fresh Faults replaces the device's, so only silent is set from here. Other settings, such
    // as keepOldValues given by the constructor, go back to Faults' defaults.
    Faults faults;
    faults.silent = unit == Unit::Silent;
    imitation.device->setFaults(faults);
    // Slow sets SlowLatency. Sound and Silent set zero, which overrides the latency from Options.
    imitation.device->setLatency(unit == Unit::Slow ? SlowLatency : std::chrono::milliseconds{0});
}

bool Simulation::pluggedIn() const
{
    // A restart plugs the unit in again under a new identity: it is known by
    // its serial.
    const std::u16string& serial = targeted().serial;
    // Every identity present on the bus is checked by its serial.
    for (const std::string& id : bus->present())
        if (bus->serialOf(id) == serial)
            return true;
    return false;
}

bool Simulation::unplug()
{
    Imitation& imitation = targeted();
    bool pulled = false;
    // Every identity with this serial is unplugged, not only the first.
    for (const std::string& id : bus->present()) {
        if (bus->serialOf(id) == imitation.serial) {
            bus->unplug(id);
            pulled = true;
        }
    }
    // pulledOut stays true once set, even when this call found nothing to pull.
    imitation.pulledOut = imitation.pulledOut || pulled;
    return pulled;
}

bool Simulation::canPlugIn() const
{
    return targeted().pulledOut && !pluggedIn();
}

bool Simulation::plugIn()
{
    // A unit that came back by itself after a restart is in already.
    const bool plug = canPlugIn();
    // The flag is cleared even when the unit is already back, so canPlugIn() stops offering it.
    targeted().pulledOut = false;
    if (plug)
        bus->plug(targeted().profile);
    return plug;
}

} // namespace vms::device
