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
    if (clamped != value())
        setValue(clamped);
}

} // namespace windows
