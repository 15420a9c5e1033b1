#pragma once

// Paints a window at most once per frame interval. A chained read changes
// controls on every reply, a reply can come every millisecond, and a paint
// between two replies holds up the next request; the screen shows no more
// than a few dozen frames a second anyway. Changes made meanwhile are painted
// together with the next frame.
//
// While a chained read runs, a frame that is due waits for the next request
// and is painted right after it: the paint then overlaps the unit's time to
// answer instead of holding up its reply. A timer paints it if none comes.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace vms::windows
{

class PaintPacer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 30;
    // Changes that come close together (a status request at a tick and its
    // reply) are painted as one.
    static constexpr int kGatherMs = 4;
    // How long a due frame waits for the next request of a chained read.
    static constexpr int kRequestWaitMs = 10;

    // Paces `window` (a top-level widget) while the pacer lives.
    explicit PaintPacer(QWidget* window);
    ~PaintPacer() override;

    // Main thread: a reply's handler has just written the next request to
    // the unit. Due frames are painted once the handler has returned.
    static void nextRequestSent();
    // Main thread: a poll's reply has been taken in and nothing else is
    // under way, so no further change is coming to be gathered with it.
    // Changes waiting for their frame are painted once the handler has
    // returned, or when the frame interval allows.
    static void pollAnswered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool frameDue() const;
    bool frameIntervalPassed() const;
    void queuePaint();
    void deferredDue();
    void paintNow();

    QWidget* m_window;
    QElapsedTimer m_sincePaint;
    QElapsedTimer m_sinceChange; // valid while a change waits for its frame
    QTimer m_deferred;
    bool m_releasing = false;
    bool m_queued = false; // a paint is queued behind the current event
};

} // namespace vms::windows
