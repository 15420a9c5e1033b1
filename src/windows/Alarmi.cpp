/*
 * Alarm settings window for the unit: the analog input's alarm range, repeat time and SMS count,
 * the three digital inputs' debounce delays and triggers, and the SMS texts sent on digital edges
 * and analog limits. Single reads go through SingleRead, and the SMS texts are read one after
 * another by a ChainRun. Every decoded reply from the unit reaches the Handle methods through
 * replyDecoded, whoever asked for it. Writes convert and check the fields first, then go through
 * writeGroupFrom or runWriteBatch. A change of unit blanks every value as not read, so values
 * shown for one unit are never written to another.
 */
#include "windows/Alarmi.h"
#include "windows/Controls.h"

#include "windows/Dialogs.h"
#include "windows/Reads.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/WriteBatch.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/ScrollPage.h"

#include "link/FixedPoint.h"
#include "link/NumberText.h"
#include "link/Requests.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace vms::windows
{
namespace
{

namespace requests = vms::link::requests;

// Highest SMS text index; the loops here run up to it inclusively, and every chain reads up to it.
constexpr std::uint8_t kLastSmsText = vms::link::kSmsTextCount - 1;
// This SMS text slot has no control in this window: it belongs to the analog input window and is
// passed on only through analogSmsTextRead and analogSmsTextNotRead.
constexpr std::uint8_t kAnalogSmsText = 6;
// The text a field last read from the unit.
const char* const kReadText = "vmsReadText";
// Texts longer than the device keeps are shown red while edited; nothing is cut.
void colourByLength(QLineEdit* edit)
{
    showTextFit(edit, vms::link::kSmsTextMaxChars);
}

} // namespace

// The panels are built before anything that needs their controls: watchTextFit, the scroll page
// and the reads all depend on the edits and buttons already existing.
TfrmAlarmi::TfrmAlarmi(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmAlarmi"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Podešavanje alarmnih parametara"));

    // Taller than a scaled laptop screen: the panels scroll there.
    auto* content = new QWidget;
    sPanel2 = named(new QFrame(content), "sPanel2");
    sPanel1 = named(new QFrame(content), "sPanel1");
    for (QFrame* panel : {sPanel2, sPanel1})
        panel->setFrameShape(QFrame::StyledPanel);
    buildAnalogPanel();
    buildDigitalPanel();
    // The six digital edge texts are watched against the device's SMS length limit; the two analog
    // limit texts are watched with the call's default limit.
    for (QLineEdit* edit :
         {edSMSDIN1_UP, edSMSDIN2_UP, edSMSDIN3_UP, edSMSDIN1_DN, edSMSDIN2_DN, edSMSDIN3_DN})
        watchTextFit(edit, vms::link::kSmsTextMaxChars);
    for (QLineEdit* edit : {edSMSAlarmMax, edSMSAlarmMin})
        watchTextFit(edit);

    auto* panels = new QVBoxLayout(content);
    panels->addWidget(sPanel2);
    panels->addWidget(sPanel1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScrollPage(content, this));
    // Outside the scrolled page: always in sight.
    lbWriteNote = makeWriteNote(this, m_unit);
    lbWriteNote->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(lbWriteNote);
}

void TfrmAlarmi::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QWidget::changeEvent(event);
}

