/*
 * A window that saves the unit's settings to a file, compares them with a file, or writes a file
 * into the unit. Each click checks the unit, then begin holds the device so that no one else
 * sends. It then submits an exchange to the SessionLink: a read-all SettingsSession, or a
 * SettingsRestore that reads first and writes after a question. The link's progressed and ended
 * signals, filtered by this window's ticket, move the gauge and reach sessionEnded. sessionEnded
 * sends a read to readEnded and from there to saveRead, compareRead or writeRead, and sends a
 * restore's write to writeEnded. Every path closes with finish, which drops the action's state and
 * releases the hold; results go to the list, with a bold verdict last.
 */
#include "windows/SettingsFile.h"
#include "windows/SessionLink.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/FileChoice.h"
#include "windows/Retranslate.h"
#include "windows/SettingNames.h"
#include "windows/widgets/Gauge.h"

#include "hid/HidControllerClass.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

namespace vms::windows
{
namespace
{

using vms::settings::Difference;
using vms::settings::Item;
using Session = vms::protocol::SettingsSession;

// Used both as the dialog's default suffix and in the suggested name, as in "<serial>.vmset.json".
const QString kSuffix = QStringLiteral("vmset.json");

// Texts from a device or a file in one list line: no line breaks or other
// control characters.
QString oneLine(QString text)
{
    // Every Cc character becomes a space, so "a\nb" shows as "a b" in a single row.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

QString fromUtf8(std::string_view text)
{
    return oneLine(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string toUtf8(const QString& text)
{
    // QString::toStdString yields UTF-8, the encoding the settings file layer is given.
    return text.toStdString();
}

// "Imenik 42: napomena", "Digitalni ulaz 2: triger", "GSM broj 1".
QString differenceName(const Difference& difference)
{
    return shownPlaceName(difference.place);
}

// A switch as the windows' check boxes would say it.
QString valueText(const std::string& value)
{
    // Switch values are stored as the text "true" or "false"; any other value is shown as stored,
    // on one line.
    if (value == "true")
        return QCoreApplication::translate("vms::windows::TfrmSettingsFile", "da");
    if (value == "false")
        return QCoreApplication::translate("vms::windows::TfrmSettingsFile", "ne");
    return fromUtf8(value);
}

QString differenceLine(const Difference& difference)
{
    QString line =
        QCoreApplication::translate("vms::windows::TfrmSettingsFile", "%1 — uređaj %2, fajl %3")
            .arg(differenceName(difference), valueText(difference.unit),
                 valueText(difference.file));
    // A difference the unit cannot be given, namely an empty SMS text, is marked at the end of its
    // line.
    if (!difference.writable)
        line += QCoreApplication::translate("vms::windows::TfrmSettingsFile",
                                            " (prazan SMS tekst se ne može upisati)");
    return line;
}

// The last line of an action that found the unit and the file apart.
// The unit answers the writes of these once it has stored them.
bool acknowledgedItem(vms::settings::Item item)
{
    // An item counts as acknowledged when its group's codec has an acknowledgement; writeEnded
    // uses this to word a Written result as "written" rather than "sent".
    return vms::settings::groupInfo(item.group).codec.acknowledgement.has_value();
}

QString mismatchVerdict(std::size_t differences, std::size_t unwritable)
{
    // For example, 3 differences with 1 unwritable give the longer text with 3 and 1 filled in.
    if (unwritable == 0)
        return QCoreApplication::translate("vms::windows::TfrmSettingsFile",
                                           "Uređaj ne odgovara fajlu (razlika: %1).")
            .arg(differences);
    return QCoreApplication::translate(
               "vms::windows::TfrmSettingsFile",
               "Uređaj ne odgovara fajlu (razlika: %1; prazni SMS tekstovi koji se "
               "ne mogu upisati: %2).")
        .arg(differences)
        .arg(unwritable);
}

std::size_t unwritableCount(const std::vector<Difference>& differences)
{
    return static_cast<std::size_t>(std::count_if(differences.begin(), differences.end(),
                                                  [](const Difference& d) { return !d.writable; }));
}

QString orDash(const std::string& text)
{
    // Empty fields from a file, such as a missing serial, show as a dash.
    return text.empty() ? QStringLiteral("—") : fromUtf8(text);
}

} // namespace

// Lays out the action buttons, the write-all box, the gauge with Cancel, and the result list. The
// link's progressed and ended signals carry the ticket of every exchange, so the handlers act only
// on m_ticket.
TfrmSettingsFile::TfrmSettingsFile(SessionLink& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmSettingsFile"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Podešavanja u fajl"));

    btSaveToFile = named(new QPushButton(this), "btSaveToFile");
    keepText(btSaveToFile, "text", this, QT_TR_NOOP("Sačuvaj u fajl…"));
    btWriteFromFile = named(new QPushButton(this), "btWriteFromFile");
    keepText(btWriteFromFile, "text", this, QT_TR_NOOP("Upiši iz fajla…"));
    btCompareWithFile = named(new QPushButton(this), "btCompareWithFile");
    keepText(btCompareWithFile, "text", this, QT_TR_NOOP("Uporedi sa fajlom…"));
    cbWriteAll = named(new QCheckBox(this), "cbWriteAll");
    keepText(cbWriteAll, "text", this, QT_TR_NOOP("Upiši sve"));
    keepText(cbWriteAll, "toolTip", this,
             QT_TR_NOOP("Upisuje sve stavke iz fajla, ne samo razlike."));
    btCancel = named(new QPushButton(this), "btCancel");
    keepText(btCancel, "text", this, QT_TR_NOOP("Prekini"));
    // Cancel has nothing to stop until submit hands out a ticket.
    btCancel->setEnabled(false);
    gaProgress = named(new Gauge(this), "gaProgress");
    // A placeholder range; showProgress replaces it with the exchange's own count.
    gaProgress->setRange(0, 100);
    gaProgress->setProgress(0);
    lstResult = named(new QListWidget(this), "lstResult");
    // Long lines scroll rather than lose their end.
    lstResult->setTextElideMode(Qt::ElideNone);
    lstResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstResult->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* column = new QVBoxLayout(this);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btSaveToFile);
    actions->addWidget(btWriteFromFile);
    actions->addWidget(btCompareWithFile);
    actions->addSpacing(12);
    actions->addWidget(cbWriteAll);
    actions->addStretch(1);
    column->addLayout(actions);
    auto* progress = new QHBoxLayout;
    progress->addWidget(gaProgress, 1);
    progress->addWidget(btCancel);
    column->addLayout(progress);
    column->addWidget(lstResult, 1);
    resize(760, 460);

