#pragma once

#include "link/Replies.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <cstdint>
#include <initializer_list>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vms::windows
{

class SessionLink;

class BusyControls;
class Gauge;
class ChainRun;
class SingleRead;

// Alarm settings and SMS texts (unit Alarmi).
class TfrmAlarmi : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAlarmi(SessionLink& unit, QWidget* parent = nullptr);
    ~TfrmAlarmi() override;

    // "GP" reply: one SMS text of a chained read.
    void HandleSmsText(const vms::link::SmsText& reply);

    // "GA" reply with the analog alarm group.
    void HandleAnalogAlarm(const vms::link::AnalogAlarmReply& reply);

    // "GA" reply with the digital-input group.
    void HandleDigitalTriggers(const vms::link::DigitalInputs& reply);

    // True while an SMS write of this window runs: the texts on their way
    // are not sent a second time meanwhile.
    bool SmsWriteRunning() const { return m_smsWriting; }

    // False, after telling the user, when a text is longer than the device
    // keeps or holds a character it cannot store (one byte per character,
    // codes 0..255). Letters with the usual replacements are offered
    // replaced first; the texts the user accepts go into the fields.
    bool SmsTextsFit(QWidget* parent, std::initializer_list<QLineEdit*> edits);
    // The same for texts of any window, each with the name it is shown by.
    static bool TextsFit(QWidget* parent, const std::vector<std::pair<QLineEdit*, QString>>& named);

    // Upper panel: the analog alarm.
    QFrame* sPanel2 = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* sLabel3 = nullptr;
    QLineEdit* edANAlarmMaxVal = nullptr;
    QLabel* sLabel4 = nullptr;
    QLineEdit* edANAlarmMinVal = nullptr;
    QLabel* sLabel5 = nullptr;
    QLineEdit* edANVremePonavljanja = nullptr;
    QLabel* sLabel20 = nullptr;
    QLineEdit* edMaxSMSForSendind = nullptr;
    QCheckBox* cbAN1AlarmOn = nullptr;
    QCheckBox* cbCustomANAlarmSMSs = nullptr;
    QPushButton* btGetAnalogAlarmSettings = nullptr;
    QPushButton* btSetAnalogAlarmSettings = nullptr;
    // Channel 2: hidden, never read or written.
    QLabel* sLabel2 = nullptr;
    QLineEdit* sEdit3 = nullptr;
    QLineEdit* sEdit4 = nullptr;
    QLineEdit* sEdit6 = nullptr;
    QCheckBox* sCheckBox5 = nullptr;
    // The analog alarm texts.
    Gauge* gaSMSGauge2 = nullptr;
    QLabel* sLabel6 = nullptr;
    QLineEdit* edSMSAlarmMax = nullptr;
    QLabel* sLabel7 = nullptr;
    QLineEdit* edSMSAlarmMin = nullptr;
    QPushButton* btSMSProcitaj = nullptr;
    QPushButton* btSMSUpisi = nullptr;

    // Lower panel: the digital inputs and their texts.
    QFrame* sPanel1 = nullptr;
    QFrame* sPanel3 = nullptr;
    QLabel* sLabel13 = nullptr;
    QLineEdit* edDebounceDelayDIN1 = nullptr;
    QLabel* sLabel19 = nullptr;
    QCheckBox* cbDINTr1 = nullptr;
    QLabel* sLabel15 = nullptr;
    QLineEdit* edDebounceDelayDIN2 = nullptr;
    QLabel* sLabel17 = nullptr;
    QCheckBox* cbDINTr2 = nullptr;
    QLabel* sLabel16 = nullptr;
    QLineEdit* edDebounceDelayDIN3 = nullptr;
    QLabel* sLabel18 = nullptr;
    QCheckBox* cbDINTr3 = nullptr;
    QPushButton* btnGetDINTrigers = nullptr;
    QPushButton* btnSetDINTrigers = nullptr;
    QLabel* sLabel14 = nullptr;
    QLabel* sLabel8 = nullptr;
    QLineEdit* edSMSDIN1_DN = nullptr;
    QLabel* sLabel10 = nullptr;
    QLineEdit* edSMSDIN2_DN = nullptr;
    QLabel* sLabel11 = nullptr;
    QLineEdit* edSMSDIN3_DN = nullptr;
    QLabel* sLabel12 = nullptr;
    QLineEdit* edSMSDIN1_UP = nullptr;
    QLabel* sLabel21 = nullptr;
    QLineEdit* edSMSDIN2_UP = nullptr;
    QLabel* sLabel22 = nullptr;
    QLineEdit* edSMSDIN3_UP = nullptr;
    QPushButton* GetSMSs = nullptr;
    QPushButton* SetSMSs = nullptr;
    Gauge* gaSMSGauge1 = nullptr;
    QLabel* sLabel9 = nullptr;
    // Tells quietly that the last write held.
    QLabel* lbWriteNote = nullptr;

    void btGetAnalogAlarmSettingsClick();
    void btSetAnalogAlarmSettingsClick();
    void btnGetDINTrigersClick();
    void btnSetDINTrigersClick();
    void GetSMSsClick();
    void SetSMSsClick();
    void btSMSProcitajClick();
    void btSMSUpisiClick();
    void edSMSDIN1_UPChange();
    void edSMSDIN2_UPChange();
    void edSMSDIN3_UPChange();
    void edSMSDIN1_DNChange();
    void edSMSDIN2_DNChange();
    void edSMSDIN3_DNChange();

signals:
    // The analog input's SMS text (index 6) came, or a read of it failed:
    // the analog input window shows it.
    void analogSmsTextRead(const QString& text);
    void analogSmsTextNotRead();

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    void buildAnalogPanel();
    void buildDigitalPanel();
    void startChain(std::uint8_t first, Gauge* gauge, int maximum);
    QLineEdit* smsTextEdit(std::uint8_t index) const;

    bool m_smsWriting = false;
    // The name the user knows a text by, for messages.
    QString smsTextName(const QLineEdit* edit) const;
    // A chain from `first` has ended at `next`; one that stopped short
    // (`why`) shows the texts it did not read as not read, and says so.
    void endChain(std::uint8_t first, std::uint16_t next, const QString& why);
    static void showNotRead(QLineEdit* edit);
    // The groups shown are no unit's: their read failed, or another unit
    // came into use.
    void forgetAnalogAlarm();
    void forgetDigitalTriggers();

    ChainRun* m_chain = nullptr;
    SingleRead* m_analogRead = nullptr;
    SingleRead* m_digitalRead = nullptr;

    // Sends the texts in turn, each an acknowledged write; stops at the first
    // one the unit does not confirm and says once what happened.
    // `progress` runs as the batch comes to each text, sent or empty.
    void writeSmsTexts(std::initializer_list<std::pair<std::uint8_t, const QLineEdit*>> texts,
                       std::function<void(std::uint8_t)> progress, std::function<void()> ended);
};

} // namespace vms::windows
