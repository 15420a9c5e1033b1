#include "windows/TitleFit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vms::windows
{

int titleBarWidth(const QString& title)
{
    constexpr int kIconAndButtons = 170;
    const QFontMetricsF metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(title))) + kIconAndButtons;
}

void fitTitle(QWidget* window)
{
    int needed = titleBarWidth(window->windowTitle());
    // A long file name in the title must not push the window off the screen.
    if (const QScreen* screen = window->screen())
        needed = std::min(needed, screen->availableGeometry().width() * 3 / 4);
    if (window->width() < needed)
        window->resize(needed, window->height());
}

} // namespace vms::windows
