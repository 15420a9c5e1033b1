#include "windows/EventLoop.h"

#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"

#include <QSocketNotifier>

namespace vms::windows
{

HandoffPump::HandoffPump(vms::hid::MainThreadHandoff& handoff,
                         vms::hid::platform::Platform& platform, QObject* parent)
    : QObject(parent), m_handoff(handoff), m_platform(platform)
{
    m_handoff.setWakeup([this] { wake(); });
    if (const int fd = m_platform.changeFd(); fd >= 0) {
        m_changes = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_changes, &QSocketNotifier::activated, this,
                [this] { m_platform.processChanges(); });
    }
}

HandoffPump::~HandoffPump()
{
    m_handoff.setWakeup({});
}

void HandoffPump::wake()
{
    // Queued on this object: dropped, not run, once the pump is gone.
    QMetaObject::invokeMethod(this, &HandoffPump::drainNow, Qt::QueuedConnection);
}

void HandoffPump::drainNow()
{
    m_handoff.drain();
}

} // namespace vms::windows
