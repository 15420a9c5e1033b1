#include "windows/WindowPlacement.h"

#include "windows/Cascade.h"
#include "windows/TitleFit.h"
#ifdef VMS_WITH_TREND
#endif

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace vms::windows
{
namespace
{

// Marks the windows showSettingsWindow has placed.
const char* const kPlaced = "vmsPlaced";
// The settings windows in the order they were last opened.
std::vector<QPointer<QWidget>> g_opened;
const char* const kClosesOnEscape = "vmsClosesOnEscape";

class EscapeCloses final : public QObject
{
public:
    explicit EscapeCloses(QWidget* window) : QObject(window) {}

protected:
    // The window sees the key only when the focused control left it, as a
    // dialog does: an open cell editor keeps its own Esc.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            static_cast<QWidget*>(watched)->close();
            return true;
        }
        return false;
    }
};

int clampInto(int position, int length, int low, int high)
{
    // A window larger than the room starts at its low edge: the title bar
    // and the top left stay on screen.
    return std::max(low, std::min(position, high + 1 - length));
}

// A placed window whose contents make it wider later (a longer text than
// the one it was measured with) is moved back inside the screen; a resize
// by the user or the window manager is theirs.
class KeepsOnScreen final : public QObject
{
public:
    explicit KeepsOnScreen(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize || event->spontaneous())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QScreen* screen = window->screen();
        if (!window->isVisible() || screen == nullptr)
            return false;
        const QRect available = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const QPoint inside(
            clampInto(frame.x(), frame.width(), available.left(), available.right()),
            clampInto(frame.y(), frame.height(), available.top(), available.bottom()));
        if (inside != frame.topLeft())
            window->move(inside);
        return false;
    }
};