void TfrmAlarmi::buildAnalogPanel()
{
    QFrame* p = sPanel2;
    // Each helper parents its control to the analog panel; the captioned ones have their text kept
    // with `this`, so retranslate can put the text back after a language change.
    auto label = [this, p](const char* name, const char* text) {
        return captioned<QLabel>(p, name, this, text);
    };
    auto edit = [p](const char* name) { return named(new QLineEdit(p), name); };
    auto check = [this, p](const char* name, const char* text) {
        return captioned<QCheckBox>(p, name, this, text);
    };
    auto button = [this, p](const char* name, const char* text) {
        return captioned<QPushButton>(p, name, this, text);
    };

    sLabel1 = label("sLabel1", QT_TR_NOOP("Analog Kanal 1"));
    QFont bold = sLabel1->font();
    bold.setBold(true);
    sLabel1->setFont(bold);
    sLabel3 = label("sLabel3", QT_TR_NOOP("Opseg Maximum"));
    edANAlarmMaxVal = edit("edANAlarmMaxVal");
    sLabel4 = label("sLabel4", QT_TR_NOOP("Opseg Minimum"));
    edANAlarmMinVal = edit("edANAlarmMinVal");
    sLabel5 = label("sLabel5", QT_TR_NOOP("Vreme ponavljanja [minuta]"));
    edANVremePonavljanja = edit("edANVremePonavljanja");
    sLabel20 = label("sLabel20", QT_TR_NOOP("Ukupno SMS-ova"));
    edMaxSMSForSendind = edit("edMaxSMSForSendind");
    cbAN1AlarmOn = check("cbAN1AlarmOn", QT_TR_NOOP("Alarm Uključen"));
    cbCustomANAlarmSMSs = check("cbCustomANAlarmSMSs", QT_TR_NOOP("Koristi Korisnički SMS"));
    keepText(
        cbCustomANAlarmSMSs, "toolTip", this,
        QT_TR_NOOP(
            "Ukoliko je cekiran, omogucava slanje poruka pri prekoracenju MAX i podkoracenju MIN "
            "opsega. Salju se ispod upisane SMS poruke na ove alarme. Nema obavestavanja kada "
            "dodje "
            "do normalizacije."));
    btGetAnalogAlarmSettings = button("btGetAnalogAlarmSettings", QT_TR_NOOP("Pročitaj"));
    btSetAnalogAlarmSettings = button("btSetAnalogAlarmSettings", QT_TR_NOOP("Upiši"));

    sLabel2 = label("sLabel2", QT_TR_NOOP("AD Kanal 2"));
    sLabel2->setFont(bold);
    sEdit3 = edit("sEdit3");
    sEdit4 = edit("sEdit4");
    sEdit6 = edit("sEdit6");
    sCheckBox5 = check("sCheckBox5", QT_TR_NOOP("Alarm Uključen"));
    // The second channel's controls are created and placed in the grid, but they stay hidden.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{sLabel2, sEdit3, sEdit4, sEdit6, sCheckBox5})
        hidden->hide();

    // The gauge stays hidden until an SMS chain or an SMS write shows it; its maximum is set again
    // by whichever of them starts.
    gaSMSGauge2 = named(new Gauge(p), "gaSMSGauge2");
    gaSMSGauge2->setMaximum(100);
    gaSMSGauge2->setProgress(0);
    gaSMSGauge2->hide();
    sLabel6 = label("sLabel6", QT_TR_NOOP("SMS za Maximum"));
    edSMSAlarmMax = edit("edSMSAlarmMax");
    sLabel7 = label("sLabel7", QT_TR_NOOP("SMS za Minimum"));
    edSMSAlarmMin = edit("edSMSAlarmMin");
    btSMSProcitaj = button("btSMSProcitaj", QT_TR_NOOP("Pročitaj SMSs"));
    btSMSUpisi = button("btSMSUpisi", QT_TR_NOOP("Upiši SMSs"));

    auto* grid = new QGridLayout(p);
    grid->addWidget(sLabel1, 0, 0, 1, 2);
    grid->addWidget(sLabel2, 0, 2);
    grid->addWidget(sLabel3, 1, 0);
    grid->addWidget(edANAlarmMaxVal, 1, 1);
    grid->addWidget(sEdit3, 1, 2);
    grid->addWidget(btGetAnalogAlarmSettings, 1, 4);
    grid->addWidget(sLabel4, 2, 0);
    grid->addWidget(edANAlarmMinVal, 2, 1);
    grid->addWidget(sEdit4, 2, 2);
    grid->addWidget(btSetAnalogAlarmSettings, 2, 4);
    grid->addWidget(sLabel5, 3, 0);
    grid->addWidget(edANVremePonavljanja, 3, 1);
    grid->addWidget(sEdit6, 3, 2);
    grid->addWidget(sLabel20, 4, 0);
    grid->addWidget(edMaxSMSForSendind, 4, 1);
    grid->addWidget(cbAN1AlarmOn, 5, 0, 1, 2);
    grid->addWidget(sCheckBox5, 5, 2);
    grid->addWidget(cbCustomANAlarmSMSs, 6, 0, 1, 2);
    grid->addWidget(gaSMSGauge2, 6, 2, 1, 3);
    grid->addWidget(sLabel6, 7, 0, 1, 4);
    grid->addWidget(edSMSAlarmMax, 8, 0, 1, 4);
    grid->addWidget(btSMSProcitaj, 8, 4);
    grid->addWidget(sLabel7, 9, 0, 1, 4);
    grid->addWidget(edSMSAlarmMin, 10, 0, 1, 4);
    grid->addWidget(btSMSUpisi, 10, 4);
    // Only column 3 stretches, so the read and write buttons in column 4 stay at the right edge.
    grid->setColumnStretch(3, 1);

    connect(btGetAnalogAlarmSettings, &QPushButton::clicked, this,
            &TfrmAlarmi::btGetAnalogAlarmSettingsClick);
    connect(btSetAnalogAlarmSettings, &QPushButton::clicked, this,
            &TfrmAlarmi::btSetAnalogAlarmSettingsClick);
    connect(btSMSProcitaj, &QPushButton::clicked, this, &TfrmAlarmi::btSMSProcitajClick);
    connect(btSMSUpisi, &QPushButton::clicked, this, &TfrmAlarmi::btSMSUpisiClick);
}

