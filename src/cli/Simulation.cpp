/*
 * Reads the latency and faults environment variables, checks that each is a whole number within
 * its range, and builds a simulation of the given number of units from them. Otherwise it returns
 * the first bad variable's error text. An unset latency means 0 ms, and unset faults means faults
 * are on.
 */
#include "cli/Simulation.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace vms::cli
{
namespace
{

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
    // "12ms" fails because parsing stops at 'm'. "-5" parses but fails the lower bound, and
    // "10001" fails the upper bound for latency.
    if (value.empty() || ec != std::errc{} || end != value.data() + value.size() || number < 0 ||
        number > max)
        return std::string(name) + "=\"" + std::string(value) + "\": " + meaning;
    return std::optional<int>(number);
}

} // namespace

std::variant<std::unique_ptr<Simulation>, std::string> makeSimulation(int units)
{
    auto latency = numberVariable(kLatencyVariable, kMaxLatencyMs,
                                  "not a number of milliseconds from 0 to 10000");
    if (auto* error = std::get_if<std::string>(&latency))
        return *error;
    auto faults = numberVariable(kFaultsVariable, 1, "0 (every unit sound) or 1");
    if (auto* error = std::get_if<std::string>(&faults))
        return *error;
    Simulation::Options options;
    options.units = units;
    options.latency = std::chrono::milliseconds(std::get<std::optional<int>>(latency).value_or(0));
    // Unset gives value_or(1), so faults are on. Only "0" turns them off.
    options.faults = std::get<std::optional<int>>(faults).value_or(1) == 1;
    return std::make_unique<Simulation>(options);
}

} // namespace vms::cli
