#pragma once

// The choice of unit: a tool bar over the main window, shown while more than
// one unit (or a file opened as a unit) is present.

#include "link/connection/DeviceConnection.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QMainWindow;
class QToolBar;

namespace vms::windows
{

class UnitChoice
{
    // Its texts were the main window's and keep their place in the translations.
    Q_DECLARE_TR_FUNCTIONS(vms::windows::TMainForm)
public:
    // Firmware texts by serial and path.
    using Firmware = std::map<std::pair<std::u16string, std::string>, QString>;

    // Adds the tool bar to `window`; `chosen` is called with the entry the
    // user picks, which is the unit's index in the list shown.
    UnitChoice(QMainWindow* window, std::function<void(int index)> chosen);

    // Lists `units`, the one in use current. The unit whose serial is
    // `fileSerial` is the file `fileName`; each unit's firmware is named
    // once known.
    void show(const std::vector<vms::link::DeviceConnection::Unit>& units,
              std::optional<std::size_t> inUse, const std::u16string* fileSerial,
              const QString& fileName, const Firmware& firmware);

    QToolBar* tbUnits = nullptr;
    QComboBox* cbUnits = nullptr;
};

} // namespace vms::windows
