#pragma once

// The main window's column of buttons: the windows it opens, the unit's
// restart, status on request and its automatic polling.

#include <QCoreApplication>
#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vms::windows
{

// The column's controls, which tests and other windows find by these names.
struct ButtonColumnControls {
    QPushButton* sBitBtn3 = nullptr;
    QPushButton* btOuts = nullptr;
    QPushButton* btShowMemory = nullptr;
    QPushButton* sBitBtn1 = nullptr;
    QPushButton* sBitBtn2 = nullptr;
    QPushButton* btAlarmi = nullptr;
    QPushButton* btSettingsFile = nullptr;
    QPushButton* btResetToBoot = nullptr;
    QPushButton* btDebug = nullptr;
    QPushButton* btTrend = nullptr;
    QPushButton* btHIDInfo = nullptr;
    QPushButton* btFirmwareInfo = nullptr;
    QPushButton* btGetStatus = nullptr;
    QCheckBox* cbGetStatusAuto = nullptr;
};

class ButtonColumn : public QWidget, public ButtonColumnControls
{
    // Its texts were the main window's and keep their place in the translations.
    Q_DECLARE_TR_FUNCTIONS(vms::windows::TMainForm)
public:
    explicit ButtonColumn(QWidget* parent);
};

} // namespace vms::windows
