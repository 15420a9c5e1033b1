/*
 * Paints the indicator lamp as a centred, antialiased circle in the brush colour, at a fixed 24 by
 * 24 pixels; setBrushColor() repaints only on a real change.
 */
#include "windows/widgets/Shape.h"

#include <QPainter>

#include <algorithm>

namespace vms::windows
{

Shape::Shape(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Shape::setBrushColor(const QColor& color)
{
    if (color == m_brush)
        return;
    m_brush = color;
    update();
}

QSize Shape::sizeHint() const
{
    return {24, 24};
}

void Shape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(m_brush);
    } else {
        // A stale state: its colour faded towards grey, still told apart.
        const QColor grey(160, 160, 160);
        const QColor c = m_brush;
        painter.setPen(QPen(grey, 1));
        // Example: red (255, 0, 0) fades to (207, 80, 80).
        painter.setBrush(QColor((c.red() + grey.red()) / 2, (c.green() + grey.green()) / 2,
                                (c.blue() + grey.blue()) / 2));
    }
    // Two pixels less than the shorter side: 24 by 24 gives 22 at (1, 1), which keeps the outline
    // inside the widget.
    const int side = std::min(width(), height()) - 2;
    painter.drawEllipse(QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

} // namespace vms::windows
