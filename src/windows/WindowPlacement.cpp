#include "windows/WindowPlacement.h"

#include "windows/DevReader.h"
#include "windows/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace windows
{
namespace
{

// Marks the windows showSettingsWindow has placed; the cascade counts them.
const char* const kPlaced = "vmsPlaced";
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

QRect availableFor(const QWidget* window)
{
    const QWidget* anchor = MainForm != nullptr ? static_cast<const QWidget*>(MainForm) : window;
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

void showSettingsWindow(QWidget* window)
{
    if (window == nullptr)
        return;
    if (!window->property(kPlaced).toBool()) {
        window->setProperty(kPlaced, true);
        closeOnEscape(window);

        const QRect available = availableFor(window);
        // The main window's frame is known once it is on screen; a settings
        // window will get the same one from the window manager.
        const QMargins frame = MainForm != nullptr ? frameOf(MainForm) : assumedFrame();
        const QSize preferred =
            window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
        window->resize(fittedSize(preferred,
                                  window->minimumSizeHint().expandedTo(window->minimumSize()),
                                  available, frame));

        int cascade = 0;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && other->property(kPlaced).toBool())
                ++cascade;
        const QSize frameSize = window->size().grownBy(frame);
        if (MainForm != nullptr && MainForm->isVisible())
            window->move(besideMain(MainForm->frameGeometry(), frameSize, available, cascade));
        else
            window->move(centred(frameSize, available));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace windows
