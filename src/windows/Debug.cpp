/*
 * Shows the firmware's debug counters in a window of their own and lets the user send a test SMS
 * to every stored number. Each status the session link applies fills seven counter fields and the
 * debounce field, skipping values already shown. A change in the first field looks its number up
 * among the sixteen main-state names and shows the name in a wide field beside it. The session's
 * freshness signal enables or greys all nine fields.
 */
#include "windows/Debug.h"
#include "windows/Controls.h"
#include "windows/SessionLink.h"

#include "windows/Dialogs.h"
#include "windows/Retranslate.h"

#include "link/Requests.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace vms::windows
{

namespace
{

// Names of the firmware's main states 1..16, in order.
constexpr std::array<const char*, 16> kStateNames = {
    "STATE_START",
    "STATE_IDLE",
    "STATE_LIST_MESSAGES",
    "STATE_RAPORT_SMS",
    "STATE_GSM_SIGNAL",
    "STATE_COLDSTART",
    "STATE_UTRAPORT",
    "STATE_INIT_RAPORT",
    "STATE_GSM_SIM_CARD",
    "STATE_GPRS_GET_STATE",
    "STATE_GPRS_RAPORTING",
    "STATE_GPRS_TRY_RECONNECT",
    "STATE_GPRS_SEND_TEXT",
    "STATE_GSM_SET_TXT_MODE",
    "STATE_GSM_REGISTRATION",
    "STATE_GSM_WAIT_FOR_CALL",
};

} // namespace

TfrmDebug::TfrmDebug(SessionLink& unit, QWidget* parent) : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmDebug"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Debug"));

    // Only sLabel8 keeps the default text colour; the other seven labels take the panel colour.
    auto makeLabel = [this](const char* name, const char* caption, bool panelColour) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QString::fromLatin1(name));
        if (panelColour) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor(66, 72, 80));
            label->setPalette(palette);
        }
        return label;
    };
    auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor(237, 245, 255));
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
        return edit;
    };

    sLabel1 = makeLabel("sLabel1", "MainStateM", true);
    sLabel2 = makeLabel("sLabel2", "SMSListState", true);
    sLabel3 = makeLabel("sLabel3", "GSM_Init_State", true);
    sLabel4 = makeLabel("sLabel4", "GSMLiveRemaining", true);
    sLabel5 = makeLabel("sLabel5", "USARTDataReady(GSM_UART)", true);
    sLabel6 = makeLabel("sLabel6", "RaportSMSStateM", true);
    sLabel7 = makeLabel("sLabel7", "SendSMSTextStateM", true);
    sLabel8 = makeLabel("sLabel8", "ANAlarmDebounceCntr", false);
    sEdit1 = makeEdit("sEdit1");
    sEdit2 = makeEdit("sEdit2");
    sEdit3 = makeEdit("sEdit3");
    sEdit4 = makeEdit("sEdit4");
    sEdit5 = makeEdit("sEdit5");
    sEdit6 = makeEdit("sEdit6");
    sEdit7 = makeEdit("sEdit7");
    sEdit8 = makeEdit("sEdit8");
    // Wide enough for the longest state name, which sEdit8 shows next to the main state.
    sEdit8->setMinimumWidth(220);
    sEdit9 = makeEdit("sEdit9");

    // The labels name the firmware's own counters: they stay as they are.
    btSendSMS = new QPushButton(this);
    btSendSMS->setObjectName(QStringLiteral("btSendSMS"));
    keepText(btSendSMS, "text", this, QT_TR_NOOP("Send Test SMS to ALL"));
    keepText(btSendSMS, "toolTip", this,
             QT_TR_NOOP("Na sve upisane brojeve telefona salje TEST SMS poruku"));

    auto* grid = new QGridLayout(this);
    QLabel* labels[] = {sLabel1, sLabel2, sLabel3, sLabel4, sLabel5, sLabel6, sLabel7, sLabel8};
    // sEdit9 sits on row 7 beside sLabel8, the debounce counter; sEdit8 has no label and goes into
    // column 2 of row 0, beside sEdit1.
    QLineEdit* edits[] = {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit9};
    for (int row = 0; row < 8; ++row) {
        grid->addWidget(labels[row], row, 0);
        grid->addWidget(edits[row], row, 1);
    }
    grid->addWidget(sEdit8, 0, 2);
    grid->addWidget(btSendSMS, 8, 0, 1, 2);
    // Column 2 takes all spare width, and row 9 takes all spare height, so the rows stay packed at
    // the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(9, 1);

    // textChanged, not textEdited: the status report's writes count as well.
    connect(sEdit1, &QLineEdit::textChanged, this, &TfrmDebug::sEdit1Change);
    markDeviceButton(btSendSMS);
    connect(btSendSMS, &QPushButton::clicked, this, &TfrmDebug::btSendSMSClick);
    // The values come with each status: without one lately they are stale.
    connect(
        &m_unit, &SessionLink::statusApplied, this, [this](const vms::link::StatusReport& status) {
            // These seven fields take status.debug[0..6] in order; sEdit8 and sEdit9 are filled
            // elsewhere.
            QLineEdit* edits[] = {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7};
            // Unchanged values are not set again (each set repaints), and
            // are told by number, not by text, at every poll.
            const auto show = [](QLineEdit* edit, std::optional<unsigned>& shown, unsigned value) {
                // A field the user has typed into is written again even when its number is
                // unchanged. That way the unit's value replaces the typed text at the next status.
                if (shown == value && !edit->isModified())
                    return;
                shown = value;
                const QString text = QString::number(value);
                if (edit->text() != text)
                    edit->setText(text);
            };
            // With fewer than seven debug values, the remaining fields keep their last text. Any
            // values beyond seven are ignored.
            for (std::size_t i = 0; i < status.debug.size() && i < std::size(edits); ++i)
                show(edits[i], m_shownValues[i], status.debug[i]);
            // Slot 7 of m_shownValues, the one after the seven counters, holds the debounce.
            show(sEdit9, m_shownValues[std::size(edits)], status.debounce);
        });
    // All nine fields, the state name included, grey out together while the values are stale.
    connect(&m_unit, &SessionLink::valuesFresh, this, [this](bool fresh) {
        for (QLineEdit* edit :
             {sEdit1, sEdit2, sEdit3, sEdit4, sEdit5, sEdit6, sEdit7, sEdit8, sEdit9})
            edit->setEnabled(fresh);
    });
}

void TfrmDebug::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    // The base handler still runs after the texts are retranslated.
    QWidget::changeEvent(event);
}

void TfrmDebug::sEdit1Change()
{
    const QString text = sEdit1->text();
    for (std::size_t i = 0; i < kStateNames.size(); ++i) {
        // For example, the text "3" matches at i = 2, so sEdit8 shows STATE_LIST_MESSAGES. Text
        // with spaces or leading zeros matches nothing.
        if (text == QString::number(i + 1)) {
            sEdit8->setText(QString::fromLatin1(kStateNames[i]));
            return;
        }
    }
}

void TfrmDebug::btSendSMSClick()
{
    // Enter must not send an SMS to every number: No is the default.
    if (!dialogs().confirm(
            this, tr("Da li zaista zelite da posaljete na sve upisane brojeve TEST SMS poruku?"),
            tr("Confirm"), Dialogs::Icon::Question, Dialogs::Button::No))
        return;
    // This check comes only after the dialog is answered, so the link's state at that moment
    // decides whether anything is sent.
    if (!m_unit.canSend())
        return;
    m_unit.send(vms::link::requests::sendTestSms());
}

} // namespace vms::windows
