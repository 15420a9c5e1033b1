#pragma once

// The words and colours the windows show for states the unit reports.

#include "link/Replies.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace vms::windows
{

// "NOT_REGISTERED", "HOME_NETWORK", "ROAMING_NETWORK", "SEARCHING...",
// "UNDEFINED!?" for 4..255, in the language in force.
QString networkStateText(std::uint8_t state);
QColor networkStateColour(std::uint8_t state);

// "AKTIVAN" for flag 1, "NEAKTIVAN" otherwise, empty when the number is
// empty; in the language in force.
QString phonebookActiveText(const vms::link::PhonebookRecord& record);
QString phonebookActiveText(bool active);

// What the main window knows of the unit in use.
enum class Presence { Absent, Present, NoAccess, NotAnswering, File };
// The status bar's word for it; `fileName` names the file in use.
QString presenceText(Presence presence, const QString& fileName);

// Why the tool cannot open a unit that is plugged in, and what to do.
QString accessDeniedText(const QString& name, const QString& reason);

} // namespace vms::windows
