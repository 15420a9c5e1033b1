#pragma once

// Where and how large a window opens, so that every window fits the screen
// it opens on and a settings window opens beside the main window instead of
// over it. The geometry is pure; showSettingsWindow applies it.

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace vms::windows
{

// Room kept for a window manager's frame while a window's own frame is not
// known yet (before it is first shown); generous for a title bar at scale 1.
QMargins assumedFrame();

// The frame a window has on screen, or assumedFrame() before it has one.
QMargins frameOf(const QWidget* window);

// The client size a window opens with: `preferred`, no larger than the
// screen leaves room for, and never below `minimum`.
QSize fittedSize(QSize preferred, QSize minimum, const QRect& available, const QMargins& frame);

// The top-left corner of the frame of a window of frame size `frame`,
// opened as the `cascade`-th (from 0) beside the main window's frame
// `mainFrame`: to its right when there is room, else to its left, else on
// the side with clearly more room (left when both have about as much, so
// that the main window's buttons stay in reach), each next one `step`
// lower and further out; always inside `available` where the window fits.
QPoint besideMain(const QRect& mainFrame, QSize frame, const QRect& available, int cascade,
                  int step = 28);

// The frame of a settings window of frame sizes `preferred` and `minimum`,
// opened as the `cascade`-th (from 0) beside the main window's frame
// `mainFrame`, each next one `step` lower and further out: whole on the
// right, else whole on the left, else narrowed (down to `minimum`) on the
// side with more room, right on a tie. Where neither side has room even for
// `minimum`, as besideMain places it: over the main window, but inside
// `available` where the window fits.
QRect settingsFrame(const QRect& mainFrame, QSize preferred, QSize minimum, const QRect& available,
                    int cascade, int step = 28);

// The top-left corner of the frame of a window of frame size `frame`
// centred in `available`, kept inside it.
QPoint centred(QSize frame, const QRect& available);

// The top-left corner of the main window's frame (of size `frame`) at
// start: centred, or at the left edge of `available` when centred it would
// leave less than `besideWidth` on both sides, so that the settings windows
// open beside it rather than over it.
QPoint mainCorner(QSize frame, int besideWidth, const QRect& available);

// The client sizes a window opens with and can shrink to (polished and laid
// out first: before that a window can claim less than it will keep to).
QSize preferredSize(const QWidget* window);
QSize smallestSize(QWidget* window);

// The frame width a settings window needs beside the main window: the
// widest one's whole width, and the trend window's least (it narrows to the
// room there is).
int besideWidth(const QMargins& frame, const std::vector<const QWidget*>& settingsWindows,
                QWidget* trend = nullptr);

// Places the main window for the start (see mainCorner), with every window
// of the tool made and the main window not yet shown. The program skips it
// when the user gave the window a place of its own.
void placeMainWindow(QWidget* main, const std::vector<const QWidget*>& settingsWindows,
                     QWidget* trend = nullptr);

// Shows a settings window modelessly and brings it to the front. The first
// time, it is sized to fit the screen, placed beside the main window after
// the settings windows already open, and learns to close on Esc.
// `main` is the main window, the anchor of the cascade; null for none.
void showSettingsWindow(QWidget* window, const QWidget* main);

// Makes Esc close `window` (hide it, for the tool's lasting windows) when
// no control inside it takes the key itself.
void closeOnEscape(QWidget* window);

} // namespace vms::windows
