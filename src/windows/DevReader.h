#pragma once

// The main window: dashboard, 100 ms polling timer, command sender and reply
// dispatcher, and the owner of the device connection.

#include "link/CommandFrame.h"
#include "link/Replies.h"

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
class QListWidget;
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

namespace vms::hid::platform::virt
{
class VirtualBus;
}

namespace vms::link
{
class DeviceConnection;
}

namespace vms::windows
{

class FileUnit;
class Gauge;
class JoinedPlatform;
class SessionLink;
class Shape;
class StatusBar;

class TMainForm : public QMainWindow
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
    vms::hid::THidDevice* CurrentDevice() const;
    // The device in use even while held: polling and the holder send to it.
    vms::hid::THidDevice* DeviceInUse() const;
    void HoldDevice(bool held);
    bool DeviceHeld() const { return m_deviceHeld; }
    // The unit session: every exchange with the unit in use goes through it.
    SessionLink& Session() const { return *m_sessionLink; }
    // The serial number of the unit in use; empty with none.
    std::u16string SerialInUse() const;

    // The tool's device was found and is in use.
    bool VeltranoPresent() const;
    // The tool's device is there, but the user may not open it.
    bool VeltranoNoAccess() const;

    // Shared state of the tool, read and written by every window.
    std::uint32_t TxCnt = 0;
    std::uint32_t RxCnt = 0;
    std::uint8_t StatusDIN1 = 0;
    std::uint8_t StatusDIN2 = 0;
    std::uint8_t StatusDIN3 = 0;
    std::uint8_t StatusOUT1 = 0;
    std::uint16_t ADRawCH1 = 0;
    std::uint16_t ADRawCH2 = 0;

    // Dashboard panel.
    QFrame* sPanel1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* lbFirmwareInfo = nullptr;
    QLabel* lbGSMSignal = nullptr;
    Gauge* gaGSMSignal = nullptr;
    QLabel* lbNetworkState = nullptr;
    QLabel* sLabel11 = nullptr;
    QLabel* sLabel8 = nullptr;
    QLabel* lbCallFuncEnabled = nullptr;
    QLabel* sLabel7 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLabel* sLabel10 = nullptr;
    Shape* shapeDIN1 = nullptr;
    Shape* shapeDIN2 = nullptr;
    Shape* shapeDIN3 = nullptr;
    QLabel* sLabel13 = nullptr;
    QLabel* sLabel14 = nullptr;
    QLabel* sLabel15 = nullptr;
    QLabel* sLabel16 = nullptr;
    QPushButton* btRele1Togle = nullptr;
    Shape* shapeLEDRele = nullptr;
    QLabel* sLabel9 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLabel* lbADRaw1 = nullptr;
    QLabel* lbADCh1Val = nullptr;
    QLabel* sLabel3 = nullptr;
    QLabel* lbADRaw2 = nullptr;
    QLabel* lbADCh2Val = nullptr;
    QLabel* sLabel12 = nullptr;
    QLabel* sLabel4 = nullptr;
    QLabel* lbSMSTx = nullptr;
    QLabel* sLabel5 = nullptr;
    QLabel* lbSMSRx = nullptr;

    // Button column.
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

    // Hidden data holders.
    QListWidget* DevListBox = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QListWidget* HistoryListBox = nullptr;

    // Working on a settings file as on a unit.
    QMenu* mnuFajl = nullptr;
    QAction* actOpenFile = nullptr;
    QAction* actSaveFile = nullptr;
    QAction* actSaveFileAs = nullptr;
    QAction* actCloseFile = nullptr;
    QAction* actExit = nullptr;
    QMenu* mnuPomoc = nullptr;
    QAction* actAbout = nullptr;
    // The file open as a unit, or none.
    FileUnit* OpenedFile() const { return m_file.get(); }
    // The file is the unit in use.
    bool FileInUse() const;

    // The choice of unit, shown while more than one is present.
    QToolBar* tbUnits = nullptr;
    QComboBox* cbUnits = nullptr;

    StatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    std::unique_ptr<vms::hid::THidDeviceController> HidCtl;

    // Appends one line to the history list and selects it.
    void AddHistoryLine(const QString& line);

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
    bool HidCtlEnumerate(vms::hid::THidDevice* HidDev, int Idx);
    void HidCtlDeviceChange();
    void HidCtlArrival(vms::hid::THidDevice* HidDev);
    void HidCtlRemoval(vms::hid::THidDevice* HidDev);
    void HidCtlDeviceDataError(vms::hid::THidDevice* HidDev, std::uint32_t Error);

    void Timer1Timer();
    void StatusBar1DblClick();
    void btGetStatusClick();
    void btFirmwareInfoClick();
    void btRele1TogleClick();
    void btResetToBootClick();
    void btHIDInfoClick();
    void ClearBtnClick();
    // Makes the unit of entry `index` of cbUnits the one in use.
    void cbUnitsActivated(int index);
    void actOpenFileClick();
    // True once the file is written.
    bool actSaveFileClick();
    bool actSaveFileAsClick();
    void actCloseFileClick();
    void SaveBtnClick();

    void sBitBtn1Click();
    void sBitBtn2Click();
    void sBitBtn3Click();
    void btOutsClick();
    void btShowMemoryClick();
    void btAlarmiClick();
    void btSettingsFileClick();
    void btDebugClick();
    void btTrendClick();

signals:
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
    void buildDashboard();
    void buildButtonColumn(QWidget* parent);
    enum class Presence { Absent, Present, NoAccess, NotAnswering, File };
    void showPresence(Presence presence);
    void showPresenceText();
    struct Heading {
        QLabel* label = nullptr;
        const char* source = nullptr;
        int spaces = 0;
    };
    void showHeading(const Heading& heading);
    void pinStateWidths();
    std::vector<Heading> m_headings;
    // The last status on the dashboard, shown anew in another language.
    std::optional<vms::link::StatusReport> m_statusShown;
    // The dashboard's controls that show the unit's values.
    std::vector<QWidget*> valueControls() const;
    void clearValues();
    void reportAccessDenied(const QString& name, std::uint32_t error);
    void updateUnitChoice();
    void updateTitle();
    void buildFileMenu();
    void updateFileActions();
    // Unsaved changes of the open file are saved or dropped, as the user
    // says; false when the user stays (or the save failed).
    bool settleUnsaved();
    bool saveFileTo(const QString& name);
    // No file action while a settings-file action holds the unit.
    bool refuseWhileHeld();

    vms::hid::MainThreadHandoff& m_handoff;
    // The bus of a file open as a unit, beside the system's interfaces.
    std::unique_ptr<vms::hid::platform::virt::VirtualBus> m_fileBus;
    std::unique_ptr<JoinedPlatform> m_platform;
    std::unique_ptr<FileUnit> m_file;
    int m_filesOpened = 0;
    std::unique_ptr<vms::link::DeviceConnection> m_connection;
    bool m_deviceChangeAttached = false;
    bool m_deviceHeld = false;
    QPalette m_panelPalette;
    std::optional<Presence> m_shownPresence; // none before the first tick
    bool m_delivering = false;               // inside ShowRead
    // Which unit is in use, as far as telling units apart goes; empty with none.
    QString unitKey() const;
    // The last unit in use, kept while it is away.
    QString m_lastUnit;
    SessionLink* m_sessionLink = nullptr;
    // Counts the changes of unit, so that the session tells apart two units
    // only a path names.
    int m_unitGeneration = 0;
    // Firmware texts by serial and path, shown in the choice once known.
    std::map<std::pair<std::u16string, std::string>, QString> m_firmware;
};

} // namespace vms::windows