void TfrmAlarmi::buildDigitalPanel()
{
    sPanel3 = named(new QFrame(sPanel1), "sPanel3");
    sPanel3->setFrameShape(QFrame::StyledPanel);

    QFrame* d = sPanel3;
    auto dLabel = [this, d](const char* name, const char* text) {
        return captioned<QLabel>(d, name, this, text);
    };
    auto dCheck = [this, d](const char* name, const char* text) {
        return captioned<QCheckBox>(d, name, this, text);
    };
    auto dButton = [this, d](const char* name, const char* text) {
        return captioned<QPushButton>(d, name, this, text);
    };
    sLabel13 = dLabel("sLabel13", QT_TR_NOOP("Kašnjenje detekcije DIN1"));
    edDebounceDelayDIN1 = named(new QLineEdit(d), "edDebounceDelayDIN1");
    sLabel19 = dLabel("sLabel19", QT_TR_NOOP("x100ms"));
    cbDINTr1 = dCheck("cbDINTr1", QT_TR_NOOP("DIN1 Triger"));
    sLabel15 = dLabel("sLabel15", QT_TR_NOOP("Kašnjenje detekcije DIN2"));
    edDebounceDelayDIN2 = named(new QLineEdit(d), "edDebounceDelayDIN2");
    sLabel17 = dLabel("sLabel17", QT_TR_NOOP("x100ms"));
    cbDINTr2 = dCheck("cbDINTr2", QT_TR_NOOP("DIN2 Triger"));
    sLabel16 = dLabel("sLabel16", QT_TR_NOOP("Kašnjenje detekcije DIN3"));
    edDebounceDelayDIN3 = named(new QLineEdit(d), "edDebounceDelayDIN3");
    sLabel18 = dLabel("sLabel18", QT_TR_NOOP("x100ms"));
    cbDINTr3 = dCheck("cbDINTr3", QT_TR_NOOP("DIN3 Triger"));
    btnGetDINTrigers = dButton("btnGetDINTrigers", QT_TR_NOOP("Pročitaj "));
    btnSetDINTrigers = dButton("btnSetDINTrigers", QT_TR_NOOP("Upiši"));

    auto* dGrid = new QGridLayout(d);
    const std::array rows{std::tuple{sLabel13, edDebounceDelayDIN1, sLabel19, cbDINTr1},
                          std::tuple{sLabel15, edDebounceDelayDIN2, sLabel17, cbDINTr2},
                          std::tuple{sLabel16, edDebounceDelayDIN3, sLabel18, cbDINTr3}};
    // One row per digital input: name, delay edit, unit caption, then the trigger box, in the
    // order of the tuple.
    for (int row = 0; row < 3; ++row) {
        const auto& [name, delay, unit, trigger] = rows[static_cast<std::size_t>(row)];
        dGrid->addWidget(name, row, 0);
        dGrid->addWidget(delay, row, 1);
        dGrid->addWidget(unit, row, 2);
        dGrid->addWidget(trigger, row, 3);
    }
    dGrid->addWidget(btnGetDINTrigers, 0, 5);
    dGrid->addWidget(btnSetDINTrigers, 1, 5);
    // Column 4 is empty and stretches, so the buttons in column 5 keep to the right edge.
    dGrid->setColumnStretch(4, 1);

    QFrame* p = sPanel1;
    auto label = [this, p](const char* name, const char* text) {
        return captioned<QLabel>(p, name, this, text);
    };
    auto edit = [p](const char* name) { return named(new QLineEdit(p), name); };
    auto button = [this, p](const char* name, const char* text) {
        return captioned<QPushButton>(p, name, this, text);
    };

    sLabel14 = label("sLabel14", QT_TR_NOOP("PODEŠAVANJE SMS PORUKA DIGITALNIH ULAZA"));
    QFont heading = sLabel14->font();
    heading.setBold(true);
    heading.setUnderline(true);
    sLabel14->setFont(heading);
    sLabel8 = label("sLabel8", QT_TR_NOOP("Digitalni ulaz 1 SILAZNA IVICA"));
    edSMSDIN1_DN = edit("edSMSDIN1_DN");
    sLabel10 = label("sLabel10", QT_TR_NOOP("Digitalni ulaz 2 SILAZNA IVICA"));
    edSMSDIN2_DN = edit("edSMSDIN2_DN");
    sLabel11 = label("sLabel11", QT_TR_NOOP("Digitalni ulaz 3 SILAZNA IVICA"));
    edSMSDIN3_DN = edit("edSMSDIN3_DN");
    sLabel12 = label("sLabel12", QT_TR_NOOP("Digitalni ulaz 1 UZLAZNA IVICA"));
    edSMSDIN1_UP = edit("edSMSDIN1_UP");
    sLabel21 = label("sLabel21", QT_TR_NOOP("Digitalni ulaz 2 UZLAZNA IVICA"));
    edSMSDIN2_UP = edit("edSMSDIN2_UP");
    sLabel22 = label("sLabel22", QT_TR_NOOP("Digitalni ulaz 3 UZLAZNA IVICA"));
    edSMSDIN3_UP = edit("edSMSDIN3_UP");
    GetSMSs = button("GetSMSs", QT_TR_NOOP("Pročitaj"));
    SetSMSs = button("SetSMSs", QT_TR_NOOP("Upiši"));
    SetSMSs->setCursor(Qt::PointingHandCursor);
    gaSMSGauge1 = named(new Gauge(p), "gaSMSGauge1");
    gaSMSGauge1->setMaximum(100);
    gaSMSGauge1->setProgress(0);
    gaSMSGauge1->hide();
    sLabel9 = label("sLabel9", QT_TR_NOOP("Napomena: Sve poruke mogu imati max 30 karaktera"));

    auto* texts = new QGridLayout;
    const std::array left{std::pair{sLabel8, edSMSDIN1_DN}, std::pair{sLabel10, edSMSDIN2_DN},
                          std::pair{sLabel11, edSMSDIN3_DN}};
    const std::array right{std::pair{sLabel12, edSMSDIN1_UP}, std::pair{sLabel21, edSMSDIN2_UP},
                           std::pair{sLabel22, edSMSDIN3_UP}};
    // Falling edge texts go in the left column and rising edge texts in the right one, each label
    // on the row just above its edit; for i = 1, sLabel10 is on row 2 and edSMSDIN2_DN on row 3.
    for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<std::size_t>(i);
        texts->addWidget(left[n].first, 2 * i, 0);
        texts->addWidget(left[n].second, 2 * i + 1, 0);
        texts->addWidget(right[n].first, 2 * i, 1);
        texts->addWidget(right[n].second, 2 * i + 1, 1);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(GetSMSs);
    buttons->addWidget(SetSMSs);
    buttons->addStretch(1);
    auto* gaugeColumn = new QVBoxLayout;
    gaugeColumn->addWidget(gaSMSGauge1);
    gaugeColumn->addWidget(sLabel9, 0, Qt::AlignRight);
    buttons->addLayout(gaugeColumn);

    auto* layout = new QVBoxLayout(p);
    layout->addWidget(sPanel3);
    layout->addWidget(sLabel14);
    layout->addLayout(texts);
    layout->addLayout(buttons);

    connect(btnGetDINTrigers, &QPushButton::clicked, this, &TfrmAlarmi::btnGetDINTrigersClick);
    connect(btnSetDINTrigers, &QPushButton::clicked, this, &TfrmAlarmi::btnSetDINTrigersClick);
    // Every button that sends a request to the unit is marked the same way.
    for (QAbstractButton* b : {btGetAnalogAlarmSettings, btSetAnalogAlarmSettings, btnGetDINTrigers,
                               btnSetDINTrigers, GetSMSs, SetSMSs, btSMSProcitaj, btSMSUpisi})
        markDeviceButton(b);
    // Each read button gets its own SingleRead, together with the function that blanks the fields
    // that button fills.
    m_analogRead =
        new SingleRead(m_unit, btGetAnalogAlarmSettings, [this] { forgetAnalogAlarm(); });
    m_digitalRead = new SingleRead(m_unit, btnGetDINTrigers, [this] { forgetDigitalTriggers(); });
    // A single chain runner serves both SMS read buttons.
    m_chain = new ChainRun(m_unit, this);
    // Its own replies, whoever asked: a late one fills what it belongs to.
    connect(&m_unit, &SessionLink::replyDecoded, this, [this](const vms::link::Reply& reply) {
        if (const auto* text = std::get_if<vms::link::SmsText>(&reply))
            HandleSmsText(*text);
        else if (const auto* alarm = std::get_if<vms::link::AnalogAlarmReply>(&reply))
            HandleAnalogAlarm(*alarm);
        else if (const auto* triggers = std::get_if<vms::link::DigitalInputs>(&reply))
            HandleDigitalTriggers(*triggers);
    });
    // Slot 6 has no edit here and smsTextEdit returns null for it, so the loop skips it.
    connect(&m_unit, &SessionLink::unitChanged, this, [this] {
        forgetAnalogAlarm();
        forgetDigitalTriggers();
        for (std::uint8_t i = 0; i <= kLastSmsText; ++i)
            if (QLineEdit* edit = smsTextEdit(i))
                showNotRead(edit);
    });
    connect(GetSMSs, &QPushButton::clicked, this, &TfrmAlarmi::GetSMSsClick);
    connect(SetSMSs, &QPushButton::clicked, this, &TfrmAlarmi::SetSMSsClick);
    connect(edSMSDIN1_UP, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN1_UPChange);
    connect(edSMSDIN2_UP, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN2_UPChange);
    connect(edSMSDIN3_UP, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN3_UPChange);
    connect(edSMSDIN1_DN, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN1_DNChange);
    connect(edSMSDIN2_DN, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN2_DNChange);
    connect(edSMSDIN3_DN, &QLineEdit::textChanged, this, &TfrmAlarmi::edSMSDIN3_DNChange);
}

