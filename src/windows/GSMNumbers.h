#pragma once

#include "link/Replies.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vms::windows
{

class SessionLink;

class BusyControls;
class Gauge;
class ChainRun;

// GSM numbers (unit GSMNumbers).
class TfrmGSMNumbers : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmGSMNumbers(SessionLink& unit, QWidget* parent = nullptr);

    QLabel* sLabel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLabel* sLabel3 = nullptr;
    QLabel* sLabel4 = nullptr;
    QLabel* sLabel5 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLineEdit* edGSMN1 = nullptr;
    QLineEdit* edGSMN2 = nullptr;
    QLineEdit* edGSMN3 = nullptr;
    QLineEdit* edGSMN4 = nullptr;
    QLineEdit* edGSMN5 = nullptr;
    QLineEdit* edGSMN6 = nullptr;
    Gauge* sGauge1 = nullptr;
    QPushButton* btGSMNRead = nullptr;
    QPushButton* btGSMNWrite = nullptr;
    // Tells quietly that the last write held.
    QLabel* lbWriteNote = nullptr;

    void btGSMNReadClick();
    void btGSMNWriteClick();

    // "GN" reply: one number of a chained read.
    void HandleGsmNumber(const vms::link::GsmNumber& reply);

    ~TfrmGSMNumbers() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    void showLabels();
    std::array<QLineEdit*, 6> edits() const;
    // Ends a running read; rows from `firstNotRead` on are shown as not read.
    void endRead(int firstNotRead);
    static void showNotRead(QLineEdit* edit);
    static void showRead(QLineEdit* edit);

    bool m_writing = false;
    ChainRun* m_read = nullptr;
};

} // namespace vms::windows
