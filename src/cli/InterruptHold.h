#pragma once

// Ctrl+C and requests to end (SIGINT, SIGTERM, SIGHUP; Ctrl+C and Ctrl+Break on
// Windows) are held while a file is saved, so that a save is never cut in
// half: the save finishes, then the program ends as an interrupted run.
// When the hold ends, a signal that came is passed on to the handler that
// was there before (the event loop's), and remembered for main().

namespace vms::cli
{

class InterruptHold
{
public:
    InterruptHold();
    ~InterruptHold();

    InterruptHold(const InterruptHold&) = delete;
    InterruptHold& operator=(const InterruptHold&) = delete;

    // Whether any hold of this run took a signal.
    static bool anyHeld();
};

} // namespace vms::cli
