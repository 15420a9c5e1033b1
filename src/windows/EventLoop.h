#pragma once

// Joins the HID layer's main-thread hand-off and the platform's change
// notifications to Qt's event loop.

#include "hid/Forward.h"

#include <QObject>

class QSocketNotifier;

namespace vms::windows
{

// While it lives, every call queued on `handoff` from any thread makes the
// Qt event loop drain the hand-off on the main thread.
class HandoffPump : public QObject
{
    Q_OBJECT
public:
    HandoffPump(vms::hid::MainThreadHandoff& handoff, vms::hid::platform::Platform& platform,
                QObject* parent = nullptr);
    ~HandoffPump() override;

private:
    // Any thread: queues drainNow() on the main thread. Qt's queue is the one
    // hand-over ThreadSanitizer cannot see (Qt is not built for it); its
    // suppression names this function and nothing else.
    void wake();
    void drainNow();

    vms::hid::MainThreadHandoff& m_handoff;
    vms::hid::platform::Platform& m_platform;
    QSocketNotifier* m_changes = nullptr;
};

} // namespace vms::windows
