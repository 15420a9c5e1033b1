/*
 * A window for a unit's analog input settings: channel 1's K and N coefficients, raw offset and
 * voltage-out switch, plus the analog input's SMS text. Channel 2's controls are built and filled
 * but hidden. Reads go through SingleRead. Any AnalogInputs reply the SessionLink decodes fills
 * the fields, whoever asked for it. Writes go through writeGroupFrom or runWriteBatch, reporting
 * into lbWriteNote. A change of unit blanks everything read or measured. A calibration helper
 * derives K and the offset from two raw readings and a known value.
 */
#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/Controls.h"

#include "windows/Dialogs.h"
#include "windows/Reads.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/WriteBatch.h"

#include "link/NumberText.h"
#include "link/Requests.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace vms::windows
{
namespace
{

namespace requests = vms::link::requests;

// The entry of the SmsTexts group that holds the analog input's message; both the read and the
// write use it.
constexpr std::uint8_t kAnalogSmsText = 6;
// Decimals of K and N, as the window's note gives them.
constexpr int kCoefficientDecimals = 3;

} // namespace

// Captions are handed over as QT_TR_NOOP sources, which marks them for translation without
// translating them here; they are passed to keepText and captioned along with the window.
TfrmADSettings::TfrmADSettings(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmADSettings"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("AD Podešavanja"));

    // Each helper creates a control with this window as parent and gives it its object name.
    auto label = [this](const char* name, const char* text) {
        return captioned<QLabel>(this, name, this, text);
    };
    auto edit = [this](const char* name) { return named(new QLineEdit(this), name); };
    auto button = [this](const char* name, const char* text) {
        return captioned<QPushButton>(this, name, this, text);
    };
    auto check = [this](const char* name) {
        auto* box = named(new QCheckBox(this), name);
        keepText(box, "text", this, QT_TR_NOOP("Use Voltage OUT"));
        return box;
    };

    sLabel3 = label("sLabel3", QT_TR_NOOP("AD Kanal 1"));
    // One bold, underlined font serves both channel headings.
    QFont heading = sLabel3->font();
    heading.setBold(true);
    heading.setUnderline(true);
    sLabel3->setFont(heading);
    cbUseVoltageOUTCH1 = check("cbUseVoltageOUTCH1");
    sLabel8 = label("sLabel8", QT_TR_NOOP("AD Offset"));
    edADRawOffsetCh1 = edit("edADRawOffsetCh1");
    sLabel1 = label("sLabel1", QT_TR_NOOP("Koeficijent K"));
    edKoefKCh1 = edit("edKoefKCh1");
    sLabel2 = label("sLabel2", QT_TR_NOOP("Koeficijent N"));
    edKoefNCh1 = edit("edKoefNCh1");
    btGetKoef = button("btGetKoef", QT_TR_NOOP("Pročitaj"));
    btSetKoef = button("btSetKoef", QT_TR_NOOP("Snimi"));

    btADZerro = button("btADZerro", QT_TR_NOOP("Zerro"));
    edADZerro = edit("edADZerro");
    btADFullscale = button("btADFullscale", QT_TR_NOOP("Full Scale"));
    edADFullScale = edit("edADFullScale");
    sLabel12 = label("sLabel12", QT_TR_NOOP("Vrednost pri FS:"));
    edVrednostPriFS = edit("edVrednostPriFS");
    btADCalcKN = button("btADCalcKN", QT_TR_NOOP("Izračunaj parametre"));

    sLabel4 = label("sLabel4", QT_TR_NOOP("AD Kanal 2"));
    sLabel4->setFont(heading);
    cbUseVoltageOUTCH2 = check("cbUseVoltageOUTCH2");
    sLabel9 = label("sLabel9", QT_TR_NOOP("AD Offset"));
    edADRawOffsetCh2 = edit("edADRawOffsetCh2");
    sLabel5 = label("sLabel5", QT_TR_NOOP("Koeficijent K"));
    edKoefKCh2 = edit("edKoefKCh2");
    sLabel6 = label("sLabel6", QT_TR_NOOP("Koeficijent N"));
    edKoefNCh2 = edit("edKoefNCh2");
    edSMSAnalog2 = edit("edSMSAnalog2");
    // Hidden, these fields still take part: HandleCoefficients fills them, forgetCoefficients
    // blanks them, and btSetKoefClick converts and sends their contents with channel 1's.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{sLabel4, cbUseVoltageOUTCH2, sLabel9, edADRawOffsetCh2,
                                         sLabel5, edKoefKCh2, sLabel6, edKoefNCh2, edSMSAnalog2})
        hidden->hide();

    sLabel7 = label("sLabel7", QT_TR_NOOP("Napomene: "));
    sLabel14 = label("sLabel14", QT_TR_NOOP("Za K i N koeficijente Maximalno 3 decimale"));
    sLabel13 = label("sLabel13", QT_TR_NOOP("Za K i N maximalna vrednost moze biti 200.00"));
    sLabel10 = label("sLabel10", QT_TR_NOOP("SMS poruka moze sadrzati max 30 karaktera"));

    sLabel11 = label("sLabel11", QT_TR_NOOP("Text SMS poruke za analogni ulaz:"));
    edSMSAnalog1 = edit("edSMSAnalog1");
    watchTextFit(edSMSAnalog1);
    sBitBtn1 = button("sBitBtn1", QT_TR_NOOP("Pročitaj SMS"));
    sBitBtn2 = button("sBitBtn2", QT_TR_NOOP("Upiši SMS"));

    auto* channel1 = new QGridLayout;
    channel1->addWidget(sLabel3, 0, 0);
    channel1->addWidget(cbUseVoltageOUTCH1, 0, 1);
    channel1->addWidget(sLabel8, 1, 0);
    channel1->addWidget(edADRawOffsetCh1, 1, 1);
    channel1->addWidget(sLabel1, 2, 0);
    channel1->addWidget(edKoefKCh1, 2, 1);
    channel1->addWidget(sLabel2, 3, 0);
    channel1->addWidget(edKoefNCh1, 3, 1);
    channel1->addWidget(btGetKoef, 4, 0);
    channel1->addWidget(btSetKoef, 4, 1);

    auto* calibration = new QGridLayout;
    calibration->addWidget(btADZerro, 0, 0);
    calibration->addWidget(edADZerro, 0, 1);
    calibration->addWidget(btADFullscale, 1, 0);
    calibration->addWidget(edADFullScale, 1, 1);
    calibration->addWidget(sLabel12, 2, 0);
    calibration->addWidget(edVrednostPriFS, 2, 1);
    calibration->addWidget(btADCalcKN, 3, 0, 1, 2);
    calibration->setRowStretch(4, 1);

    auto* channel2 = new QGridLayout;
    channel2->addWidget(sLabel4, 0, 0);
    channel2->addWidget(cbUseVoltageOUTCH2, 0, 1);
    channel2->addWidget(sLabel9, 1, 0);
    channel2->addWidget(edADRawOffsetCh2, 1, 1);
    channel2->addWidget(sLabel5, 2, 0);
    channel2->addWidget(edKoefKCh2, 2, 1);
    channel2->addWidget(sLabel6, 3, 0);
    channel2->addWidget(edKoefNCh2, 3, 1);
    channel2->addWidget(edSMSAnalog2, 4, 0, 1, 2);

    auto* sms = new QGridLayout;
    sms->addWidget(sLabel11, 0, 0, 1, 2);
    sms->addWidget(edSMSAnalog1, 1, 0, 1, 2);
    sms->addWidget(sBitBtn1, 2, 0);
    sms->addWidget(sBitBtn2, 2, 1);

    auto* notes = new QVBoxLayout;
    notes->addStretch(1);
    for (QLabel* note : {sLabel7, sLabel14, sLabel13, sLabel10})
        notes->addWidget(note);

    auto* layout = new QGridLayout(this);
    layout->addLayout(channel1, 0, 0);
    layout->addLayout(calibration, 0, 1);
    layout->addLayout(channel2, 0, 2);
    layout->addLayout(sms, 1, 0);
    layout->addLayout(notes, 1, 1, 1, 2);
    // The write note sits below every group and spans all three columns.
    lbWriteNote = makeWriteNote(this, m_unit);
    layout->addWidget(lbWriteNote, 2, 0, 1, 3);
    layout->setHorizontalSpacing(24);
    // The groups' own grids would take no room between a label and its field
    // from a parent whose two spacings differ.
    for (QGridLayout* group : {channel1, calibration, channel2, sms})
        group->setHorizontalSpacing(8);

    for (QAbstractButton* b : {btGetKoef, btSetKoef, sBitBtn1, sBitBtn2})
        markDeviceButton(b);
    // Each SingleRead is tied to its button. The lambda it gets marks the matching fields as not
    // read.
    m_read = new SingleRead(m_unit, btGetKoef, [this] { forgetCoefficients(); });
    m_smsRead = new SingleRead(m_unit, sBitBtn1, [this] { showValueNotRead(edSMSAnalog1); });
    // Its own replies, whoever asked: a late one fills what it belongs to.
    connect(&m_unit, &SessionLink::replyDecoded, this, [this](const vms::link::Reply& reply) {
        // Only coefficient replies are handled here. The SMS text comes by way of the alarm
        // window.
        if (const auto* coefficients = std::get_if<vms::link::AnalogInputs>(&reply))
            HandleCoefficients(*coefficients);
    });
    {
        // Coefficients and text of the previous unit would otherwise look like this unit's values.
        connect(&m_unit, &SessionLink::unitChanged, this, [this] {
            forgetCoefficients();
            forgetAnalogSmsText();
            // Readings of the last unit's input calibrate nothing of this one.
            edADZerro->clear();
            edADFullScale->clear();
        });
    }
    connect(btGetKoef, &QPushButton::clicked, this, &TfrmADSettings::btGetKoefClick);
    connect(btSetKoef, &QPushButton::clicked, this, &TfrmADSettings::btSetKoefClick);
    connect(btADZerro, &QPushButton::clicked, this, &TfrmADSettings::btADZerroClick);
    connect(btADFullscale, &QPushButton::clicked, this, &TfrmADSettings::btADFullscaleClick);
    connect(btADCalcKN, &QPushButton::clicked, this, &TfrmADSettings::btADCalcKNClick);
    connect(sBitBtn1, &QPushButton::clicked, this, &TfrmADSettings::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TfrmADSettings::sBitBtn2Click);
}

