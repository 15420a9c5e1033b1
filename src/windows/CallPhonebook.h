#pragma once

#include "link/Replies.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vms::protocol
{
class ChainedRead;
}

namespace vms::windows
{

class SessionLink;

class BusyControls;
class Gauge;
class ChainRun;

// Call phonebook (unit CallPhonebook): switches the call function and reads
// and writes the device's 100 call numbers.
class TfrmCallPhonebook : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCallPhonebook(SessionLink& unit, QWidget* parent = nullptr);
    ~TfrmCallPhonebook() override;

    QPushButton* btnEnableCallFunction = nullptr;
    QPushButton* btnDissableCallFunction = nullptr;
    // Shown and enabled only while the device reports its call function on.
    QFrame* panCallNumbers = nullptr;
    // In the panel's place while it is hidden: why the phonebook is not there.
    QLabel* lbCallFunctionOff = nullptr;

    // The window's only copy of the phonebook: row r shows record index r.
    QTableWidget* Grid1 = nullptr;
    QPushButton* btnPhonebookRead = nullptr;
    Gauge* sGauge1 = nullptr;
    // Beside the gauge while the phonebook is read: ends the read.
    QPushButton* btnPhonebookCancel = nullptr;
    QLabel* sLabel3 = nullptr;
    QLineEdit* edCallNmbrField = nullptr;
    QCheckBox* cbCallNmbrAktivan = nullptr;
    QLabel* sLabel1 = nullptr;
    QLineEdit* edGSMCallNumber = nullptr;
    QLabel* sLabel4 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLineEdit* edCallNapomena = nullptr;
    QLabel* sLabel5 = nullptr;
    QPushButton* btnSetOnePhonebookRecord = nullptr;
    // Tells quietly that the last write held.
    QLabel* lbWriteNote = nullptr;

    // "GC" reply: one phonebook record of a chained read.
    void HandlePhonebookRecord(const vms::link::PhonebookReply& reply);
    // The call function's state from a status report.
    void ShowCallFunction(bool on);

    void btnEnableCallFunctionClick();
    void btnDissableCallFunctionClick();
    void btnPhonebookReadClick();
    void btnPhonebookCancelClick();
    void btnSetOnePhonebookRecordClick();
    void Grid1ColRowChanged(int ACol, int ARow);
    void Grid1GutterClick(int ARow);
    void edCallNapomenaChange();

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    bool isActive(int row) const;
    void showHeaderLabels();
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    void selectRow(int row);
    void buildPanel();

    // Ends a read that stopped at `next`: records from there on show as
    // not read; returns how many of the hundred were read.
    int endRead(std::uint16_t next);
    std::shared_ptr<vms::protocol::ChainedRead> recordsRead(std::uint16_t first,
                                                            std::uint16_t last) const;
    void showRowRead(int row, bool read);

    QSize m_sizeWithPanel;          // to go back to when the panel shows again
    ChainRun* m_read = nullptr;     // the full read
    ChainRun* m_readBack = nullptr; // one record, after its write
};

} // namespace vms::windows
