#include "cli/Simulation.h"

#include "device/ImitationBehaviour.h"
#include "files/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace vms::cli
{

Simulation::Simulation()
    : FBus(std::make_unique<hid::platform::virt::VirtualBus>()),
      FDevice(std::make_shared<device::ImitationDevice>())
{
    if (const char* text = std::getenv(kLatencyVariable)) {
        const std::string_view value(text);
        int ms = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
        if (ec == std::errc{} && end == value.data() + value.size() && ms >= 0 && ms <= 10000)
            FDevice->setLatency(std::chrono::milliseconds(ms));
    }
}

std::optional<std::string> Simulation::load(const std::filesystem::path& state)
{
    FState = state;
    std::error_code ec;
    const auto status = std::filesystem::status(state, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (ec)
        return ec.message();
    if (status.type() != std::filesystem::file_type::regular)
        return "not a regular file";
    std::ifstream in(state, std::ios::binary);
    if (!in)
        return std::strerror(errno);
    device::Memory memory{};
    in.read(reinterpret_cast<char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    const bool longer = in.peek() != std::ifstream::traits_type::eof();
    if (got != memory.size() || longer)
        return "not a memory image: it must be exactly " + std::to_string(memory.size()) + " bytes";
    FDevice->setMemory(memory);
    return std::nullopt;
}

std::optional<std::string> Simulation::save() const
{
    if (!FState)
        return std::nullopt;
    const device::Memory memory = FDevice->memory();
    // The image holds phone numbers.
    return files::writeFileAtomically(*FState, std::span<const std::uint8_t>(memory),
                                      {.userOnly = true});
}

void Simulation::plug()
{
    if (FPlugged)
        return;
    FPlugged = true;
    FBus->plug(device::imitationProfile(FDevice));
}

} // namespace vms::cli
