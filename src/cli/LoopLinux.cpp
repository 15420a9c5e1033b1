/*
 * Runs the Linux event loop as a poll over four descriptors. These are an eventfd that the
 * hand-off's wake-up writes to, the platform's change fd, a 100 ms timerfd, and a self-pipe that
 * the signal handler writes one byte to. Impl owns the descriptors, installs handlers for SIGINT,
 * SIGTERM and SIGHUP, and restores the earlier handlers when it is destroyed. Each round of
 * runUntil handles ready sources in the order wake, change, timer, signal, checking done() after
 * each of the first three.
 */
#include "cli/EventLoop.h"

#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace vms::cli
{
namespace
{

class Fd
{
public:
    // A negative descriptor throws, so a failed eventfd or timerfd_create aborts construction with
    // errno's reason.
    explicit Fd(int fd) : m_fd(fd)
    {
        if (fd < 0)
            throw std::system_error(errno, std::generic_category(), "event loop");
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The write end of the self-pipe, for the signal handler.
volatile sig_atomic_t gSignalPipe = -1;

extern "C" void onSignal(int)
{
    // errno is saved and restored because the handler's write may change it under the code that
    // was interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full non-blocking pipe just drops the byte. That is harmless, because a byte already
    // waiting is enough to wake the loop.
    if (gSignalPipe >= 0) [[maybe_unused]]
        auto ignored = ::write(gSignalPipe, &byte, 1);
    errno = saved;
}

int makePipe(int ends[2])
{
    // Both ends are non-blocking: the handler's write never blocks, and the loop can read the pipe
    // until it is empty.
    return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK);
}

} // namespace

struct EventLoop::Impl {
    vms::hid::platform::Platform& platform;
    // Shared with the hand-off's wake-up, which a worker may still be
    // calling after the loop is gone.
    std::shared_ptr<Fd> wake;
    Fd timer;
    int pipeEnds[2] = {-1, -1};
    struct sigaction oldInt {
    };
    struct sigaction oldTerm {
    };
    struct sigaction oldHangUp {
    };

    Impl(vms::hid::MainThreadHandoff& handoff, vms::hid::platform::Platform& p)
        : platform(p), wake(std::make_shared<Fd>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))),
          timer(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
    {
        itimerspec every{};
        // Both the first expiry and the interval are 100,000,000 ns, which is 100 ms; tv_sec stays
        // 0.
        every.it_interval.tv_nsec = 100'000'000;
        every.it_value.tv_nsec = 100'000'000;
        if (::timerfd_settime(timer.get(), 0, &every, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "event loop timer");
        if (makePipe(pipeEnds) != 0)
            throw std::system_error(errno, std::generic_category(), "event loop signals");
        // The pipe is published before the handlers are installed, so a signal that arrives right
        // after sigaction finds it.
        gSignalPipe = pipeEnds[1];
        struct sigaction action {
        };
        action.sa_handler = &onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &oldInt);
        ::sigaction(SIGTERM, &action, &oldTerm);
        // A dropped SSH session ends the run as SIGTERM does: after the item
        // in flight, with its report and the save.
        ::sigaction(SIGHUP, &action, &oldHangUp);

        // Only a weak reference is captured, so the wake-up never keeps the eventfd alive on its
        // own.
        std::weak_ptr<Fd> target = wake;
        handoff.setWakeup([target] {
            if (const auto fd = target.lock()) {
                // Writing 1 adds to the eventfd counter, so several wake-ups before the loop reads
                // collapse into one readable event.
                const std::uint64_t one = 1;
                [[maybe_unused]] auto ignored = ::write(fd->get(), &one, sizeof one);
            }
        });
    }

    ~Impl()
    {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        ::sigaction(SIGHUP, &oldHangUp, nullptr);
        // This is cleared only after the old handlers are back, when onSignal can no longer write
        // to the ends about to be closed.
        gSignalPipe = -1;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
    }
};

EventLoop::EventLoop(vms::hid::MainThreadHandoff& handoff, vms::hid::platform::Platform& platform)
    : m_handoff(handoff), m_impl(std::make_unique<Impl>(handoff, platform))
{
}

EventLoop::~EventLoop()
{
    // Detaches the hand-off's wake-up before m_impl and its eventfd are destroyed after this body.
    m_handoff.setWakeup({});
}

void EventLoop::runUntil(const std::function<bool()>& done)
{
    enum { Wake, Change, Timer, Signal };
    while (!done()) {
        pollfd fds[4] = {
            {m_impl->wake->get(), POLLIN, 0},
            {m_impl->platform.changeFd(), POLLIN, 0}, // a negative fd is left out
            {m_impl->timer.get(), POLLIN, 0},
            {m_impl->pipeEnds[0], POLLIN, 0},
        };
        // Blocks with no timeout; the timerfd still wakes it every 100 ms. EINTR only restarts the
        // round after done() is checked again, and the signal's byte is then found in the pipe.
        if (::poll(fds, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "event loop");
        }
        if (fds[Wake].revents & POLLIN) {
            std::uint64_t count = 0;
            // Reading the eventfd resets its counter to zero, so one drain answers every wake-up
            // written since the last read.
            [[maybe_unused]] auto ignored = ::read(fds[Wake].fd, &count, sizeof count);
            m_handoff.drain();
            if (done())
                return;
        }
        if (fds[Change].revents & POLLIN) {
            m_impl->platform.processChanges();
            if (done())
                return;
        }
        if (fds[Timer].revents & POLLIN) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] auto ignored = ::read(fds[Timer].fd, &expirations, sizeof expirations);
            // One tick however late: a late round must not send a burst.
            if (onTick)
                onTick();
            if (done())
                return;
        }
        if (fds[Signal].revents & POLLIN) {
            char bytes[16];
            // Reading until empty collapses many signals into one onInterrupt call. On the empty
            // non-blocking pipe, read returns -1 instead of blocking.
            while (::read(fds[Signal].fd, bytes, sizeof bytes) > 0) {
            }
            // done() is not checked after the interrupt; the while condition does that before the
            // next poll.
            if (onInterrupt)
                onInterrupt();
        }
    }
}

} // namespace vms::cli
