#pragma once

// A unit's settings as a file: save them, write a file into the unit (only
// what differs, then read back and check), compare the unit with a file.
// The exchanges themselves are the protocol library's (a read session; the
// read, compare, write and read-back of a file), queued in the unit session;
// this window holds the unit meanwhile and tells how they went.

#include "protocol/SettingsRestore.h"
#include "protocol/SettingsSession.h"
#include "settings/Comparison.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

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
    void submit(std::shared_ptr<vms::protocol::Exchange> exchange);
    void showProgress();
    void onProgressed(std::uint64_t ticket);
    void onEnded(std::uint64_t ticket);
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
    std::shared_ptr<vms::protocol::SettingsSession> m_session;
    std::shared_ptr<vms::protocol::SettingsRestore> m_restore;
    std::uint64_t m_ticket = 0;
    bool m_readTold = false; // the restore's read has been dealt with
    bool m_endQueued = false;
    // The question before the write is open: its answer looks at how the
    // restore stands then.
    bool m_asking = false;
    QString m_product;
    QString m_serial;

    std::optional<vms::settings::SettingsFile> m_file;
    QString m_fileName;
    vms::settings::DeviceSettings m_read;                 // as read at the start of the action
    std::u16string m_firmware;                            // the unit's "GF" text
    std::vector<vms::settings::Difference> m_differences; // unit against file
};

} // namespace vms::windows