TfrmAlarmi::~TfrmAlarmi() = default;

void TfrmAlarmi::btGetAnalogAlarmSettingsClick()
{
    // The reply comes back through replyDecoded into HandleAnalogAlarm, which ends this read.
    m_analogRead->ask({vms::settings::Group::AnalogAlarm, 0});
}

void TfrmAlarmi::btSetAnalogAlarmSettingsClick()
{
    // When the link cannot send, the click does nothing.
    if (!m_unit.canSend())
        return;
    vms::link::AnalogAlarm alarm;
    if (!fieldsConvert(this, [&] {
            // Every field converts before the limits are compared, so a bad entry
            // is reported even when the limits are also in the wrong order. A
            // value wider than its field is refused: sent, it would wrap.
            alarm.maximum = fixedPointOf(edANAlarmMaxVal, tr("Opseg Maximum"));
            alarm.minimum = fixedPointOf(edANAlarmMinVal, tr("Opseg Minimum"));
            // The range 0..0xFFFF is checked before the cast, so the narrowing cannot wrap.
            alarm.repeatMinutes = static_cast<std::uint16_t>(
                integerOf(edANVremePonavljanja, 0, 0xFFFF, tr("Vreme ponavljanja")));
            alarm.smsCount = static_cast<std::uint8_t>(
                integerOf(edMaxSMSForSendind, 0, 0xFF, tr("Ukupno SMS-ova")));
        }))
        return;
    alarm.alarmOn = cbAN1AlarmOn->isChecked();
    alarm.customTexts = cbCustomANAlarmSMSs->isChecked();
    // Only the two limits are copied into otherwise blank settings, since those are all the
    // AnalogAlarm rule compares. A truthy result from checkItem is reported with this window's own
    // fixed message.
    vms::settings::DeviceSettings limits;
    limits.analogAlarm.maximum = alarm.maximum;
    limits.analogAlarm.minimum = alarm.minimum;
    if (vms::settings::checkItem(limits, {vms::settings::Group::AnalogAlarm, 0})) {
        dialogs().warning(this, tr("Maximalna vrednost mora biti VECA od Minimalne!"));
        return;
    }
    // Read back: the unit does not answer this write, and silence is no success.
    vms::settings::DeviceSettings target;
    target.analogAlarm = alarm;
    // Both analog alarm buttons are passed in along with the write note that reports the outcome.
    writeGroupFrom(m_unit, this, lbWriteNote, {btGetAnalogAlarmSettings, btSetAnalogAlarmSettings},
                   target, vms::settings::Group::AnalogAlarm);
}

