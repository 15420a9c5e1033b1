#include "windows/widgets/Gauge.h"

#include <QPainter>

#include <algorithm>

namespace vms::windows
{

Gauge::Gauge(QWidget* parent) : QProgressBar(parent)
{
    setFormat(QStringLiteral("%p%"));
    setTextVisible(true);
    // A hidden gauge keeps its place: showing it during a read must not make
    // the window grow or its controls move.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void Gauge::setProgress(int progress)
{
    const int clamped = std::clamp(progress, minimum(), std::max(minimum(), maximum()));
    if (clamped == value())
        return;
    if (!updatesEnabled()) {
        setValue(clamped);
        return;
    }
    // QProgressBar::setValue paints at once. A chained read moves the gauge
    // on every reply, and a paint there would hold up the next request: the
    // new value is painted with the window's next update instead.
    setUpdatesEnabled(false);
    setValue(clamped);
    setUpdatesEnabled(true);
}

void Gauge::paintEvent(QPaintEvent* event)
{
    const int span = maximum() - minimum();
    if (orientation() != Qt::Horizontal || invertedAppearance() || span <= 0) {
        QProgressBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(colours.brush(QPalette::Base));
    painter.drawRect(frame);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const auto done = static_cast<double>(value() - minimum()) / span;
    QRect filled = inside;
    filled.setWidth(static_cast<int>(done * inside.width() + 0.5));
    // Greyed means stale on every style: some keep their highlight colour
    // for a disabled widget, and a blue bar would pass for a live value.
    // Live, it keeps the active colours in a window that is not active too:
    // Windows' inactive highlight is the face colour, and the bar would be
    // gone while the user works in another window.
    const bool live = isEnabled();
    painter.fillRect(filled, live ? colours.brush(QPalette::Active, QPalette::Highlight)
                                  : colours.brush(QPalette::Disabled, QPalette::Mid));

    if (!isTextVisible())
        return;
    // The text changes colour where the bar ends, as the style's does.
    const QString shown = text();
    painter.setClipRect(filled);
    painter.setPen(live ? colours.color(QPalette::Active, QPalette::HighlightedText)
                        : colours.color(QPalette::Disabled, QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, shown);
    painter.setClipRegion(QRegion(inside).subtracted(filled));
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, shown);
}

} // namespace vms::windows
