#pragma once

// A window wide enough for its whole title: a window manager cuts a title
// that does not fit in the middle ("Podeša… izlaza").

#include <QString>

class QWidget;

namespace vms::windows
{

// The width a frame needs to show `title` whole, beside the title bar's
// icon and its three buttons as wide as Windows draws them.
int titleBarWidth(const QString& title);

// Widens a window narrower than titleBarWidth of its title, as far as its
// screen allows; the user may narrow it again.
void fitTitle(QWidget* window);

} // namespace vms::windows