void TfrmAlarmi::btnGetDINTrigersClick()
{
    m_digitalRead->ask({vms::settings::Group::DigitalInputs, 0});
}

void TfrmAlarmi::btnSetDINTrigersClick()
{
    if (!m_unit.canSend())
        return;
    vms::link::DigitalInputs inputs;
    if (!fieldsConvert(this, [&] {
            const std::array edits{edDebounceDelayDIN1, edDebounceDelayDIN2, edDebounceDelayDIN3};
            // Each delay must fit one byte; a bad entry is named by input number, so i = 2 is
            // reported as DIN3.
            for (std::size_t i = 0; i < edits.size(); ++i)
                inputs[i].delay = static_cast<std::uint8_t>(
                    integerOf(edits[i], 0, 0xFF, tr("Kašnjenje detekcije DIN%1").arg(i + 1)));
        }))
        return;
    // The check boxes need no conversion, so they are read only once every delay has converted.
    const std::array boxes{cbDINTr1, cbDINTr2, cbDINTr3};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        inputs[i].trigger = boxes[i]->isChecked();
    vms::settings::DeviceSettings target;
    target.digitalInputs = inputs;
    writeGroupFrom(m_unit, this, lbWriteNote, {btnGetDINTrigers, btnSetDINTrigers}, target,
                   vms::settings::Group::DigitalInputs);
}

// The edits are marked as not read; a check box has no not-read state, so both are cleared
// instead.
void TfrmAlarmi::forgetAnalogAlarm()
{
    for (QLineEdit* edit :
         {edANAlarmMaxVal, edANAlarmMinVal, edANVremePonavljanja, edMaxSMSForSendind})
        showValueNotRead(edit);
    cbAN1AlarmOn->setChecked(false);
    cbCustomANAlarmSMSs->setChecked(false);
}

// Same scheme for the digital inputs: the delays are marked as not read and the triggers cleared.
void TfrmAlarmi::forgetDigitalTriggers()
{
    for (QLineEdit* edit : {edDebounceDelayDIN1, edDebounceDelayDIN2, edDebounceDelayDIN3})
        showValueNotRead(edit);
    for (QCheckBox* box : {cbDINTr1, cbDINTr2, cbDINTr3})
        box->setChecked(false);
}

