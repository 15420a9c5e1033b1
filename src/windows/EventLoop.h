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
    // Any thread: makes the event loop call drainNow() on the main thread.
    // On Linux through an eventfd of its own, so that waking allocates
    // nothing; elsewhere through Qt's queue, which ThreadSanitizer cannot see
    // (Qt is not built for it).
    void wake();
    void drainNow();

    vms::hid::MainThreadHandoff& m_handoff;
    vms::hid::platform::Platform& m_platform;
    QSocketNotifier* m_changes = nullptr;
    int m_wakeFd = -1;
    QSocketNotifier* m_woken = nullptr;
};

} // namespace vms::windows
