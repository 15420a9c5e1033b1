#pragma once

// Whether the windows can open here, decided before Qt starts: Qt's platform
// plugin aborts the process when it finds no display, which no caller can
// catch, and a technician at a terminal deserves a line saying why.

#include <optional>
#include <string>

namespace vms::app
{

// Why no window can open (one short English clause), or nothing when a
// display is there. A platform named in QT_QPA_PLATFORM that needs no
// display (offscreen, vnc, ...) is taken as it is.
std::optional<std::string> missingDisplay();

} // namespace vms::app
