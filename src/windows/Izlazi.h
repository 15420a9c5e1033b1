#pragma once

#include "link/Replies.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vms::windows
{

class SessionLink;

class SingleRead;

// Relay output settings (unit Izlazi): the relay's pulse period.
class TfrmIzlazi : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmIzlazi(SessionLink& unit, QWidget* parent = nullptr);

    QLabel* sLabel1 = nullptr;
    QLineEdit* edRelayDelay = nullptr;
    QLabel* sLabel2 = nullptr;
    QPushButton* btReadRelayDelay = nullptr;
    QPushButton* btSetRelayDelay = nullptr;
    // Tells quietly that the last write held.
    QLabel* lbWriteNote = nullptr;

    void btReadRelayDelayClick();
    void btSetRelayDelayClick();

    // "GO" reply: the relay period.
    void HandleRelayPeriod(const vms::link::RelayPeriod& reply);

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    SingleRead* m_read = nullptr; // of the read button
};

} // namespace vms::windows
