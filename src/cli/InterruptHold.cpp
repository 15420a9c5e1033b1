/*
 * Holds interrupts during a section that must not be cut short. While an InterruptHold lives,
 * SIGINT, SIGTERM and SIGHUP (Ctrl+C and Ctrl+Break on Windows) only set a flag. The destructor
 * restores the earlier handling and records in gHeldAny that a signal came. On POSIX, a held
 * signal is raised again once the earlier handler is back, but only if that handler is a function.
 */
#include "cli/InterruptHold.h"

#include <atomic>
#include <cstddef>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace vms::cli
{
namespace
{

// Once any hold has taken a signal, this stays set for the rest of the run; nothing clears it.
std::atomic<bool> gHeldAny{false};

#ifdef _WIN32

std::atomic<bool> gHeld{false};

BOOL WINAPI holdConsoleEvent(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    gHeld.store(true);
    return TRUE;
}

#else

constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kHeldCount = std::size(kHeldSignals);
// Holds one flag per entry of kHeldSignals, at the same index. sig_atomic_t is the type a signal
// handler may write.
volatile sig_atomic_t gHeld[kHeldCount] = {};

extern "C" void holdSignal(int number)
{
    for (std::size_t i = 0; i < kHeldCount; ++i) {
        if (kHeldSignals[i] == number)
            gHeld[i] = 1;
    }
}

// Holds the handlers in place before the hold, for the destructor to restore. A single set is
// shared by every hold.
struct sigaction gBefore[kHeldCount];

#endif

} // namespace

#ifdef _WIN32

InterruptHold::InterruptHold()
{
    gHeld.store(false);
    SetConsoleCtrlHandler(&holdConsoleEvent, TRUE);
}

InterruptHold::~InterruptHold()
{
    SetConsoleCtrlHandler(&holdConsoleEvent, FALSE);
    if (gHeld.exchange(false))
        gHeldAny.store(true);
}

#else

InterruptHold::InterruptHold()
{
    struct sigaction action {
    };
    action.sa_handler = &holdSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by a held signal resume, so the save in progress
    // does not fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kHeldCount; ++i) {
        gHeld[i] = 0;
        ::sigaction(kHeldSignals[i], &action, &gBefore[i]);
    }
}

InterruptHold::~InterruptHold()
{
    for (std::size_t i = 0; i < kHeldCount; ++i) {
        ::sigaction(kHeldSignals[i], &gBefore[i], nullptr);
        if (!gHeld[i])
            continue;
        gHeld[i] = 0;
        gHeldAny.store(true);
        // The event loop's handler hears of it too; the default one would
        // end the program, which is what the hold is for.
        const bool function =
            (gBefore[i].sa_flags & SA_SIGINFO) != 0 ||
            (gBefore[i].sa_handler != SIG_DFL && gBefore[i].sa_handler != SIG_IGN);
        // An ignored signal is not raised again, since raising it would have no effect.
        if (function)
            ::raise(kHeldSignals[i]);
    }
}

#endif

bool InterruptHold::anyHeld()
{
    return gHeldAny.load();
}

} // namespace vms::cli
