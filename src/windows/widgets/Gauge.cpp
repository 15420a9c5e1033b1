#include "windows/widgets/Gauge.h"

#include <algorithm>

namespace windows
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

} // namespace windows
