#include "windows/GSMNumbers.h"
#include "windows/Controls.h"
#include "windows/Dialogs.h"

#include "windows/Reads.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/WriteBatch.h"
#include "windows/widgets/Gauge.h"

#include "link/NumberText.h"
#include "link/Requests.h"
#include "link/Settings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vms::windows
{

namespace
{

const QColor kLightYellow(255, 255, 128);

} // namespace

TfrmGSMNumbers::TfrmGSMNumbers(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmGSMNumbers"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("GSM Numbers"));

    QLabel** labels[] = {&sLabel1, &sLabel2, &sLabel3, &sLabel4, &sLabel5, &sLabel6};
    QLineEdit** fields[] = {&edGSMN1, &edGSMN2, &edGSMN3, &edGSMN4, &edGSMN5, &edGSMN6};

    auto* grid = new QGridLayout;
    for (int i = 0; i < vms::link::kGsmNumberCount; ++i) {
        QLabel* label = new QLabel(this);
        label->setObjectName(QStringLiteral("sLabel%1").arg(i + 1));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        *labels[i] = label;

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edGSMN%1").arg(i + 1));
        edit->setMinimumWidth(200);
        watchTextFit(edit);
        *fields[i] = edit;

        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
    }
    // The first two numbers are the ones the device uses most: they stand out.
    for (QLineEdit* edit : {edGSMN1, edGSMN2}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, kLightYellow);
        edit->setPalette(palette);
    }
    showLabels();
    setTabOrder(edGSMN1, edGSMN2);
    setTabOrder(edGSMN2, edGSMN3);
    setTabOrder(edGSMN3, edGSMN4);
    setTabOrder(edGSMN4, edGSMN5);
    setTabOrder(edGSMN5, edGSMN6);

    sGauge1 = new Gauge(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setRange(0, 100);
    sGauge1->setProgress(0);
    sGauge1->hide();

    btGSMNRead = new QPushButton(this);
    keepText(btGSMNRead, "text", this, QT_TR_NOOP("Pročitaj"));
    btGSMNRead->setObjectName(QStringLiteral("btGSMNRead"));
    btGSMNWrite = new QPushButton(this);
    keepText(btGSMNWrite, "text", this, QT_TR_NOOP("Upiši"));
    btGSMNWrite->setObjectName(QStringLiteral("btGSMNWrite"));
    for (QAbstractButton* b : {btGSMNRead, btGSMNWrite})
        markDeviceButton(b);
    connect(btGSMNRead, &QPushButton::clicked, this, &TfrmGSMNumbers::btGSMNReadClick);
    connect(btGSMNWrite, &QPushButton::clicked, this, &TfrmGSMNumbers::btGSMNWriteClick);

    m_read = new ChainRun(m_unit, this);

    // Its own replies, whoever asked: a late one fills what it belongs to.
    connect(&m_unit, &SessionLink::replyDecoded, this, [this](const vms::link::Reply& reply) {
        if (const auto* number = std::get_if<vms::link::GsmNumber>(&reply))
            HandleGsmNumber(*number);
    });
    connect(&m_unit, &SessionLink::unitChanged, this, [this] {
        // The last unit's numbers: not this one's, and not to be written to it.
        for (QLineEdit* edit : edits())
            showNotRead(edit);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btGSMNRead);
    buttons->addWidget(btGSMNWrite);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sGauge1);
    layout->addStretch(1);
    // Above the buttons: they keep their place at the window's foot.
    lbWriteNote = makeWriteNote(this, m_unit);
    layout->addWidget(lbWriteNote);
    layout->addLayout(buttons);
}

TfrmGSMNumbers::~TfrmGSMNumbers() = default;

std::array<QLineEdit*, 6> TfrmGSMNumbers::edits() const
{
    return {edGSMN1, edGSMN2, edGSMN3, edGSMN4, edGSMN5, edGSMN6};
}

void TfrmGSMNumbers::btGSMNReadClick()
{
    // A write started meanwhile would send numbers not read yet: the
    // buttons rest while the read runs.
    auto read = std::make_shared<vms::protocol::ChainedRead>(
        0, vms::link::kGsmNumberCount - 1,
        [](std::uint16_t index) {
            return vms::link::requests::getGsmNumber(static_cast<std::uint8_t>(index));
        },
        [](const vms::link::Reply& reply) {
            return std::holds_alternative<vms::link::GsmNumber>(reply);
        },
        kChainTicks);
    if (!m_read->start(read, {btGSMNRead, btGSMNWrite},
                       [this](std::uint16_t firstNotRead, const QString& why) {
                           endRead(firstNotRead);
                           if (!why.isEmpty())
                               dialogs().warning(
                                   this, why +
                                             readCountText(firstNotRead, vms::link::kGsmNumberCount,
                                                           tr("broja", "one"), tr("broja", "few"),
                                                           tr("brojeva", "many")) +
                                             QLatin1Char('.'));
                       }))
        return;
    sGauge1->setMaximum(vms::link::kGsmNumberCount);
    sGauge1->setProgress(0);
    sGauge1->show();
}

void TfrmGSMNumbers::showLabels()
{
    QLabel* labels[] = {sLabel1, sLabel2, sLabel3, sLabel4, sLabel5, sLabel6};
    for (int i = 0; i < vms::link::kGsmNumberCount; ++i)
        labels[i]->setText(tr("GSM Broj %1:").arg(i + 1));
}

void TfrmGSMNumbers::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate(this);
        showLabels();
    }
    QWidget::changeEvent(event);
}

