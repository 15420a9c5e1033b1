#include "windows/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vms::windows
{

namespace
{

// Main thread only, like the windows themselves.
std::vector<PaintPacer*>& pacers()
{
    static std::vector<PaintPacer*> all;
    return all;
}

QElapsedTimer& sinceNextRequest()
{
    static QElapsedTimer clock;
    return clock;
}

bool chainRunning()
{
    return sinceNextRequest().isValid() &&
           sinceNextRequest().elapsed() < PaintPacer::kRequestWaitMs;
}

} // namespace

PaintPacer::PaintPacer(QWidget* window) : QObject(window), m_window(window)
{
    m_deferred.setSingleShot(true);
    m_deferred.setTimerType(Qt::PreciseTimer);
    connect(&m_deferred, &QTimer::timeout, this, &PaintPacer::deferredDue);
    window->installEventFilter(this);
    pacers().push_back(this);
}

PaintPacer::~PaintPacer()
{
    auto& all = pacers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void PaintPacer::nextRequestSent()
{
    sinceNextRequest().start();
    for (PaintPacer* pacer : pacers())
        if (pacer->frameDue())
            pacer->queuePaint();
}

void PaintPacer::pollAnswered()
{
    // Gathering waits for the reply; here it is, so only the frame interval
    // still holds the paint back.
    for (PaintPacer* pacer : pacers())
        if (pacer->m_sinceChange.isValid() && pacer->frameIntervalPassed())
            pacer->queuePaint();
}

void PaintPacer::queuePaint()
{
    if (m_queued)
        return;
    // The handler that called may still be changing controls; the paint
    // follows it.
    m_queued = true;
    QMetaObject::invokeMethod(this, &PaintPacer::paintNow, Qt::QueuedConnection);
}

bool PaintPacer::frameIntervalPassed() const
{
    return !m_sincePaint.isValid() || m_sincePaint.elapsed() >= kFrameMs;
}

bool PaintPacer::frameDue() const
{
    return m_sinceChange.isValid() && m_sinceChange.elapsed() >= kGatherMs && frameIntervalPassed();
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
    if (!m_sinceChange.isValid()) {
        m_sinceChange.start();
        const qint64 sincePaint = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kFrameMs;
        qint64 delay = std::max<qint64>(kGatherMs, kFrameMs - sincePaint);
        if (chainRunning())
            delay += kRequestWaitMs;
        m_deferred.start(static_cast<int>(delay));
    }
    return true;
}

void PaintPacer::deferredDue()
{
    // A chained read is running: the frame goes out right after its next
    // request, while the unit answers, not now, when a reply may be due.
    // Should no request come, the timer paints it after all.
    if (chainRunning()) {
        const qint64 left = kRequestWaitMs - sinceNextRequest().elapsed();
        m_deferred.start(static_cast<int>(std::max<qint64>(1, left)));
        return;
    }
    paintNow();
}

void PaintPacer::paintNow()
{
    m_queued = false;
    if (!m_sinceChange.isValid())
        return; // painted already, by the timer or after a request
    m_sinceChange.invalidate();
    m_deferred.stop();
    QEvent request(QEvent::UpdateRequest);
    m_releasing = true;
    QCoreApplication::sendEvent(m_window, &request);
    m_releasing = false;
}

} // namespace vms::windows
