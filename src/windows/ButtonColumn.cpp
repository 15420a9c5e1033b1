/*
 * Builds the main window's column of controls: the buttons that open the other windows, restart
 * the unit into its bootloader, ask for status, and the check box for automatic status polling.
 * Each control gets an object name and a caption kept under the main window's translation context.
 * They are stacked top to bottom in a margin-free vertical layout.
 */
#include "windows/ButtonColumn.h"

#include "windows/Controls.h"
#include "windows/Retranslate.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vms::windows
{

ButtonColumn::ButtonColumn(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Names, captions, optionally bolds and appends one button, so the order of the calls below is
    // the order on screen.
    auto button = [this, column](const char* name, const char* caption, bool bold = true) {
        auto* b = named(new QPushButton(this), name);
        keepText(b, "text", "vms::windows::TMainForm", caption);
        if (bold) {
            QFont font = b->font();
            font.setBold(true);
            b->setFont(font);
        }
        column->addWidget(b);
        return b;
    };
    sBitBtn3 = button("sBitBtn3", QT_TR_NOOP("Call Imenik"));
    btOuts = button("btOuts", QT_TR_NOOP("Izlazi"));
    btShowMemory = button("btShowMemory", QT_TR_NOOP("Memorija"));
    sBitBtn1 = button("sBitBtn1", QT_TR_NOOP("GSM Brojevi"));
    sBitBtn2 = button("sBitBtn2", QT_TR_NOOP("AD Ulazi"));
    btAlarmi = button("btAlarmi", QT_TR_NOOP("Alarmi"));
    btSettingsFile = button("btSettingsFile", QT_TR_NOOP("Podešavanja u fajl"));
    btTrend = button("btTrend", QT_TR_NOOP("Trend"));
#ifndef VMS_WITH_TREND
    // The Trend button still exists, so code that refers to it works in builds without charts.
    btTrend->hide(); // built without Qt Charts
#endif
    btResetToBoot = button("btResetToBoot", QT_TR_NOOP("Go Bootloader"));
    btDebug = button("btDebug", QT_TR_NOOP("Debug"), false);
    btHIDInfo = button("btHIDInfo", QT_TR_NOOP("HID Info"));
    // The HID and firmware info buttons are created but start hidden.
    btHIDInfo->hide();
    btFirmwareInfo = button("btFirmwareInfo", QT_TR_NOOP("Firmware Info"));
    btFirmwareInfo->hide();
    btGetStatus = button("btGetStatus", QT_TR_NOOP("Get Status"));
    cbGetStatusAuto = named(new QCheckBox(this), "cbGetStatusAuto");
    keepText(cbGetStatusAuto, "text", "vms::windows::TMainForm", QT_TR_NOOP("Automatic"));
    // Automatic status polling starts switched on.
    cbGetStatusAuto->setChecked(true);
    column->addWidget(cbGetStatusAuto);
    // The stretch takes the spare height, so the controls stay packed at the top of the column.
    column->addStretch(1);
}

} // namespace vms::windows
