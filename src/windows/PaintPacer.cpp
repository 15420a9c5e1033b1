#include "windows/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace windows
{

PaintPacer::PaintPacer(QWidget* window) : QObject(window), m_window(window)
{
    m_deferred.setSingleShot(true);
    m_deferred.setTimerType(Qt::PreciseTimer);
    connect(&m_deferred, &QTimer::timeout, this, &PaintPacer::paintNow);
    window->installEventFilter(this);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    // A window's pending changes are painted when it gets an update request;
    // until then they stay marked, and no further request is posted.
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (m_releasing) {
        m_sincePaint.start();
        return false;
    }
    if (!m_deferred.isActive()) {
        const qint64 sincePaint = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kFrameMs;
        m_deferred.start(static_cast<int>(std::max<qint64>(kGatherMs, kFrameMs - sincePaint)));
    }
    return true;
}

void PaintPacer::paintNow()
{
    QEvent request(QEvent::UpdateRequest);
    m_releasing = true;
    QCoreApplication::sendEvent(m_window, &request);
    m_releasing = false;
}

} // namespace windows
