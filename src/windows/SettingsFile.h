#pragma once

// A unit's settings as a file: save them, write a file into the unit (only
// what differs, then read back and check), compare the unit with a file.
// The exchange itself is a vms::settings::SettingsSession that this window
// drives through the main window's sender, reply hook and timer.

#include "settings/Comparison.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSession.h"

#include "link/Replies.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace hid
{
class THidDevice;
}

namespace windows
{

class Gauge;

class TfrmSettingsFile : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSettingsFile(QWidget* parent = nullptr);
    ~TfrmSettingsFile() override;

    QPushButton* btSaveToFile = nullptr;
    QPushButton* btWriteFromFile = nullptr;
    QPushButton* btCompareWithFile = nullptr;
    QCheckBox* cbWriteAll = nullptr;
    QPushButton* btCancel = nullptr;
    Gauge* gaProgress = nullptr;
    QListWidget* lstResult = nullptr;

    void btSaveToFileClick();
    void btWriteFromFileClick();
    void btCompareWithFileClick();
    void btCancelClick();

    // True from a button's click until its report is listed.
    bool Running() const { return m_action != Action::None; }

    // The main window's hooks.
    void HandleReply(const vms::link::Reply& reply);
    void HandleTick();
    void HandleDeviceChange();
    void HandleDeviceChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    enum class Action { None, Save, Write, Compare };
    enum class Phase { Reading, Writing };

    bool deviceReady();
    bool begin(Action action);
    void startSession(vms::settings::SettingsSession session, Phase phase);
    void pump();
    void sessionEnded();
    void readEnded();
    void writeEnded();
    void saveRead();
    void compareRead();
    void writeRead();
    void finish();

    std::optional<vms::settings::SettingsFile> chooseFile(const QString& title);
    void listFileInfo();
    void listDifferences(const std::vector<vms::settings::Difference>& differences);
    QString otherUnitNotice() const;
    QString stopReason() const;
    void addLine(const QString& line);
    // The last line: whether the unit matches the file.
    void addVerdict(const QString& line);
    void setRunning(bool running);

    Action m_action = Action::None;
    QPushButton* m_startedBy = nullptr; // gets the focus back at the end
    Phase m_phase = Phase::Reading;
    std::unique_ptr<vms::settings::SettingsSession> m_session;
    bool m_endQueued = false;
    hid::THidDevice* m_device = nullptr;
    // Which unit the action runs on: a change of the devices that leaves it
    // in place (same path, same serial) does not end the action.
    std::string m_devicePath;
    std::u16string m_deviceSerial;
    QString m_product;
    QString m_serial;
    // Exchanges of earlier phases of the action, for the gauge.
    std::size_t m_doneBefore = 0;

    bool m_deviceLost = false;

    std::optional<vms::settings::SettingsFile> m_file;
    QString m_fileName;
    vms::settings::DeviceSettings m_unit;                 // as read at the start of the action
    std::u16string m_firmware;                            // the unit's "GF" text
    std::vector<vms::settings::Difference> m_differences; // unit against file
    QString m_directory;
};

} // namespace windows
