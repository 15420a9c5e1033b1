#pragma once

// A unit's settings as a file: save them, write a file into the unit (only
// what differs, then read back and check), compare the unit with a file.
// The exchanges themselves are the protocol library's (a read session; the
// read, compare, write and read-back of a file) that this window drives
// through the main window's sender, reply hook and timer.

#include "protocol/SettingsRestore.h"
#include "protocol/SettingsSession.h"
#include "settings/Comparison.h"
#include "settings/SettingsFile.h"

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

namespace vms::hid
{
class THidDevice;
}

namespace vms::windows
{

class SessionLink;

class Gauge;

class TfrmSettingsFile : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSettingsFile(SessionLink& unit, QWidget* parent = nullptr);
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
    SessionLink& m_unit;
    enum class Action { None, Save, Write, Compare };

    bool deviceReady();
    bool begin(Action action);
    void startRead();
    void startRestore();
    // The exchange running now, if any.
    vms::protocol::Exchange* exchange() const;
    // Stopped for the question between the comparison and the write.
    bool confirming() const;
    void pump();
    void sessionEnded();
    void readEnded(const vms::protocol::SettingsSession& read);
    void writeEnded();
    void saveRead();
    void compareRead();
    void writeRead();
    void finish();

    std::optional<vms::settings::SettingsFile> chooseFile(const QString& title);
    void listFileInfo();
    void listDifferences(const std::vector<vms::settings::Difference>& differences);
    QString otherUnitNotice() const;
    static QString stopReason(const vms::protocol::SettingsSession& session);
    void addLine(const QString& line);
    // The last line: whether the unit matches the file.
    void addVerdict(const QString& line);
    void setRunning(bool running);

    Action m_action = Action::None;
    QPushButton* m_startedBy = nullptr; // gets the focus back at the end
    // Saving and comparing read; writing runs the whole restore.
    std::unique_ptr<vms::protocol::SettingsSession> m_session;
    std::unique_ptr<vms::protocol::SettingsRestore> m_restore;
    bool m_readTold = false; // the restore's read has been dealt with
    bool m_endQueued = false;
    vms::hid::THidDevice* m_device = nullptr;
    // Which unit the action runs on: a change of the devices that leaves it
    // in place (same path, same serial) does not end the action.
    std::string m_devicePath;
    std::u16string m_deviceSerial;
    QString m_product;
    QString m_serial;
    bool m_deviceLost = false;

    std::optional<vms::settings::SettingsFile> m_file;
    QString m_fileName;
    vms::settings::DeviceSettings m_read;                 // as read at the start of the action
    std::u16string m_firmware;                            // the unit's "GF" text
    std::vector<vms::settings::Difference> m_differences; // unit against file
};

} // namespace vms::windows
