#pragma once

// --simulate: the simulated units of both programs, with the command line's
// knobs for benchmarks taken from the environment.

#include "device/Simulation.h"

#include <memory>
#include <string>
#include <variant>

namespace vms::cli
{

using Simulation = vms::device::Simulation;

// Benchmarks only: the simulated units answer after this many milliseconds.
inline constexpr const char* kLatencyVariable = "VMS_SIMULATE_LATENCY_MS";
inline constexpr int kMaxLatencyMs = 10000;
// "0": every simulated unit is sound (benchmarks); "1", the default: with
// --units, the second is pulled out at its first write and the third keeps
// its old values.
inline constexpr const char* kFaultsVariable = "VMS_SIMULATE_FAULTS";

// `units` imitation units, VM8-SIM-0001 onwards, each with settings of its
// own (the first has the imitation's sample settings), not plugged in yet.
// Returns what is wrong with the environment variables instead, naming the
// variable.
std::variant<std::unique_ptr<Simulation>, std::string> makeSimulation(int units);

} // namespace vms::cli
