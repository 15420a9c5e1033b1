#pragma once

// How an exchange with a unit ended, or that it has not yet.

namespace vms::protocol
{

enum class Outcome {
    Running,
    Done,      // every request was answered
    Cancelled, // stopped on request (Ctrl+C, a cancel button)
    Lost,      // the unit went away
    NoAnswer,  // a request got no reply in time, after its tries
};

} // namespace vms::protocol
