#pragma once

// The main window: the dashboard, the button column, the menus and the
// choice of unit (each a class of its own), the 100 ms polling timer, the
// command sender and reply dispatcher, and the owner of the device
// connection. The other windows are opened by Forms, on windowWanted.

#include "link/CommandFrame.h"
#include "link/Replies.h"
#include "windows/ButtonColumn.h"
#include "windows/Dashboard.h"
#include "windows/History.h"
#include "windows/MainMenu.h"
#include "windows/StateTexts.h"

#include "link/connection/DeviceConnection.h"
#include "protocol/UnitSession.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QCloseEvent;
class QMenu;
class QComboBox;
class QToolBar;
class QFrame;
class QLabel;
class QStringListModel;
class QPushButton;
class QTimer;

namespace vms::hid
{
class MainThreadHandoff;
class THidDevice;
class THidDeviceController;
namespace platform
{
class Platform;
}
} // namespace vms::hid

namespace vms::windows
{

class FileUnit;
class JoinedPlatform;
class SessionLink;
class StatusBar;
class UnitChoice;

class TMainForm : public QMainWindow,
                  public DashboardControls,
                  public ButtonColumnControls,
                  public MainMenuControls
{
    Q_OBJECT
public:
    // `platform` and `handoff` must outlive the window.
    TMainForm(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The device in use, or none: every action that sends tests it first.
    // None while the device is held, so that the other windows' device
    // buttons do nothing while a settings-file action runs.
    vms::hid::THidDevice* CurrentDevice() const { return m_deviceHeld ? nullptr : DeviceInUse(); }
    // The device in use even while held: polling and the holder send to it.
    vms::hid::THidDevice* DeviceInUse() const
    {
        return m_connection ? m_connection->CurrentDevice() : nullptr;
    }
    void HoldDevice(bool held) { m_deviceHeld = held; }
    bool DeviceHeld() const { return m_deviceHeld; }
    // The unit session: every exchange with the unit in use goes through it.
    SessionLink& Session() const { return *m_sessionLink; }
    // The serial number of the unit in use; empty with none.
    std::u16string SerialInUse() const;

    // The tool's device was found and is in use.
    bool VeltranoPresent() const { return m_connection && m_connection->VeltranoPresent(); }
    // The tool's device is there, but the user may not open it.
    bool VeltranoNoAccess() const { return m_connection && m_connection->VeltranoNoAccess(); }

    // Reports written and read, shown in the status bar.
    std::uint32_t TxCnt = 0;
    std::uint32_t RxCnt = 0;

    // The dashboard panel; its controls and the button column's are the
    // bases'.
    QFrame* sPanel1 = nullptr;

    // The names of the HID interfaces of the last scan, in its order.
    QStringListModel* DevListBox = nullptr;
    // Hidden buttons that clear and save the history.
    QPushButton* ClearBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    History* HistoryListBox = nullptr;

    // Working on a settings file as on a unit; the menus are MainMenuControls.
    // The file open as a unit, or none.
    FileUnit* OpenedFile() const { return m_menu->file(); }
    // The file is the unit in use.
    bool FileInUse() const;

    // The choice of unit, shown while more than one is present.
    QToolBar* tbUnits = nullptr;
    QComboBox* cbUnits = nullptr;

    StatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    std::unique_ptr<vms::hid::THidDeviceController> HidCtl;

    // Appends one line to the history.
    void AddHistoryLine(const QString& line) { HistoryListBox->add(line); }

    // Frame one command report and write it to the device in use. A failed
    // write is logged as "WRITE ERROR"; every report counts in TxCnt.
    void HIDSendCmd(char16_t Cmd, char16_t SubCmd, const vms::link::Params& Pars = {});
    void HIDSendCmdBuf(char16_t Cmd, char16_t SubCmd, std::span<const std::uint8_t> Block);
    // Sends a request from a vms::link::requests builder in its own form.
    void SendRequest(const vms::link::Request& request);

    // The device's data handler: counts, decodes and dispatches one reply.
    void ShowRead(vms::hid::THidDevice* HidDev, std::uint8_t ReportID, const std::uint8_t* Data,
                  std::uint16_t Size);
    void ApplyStatus(const vms::link::StatusReport& status);

    // Controller events.
    void FormActivate();
    bool HidCtlEnumerate(vms::hid::THidDevice* HidDev, int Idx)
    {
        return m_connection->Enumerate(HidDev, Idx);
    }
    void HidCtlDeviceChange();
    void HidCtlArrival(vms::hid::THidDevice* HidDev) { m_connection->Arrival(HidDev); }
    void HidCtlRemoval(vms::hid::THidDevice* HidDev) { m_connection->Removal(HidDev); }
    void HidCtlDeviceDataError(vms::hid::THidDevice* HidDev, std::uint32_t Error)
    {
        m_connection->DataError(HidDev, Error);
    }

    void Timer1Timer();
    void StatusBar1DblClick();
    void btGetStatusClick();
    void btFirmwareInfoClick();
    void btRele1TogleClick();
    void btResetToBootClick();
    void btHIDInfoClick();
    void ClearBtnClick() { HistoryListBox->clear(); }
    // Makes the unit of entry `index` of cbUnits the one in use.
    void cbUnitsActivated(int index);
    void actOpenFileClick() { m_menu->open(); }
    // True once the file is written.
    bool actSaveFileClick() { return m_menu->save(); }
    bool actSaveFileAsClick() { return m_menu->saveAs(); }
    void actCloseFileClick() { m_menu->close(); }
    void SaveBtnClick() { saveHistory(this, *HistoryListBox); }

    // The windows the buttons and the menu open; Forms shows them.
    enum class Window {
        GSMNumbers,
        ADSettings,
        CallPhonebook,
        Izlazi,
        Memory,
        Alarmi,
        SettingsFile,
        Debug,
        Trend,
        HIDInfo,
        About
    };
    void sBitBtn1Click() { emit windowWanted(Window::GSMNumbers); }
    void sBitBtn2Click() { emit windowWanted(Window::ADSettings); }
    void sBitBtn3Click() { emit windowWanted(Window::CallPhonebook); }
    void btOutsClick() { emit windowWanted(Window::Izlazi); }
    void btShowMemoryClick() { emit windowWanted(Window::Memory); }
    void btAlarmiClick() { emit windowWanted(Window::Alarmi); }
    void btSettingsFileClick() { emit windowWanted(Window::SettingsFile); }
    void btDebugClick() { emit windowWanted(Window::Debug); }
    void btTrendClick() { emit windowWanted(Window::Trend); }

signals:
    // A button or the menu asks for a window. The device information window
    // is asked for only while a unit is in use.
    void windowWanted(vms::windows::TMainForm::Window window);
    // After a status report has reached the dashboard: the trend's feed.
    void statusApplied(const vms::link::StatusReport& status);

signals:
    // Every decoded reply, after the windows' own branches have seen it.
    void replyDecoded(const vms::link::Reply& reply);
    // Every 100 ms tick of Timer1, after polling.
    void ticked();
    // The set of devices changed: the device in use is about to be handed back.
    void deviceChanging();
    // The devices have been opened anew after a change; the unit in use, if
    // any, is the one found now.
    void deviceChanged();
    // Whether the values from the status are fresh: a status came lately.
    void valuesFresh(bool fresh);
    // The main window has closed: the program ends with it.
    void closed();
    // Another unit (or file) than the last one in use has come into use:
    // what the windows show of the last one is no longer the unit's.
    void unitChanged();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void writeReport(const vms::link::CommandReport& report);
    using Presence = vms::windows::Presence;
    void showPresence(Presence presence);
    void showPresenceText();
    void reportAccessDenied(const QString& name, std::uint32_t error);
    void updateUnitChoice();
    void updateTitle();
    void showCounters();
    // Texts asked for at every tick, looked up once per language.
    void takeTickTexts();
    QString m_titleText;
    // What the title was last built from.
    struct TitleSource {
        QString text;
        bool fileInUse = false;
        QString file;
        bool modified = false;
        bool unit = false;
        std::u16string serial;
        std::string path;
        friend bool operator==(const TitleSource&, const TitleSource&) = default;
    };
    std::optional<TitleSource> m_titleSource;
    QString m_countersText;

    vms::hid::MainThreadHandoff& m_handoff;
    Dashboard* m_dashboard = nullptr;
    // Holds the bus of a file open as a unit, beside the system's interfaces.
    std::unique_ptr<MainMenu> m_menu;
    std::unique_ptr<UnitChoice> m_unitChoice;
    std::unique_ptr<JoinedPlatform> m_platform;
    std::unique_ptr<vms::link::DeviceConnection> m_connection;
    bool m_deviceChangeAttached = false;
    bool m_deviceHeld = false;
    std::optional<Presence> m_shownPresence; // none before the first tick
    bool m_delivering = false;               // inside ShowRead
    // Which unit is in use, as far as telling units apart goes; empty with none.
    vms::protocol::UnitSession::UnitId unitId() const;
    SessionLink* m_sessionLink = nullptr;
    // Firmware texts by serial and path, shown in the choice once known.
    std::map<std::pair<std::u16string, std::string>, QString> m_firmware;
};

} // namespace vms::windows