void TfrmAlarmi::HandleAnalogAlarm(const vms::link::AnalogAlarmReply& reply)
{
    // The read is ended first, so its button is freed even if the reply came from a request made
    // elsewhere.
    m_analogRead->end();
    for (QLineEdit* edit :
         {edANAlarmMaxVal, edANAlarmMinVal, edANVremePonavljanja, edMaxSMSForSendind})
        showValueRead(edit);
    const vms::link::AnalogAlarm& alarm = reply.alarm;
    edANAlarmMaxVal->setText(fixedPointText(alarm.maximum));
    edANAlarmMinVal->setText(fixedPointText(alarm.minimum));
    edANVremePonavljanja->setText(QString::number(alarm.repeatMinutes));
    edMaxSMSForSendind->setText(QString::number(alarm.smsCount));
    cbAN1AlarmOn->setChecked(alarm.alarmOn);
    // When the reply does not carry the custom texts flag, the box keeps whatever it showed
    // before.
    if (reply.customTextsKnown)
        cbCustomANAlarmSMSs->setChecked(alarm.customTexts);
}

// Reply elements 0, 1 and 2 are DIN1, DIN2 and DIN3, in the same order as the edits and boxes.
void TfrmAlarmi::HandleDigitalTriggers(const vms::link::DigitalInputs& reply)
{
    m_digitalRead->end();
    for (QLineEdit* edit : {edDebounceDelayDIN1, edDebounceDelayDIN2, edDebounceDelayDIN3})
        showValueRead(edit);
    cbDINTr1->setChecked(reply[0].trigger);
    cbDINTr2->setChecked(reply[1].trigger);
    cbDINTr3->setChecked(reply[2].trigger);
    edDebounceDelayDIN1->setText(QString::number(reply[0].delay));
    edDebounceDelayDIN2->setText(QString::number(reply[1].delay));
    edDebounceDelayDIN3->setText(QString::number(reply[2].delay));
}

// Maps a device text index to its edit. It returns null for slot 6 and for any index not listed
// here, so every caller has to check for null.
QLineEdit* TfrmAlarmi::smsTextEdit(std::uint8_t index) const
{
    switch (index) {
    case 0:
        return edSMSDIN1_UP;
    case 1:
        return edSMSDIN2_UP;
    case 2:
        return edSMSDIN3_UP;
    case 3:
        return edSMSDIN1_DN;
    case 4:
        return edSMSDIN2_DN;
    case 5:
        return edSMSDIN3_DN;
    case 6: // the analog input window's, told by signal
        return nullptr;
    case 7:
        return edSMSAlarmMax;
    case 8:
        return edSMSAlarmMin;
    default:
        return nullptr;
    }
}

void TfrmAlarmi::HandleSmsText(const vms::link::SmsText& reply)
{
    // While a chain counts, the gauges show the text it asks for next.
    if (m_chain->counting()) {
        // The gauges show one more than the index the chain asks for next, so a next of 3 puts the
        // digital gauge at 4 of its maximum of 5. Both gauges are set, but only the one shown is
        // seen.
        const int next = m_chain->read()->next();
        gaSMSGauge1->setProgress(next + 1);
        gaSMSGauge2->setProgress(next + 1);
    }

    // The index comes from the device: only a known one names a control.
    if (reply.index == kAnalogSmsText)
        emit analogSmsTextRead(QString::fromStdU16String(reply.text));
    if (QLineEdit* edit = smsTextEdit(reply.index)) {
        edit->setText(QString::fromStdU16String(reply.text));
        // The text as read is stored on the edit, so writeSmsTexts can tell when the user has
        // emptied a text the unit holds.
        edit->setProperty(kReadText, edit->text());
        // The "not read" placeholder is dropped from the kept texts, so a later language change
        // does not bring it back.
        forgetText(edit, "placeholderText");
        edit->setPlaceholderText({});
        // Enables the edit again, since showNotRead disabled it.
        edit->setEnabled(true);
    }
}

void TfrmAlarmi::showNotRead(QLineEdit* edit)
{
    // Not an old text that looks fresh; empty, it is not written either.
    edit->clear();
    // The stored read text is cleared too, so an edit that was never read does not count as one
    // the user emptied.
    edit->setProperty(kReadText, QVariant());
    keepText(edit, "placeholderText", "vms::windows::TfrmAlarmi", QT_TR_NOOP("nije pročitano"));
    edit->setEnabled(false);
}

// ChainRun calls this with the index it would have read next, and with a reason that is empty when
// the chain succeeded. On success it only hides the gauges.
void TfrmAlarmi::endChain(std::uint8_t first, std::uint16_t next, const QString& why)
{
    gaSMSGauge1->hide();
    gaSMSGauge2->hide();
    if (why.isEmpty())
        return;
    // total is the count of slots from first up to kLastSmsText; read is next minus first, clamped
    // into 0..total, so a failure on the very first request reports 0 read.
    const int total = kLastSmsText + 1 - first;
    const int read = std::clamp(static_cast<int>(next) - first, 0, total);
    // Every slot from next up to kLastSmsText is marked as not read, the analog window's slot
    // included (through its signal), even when the chain started at 0.
    for (int i = next; i <= kLastSmsText; ++i) {
        if (QLineEdit* edit = smsTextEdit(static_cast<std::uint8_t>(i)))
            showNotRead(edit);
        if (i == kAnalogSmsText)
            emit analogSmsTextNotRead();
    }
    dialogs().warning(this, why +
                                readCountText(read, total, tr("poruke", "one"), tr("poruke", "few"),
                                              tr("poruka", "many")) +
                                QLatin1Char('.'));
}

