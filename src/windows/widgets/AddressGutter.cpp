#include "windows/widgets/AddressGutter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>

namespace vms::windows
{
namespace
{

QString hexAddress(int address)
{
    return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

class ByteToolTip final : public QObject
{
public:
    ByteToolTip(QTableWidget* grid, int bytesPerRow)
        : QObject(grid), m_grid(grid), m_bytesPerRow(bytesPerRow)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_grid->indexAt(help->pos());
        const int byte = byteAt(index, help->pos());
        if (byte < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), byteAddressText(index.row() * m_bytesPerRow + byte),
                           m_grid->viewport(), m_grid->visualRect(index));
        return true;
    }

private:
    // Which of the row's bytes is under `pos`, or -1.
    int byteAt(const QModelIndex& index, QPoint pos) const
    {
        if (!index.isValid())
            return -1;
        if (index.column() < m_bytesPerRow)
            return index.column();
        if (index.column() > m_bytesPerRow || index.data().toString().isEmpty())
            return -1;
        // In the text column one character stands for one byte.
        const QRect cell = m_grid->visualRect(index);
        const int margin =
            m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
        const int character = m_grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        if (character <= 0)
            return -1;
        const int byte = (pos.x() - cell.left() - margin) / character;
        return byte >= 0 && byte < m_bytesPerRow ? byte : -1;
    }

    QTableWidget* m_grid;
    int m_bytesPerRow;
};

} // namespace

QString rowLabel(int row, int bytesPerRow)
{
    return QStringLiteral("%1  %2").arg(row + 1, 3).arg(hexAddress(row * bytesPerRow));
}

QString byteAddressText(int address)
{
    return QCoreApplication::translate("vms::windows::TfrmMemory", "Adresa %1 (%2)")
        .arg(QStringLiteral("0x") + hexAddress(address))
        .arg(address);
}

void showAddresses(QTableWidget* grid, int bytesPerRow)
{
    QStringList labels;
    labels.reserve(grid->rowCount());
    for (int row = 0; row < grid->rowCount(); ++row)
        labels << rowLabel(row, bytesPerRow);
    {
        // One header change per row would have the header measure itself
        // anew each time; it is fixed in size and reads the labels as it
        // paints.
        const QSignalBlocker quiet(grid->model());
        grid->setVerticalHeaderLabels(labels);
    }

    QHeaderView* gutter = grid->verticalHeader();
    // Digits under digits: the numbers and addresses line up, and the
    // labels, all as long, keep a margin on both sides.
    gutter->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    gutter->setDefaultAlignment(Qt::AlignCenter);
    const int margin = gutter->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, gutter);
    const QString widest = labels.isEmpty() ? QString() : labels.constLast();
    gutter->setFixedWidth(gutter->fontMetrics().horizontalAdvance(widest) + 4 * margin);
    grid->viewport()->installEventFilter(new ByteToolTip(grid, bytesPerRow));
}

} // namespace vms::windows