    for (QAbstractButton* b : {btSaveToFile, btWriteFromFile, btCompareWithFile})
        markDeviceButton(b);
    connect(btSaveToFile, &QPushButton::clicked, this, &TfrmSettingsFile::btSaveToFileClick);
    connect(btWriteFromFile, &QPushButton::clicked, this, &TfrmSettingsFile::btWriteFromFileClick);
    connect(btCompareWithFile, &QPushButton::clicked, this,
            &TfrmSettingsFile::btCompareWithFileClick);
    connect(btCancel, &QPushButton::clicked, this, &TfrmSettingsFile::btCancelClick);
    connect(&m_unit, &SessionLink::progressed, this, &TfrmSettingsFile::onProgressed);
    connect(&m_unit, &SessionLink::ended, this, &TfrmSettingsFile::onEnded);
}

void TfrmSettingsFile::changeEvent(QEvent* event)
{
    // The result list is the record of what was done: it stays as written.
    if (event->type() == QEvent::LanguageChange)
        retranslate(this);
    QWidget::changeEvent(event);
}

// When the window goes mid-action, it cancels the exchange that still has a ticket and releases
// the hold; otherwise the device would stay held and the other windows could not send.
TfrmSettingsFile::~TfrmSettingsFile()
{
    if (!Running())
        return;
    if (m_ticket != 0)
        m_unit.cancel(m_ticket);
    m_unit.hold(false);
}

void TfrmSettingsFile::btSaveToFileClick()
{
    if (Running())
        return;
    lstResult->clear();
    // Save needs no file, so the action starts at once.
    if (!deviceReady() || !begin(Action::Save))
        return;
    startRead();
}

void TfrmSettingsFile::btWriteFromFileClick()
{
    if (Running())
        return;
    lstResult->clear();
    if (!deviceReady())
        return;
    // The unit is checked again after the modal file dialog, since it may have gone while the
    // dialog was open.
    auto file = chooseFile(tr("Upiši iz fajla"));
    // The file is checked whole before anything is sent.
    if (!file || !deviceReady() || !begin(Action::Write))
        return;
    m_file = std::move(file);
    startRestore();
}

void TfrmSettingsFile::btCompareWithFileClick()
{
    if (Running())
        return;
    lstResult->clear();
    if (!deviceReady())
        return;
    auto file = chooseFile(tr("Uporedi sa fajlom"));
    if (!file || !deviceReady() || !begin(Action::Compare))
        return;
    m_file = std::move(file);
    startRead();
}

// A restore takes precedence; while one runs, m_session is null. Both are null when no action is
// running.
vms::protocol::Exchange* TfrmSettingsFile::exchange() const
{
    if (m_restore)
        return m_restore.get();
    return m_session.get();
}

// Confirming: the restore's read is done and it waits for the question's answer, so Cancel is
// ignored and the answer in writeRead decides.
bool TfrmSettingsFile::confirming() const
{
    return m_restore && m_restore->phase() == vms::protocol::SettingsRestore::Phase::Confirming;
}

void TfrmSettingsFile::btCancelClick()
{
    vms::protocol::Exchange* running = exchange();
    // Nothing is cancelled when no exchange is running, when the exchange has already finished, or
    // while the question is pending.
    if (running == nullptr || running->finished() || confirming())
        return;
    m_unit.cancel(m_ticket);
}

void TfrmSettingsFile::onProgressed(std::uint64_t ticket)
{
    if (ticket != m_ticket || exchange() == nullptr)
        return;
    showProgress();
    // Only the first progress in Confirming queues sessionEnded, which lists the read and asks;
    // m_endQueued keeps later signals from queueing it again.
    if (confirming() && !m_endQueued) {
        m_endQueued = true;
        // The question opens a dialog: never inside the reply handler, whose
        // read thread waits for it to return.
        QMetaObject::invokeMethod(this, &TfrmSettingsFile::sessionEnded, Qt::QueuedConnection);
    }
}

void TfrmSettingsFile::onEnded(std::uint64_t ticket)
{
    if (ticket != m_ticket || exchange() == nullptr)
        return;
    // The ticket is cleared so that a later No answer or the destructor does not cancel an
    // exchange that has ended.
    m_ticket = 0;
    showProgress();
    // A restore ended while its question is open (the unit went): the
    // answer tells it.
    if (m_asking)
        return;
    // For a plain read this is the only route to readEnded. For a restore it reports the read, if
    // the restore ended before confirming, or else the write.
    sessionEnded();
}

bool TfrmSettingsFile::deviceReady()
{
    // canSend is false both with no unit and while another settings-file action holds the device.
    if (m_unit.canSend())
        return true;
    addLine(tr("Uređaj nije prisutan."));
    return false;
}

bool TfrmSettingsFile::begin(Action action)
{
    // Relies on deviceReady having passed just before, so that a device is in use.
    vms::hid::THidDevice* device = m_unit.deviceInUse();
    m_action = action;
    // Product and serial are taken at the start, for the saved file and for the notice about
    // another unit.
    m_product = oneLine(QString::fromStdU16String(device->ProductName()));
    m_serial = oneLine(QString::fromStdU16String(device->SerialNumber()));
    m_differences.clear();
    m_firmware.clear();
    gaProgress->setProgress(0);
    // m_action must be set before this, because setRunning picks the button that gets the focus
    // back from it.
    setRunning(true);
    // The device stays held for the whole action, dialogs included, so that other windows send
    // nothing in between.
    m_unit.hold(true);
    return true;
}

void TfrmSettingsFile::startRead()
{
    m_session = std::make_shared<Session>(Session::readAll());
    submit(m_session);
}

// Confirm makes the restore stop after its read and wait in Confirming; verify has the written
// items read back.
void TfrmSettingsFile::startRestore()
{
    // Only what differs, unless every item is asked for; the unit is read
    // first either way, so that the differences can be shown and asked about.
    m_restore = std::make_shared<vms::protocol::SettingsRestore>(
        m_file->settings, vms::protocol::SettingsRestore::Options{
                              .all = cbWriteAll->isChecked(), .verify = true, .confirm = true});
    // The restore's first end is reported as its read, and the second as its write.
    m_readTold = false;
    submit(m_restore);
}

void TfrmSettingsFile::submit(std::shared_ptr<vms::protocol::Exchange> exchange)
{
    // Reset so that the new exchange's Confirming phase can queue its end once.
    m_endQueued = false;
    btCancel->setEnabled(true);
    m_ticket = m_unit.submit(std::move(exchange));
    showProgress();
}

void TfrmSettingsFile::showProgress()
{
    vms::protocol::Exchange* running = exchange();
    if (running == nullptr)
        return;
    // The range is reset only when the exchange's total differs. For example, 10 done of 40 shows
    // a quarter of the gauge.
    const int total = static_cast<int>(running->exchangesTotal());
    if (gaProgress->maximum() != total)
        gaProgress->setRange(0, total);
    gaProgress->setProgress(static_cast<int>(running->exchangesDone()));
}

void TfrmSettingsFile::sessionEnded()
{
    if (m_session) {
        readEnded(*m_session);
        return;
    }
    if (!m_restore)
        return;
    // The first end of a restore is its read part, whether it is now confirming or ended before
    // that.
    if (!m_readTold) {
        m_readTold = true;
        readEnded(*m_restore->read());
        return;
    }
    writeEnded();
}

QString TfrmSettingsFile::stopReason(const Session& session)
{
    // Running and Done give an empty text; NoAnswer names the first item that failed, if any.
    switch (session.outcome()) {
    case vms::protocol::Outcome::Cancelled:
        return tr("Prekinuto.");
    case vms::protocol::Outcome::Lost:
        return tr("Uređaj je isključen.");
    case vms::protocol::Outcome::NoAnswer:
        for (const auto& result : session.results())
            if (result.state == Session::ItemState::Failed)
                return tr("Uređaj ne odgovara (%1).").arg(shownItemName(result.item));
        return tr("Uređaj ne odgovara.");
    case vms::protocol::Outcome::Running:
    case vms::protocol::Outcome::Done:
        break;
    }
    return {};
}

void TfrmSettingsFile::readEnded(const Session& session)
{
    if (session.outcome() != vms::protocol::Outcome::Done) {
        addLine(stopReason(session));
        // Counts the items that did come in; for example, 7 read of 20 is shown as "7 od 20".
        std::size_t read = 0;
        for (const auto& result : session.results())
            read += result.state == Session::ItemState::Read ? 1 : 0;
        addLine(
            tr("Pročitano iz uređaja: %1 od %2 stavki.").arg(read).arg(session.results().size()));
        switch (m_action) {
        case Action::Save:
            addVerdict(tr("Fajl nije sačuvan."));
            break;
        case Action::Write:
            addLine(tr("Ništa nije upisano."));
            addVerdict(tr("Nije poznato da li uređaj odgovara fajlu."));
            break;
        case Action::Compare:
        case Action::None:
            addVerdict(tr("Nije poznato da li uređaj odgovara fajlu."));
            break;
        }
        finish();
        return;
    }

    // The unit's values and firmware are kept for the file, for the comparison and for the
    // other-unit notice.
    m_read = session.unit();
    m_firmware = session.firmware();
    switch (m_action) {
    case Action::Save:
        saveRead();
        break;
    case Action::Compare:
        compareRead();
        break;
    case Action::Write:
        writeRead();
        break;
    case Action::None:
        finish();
        break;
    }
}

void TfrmSettingsFile::saveRead()
{
    // The file records the values read together with product, serial, firmware and the UTC time in
    // ISO form.
    vms::settings::SettingsFile file;
    file.settings = m_read;
    file.device.product = toUtf8(m_product);
    file.device.serial = toUtf8(m_serial);
    file.device.firmware = toUtf8(QString::fromStdU16String(m_firmware));
    file.device.saved = toUtf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    addLine(tr("Pročitana su sva podešavanja uređaja %1 %2.")
                .arg(m_product, m_serial.isEmpty() ? QString() : m_serial)
                .trimmed());

    QString base = fileNamePart(m_serial);
    // A fixed base is used when the serial yields no usable name part.
    if (base.isEmpty())
        base = QStringLiteral("veltrano");
    Dialogs::SaveOptions options;
    options.title = tr("Sačuvaj u fajl");
    // Suggests the last settings folder with the name, e.g. "<base>.vmset.json".
    options.directory =
        QDir(lastFolder(FileKind::Settings)).filePath(base + QLatin1Char('.') + kSuffix);
    options.filter = settingsFileFilter();
    options.defaultSuffix = kSuffix;
    options.confirmOverwrite = true;
    const QString name = dialogs().saveFileName(this, options);
    if (name.isEmpty()) {
        addVerdict(tr("Čuvanje je otkazano: fajl nije sačuvan."));
        finish();
        return;
    }
    rememberFolder(FileKind::Settings, name);

    const QString shown = QDir::toNativeSeparators(name);
    // An error text comes back on failure and an empty optional on success; a failure is shown
    // both in the list and in a dialog.
    if (const auto error =
            vms::settings::writeSettingsFile(std::filesystem::path(name.toStdU16String()), file)) {
        const QString text = tr("Fajl \"%1\" nije sačuvan: %2").arg(shown, fromUtf8(*error));
        addVerdict(text);
        dialogs().error(this, text);
    } else {
        addVerdict(tr("Sačuvano u fajl \"%1\"; fajl odgovara uređaju.").arg(shown));
    }
    finish();
}

std::optional<vms::settings::SettingsFile> TfrmSettingsFile::chooseFile(const QString& title)
{
    Dialogs::OpenOptions options;
    options.title = title;
    options.directory = lastFolder(FileKind::Settings);
    options.filter = settingsFileFilter();
    const QString name = dialogs().openFileName(this, options);
    // An empty name means the dialog was cancelled: nothing is listed and the action does not
    // start.
    if (name.isEmpty())
        return std::nullopt;
    rememberFolder(FileKind::Settings, name);

    const QString shown = QDir::toNativeSeparators(name);
    auto result = vms::settings::readSettingsFile(std::filesystem::path(name.toStdU16String()));
    // A file that cannot be used adds its reason and verdict to the list, so the caller needs only
    // the empty result.
    if (const auto* error = std::get_if<vms::settings::FileError>(&result)) {
        const QString text = tr("Fajl \"%1\" nije ispravan: %2").arg(shown, fileErrorText(*error));
        addLine(text);
        addVerdict(tr("Ništa nije poslato uređaju."));
        dialogs().error(this, text);
        return std::nullopt;
    }
    // Set only for a file that was read correctly, for listFileInfo.
    m_fileName = shown;
    return std::get<vms::settings::SettingsFile>(std::move(result));
}

void TfrmSettingsFile::listFileInfo()
{
    const vms::settings::DeviceInfo& info = m_file->device;
    addLine(tr("Fajl: %1").arg(oneLine(m_fileName)));
    addLine(tr("Sačuvan sa: %1, serijski broj %2, firmware %3, %4")
                .arg(orDash(info.product), orDash(info.serial), orDash(info.firmware),
                     orDash(info.saved)));
    if (const QString notice = otherUnitNotice(); !notice.isEmpty())
        addLine(notice);
}

QString TfrmSettingsFile::otherUnitNotice() const
{
    // Product and firmware are compared with the unit in use; the serial is not. If both differ,
    // the two parts are joined by " i ". If both match, the notice is empty.
    const vms::settings::DeviceInfo& info = m_file->device;
    QStringList other;
    if (info.product != toUtf8(m_product))
        other << tr("drugog uređaja (%1, a ovaj je %2)").arg(orDash(info.product), m_product);
    if (info.firmware != toUtf8(QString::fromStdU16String(m_firmware)))
        other << tr("drugog firmware-a (%1, a ovaj ima %2)")
                     .arg(orDash(info.firmware), oneLine(QString::fromStdU16String(m_firmware)));
    if (other.isEmpty())
        return {};
    return tr("Napomena: fajl je sačuvan sa %1.").arg(other.join(tr(" i ")));
}

void TfrmSettingsFile::listDifferences(const std::vector<Difference>& differences)
{
    for (const Difference& difference : differences)
        addLine(differenceLine(difference));
}

void TfrmSettingsFile::compareRead()
{
    listFileInfo();
    // Compares the unit's values with the file's; each difference carries both values and whether
    // it is writable.
    m_differences = vms::settings::compare(m_read, m_file->settings);
    listDifferences(m_differences);
    addVerdict(m_differences.empty()
                   ? tr("Uređaj odgovara fajlu.")
                   : mismatchVerdict(m_differences.size(), unwritableCount(m_differences)));
    finish();
}

void TfrmSettingsFile::writeRead()
{
    listFileInfo();
    // Here the restore's own differences and list of items to write are used, so that what is
    // shown is what it will write.
    m_differences = m_restore->differences();
    listDifferences(m_differences);

    // The box cannot change while the action runs.
    const bool all = cbWriteAll->isChecked();
    const std::vector<Item>& items = m_restore->items();
    // With no items, there is either no difference or only unwritable ones, so nothing is asked.
    if (items.empty()) {
        if (m_differences.empty())
            addVerdict(tr("Nema razlika: uređaj već odgovara fajlu."));
        else
            addVerdict(mismatchVerdict(m_differences.size(), unwritableCount(m_differences)));
        finish();
        return;
    }

    QString question =
        all ? tr("U uređaj će biti upisane sve stavke iz fajla (%1).").arg(items.size())
            : tr("U uređaj će biti upisano stavki: %1.").arg(items.size());
    // The list also stands in the window, behind this question.
    constexpr std::size_t kShown = 12;
    if (!m_differences.empty()) {
        question += tr("\n\nRazlike (uređaj / fajl):");
        for (std::size_t i = 0; i < std::min(kShown, m_differences.size()); ++i)
            question += QStringLiteral("\n") + differenceLine(m_differences[i]);
        if (m_differences.size() > kShown)
            question += tr("\n… i još %1").arg(m_differences.size() - kShown);
    }
    if (const QString notice = otherUnitNotice(); !notice.isEmpty())
        question += QStringLiteral("\n\n") + notice;
    question += tr("\n\nNastaviti?");
    // The device stays held meanwhile, so the differences cannot go stale.
    // Yes overwrites the unit's settings: Enter alone answers No.
    m_asking = true;
    const bool yes = dialogs().confirm(this, question, tr("Upiši iz fajla"), Dialogs::Icon::Warning,
                                       Dialogs::Button::No);
    m_asking = false;
    if (!yes) {
        // On No, a restore still ticketed is cancelled; the verdict reports the first read.
        if (m_ticket != 0)
            m_unit.cancel(m_ticket);
        addLine(tr("Upis je otkazan: ništa nije upisano."));
        addVerdict(m_differences.empty()
                       ? tr("Uređaj odgovara fajlu.")
                       : mismatchVerdict(m_differences.size(), unwritableCount(m_differences)));
        finish();
        return;
    }
    // The unit went while asked: the session has ended the restore.
    if (m_restore->finished()) {
        addLine(tr("Uređaj je isključen: ništa nije upisano."));
        addVerdict(tr("Nije poznato da li uređaj odgovara fajlu."));
        finish();
        return;
    }
    addLine(tr("Upis u uređaj:"));
    // proceed lets the restore go on to writing; resume sends its requests now, since no reply or
    // tick started this step.
    m_restore->proceed();
    m_unit.resume();
}

void TfrmSettingsFile::writeEnded()
{
    using State = Session::ItemState;
    // Reports the write side of the restore: each item's result is sorted into verified,
    // mismatched or unchecked.
    const Session& write = *m_restore->write();
    const vms::protocol::Outcome outcome = write.outcome();
    const auto& results = write.results();
    // What the read-back found: items not read back keep the file's values.
    const std::vector<Difference> readBack = vms::settings::compare(write.unit(), m_file->settings);
    const bool anyFailed = std::any_of(results.begin(), results.end(),
                                       [](const auto& r) { return r.state == State::Failed; });
    auto wasDifferent = [this](Item item) {
        return std::any_of(m_differences.begin(), m_differences.end(),
                           [item](const Difference& d) { return d.item == item; });
    };

    std::set<Item> verified;
    std::set<Item> mismatched;
    // After an early stop with no failure, only the first item not yet written counts as possibly
    // sent. If cancelled after 3 of 5 are verified, item 4 shows as maybe sent and item 5 as not
    // written.
    bool inFlightShown = false;
    std::set<Item> unchecked; // may have reached the unit, not read back
    for (const auto& result : results) {
        const QString name = shownItemName(result.item);
        switch (result.state) {
        case State::Verified:
            verified.insert(result.item);
            addLine(tr("%1: upisano i provereno").arg(name));
            break;
        case State::Mismatch:
            mismatched.insert(result.item);
            addLine(tr("%1: upisano, ali uređaj je zadržao drugu vrednost").arg(name));
            for (const Difference& difference : readBack)
                if (difference.item == result.item)
                    addLine(QStringLiteral("    ") + differenceLine(difference));
            break;
        case State::Written:
            // Without an acknowledgement only the send is known: the unit may
            // have gone before it took the value.
            unchecked.insert(result.item);
            addLine(acknowledgedItem(result.item) ? tr("%1: upisano, nije provereno").arg(name)
                                                  : tr("%1: poslato, nije provereno").arg(name));
            break;
        case State::NotWritable:
            // The wording depends on whether the item was a difference in the first read.
            addLine(wasDifferent(result.item)
                        ? tr("%1: nije upisano — prazan SMS tekst se ne može upisati").arg(name)
                        : tr("%1: prazan u fajlu i u uređaju, nije slat").arg(name));
            break;
        case State::Failed:
            unchecked.insert(result.item);
            addLine(tr("%1: nema odgovora — nije potvrđeno da je upisano").arg(name));
            break;
        case State::Pending:
        case State::Read:
            // Stopped while this item was on its way: it may have reached the unit.
            if (outcome != vms::protocol::Outcome::Done && !anyFailed && !inFlightShown) {
                inFlightShown = true;
                unchecked.insert(result.item);
                addLine(tr("%1: prekinuto — možda je poslato, nije provereno").arg(name));
            } else {
                addLine(tr("%1: nije upisano").arg(name));
            }
            break;
        }
    }

    if (outcome != vms::protocol::Outcome::Done)
        addLine(stopReason(write));
    addLine(tr("Upisano i provereno: %1 od %2.").arg(verified.size()).arg(results.size()));

    // The unit as last seen: the first read, with what was checked since.
    // An item that may have reached the unit is neither a match nor a
    // difference: only what was checked, or never sent, is known.
    std::vector<Difference> remaining;
    // Keeps each first-read difference whose item was neither verified nor possibly written.
    for (const Difference& difference : m_differences)
        if (verified.count(difference.item) == 0 && unchecked.count(difference.item) == 0)
            remaining.push_back(difference);
    // Adds read-back differences of mismatched items that matched before the write.
    for (const Difference& difference : readBack)
        if (mismatched.count(difference.item) != 0 && !wasDifferent(difference.item))
            remaining.push_back(difference);
    // Unknown when only unchecked items are left; a match when nothing remains; otherwise a
    // mismatch. The count is at least 1, because a mismatched item whose read-back matched the
    // file can leave remaining empty.
    if (remaining.empty() && mismatched.empty() && !unchecked.empty())
        addVerdict(tr("Nije poznato da li uređaj odgovara fajlu."));
    else if (remaining.empty() && mismatched.empty())
        addVerdict(tr("Uređaj sada odgovara fajlu."));
    else
        addVerdict(mismatchVerdict(std::max<std::size_t>(remaining.size(), 1),
                                   unwritableCount(remaining)));
    finish();
}

void TfrmSettingsFile::finish()
{
    // Everything the action built is dropped, and the hold is released before the buttons are
    // enabled again.
    m_session.reset();
    m_restore.reset();
    m_file.reset();
    m_endQueued = false;
    m_ticket = 0;
    m_action = Action::None;
    m_unit.hold(false);
    setRunning(false);
}

void TfrmSettingsFile::addLine(const QString& line)
{
    lstResult->addItem(line);
    lstResult->scrollToBottom();
}

void TfrmSettingsFile::addVerdict(const QString& line)
{
    addLine(line);
    // The row just added is the last one, and it is made bold as the verdict.
    QListWidgetItem* item = lstResult->item(lstResult->count() - 1);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

void TfrmSettingsFile::setRunning(bool running)
{
    // The focus moves to the button that can act next, not to the list,
    // where it would mark a row as if chosen.
    if (running) {
        // Save is the fallback, and is also chosen when m_action is None.
        m_startedBy = m_action == Action::Write     ? btWriteFromFile
                      : m_action == Action::Compare ? btCompareWithFile
                                                    : btSaveToFile;
        btCancel->setEnabled(true);
        btCancel->setFocus();
    }
    for (QWidget* button : {btSaveToFile, btWriteFromFile, btCompareWithFile})
        setControlEnabled(button, !running);
    cbWriteAll->setEnabled(!running);
    if (!running) {
        // Focus goes back to the button that started the action only when it was on Cancel or the
        // list; a focus elsewhere is kept.
        if (m_startedBy != nullptr && (btCancel->hasFocus() || lstResult->hasFocus()))
            m_startedBy->setFocus();
        btCancel->setEnabled(false);
    }
}

} // namespace vms::windows
