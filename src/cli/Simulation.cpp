#include "cli/Simulation.h"
#include "files/Utf8Path.h"

#include "device/ImitationBehaviour.h"
#include "device/MemoryMap.h"
#include "files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace vms::cli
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
    explicit PulledOutMidWrite(std::shared_ptr<Behaviour> unit) : m_unit(std::move(unit)) {}

    void onOutputReport(std::span<const std::uint8_t> report,
                        vms::hid::platform::virt::BusContext& bus) override
    {
        const bool write = report.size() > 1 && report[1] == 'S';
        if (write && !m_pulled.exchange(true)) {
            bus.dropConnection(kReplugAfter);
            return;
        }
        m_unit->onOutputReport(report, bus);
    }

private:
    std::shared_ptr<Behaviour> m_unit;
    std::atomic<bool> m_pulled{false};
};

std::string serialOf(std::size_t index)
{
    char text[32];
    std::snprintf(text, sizeof text, "VM8-SIM-%04zu", index + 1);
    return text;
}

// Each unit after the first differs from the sample: its relay period and
// its last GSM number, so that a backup of one is not a backup of another.
void makeOwn(vms::device::ImitationDevice& unit, std::size_t index)
{
    if (index == 0)
        return;
    vms::device::Memory memory = unit.memory();
    memory[mm::RelayPeriod] = static_cast<std::uint8_t>(5 + index);
    char number[32] = {};
    std::snprintf(number, sizeof number, "+3816455%05zu", index + 1);
    const std::size_t last = mm::GsmNumbers + (mm::GsmNumberCount - 1) * mm::GsmNumberSize;
    std::memcpy(memory.data() + last, number, mm::GsmNumberSize);
    memory[last + mm::GsmNumberChars] = 0;
    unit.setMemory(memory);
}

std::optional<std::string> readImage(const std::filesystem::path& path, vms::device::Memory& memory)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (ec)
        return ec.message();
    if (status.type() != std::filesystem::file_type::regular)
        return "not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::strerror(errno);
    vms::device::Memory image{};
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    const bool longer = in.peek() != std::ifstream::traits_type::eof();
    if (got != image.size() || longer)
        return "not a memory image: it must be exactly " + std::to_string(image.size()) + " bytes";
    memory = image;
    return std::nullopt;
}

// The variable's whole value as a number within [0, max]; nullopt when unset.
std::variant<std::optional<int>, std::string> numberVariable(const char* name, int max,
                                                             const char* meaning)
{
    const char* text = std::getenv(name);
    if (text == nullptr)
        return std::optional<int>();
    const std::string_view value(text);
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc{} || end != value.data() + value.size() || number < 0 ||
        number > max)
        return std::string(name) + "=\"" + std::string(value) + "\": " + meaning;
    return std::optional<int>(number);
}

} // namespace

std::variant<std::unique_ptr<Simulation>, std::string> Simulation::create(int units)
{
    auto latency = numberVariable(kLatencyVariable, kMaxLatencyMs,
                                  "not a number of milliseconds from 0 to 10000");
    if (auto* error = std::get_if<std::string>(&latency))
        return *error;
    auto faults = numberVariable(kFaultsVariable, 1, "0 (every unit sound) or 1");
    if (auto* error = std::get_if<std::string>(&faults))
        return *error;
    const bool withFaults = std::get<std::optional<int>>(faults).value_or(1) == 1;

    std::unique_ptr<Simulation> simulation(new Simulation());
    simulation->m_bus = std::make_unique<vms::hid::platform::virt::VirtualBus>();
    for (std::size_t i = 0; i < static_cast<std::size_t>(units); ++i) {
        Unit unit;
        unit.serial = serialOf(i);
        unit.device = std::make_shared<vms::device::ImitationDevice>();
        if (auto ms = std::get<std::optional<int>>(latency))
            unit.device->setLatency(std::chrono::milliseconds(*ms));
        makeOwn(*unit.device, i);
        vms::hid::platform::virt::InterfaceProfile profile =
            vms::device::imitationProfile(unit.device);
        if (withFaults && i == 1)
            unit.behaviour = std::make_shared<PulledOutMidWrite>(profile.behaviour);
        if (withFaults && i == 2) {
            vms::device::Faults keeps;
            keeps.keepOldValues = true;
            unit.device->setFaults(keeps);
        }
        simulation->m_units.push_back(std::move(unit));
    }
    return simulation;
}

std::filesystem::path Simulation::stateOf(const Unit& unit) const
{
    return m_folder ? *m_state / (unit.serial + ".bin") : *m_state;
}

std::optional<std::string> Simulation::load(const std::filesystem::path& state)
{
    m_state = state;
    std::error_code ec;
    const auto type = std::filesystem::status(state, ec).type();
    if (type == std::filesystem::file_type::directory)
        m_folder = true;
    else if (type == std::filesystem::file_type::not_found)
        m_folder = m_units.size() > 1 || !state.has_filename();
    if (!m_folder && m_units.size() > 1)
        return "with --units " + std::to_string(m_units.size()) +
               ", STATE is a folder (each unit keeps STATE/<serial>.bin)";
    for (Unit& unit : m_units) {
        vms::device::Memory memory{};
        bool found = false;
        const std::filesystem::path path = stateOf(unit);
        {
            std::error_code missing;
            found = std::filesystem::exists(path, missing);
        }
        if (auto error = readImage(path, memory))
            return m_folder ? files::utf8Of(path.filename()) + ": " + *error : *error;
        if (found)
            unit.device->setMemory(memory);
    }
    return std::nullopt;
}

std::optional<std::string> Simulation::save() const
{
    if (!m_state)
        return std::nullopt;
    if (m_folder) {
        std::error_code ec;
        std::filesystem::create_directories(*m_state, ec);
        if (ec)
            return ec.message();
    }
    for (const Unit& unit : m_units) {
        const vms::device::Memory memory = unit.device->memory();
        // The image holds phone numbers.
        if (auto error = files::writeFileAtomically(
                stateOf(unit), std::span<const std::uint8_t>(memory), {.userOnly = true}))
            return m_folder ? unit.serial + ".bin: " + *error : *error;
    }
    return std::nullopt;
}

void Simulation::plug()
{
    if (m_plugged)
        return;
    m_plugged = true;
    for (const Unit& unit : m_units) {
        vms::hid::platform::virt::InterfaceProfile profile =
            vms::device::imitationProfile(unit.device);
        const std::u16string serial(unit.serial.begin(), unit.serial.end());
        profile.serial = serial;
        for (auto& [index, text] : profile.indexedStrings)
            if (text == vms::device::imitationIdentity().serial)
                text = serial;
        if (unit.behaviour)
            profile.behaviour = unit.behaviour;
        m_bus->plug(std::move(profile));
    }
}

} // namespace vms::cli