void TfrmADSettings::changeEvent(QEvent* event)
{
    // Retranslating before the base handler lets the texts kept by keepText follow the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QWidget::changeEvent(event);
}

// Unchecking both boxes makes them look like a read "false". Only the text fields carry the
// not-read mark.
void TfrmADSettings::forgetCoefficients()
{
    for (QLineEdit* edit :
         {edKoefKCh1, edKoefNCh1, edKoefKCh2, edKoefNCh2, edADRawOffsetCh1, edADRawOffsetCh2})
        showValueNotRead(edit);
    cbUseVoltageOUTCH1->setChecked(false);
    cbUseVoltageOUTCH2->setChecked(false);
}

void TfrmADSettings::HandleCoefficients(const vms::link::AnalogInputs& reply)
{
    // Any reply of this kind ends the pending read, so a reply asked for elsewhere also releases
    // btGetKoef.
    m_read->end();
    for (QLineEdit* edit :
         {edKoefKCh1, edKoefNCh1, edKoefKCh2, edKoefNCh2, edADRawOffsetCh1, edADRawOffsetCh2})
        showValueRead(edit);
    // reply[0] is channel 1 and reply[1] is channel 2. K and N arrive fixed point and are shown as
    // decimal text.
    edKoefKCh1->setText(fixedPointText(reply[0].k));
    edKoefNCh1->setText(fixedPointText(reply[0].n));
    edKoefKCh2->setText(fixedPointText(reply[1].k));
    edKoefNCh2->setText(fixedPointText(reply[1].n));
    edADRawOffsetCh1->setText(QString::number(reply[0].offset));
    edADRawOffsetCh2->setText(QString::number(reply[1].offset));
    cbUseVoltageOUTCH1->setChecked(reply[0].voltageOut);
    cbUseVoltageOUTCH2->setChecked(reply[1].voltageOut);
}

