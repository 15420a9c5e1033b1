/*
 * Builds the relay output window, where the relay's pulse-mode hold period, counted in 100 ms
 * steps, is read from and written to the unit. A read goes through a SingleRead tied to the read
 * button. The answer arrives as a RelayPeriod reply on the link's replyDecoded signal and fills
 * the field whether or not this window asked. A write parses the text and checks it against the
 * settings table, then hands one settings group to writeGroupFrom together with both buttons and
 * the note label.
 */
#include "windows/Izlazi.h"
#include "windows/Controls.h"

#include "windows/Dialogs.h"
#include "windows/Reads.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/WriteBatch.h"

#include "link/NumberText.h"
#include "link/Requests.h"
#include "settings/SettingsTable.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace vms::windows
{

TfrmIzlazi::TfrmIzlazi(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmIzlazi"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Podešavanje izlaza"));

    sLabel1 = new QLabel(this);
    keepText(sLabel1, "text", this, QT_TR_NOOP("Podešavanje držanja releja u puls modu:"));
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    edRelayDelay = new QLineEdit(this);
    edRelayDelay->setObjectName(QStringLiteral("edRelayDelay"));
    // Digits only: a sign or a blank is nothing the user means to type here.
    edRelayDelay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    sLabel2 = new QLabel(this);
    keepText(sLabel2, "text", this, QT_TR_NOOP("x 100ms"));
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    btReadRelayDelay = new QPushButton(this);
    keepText(btReadRelayDelay, "text", this, QT_TR_NOOP("Pročitaj"));
    btReadRelayDelay->setObjectName(QStringLiteral("btReadRelayDelay"));
    btSetRelayDelay = new QPushButton(this);
    keepText(btSetRelayDelay, "text", this, QT_TR_NOOP("Upiši"));
    btSetRelayDelay->setObjectName(QStringLiteral("btSetRelayDelay"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(sLabel1, 0, 0, 1, 2);
    grid->addWidget(edRelayDelay, 1, 0);
    grid->addWidget(sLabel2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btReadRelayDelay);
    buttons->addWidget(btSetRelayDelay);
    grid->addLayout(buttons, 2, 0, 1, 2);
    lbWriteNote = makeWriteNote(this, m_unit);
    grid->addWidget(lbWriteNote, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);

    for (QAbstractButton* b : {btReadRelayDelay, btSetRelayDelay})
        markDeviceButton(b);
    // SingleRead gets the read button and a callback that marks the field as not read.
    m_read = new SingleRead(m_unit, btReadRelayDelay, [this] { showValueNotRead(edRelayDelay); });
    // Its own replies, whoever asked: a late one fills what it belongs to.
    connect(&m_unit, &SessionLink::replyDecoded, this, [this](const vms::link::Reply& reply) {
        if (const auto* period = std::get_if<vms::link::RelayPeriod>(&reply))
            HandleRelayPeriod(*period);
    });
    // A different unit makes the shown value stale, so the field is marked as not read until a new
    // reply comes.
    connect(&m_unit, &SessionLink::unitChanged, this, [this] { showValueNotRead(edRelayDelay); });
    connect(btReadRelayDelay, &QPushButton::clicked, this, &TfrmIzlazi::btReadRelayDelayClick);
    connect(btSetRelayDelay, &QPushButton::clicked, this, &TfrmIzlazi::btSetRelayDelayClick);
}

void TfrmIzlazi::btReadRelayDelayClick()
{
    m_read->ask({vms::settings::Group::RelayPeriod, 0});
}

void TfrmIzlazi::btSetRelayDelayClick()
{
    std::int32_t period = 0;
    try {
        // parseInteger throws ConvertError for text it cannot convert; the error's own message is
        // shown and nothing is sent.
        period = vms::link::parseInteger(edRelayDelay->text().toStdU16String());
    } catch (const vms::link::ConvertError& e) {
        dialogs().error(this, QString::fromStdU16String(e.text()));
        return;
    }
    // The range is told even without a device: the user learns it at once.
    const vms::settings::Setting& limits = *vms::settings::findSetting("relayPeriod");
    if (period < limits.min || period > limits.max) {
        dialogs().warning(this, tr("Period mora biti u granicama od 1 do 250!"), true);
        return;
    }
    // With no unit able to take the request, a valid value is dropped without a message.
    if (!m_unit.canSend())
        return;
    // Read back: the unit does not answer this write, and silence is no success.
    vms::settings::DeviceSettings target;
    // Only relayPeriod is filled in on target; the group passed next names the part that is
    // written.
    target.relayPeriod = static_cast<std::uint8_t>(period);
    writeGroupFrom(m_unit, this, lbWriteNote, {btReadRelayDelay, btSetRelayDelay}, target,
                   vms::settings::Group::RelayPeriod);
}

void TfrmIzlazi::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QWidget::changeEvent(event);
}

void TfrmIzlazi::HandleRelayPeriod(const vms::link::RelayPeriod& reply)
{
    // end runs for every RelayPeriod reply, asked for here or not, before the field is filled.
    m_read->end();
    showValueRead(edRelayDelay);
    // Shown as a decimal count of 100 ms steps: 5 means half a second.
    edRelayDelay->setText(QString::number(reply.period));
}

} // namespace vms::windows
