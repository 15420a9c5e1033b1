/*
 * Runs the handoff's queued work on the Qt thread. Other threads call wake() through the wakeup
 * installed on the handoff, and the pump answers with drainNow on the event loop. On Linux the
 * signal is an eventfd watched by a QSocketNotifier; elsewhere, or if eventfd fails, it is a
 * queued call. The platform's change descriptor is watched too, so device changes are processed on
 * the same loop.
 */
#include "windows/EventLoop.h"

#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"

#include <QSocketNotifier>

#include <cstdint>

#ifdef __linux__
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace vms::windows
{

HandoffPump::HandoffPump(vms::hid::MainThreadHandoff& handoff,
                         vms::hid::platform::Platform& platform, QObject* parent)
    : QObject(parent), m_handoff(handoff), m_platform(platform)
{
#ifdef __linux__
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd >= 0) {
        m_woken = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
        connect(m_woken, &QSocketNotifier::activated, this, [this] {
            std::uint64_t count = 0;
            // Reading resets the counter to zero, so several wakes before the loop runs lead to
            // one drain, and the notifier stops firing.
            [[maybe_unused]] const auto got = ::read(m_wakeFd, &count, sizeof count);
            drainNow();
        });
    }
#endif
    m_handoff.setWakeup([this] { wake(); });
    // A negative descriptor means the platform offers none, and no notifier is made.
    if (const int fd = m_platform.changeFd(); fd >= 0) {
        m_changes = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_changes, &QSocketNotifier::activated, this,
                [this] { m_platform.processChanges(); });
    }
}

HandoffPump::~HandoffPump()
{
    // Once this returns no thread is calling wake() any more.
    m_handoff.setWakeup({});
#ifdef __linux__
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    delete m_woken;
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
#endif
}

void HandoffPump::wake()
{
#ifdef __linux__
    if (m_wakeFd >= 0) {
        const std::uint64_t one = 1;
        // Adding to the counter makes the eventfd readable, which fires m_woken.
        [[maybe_unused]] const auto put = ::write(m_wakeFd, &one, sizeof one);
        return;
    }
#endif
    // Queued on this object: dropped, not run, once the pump is gone.
    QMetaObject::invokeMethod(this, &HandoffPump::drainNow, Qt::QueuedConnection);
}

void HandoffPump::drainNow()
{
    m_handoff.drain();
}

} // namespace vms::windows