void TfrmADSettings::btGetKoefClick()
{
    // The group travels whole, so entry 0 stands for both channels.
    m_read->ask({vms::settings::Group::AnalogInputs, 0});
}

void TfrmADSettings::btSetKoefClick()
{
    if (!m_unit.canSend())
        return;
    vms::link::AnalogInputs c;
    // A value wider than its field is refused: sent, it would wrap.
    if (!fieldsConvert(this, [&] {
            c[0].k = fixedPointOf(edKoefKCh1, tr("Koeficijent K"));
            c[0].n = fixedPointOf(edKoefNCh1, tr("Koeficijent N"));
            c[1].k = fixedPointOf(edKoefKCh2, tr("Koeficijent K (kanal 2)"));
            c[1].n = fixedPointOf(edKoefNCh2, tr("Koeficijent N (kanal 2)"));
            c[0].offset = static_cast<std::int16_t>(
                integerOf(edADRawOffsetCh1, -32768, 32767, tr("AD Offset")));
            c[1].offset = static_cast<std::int16_t>(
                integerOf(edADRawOffsetCh2, -32768, 32767, tr("AD Offset (kanal 2)")));
        }))
        return;
    // The switches need no conversion, so they are set after the fields pass.
    c[0].voltageOut = cbUseVoltageOUTCH1->isChecked();
    c[1].voltageOut = cbUseVoltageOUTCH2->isChecked();
    // Read back: the unit does not answer this write, and silence is no success.
    vms::settings::DeviceSettings target;
    // Only analogInputs of target is filled; writeGroupFrom is told to write that group alone.
    // Both coefficient buttons are passed along with the target.
    target.analogInputs = c;
    writeGroupFrom(m_unit, this, lbWriteNote, {btGetKoef, btSetKoef}, target,
                   vms::settings::Group::AnalogInputs);
}

