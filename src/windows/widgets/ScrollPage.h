#pragma once

#include <QScrollArea>

namespace vms::windows
{

// Holds a window's controls so that the window can be shorter than they are
// and scroll, on a small or scaled screen, instead of reaching below the
// screen's edge. It asks for their whole height where there is room, and
// never gets narrower than they are, so only the vertical bar ever shows.
class ScrollPage : public QScrollArea
{
    Q_OBJECT
public:
    // Takes `content` over; it keeps its own layout.
    explicit ScrollPage(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace vms::windows
