/*
 * A frameless scroll area whose content stretches to the viewport's width. The horizontal bar is
 * off, and the size hints are worked out so that the content is never squeezed sideways.
 */
#include "windows/widgets/ScrollPage.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace vms::windows
{

ScrollPage::ScrollPage(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
}

QSize ScrollPage::sizeHint() const
{
    const QSize content = widget() != nullptr ? widget()->sizeHint() : QSize();
    const int frame = 2 * frameWidth();
    // Never narrower than the minimum, which leaves room for the vertical bar.
    return {std::max(content.width() + frame, minimumSizeHint().width()), content.height() + frame};
}

QSize ScrollPage::minimumSizeHint() const
{
    const QSize content = widget() != nullptr ? widget()->minimumSizeHint() : QSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A few lines of height are enough to scroll through.
    return {content.width() + bar + 2 * frameWidth(), 6 * fontMetrics().height()};
}

} // namespace vms::windows