void TfrmADSettings::btADZerroClick()
{
    // raw1 of the last status, or 0 before any status has arrived. The full-scale button below
    // reads the same value.
    edADZerro->setText(QString::number((m_unit.lastStatus() ? m_unit.lastStatus()->raw1 : 0)));
}

void TfrmADSettings::btADFullscaleClick()
{
    edADFullScale->setText(QString::number((m_unit.lastStatus() ? m_unit.lastStatus()->raw1 : 0)));
}

// K = value / (fullScale − zero), rounded to three decimals, and the offset = −zero. For example,
// zero 400, full scale 2400 and value 100 give a span of 2000 and K = 0.05, so the offset becomes
// −400. With value 10 and span 3000, K = 0.00333…, which is shown as 0.003.
void TfrmADSettings::btADCalcKNClick()
{
    try {
        const long double zero = decimalOf(edADZerro);
        const long double fullScale = decimalOf(edADFullScale);
        const long double value = decimalOf(edVrednostPriFS);
        const long double span = fullScale - zero;
        // A zero span gives 0/0 when the value is also zero, and a division by zero otherwise.
        // Each case gets its own message.
        if (span == 0.0L) {
            dialogs().error(this, value == 0.0L ? tr("Invalid floating point operation")
                                                : tr("Floating point division by zero"));
            return;
        }
        long double k = value / span;
        // A huge value over a tiny span can overflow even long double.
        if (!std::isfinite(k)) {
            dialogs().error(this, tr("Floating point overflow"));
            return;
        }
        // The decimals the window's note allows: the field shows what will
        // be written, not a value rounded later without a word.
        const long double scale = std::pow(10.0L, kCoefficientDecimals);
        // For example, 0.0033333 × 1000 = 3.3333, which rounds to 3 and is divided back to 0.003.
        k = std::round(k * scale) / scale;
        if (k == 0.0L)
            k = 0.0L; // no "-0" for a zero value over a falling span
        // The text uses the separator from decimalSeparator().
        edKoefKCh1->setText(
            QString::fromStdU16String(vms::link::formatGeneral(k, decimalSeparator())));
        // Negated in 64 bits: the lowest 32-bit value has no 32-bit opposite.
        const std::int64_t offset = -static_cast<std::int64_t>(integerOf(edADZerro));
        // Only the field changes. btSetKoefClick checks the int16 range when the value is written.
        edADRawOffsetCh1->setText(QString::number(offset));
    } catch (const vms::link::ConvertError& e) {
        // A field that does not parse leaves this method through the ConvertError handler, whose
        // text is shown.
        dialogs().error(this, QString::fromStdU16String(e.text()));
    }
}

