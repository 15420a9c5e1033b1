#pragma once

// Paints a window at most once per frame interval. A chained read changes
// controls on every reply, a reply can come every millisecond, and a paint
// between two replies holds up the next request; the screen shows no more
// than a few dozen frames a second anyway. Changes made meanwhile are painted
// together with the next frame.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace windows
{

class PaintPacer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 30;
    // Changes that come close together (a status request at a tick and its
    // reply) are painted as one.
    static constexpr int kGatherMs = 4;

    // Paces `window` (a top-level widget) while the pacer lives.
    explicit PaintPacer(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintNow();

    QWidget* m_window;
    QElapsedTimer m_sincePaint;
    QTimer m_deferred;
    bool m_releasing = false;
};

} // namespace windows