void TfrmAlarmi::startChain(std::uint8_t first, Gauge* gauge, int maximum)
{
    // A write started meanwhile would send texts not read yet: the buttons
    // rest while the chain runs.
    auto read = std::make_shared<vms::protocol::ChainedRead>(
        first, kLastSmsText,
        [](std::uint16_t index) { return requests::getSmsText(static_cast<std::uint8_t>(index)); },
        [](const vms::link::Reply& reply) {
            return std::holds_alternative<vms::link::SmsText>(reply);
        },
        kChainTicks);
    // When the chain does not start, the gauge is left untouched and hidden.
    if (!m_chain->start(
            read, {GetSMSs, SetSMSs, btSMSProcitaj, btSMSUpisi},
            [this, first](std::uint16_t next, const QString& why) { endChain(first, next, why); }))
        return;
    gauge->setMaximum(maximum);
    gauge->setProgress(first + 1);
    gauge->show();
}

void TfrmAlarmi::GetSMSsClick()
{
    if (!m_unit.canSend())
        return;
    // The digital texts start at slot 0, with the gauge's maximum set to 5.
    startChain(0, gaSMSGauge1, 5);
}

void TfrmAlarmi::btSMSProcitajClick()
{
    if (!m_unit.canSend())
        return;
    // The analog limit texts start at slot 7, with the gauge's maximum set to 8.
    startChain(7, gaSMSGauge2, 8);
}

// Finds the edit's slot through smsTextEdit and names it by that index. A null edit matches slot
// 6, the first index that maps to null, so it is named as the analog input's text; an edit not
// found in any slot gets the generic name.
QString TfrmAlarmi::smsTextName(const QLineEdit* edit) const
{
    static const char* const names[] = {QT_TR_NOOP("Digitalni ulaz 1 UZLAZNA IVICA"),
                                        QT_TR_NOOP("Digitalni ulaz 2 UZLAZNA IVICA"),
                                        QT_TR_NOOP("Digitalni ulaz 3 UZLAZNA IVICA"),
                                        QT_TR_NOOP("Digitalni ulaz 1 SILAZNA IVICA"),
                                        QT_TR_NOOP("Digitalni ulaz 2 SILAZNA IVICA"),
                                        QT_TR_NOOP("Digitalni ulaz 3 SILAZNA IVICA"),
                                        QT_TR_NOOP("SMS za analogni ulaz"),
                                        QT_TR_NOOP("SMS za Maximum"),
                                        QT_TR_NOOP("SMS za Minimum")};
    for (std::uint8_t i = 0; i <= kLastSmsText; ++i)
        if (smsTextEdit(i) == edit)
            return tr(names[i]);
    return tr("SMS poruka");
}

// Pairs each edit with its slot's name and leaves the checking to TextsFit.
bool TfrmAlarmi::SmsTextsFit(QWidget* parent, std::initializer_list<QLineEdit*> edits)
{
    std::vector<std::pair<QLineEdit*, QString>> named;
    for (QLineEdit* edit : edits)
        named.emplace_back(edit, smsTextName(edit));
    return TextsFit(parent, named);
}

// offerKeepableTexts runs first, and its refusal stops everything. The texts are then checked in
// order, and the first one that is too long or has a letter the device cannot keep stops the check
// with a warning, so no text is written at all.
bool TfrmAlarmi::TextsFit(QWidget* parent, const std::vector<std::pair<QLineEdit*, QString>>& texts)
{
    std::vector<NamedField> named;
    for (const auto& [edit, name] : texts)
        named.push_back({edit, name, vms::link::kSmsTextMaxChars});
    if (!offerKeepableTexts(parent, named))
        return false;
    for (const auto& [edit, name] : texts) {
        const QString text = edit->text();
        // Cut, the device would send an SMS the user never wrote.
        if (static_cast<std::size_t>(text.size()) > vms::link::kSmsTextMaxChars) {
            dialogs().warning(parent, QString::fromStdU16String(vms::link::tooLongText(
                                          name.toStdU16String(), vms::link::kSmsTextMaxChars)) +
                                          tr(" Poruke nisu upisane."));
            return false;
        }
        // An empty result means every letter of the text can be kept by the device.
        if (const QString c = firstUnkeepableLetter(text); !c.isEmpty()) {
            dialogs().warning(parent, tr("SMS poruka „%1” sadrži znak „%2” koji uređaj ne "
                                         "podržava. Poruke nisu upisane.")
                                          .arg(edit->text(), c));
            return false;
        }
    }
    return true;
}