// Marks the field as read and enables it, so it can then be written.
void TfrmADSettings::showAnalogSmsText(const QString& text)
{
    showValueRead(edSMSAnalog1);
    edSMSAnalog1->setText(text);
    edSMSAnalog1->setEnabled(true);
}

void TfrmADSettings::forgetAnalogSmsText()
{
    // Not an old text that looks fresh; empty, it is not written either.
    showValueNotRead(edSMSAnalog1);
    // Disabled, the field cannot be edited or written until a text has been read.
    edSMSAnalog1->setEnabled(false);
}

void TfrmADSettings::sBitBtn1Click()
{
    if (!m_unit.canSend())
        return;
    // Its answer reaches this window through the alarm window, which shows
    // the same text among its own.
    m_smsRead->ask({vms::settings::Group::SmsTexts, kAnalogSmsText});
}

void TfrmADSettings::sBitBtn2Click()
{
    // m_smsWriting keeps a second write from starting while one is running; the completion
    // callback clears it.
    if (!m_unit.canSend() || m_smsWriting)
        return;
    // Translated in the alarm window's context, so both windows name the text the same way.
    const QString name =
        QCoreApplication::translate("vms::windows::TfrmAlarmi", "SMS za analogni ulaz");
    // TextsFit is the alarm window's check, applied here to this window's one field.
    if (!TfrmAlarmi::TextsFit(this, {{edSMSAnalog1, name}}))
        return;
    const QString text = edSMSAnalog1->text();
    // An empty text cannot be stored: the unit keeps the one it has.
    if (text.isEmpty()) {
        dialogs().warning(this, QCoreApplication::translate(
                                    "vms::windows::TfrmAlarmi",
                                    "Prazan tekst se ne šalje: uređaj i dalje čuva stari tekst "
                                    "za: %1.")
                                    .arg(name));
        return;
    }
    vms::settings::DeviceSettings target;
    // Only entry 6 of smsTexts is set. The item list below names that entry alone, so nothing else
    // is written.
    target.smsTexts[kAnalogSmsText] = text.toStdU16String();
    m_smsWriting = true;
    lbWriteNote->clear();
    // The shared pointer is captured by the completion callback. The BusyControls object lives for
    // as long as the batch keeps that callback.
    auto busy = std::make_shared<BusyControls>(std::initializer_list<QWidget*>{sBitBtn1, sBitBtn2});
    // The per-item callback ignores each result. The name callback returns the same caption for
    // the one item.
    runWriteBatch(
        m_unit, this, target, {{vms::settings::Group::SmsTexts, kAnalogSmsText}},
        [](vms::settings::Item, bool) {}, [name](vms::settings::Item) { return name; }, false,
        [this, busy](const QString& stopped, vms::protocol::Outcome) {
            // An empty stopped text means the batch ran to its end, and the note shows the write
            // as held. Otherwise the reason is shown as a warning.
            m_smsWriting = false;
            if (stopped.isEmpty())
                showWriteHeld(lbWriteNote, false);
            else
                dialogs().warning(this, stopped);
        });
}

} // namespace vms::windows