// The screen of `anchor` (the main window), else of `window`.
QRect availableFor(const QWidget* window, const QWidget* anchor = nullptr)
{
    if (anchor == nullptr)
        anchor = window;
    const QScreen* screen = anchor->screen();
    if (screen == nullptr)
        screen = QApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QMargins assumedFrame()
{
    return {4, 30, 4, 8};
}

QMargins frameOf(const QWidget* window)
{
    if (!window->isVisible())
        return assumedFrame();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QSize fittedSize(QSize preferred, QSize minimum, const QRect& available, const QMargins& frame)
{
    const QSize room = available.size().shrunkBy(frame);
    return preferred.boundedTo(room).expandedTo(minimum);
}

QPoint besideMain(const QRect& mainFrame, QSize frame, const QRect& available, int cascade,
                  int step)
{
    const int offset = cascade * step;
    const int roomRight = available.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - available.left();
    int x = 0;
    if (frame.width() <= roomRight)
        x = mainFrame.right() + 1 + offset;
    else if (frame.width() <= roomLeft || roomLeft + step >= roomRight)
        x = mainFrame.left() - frame.width() - offset;
    else
        x = mainFrame.right() + 1 + offset;
    const int y = mainFrame.top() + offset;
    return {clampInto(x, frame.width(), available.left(), available.right()),
            clampInto(y, frame.height(), available.top(), available.bottom())};
}

QRect settingsFrame(const QRect& mainFrame, QSize preferred, QSize minimum, const QRect& available,
                    int cascade, int step)
{
    const QSize size = preferred.boundedTo(available.size()).expandedTo(minimum);
    const int offset = cascade * step;
    const int roomRight = available.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - available.left();
    const int y =
        clampInto(mainFrame.top() + offset, size.height(), available.top(), available.bottom());
    const auto onRight = [&](int width, int shift) {
        return QRect(mainFrame.right() + 1 + shift, y, width, size.height());
    };
    const auto onLeft = [&](int width, int shift) {
        return QRect(mainFrame.left() - width - shift, y, width, size.height());
    };
    if (size.width() + offset <= roomRight)
        return onRight(size.width(), offset);
    if (size.width() + offset <= roomLeft)
        return onLeft(size.width(), offset);
    const int room = std::max(roomRight, roomLeft);
    if (minimum.width() <= room) {
        // The cascade's step is kept while the window can give up the width.
        const int width = std::clamp(room - offset, minimum.width(), size.width());
        const int shift = std::min(offset, room - width);
        return roomRight >= roomLeft ? onRight(width, shift) : onLeft(width, shift);
    }
    return {besideMain(mainFrame, size, available, cascade, step), size};
}

QPoint mainCorner(QSize frame, int besideWidth, const QRect& available)
{
    const QPoint middle = centred(frame, available);
    const int roomLeft = middle.x() - available.left();
    const int roomRight = available.right() + 1 - (middle.x() + frame.width());
    if (std::max(roomLeft, roomRight) >= besideWidth)
        return middle;
    return {available.left(), middle.y()};
}

QSize preferredSize(const QWidget* window)
{
    return window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
}

QSize smallestSize(QWidget* window)
{
    window->ensurePolished();
    if (QLayout* layout = window->layout())
        layout->activate();
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

int besideWidth(const QMargins& frame, const std::vector<const QWidget*>& settingsWindows,
                QWidget* trend)
{
    int width = 0;
    for (const QWidget* window : settingsWindows)
        if (window != nullptr)
            width = std::max(width, preferredSize(window).width());
    if (trend != nullptr)
        width = std::max(width, smallestSize(trend).width());
    return width + frame.left() + frame.right();
}

void placeMainWindow(QWidget* main, const std::vector<const QWidget*>& settingsWindows,
                     QWidget* trend)
{
    const QRect available = availableFor(main);
    const QMargins frame = frameOf(main);
    main->move(mainCorner(main->size().grownBy(frame), besideWidth(frame, settingsWindows, trend),
                          available));
}

QPoint centred(QSize frame, const QRect& available)
{
    const QPoint corner = available.center() - QPoint(frame.width() / 2, frame.height() / 2);
    return {clampInto(corner.x(), frame.width(), available.left(), available.right()),
            clampInto(corner.y(), frame.height(), available.top(), available.bottom())};
}

void closeOnEscape(QWidget* window)
{
    if (window->property(kClosesOnEscape).toBool())
        return;
    window->setProperty(kClosesOnEscape, true);
    window->installEventFilter(new EscapeCloses(window));
}

void showSettingsWindow(QWidget* window, const QWidget* main)
{
    if (window == nullptr)
        return;
    if (!window->property(kPlaced).toBool()) {
        window->setProperty(kPlaced, true);
        closeOnEscape(window);
        window->installEventFilter(new KeepsOnScreen(window));

        const QRect available = availableFor(window, main);
        // The main window's frame is known once it is on screen; a settings
        // window will get the same one from the window manager.
        const QMargins frame = main != nullptr ? frameOf(main) : assumedFrame();
        const QSize minimum = smallestSize(window);
        // Wide enough for the whole title where the screen has the room.
        const QSize preferred =
            preferredSize(window).expandedTo({titleBarWidth(window->windowTitle()), 0});
        window->resize(fittedSize(preferred, minimum, available, frame));

        std::vector<QRect> open;
        for (const QPointer<QWidget>& other : g_opened)
            if (other != nullptr && other != window && other->isVisible())
                open.push_back(other->frameGeometry());
        const QSize frameSize = window->size().grownBy(frame);
        if (main != nullptr && main->isVisible()) {
            const QRect placed = cascadeFrame(main->frameGeometry(), frameSize,
                                              minimum.grownBy(frame), available, open);
            window->resize(placed.size().shrunkBy(frame));
            // A window larger than asked (its minimum) still stays on screen.
            const QSize kept = window->size().grownBy(frame);
            window->move(clampInto(placed.x(), kept.width(), available.left(), available.right()),
                         clampInto(placed.y(), kept.height(), available.top(), available.bottom()));
        } else {
            window->move(centred(frameSize, available));
        }
    }
    // The last one opened is last: the next one opens offset from it.
    g_opened.erase(std::remove_if(g_opened.begin(), g_opened.end(),
                                  [window](const QPointer<QWidget>& w) {
                                      return w == nullptr || w == window;
                                  }),
                   g_opened.end());
    g_opened.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vms::windows