// Writes the given slots as one batch. m_smsWriting stays true until the batch ends, which is what
// makes both SMS write buttons ignore further clicks.
void TfrmAlarmi::writeSmsTexts(
    std::initializer_list<std::pair<std::uint8_t, const QLineEdit*>> texts,
    std::function<void(std::uint8_t)> progress, std::function<void()> ended)
{
    m_smsWriting = true;
    lbWriteNote->clear();
    vms::settings::DeviceSettings target;
    std::vector<vms::settings::Item> items;
    // Texts the user emptied: never sent, so the unit keeps the old ones.
    QStringList keptOld;
    for (const auto& [index, edit] : texts) {
        // Only a text that was read as non-empty and has since been emptied is reported; a slot
        // that was never read, or read as empty, is not.
        if (edit->text().isEmpty() && !edit->property(kReadText).toString().isEmpty())
            keptOld << smsTextName(edit);
        target.smsTexts[index] = edit->text().toStdU16String();
        items.push_back({vms::settings::Group::SmsTexts, index});
    }
    runWriteBatch(
        m_unit, this, target, items,
        [progress = std::move(progress)](vms::settings::Item item, bool) {
            progress(static_cast<std::uint8_t>(item.index));
        },
        [this](vms::settings::Item item) {
            return smsTextName(smsTextEdit(static_cast<std::uint8_t>(item.index)));
        },
        false,
        [this, keptOld, ended = std::move(ended)](const QString& stopped, vms::protocol::Outcome) {
            // The flag is cleared and ended is called before any dialog, so the buttons are free
            // again while a warning is still open.
            m_smsWriting = false;
            ended();
            if (!stopped.isEmpty()) {
                dialogs().warning(this, stopped);
                return;
            }
            // Reaching here means the batch was not stopped; its write held is shown in the note.
            showWriteHeld(lbWriteNote, false);
            if (!keptOld.isEmpty())
                dialogs().warning(this,
                                  tr("Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst "
                                     "za: %1.")
                                      .arg(keptOld.join(QStringLiteral(", "))));
        });
}

void TfrmAlarmi::SetSMSsClick()
{
    // A second click during a running batch is ignored, along with any click while the link cannot
    // send.
    if (!m_unit.canSend() || m_smsWriting)
        return;
    if (!SmsTextsFit(this, {edSMSDIN1_UP, edSMSDIN2_UP, edSMSDIN3_UP, edSMSDIN1_DN, edSMSDIN2_DN,
                            edSMSDIN3_DN}))
        return;
    // The busy guard lives as long as the ended callback that holds it, keeping both digital SMS
    // buttons busy until the batch is finished.
    auto busy = std::make_shared<BusyControls>(std::initializer_list<QWidget*>{GetSMSs, SetSMSs});
    gaSMSGauge1->show();
    // The slot numbers are the same as smsTextEdit's; the gauge shows the slot index plus one, so
    // slot 3 puts it at 4.
    writeSmsTexts(
        {{0, edSMSDIN1_UP},
         {1, edSMSDIN2_UP},
         {2, edSMSDIN3_UP},
         {3, edSMSDIN1_DN},
         {4, edSMSDIN2_DN},
         {5, edSMSDIN3_DN}},
        [this](std::uint8_t index) { gaSMSGauge1->setProgress(index + 1); },
        [this, busy] { gaSMSGauge1->hide(); });
}

void TfrmAlarmi::btSMSUpisiClick()
{
    if (!m_unit.canSend() || m_smsWriting)
        return;
    if (!SmsTextsFit(this, {edSMSAlarmMax, edSMSAlarmMin}))
        return;
    auto busy =
        std::make_shared<BusyControls>(std::initializer_list<QWidget*>{btSMSProcitaj, btSMSUpisi});
    gaSMSGauge2->show();
    // The maximum is 3 and the gauge starts at 1; slot 7 keeps it at 1 and slot 8 moves it to 2.
    gaSMSGauge2->setMaximum(3);
    gaSMSGauge2->setProgress(1);
    writeSmsTexts(
        {{7, edSMSAlarmMax}, {8, edSMSAlarmMin}},
        [this](std::uint8_t index) { gaSMSGauge2->setProgress(index == 7 ? 1 : 2); },
        [this, busy] { gaSMSGauge2->hide(); });
}

// Each of the six change handlers recolours its own edit as the user types.
void TfrmAlarmi::edSMSDIN1_UPChange()
{
    colourByLength(edSMSDIN1_UP);
}

void TfrmAlarmi::edSMSDIN2_UPChange()
{
    colourByLength(edSMSDIN2_UP);
}

void TfrmAlarmi::edSMSDIN3_UPChange()
{
    colourByLength(edSMSDIN3_UP);
}

void TfrmAlarmi::edSMSDIN1_DNChange()
{
    colourByLength(edSMSDIN1_DN);
}

void TfrmAlarmi::edSMSDIN2_DNChange()
{
    colourByLength(edSMSDIN2_DN);
}

void TfrmAlarmi::edSMSDIN3_DNChange()
{
    colourByLength(edSMSDIN3_DN);
}

} // namespace vms::windows