void TfrmGSMNumbers::showNotRead(QLineEdit* edit)
{
    // Not an old number that looks fresh, and not one a write would send.
    edit->clear();
    keepText(edit, "placeholderText", "vms::windows::TfrmGSMNumbers", QT_TR_NOOP("nije pročitano"));
    edit->setEnabled(false);
}

void TfrmGSMNumbers::showRead(QLineEdit* edit)
{
    forgetText(edit, "placeholderText");
    edit->setPlaceholderText({});
    edit->setEnabled(true);
}

void TfrmGSMNumbers::endRead(int firstNotRead)
{
    const auto fields = edits();
    for (int i = std::max(firstNotRead, 0); i < vms::link::kGsmNumberCount; ++i)
        showNotRead(fields[static_cast<std::size_t>(i)]);
    sGauge1->hide();
}

void TfrmGSMNumbers::HandleGsmNumber(const vms::link::GsmNumber& reply)
{
    // The gauge follows the index the unit carries, while more are to come.
    if (m_read->counting())
        sGauge1->setProgress(reply.index + 1);
    // The index is the device's word: only 0..5 name an edit.
    if (reply.index < vms::link::kGsmNumberCount) {
        QLineEdit* edit = edits()[reply.index];
        edit->setText(QString::fromStdU16String(reply.number));
        showRead(edit);
    }
}

void TfrmGSMNumbers::btGSMNWriteClick()
{
    if (!m_unit.canSend() || m_writing)
        return;

    // The device keeps one byte per character: a letter such as č would be
    // stored as another byte, so nothing is sent rather than a wrong number.
    const auto fields = edits();
    std::vector<NamedField> named;
    for (std::size_t i = 0; i < fields.size(); ++i)
        named.push_back({fields[i], tr("GSM Broj %1").arg(i + 1), vms::link::kGsmNumberMaxChars});
    if (!offerKeepableTexts(this, named))
        return;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString sent = fields[i]->text();
        // Cut, it would be another number: SMS alarms would go astray.
        if (static_cast<std::size_t>(sent.size()) > vms::link::kGsmNumberMaxChars) {
            dialogs().warning(this, QString::fromStdU16String(vms::link::tooLongText(
                                        tr("GSM Broj %1").arg(i + 1).toStdU16String(),
                                        vms::link::kGsmNumberMaxChars)) +
                                        tr(" Brojevi nisu upisani."));
            return;
        }
        if (const QString c = firstUnkeepableLetter(sent); !c.isEmpty()) {
            dialogs().warning(this, tr("GSM broj %1 sadrži znak „%2” koji uređaj ne "
                                       "podržava. Brojevi nisu upisani.")
                                        .arg(i + 1)
                                        .arg(c));
            return;
        }
    }

    // Numbers not read are not sent: with none read there is nothing to
    // write, and a note of success would be untrue.
    if (std::none_of(fields.begin(), fields.end(),
                     [](const QLineEdit* edit) { return edit->isEnabled(); })) {
        dialogs().warning(this, tr("Nijedan broj nije pročitan, pa nijedan nije upisan: prvo "
                                   "pročitajte brojeve."));
        return;
    }

    // A second write or a read started meanwhile would interleave with this
    // one and could overwrite numbers the user has not sent yet.
    m_writing = true;
    lbWriteNote->clear();
    auto busy =
        std::make_shared<BusyControls>(std::initializer_list<QWidget*>{btGSMNRead, btGSMNWrite});
    sGauge1->show();

    // The batch stops at the first number the unit does not confirm, and
    // says once what it wrote and what it did not send.
    vms::settings::DeviceSettings target;
    std::vector<vms::settings::Item> items;
    for (std::uint8_t i = 0; i < vms::link::kGsmNumberCount; ++i) {
        // A number that was not read is not sent: it would erase the unit's.
        if (!fields[i]->isEnabled())
            continue;
        target.gsmNumbers[i] = fields[i]->text().toStdU16String();
        items.push_back({vms::settings::Group::GsmNumbers, i});
    }
    runWriteBatch(
        m_unit, this, target, items,
        [this](vms::settings::Item item, bool) { sGauge1->setProgress(item.index + 1); },
        [](vms::settings::Item item) { return tr("GSM Broj %1").arg(item.index + 1); }, false,
        [this, busy](const QString& stopped, vms::protocol::Outcome) {
            sGauge1->hide();
            m_writing = false;
            if (!stopped.isEmpty())
                dialogs().warning(this, stopped);
            else
                showWriteHeld(lbWriteNote, false);
        });
}

} // namespace vms::windows
