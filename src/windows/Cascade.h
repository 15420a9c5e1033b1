#pragma once

// Where the next settings window opens among those already open: beside or
// below the last one opened where that covers no open window, else a step
// down and out from it; inside the screen, clear of the dashboard where the
// screen allows, and never on the spot of another open window, so that none
// hides one under it whole.

#include <QRect>
#include <QSize>

#include <vector>

namespace vms::windows
{

// The frame of a new settings window of frame sizes `preferred` and
// `minimum`, with `open` the frames of the settings windows open now, the
// last opened last, and `mainFrame` the dashboard's frame.
QRect cascadeFrame(const QRect& mainFrame, QSize preferred, QSize minimum, const QRect& available,
                   const std::vector<QRect>& open, int step = 28);

} // namespace vms::windows
