#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vms::windows
{

class SessionLink;

// Debug window (unit Debug): the firmware's internal counters and states.
class TfrmDebug : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDebug(SessionLink& unit, QWidget* parent = nullptr);

    QLabel* sLabel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLabel* sLabel3 = nullptr;
    QLabel* sLabel4 = nullptr;
    QLabel* sLabel5 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLabel* sLabel7 = nullptr;
    QLabel* sLabel8 = nullptr;
    QLineEdit* sEdit1 = nullptr;
    QLineEdit* sEdit2 = nullptr;
    QLineEdit* sEdit3 = nullptr;
    QLineEdit* sEdit4 = nullptr;
    QLineEdit* sEdit5 = nullptr;
    QLineEdit* sEdit6 = nullptr;
    QLineEdit* sEdit7 = nullptr;
    QLineEdit* sEdit8 = nullptr;
    QLineEdit* sEdit9 = nullptr;
    QPushButton* btSendSMS = nullptr;

    // Names the main state in sEdit1 in sEdit8; an unknown state keeps the
    // last name shown.
    void sEdit1Change();
    // Asks first, then has the device send a test SMS to every stored number.
    void btSendSMSClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    // The seven counters and the debounce as last shown.
    std::array<std::optional<unsigned>, 8> m_shownValues;
};

} // namespace vms::windows
