#include "windows/DevReader.h"
#include "windows/ButtonColumn.h"
#include "windows/Controls.h"

#include "windows/Dialogs.h"
#include "windows/FileUnit.h"
#include "windows/History.h"
#include "windows/PaintPacer.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/StateTexts.h"
#include "windows/TitleFit.h"
#include "windows/UnitChoice.h"
#include "windows/WindowPlacement.h"
#include "windows/widgets/StatusBar.h"

#include "hid/HidControllerClass.h"
#include "link/Requests.h"
#include "link/connection/DeviceConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include <variant>

namespace vms::windows
{
namespace
{

template <typename W> void setTextIfChanged(W* widget, const QString& text)
{
    if (widget->text() != text)
        widget->setText(text);
}

// How long the word of a save stays in the status bar, in milliseconds.
constexpr int kSavedShownFor = 10000;

} // namespace

TMainForm::TMainForm(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff,
                     QWidget* parent)
    : QMainWindow(parent), m_handoff(handoff)
{
    setObjectName(QStringLiteral("MainForm"));
    takeTickTexts();
    setWindowTitle(m_titleText);
    setMinimumSize(450, 500);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    m_dashboard = new Dashboard(central);
    sPanel1 = m_dashboard;
    static_cast<DashboardControls&>(*this) = *m_dashboard;
    left->addWidget(sPanel1, 1);

    DevListBox = new QStringListModel(this);
    DevListBox->setObjectName(QStringLiteral("DevListBox"));
    HistoryListBox = new History(this);
    HistoryListBox->setObjectName(QStringLiteral("HistoryListBox"));
    ClearBtn = captioned<QPushButton>(central, "ClearBtn", this, QT_TR_NOOP("Clear"));
    SaveBtn = captioned<QPushButton>(central, "SaveBtn", this, QT_TR_NOOP("Save"));
    for (QPushButton* hidden : {ClearBtn, SaveBtn}) {
        hidden->setFlat(true);
        hidden->hide();
        left->addWidget(hidden);
    }

    auto* buttons = new ButtonColumn(central);
    static_cast<ButtonColumnControls&>(*this) = *buttons;
    columns->addWidget(buttons);
    setCentralWidget(central);

    MainMenu::Hooks menuHooks;
    menuHooks.held = [this] { return m_deviceHeld; };
    menuHooks.opened = [this](const std::u16string& serial) {
        m_connection->Choose(serial, {});
        m_shownPresence.reset();
    };
    menuHooks.closing = [this] {
        if (FileInUse())
            m_connection->ForgetChoice();
        m_shownPresence.reset();
    };
    menuHooks.saved = [this](const QString& name) {
        m_shownPresence.reset();
        updateTitle();
        StatusBar1->showMessage(savedText(name), kSavedShownFor);
    };
    menuHooks.about = [this] { emit windowWanted(Window::About); };
    m_menu = std::make_unique<MainMenu>(this, std::move(menuHooks));
    static_cast<MainMenuControls&>(*this) = *m_menu;

    m_unitChoice =
        std::make_unique<UnitChoice>(this, [this](int index) { cbUnitsActivated(index); });
    tbUnits = m_unitChoice->tbUnits;
    cbUnits = m_unitChoice->cbUnits;

    StatusBar1 = named(new StatusBar({120, 150, 50}, this), "StatusBar1");
    StatusBar1->setPanelText(0, QStringLiteral("Brannisol 03062013"));
    StatusBar1->setPanelText(1, tr("Status"));
    StatusBar1->setPanelText(2, tr("Tx/Rx:"));
    setStatusBar(StatusBar1);

    // No unit is in use until the first scan finds one.
    showDeviceInUse(false);
    for (QAbstractButton* b : {btGetStatus, btHIDInfo})
        markDeviceButton(b);
    // A file has no relay to switch and no firmware to restart.
    for (QAbstractButton* b : {btRele1Togle, btResetToBoot})
        markUnitButton(b);

    connect(StatusBar1, &StatusBar::doubleClicked, this, &TMainForm::StatusBar1DblClick);
    connect(btRele1Togle, &QPushButton::clicked, this, &TMainForm::btRele1TogleClick);
    for (auto [button, window] :
         {std::pair{sBitBtn3, Window::CallPhonebook}, std::pair{btOuts, Window::Izlazi},
          std::pair{btShowMemory, Window::Memory}, std::pair{sBitBtn1, Window::GSMNumbers},
          std::pair{sBitBtn2, Window::ADSettings}, std::pair{btAlarmi, Window::Alarmi},
          std::pair{btSettingsFile, Window::SettingsFile}, std::pair{btDebug, Window::Debug},
          std::pair{btTrend, Window::Trend}})
        connect(button, &QPushButton::clicked, this, [this, w = window] { emit windowWanted(w); });
    connect(btResetToBoot, &QPushButton::clicked, this, &TMainForm::btResetToBootClick);
    connect(btHIDInfo, &QPushButton::clicked, this, &TMainForm::btHIDInfoClick);
    connect(btFirmwareInfo, &QPushButton::clicked, this, &TMainForm::btFirmwareInfoClick);
    connect(btGetStatus, &QPushButton::clicked, this, &TMainForm::btGetStatusClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TMainForm::ClearBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TMainForm::SaveBtnClick);

    // Precise: the acknowledged-write time-out is counted in these ticks.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();

    m_sessionLink =
        new SessionLink([this](const vms::link::Request& request) { SendRequest(request); }, this);
    m_sessionLink->setHost({[this] { return CurrentDevice() != nullptr; },
                            [this] { return DeviceInUse() != nullptr; },
                            [this](bool held) { HoldDevice(held); },
                            [this] { return SerialInUse(); }, [this] { return DeviceInUse(); }});
    // The windows hear the main window's news from the session's side.
    connect(this, &TMainForm::replyDecoded, m_sessionLink, &SessionLink::replyDecoded);
    connect(this, &TMainForm::ticked, m_sessionLink, &SessionLink::ticked);
    connect(this, &TMainForm::deviceChanging, m_sessionLink, &SessionLink::deviceChanging);
    connect(this, &TMainForm::deviceChanged, m_sessionLink, &SessionLink::deviceChanged);
    connect(this, &TMainForm::statusApplied, m_sessionLink, &SessionLink::statusApplied);
    connect(this, &TMainForm::valuesFresh, m_sessionLink, &SessionLink::valuesFresh);
    connect(this, &TMainForm::unitChanged, m_sessionLink, &SessionLink::unitChanged);
    m_platform = std::make_unique<JoinedPlatform>(platform, m_menu->bus());
    HidCtl = std::make_unique<vms::hid::THidDeviceController>(*m_platform, m_handoff);
    vms::link::DeviceConnection::Hooks hooks;
    hooks.log = [this](const std::u16string& line) { AddHistoryLine(toQString(line)); };
    hooks.listAdd = [this](const std::u16string& name) {
        appendLine(*DevListBox, toQString(name));
    };
    hooks.listClear = [this] { DevListBox->setStringList({}); };
    hooks.setAutomatic = [this](bool on) { cbGetStatusAuto->setChecked(on); };
    hooks.requestFirmware = [this] { btFirmwareInfo->click(); };
    hooks.accessDenied = [this](const std::u16string& name, std::uint32_t error) {
        reportAccessDenied(toQString(name), error);
    };
    hooks.data = [this](vms::hid::THidDevice* HidDev, std::uint8_t ReportID,
                        const std::uint8_t* Data,
                        std::uint16_t Size) { ShowRead(HidDev, ReportID, Data, Size); };
    m_connection = std::make_unique<vms::link::DeviceConnection>(*HidCtl, std::move(hooks));
    HidCtl->SetOnArrival([this](vms::hid::THidDevice* HidDev) { HidCtlArrival(HidDev); });
    HidCtl->SetOnRemoval([this](vms::hid::THidDevice* HidDev) { HidCtlRemoval(HidDev); });
    HidCtl->SetOnEnumerate(
        [this](vms::hid::THidDevice* HidDev, int Idx) { return HidCtlEnumerate(HidDev, Idx); });
    HidCtl->SetOnDeviceDataError([this](vms::hid::THidDevice* HidDev, std::uint32_t Error) {
        HidCtlDeviceDataError(HidDev, Error);
    });

    // Centred with room for the frame the window manager adds, so that the
    // status bar is not pushed below the screen's edge.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        resize(fittedSize(sizeHint(), minimumSize(), available, assumedFrame()));
        move(centred(size().grownBy(assumedFrame()), available));
    }
}

TMainForm::~TMainForm()
{
    // Devices first, while the windows their last replies write into exist.
    Timer1->stop();
    // The last replies go to the windows' branches only: the holder of the
    // device must not send to a device being handed back.
    disconnect(this, &TMainForm::replyDecoded, nullptr, nullptr);
    disconnect(this, &TMainForm::ticked, nullptr, nullptr);
    disconnect(this, &TMainForm::deviceChanging, nullptr, nullptr);
    disconnect(this, &TMainForm::deviceChanged, nullptr, nullptr);
    HidCtl->SetOnDeviceChange({});
    // Handing back runs the last queued replies and errors of each device,
    // which still reach the connection and this window.
    m_connection->HandBackAll();
    m_connection.reset();
    HidCtl.reset();
}

std::u16string TMainForm::SerialInUse() const
{
    if (!m_connection || !m_connection->UnitInUse())
        return {};
    return m_connection->Units()[*m_connection->UnitInUse()].serial;
}

void TMainForm::updateTitle()
{
    // Called at every tick: the title is built anew only when what it names
    // has changed.
    TitleSource source;
    source.text = m_titleText;
    if (FileInUse()) {
        source.fileInUse = true;
        source.file = m_menu->fileName();
        source.modified = OpenedFile()->modified();
    } else if (m_connection && m_connection->UnitInUse()) {
        const auto& unit = m_connection->Units()[*m_connection->UnitInUse()];
        source.serial = unit.serial;
        source.path = unit.path;
        source.unit = true;
    }
    if (source == m_titleSource)
        return;
    QString title = source.text;
    if (source.fileInUse) {
        title += QStringLiteral(" — ") + source.file;
        if (source.modified)
            title += QLatin1Char('*');
    } else if (source.unit) {
        title +=
            QStringLiteral(" — ") + (source.serial.empty() ? QString::fromStdString(source.path)
                                                           : toQString(source.serial));
    }
    m_titleSource = std::move(source);
    if (windowTitle() != title) {
        setWindowTitle(title);
        fitTitle(this);
    }
}

bool TMainForm::FileInUse() const
{
    if (OpenedFile() == nullptr || !m_connection || !m_connection->UnitInUse())
        return false;
    const auto& unit = m_connection->Units()[*m_connection->UnitInUse()];
    return JoinedPlatform::isExtra(unit.path) && unit.serial == OpenedFile()->serial();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_menu->settleUnsaved()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TMainForm::updateUnitChoice()
{
    const FileUnit* file = OpenedFile();
    m_unitChoice->show(m_connection->Units(), m_connection->UnitInUse(),
                       file != nullptr ? &file->serial() : nullptr, m_menu->fileName(), m_firmware);
}

void TMainForm::cbUnitsActivated(int index)
{
    const auto& units = m_connection->Units();
    if (index < 0 || static_cast<std::size_t>(index) >= units.size())
        return;
    const auto& unit = units[static_cast<std::size_t>(index)];
    if (m_connection->UnitInUse() == static_cast<std::size_t>(index))
        return;
    // A settings-file action talks to the unit in use until it ends.
    if (m_deviceHeld || !unit.accessible) {
        updateUnitChoice();
        if (m_deviceHeld)
            dialogs().warning(this, tr("Uređaj se ne može promeniti dok radnja "
                                       "sa fajlom podešavanja traje."));
        return;
    }
    m_connection->Choose(unit.serial, unit.path);
    HidCtlDeviceChange();
}

void TMainForm::reportAccessDenied(const QString& name, std::uint32_t error)
{
    const QString reason =
        toQString(vms::link::SystemErrorText(HidCtl ? HidCtl->SysErrorMessage(error) : ""));
    const QString text = accessDeniedText(name, reason);
    // Shown once the device scan that found it is over: a message box runs
    // an event loop of its own.
    QTimer::singleShot(0, this, [this, text] { dialogs().warning(this, text); });
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FormActivate();
}

void TMainForm::FormActivate()
{
    // Attaching the handler scans at once; later activations change nothing.
    if (m_deviceChangeAttached)
        return;
    m_deviceChangeAttached = true;
    HidCtl->SetOnDeviceChange([this] { HidCtlDeviceChange(); });
    // The controller's first notification, queued since it was made, is
    // taken now rather than after the window's first paint: its rebuild of
    // the list sends the firmware and status requests once more, and their
    // replies then come in time for that paint.
    m_handoff.drain();
}

vms::protocol::UnitSession::UnitId TMainForm::unitId() const
{
    const vms::hid::THidDevice* device = DeviceInUse();
    if (device == nullptr)
        return {};
    return {toQString(SerialInUse()).toStdString(), device->PnPInfo().DevicePath()};
}

void TMainForm::HidCtlDeviceChange()
{
    emit deviceChanging();
    m_connection->DeviceChange();
    // The session decides whether this is another unit than the last one.
    const vms::protocol::UnitSession::UnitId now = unitId();
    if (now.serial.empty() && now.path.empty())
        m_sessionLink->unitGone();
    else
        m_sessionLink->unitInUse(now, true);
    // The first status of the unit just found need not wait for the next
    // tick; asked only now, it goes to the interface the scan settled on.
    if (CurrentDevice() != nullptr && cbGetStatusAuto->isChecked())
        btGetStatusClick();
    showDeviceInUse(DeviceInUse() != nullptr, FileInUse());
    updateUnitChoice();
    updateTitle();
    emit deviceChanged();
    if (m_sessionLink->takeUnitChange())
        emit unitChanged();
}

void TMainForm::HIDSendCmd(char16_t Cmd, char16_t SubCmd, const vms::link::Params& Pars)
{
    writeReport(vms::link::frameParams(Cmd, SubCmd, Pars));
}

void TMainForm::HIDSendCmdBuf(char16_t Cmd, char16_t SubCmd, std::span<const std::uint8_t> Block)
{
    writeReport(vms::link::frameBlock(Cmd, SubCmd, Block));
}

void TMainForm::SendRequest(const vms::link::Request& request)
{
    if (request.form == vms::link::Request::Form::Block)
        HIDSendCmdBuf(request.cmd, request.subCmd, request.block);
    else
        HIDSendCmd(request.cmd, request.subCmd, request.params);
}

void TMainForm::writeReport(const vms::link::CommandReport& report)
{
    vms::hid::THidDevice* device = DeviceInUse();
    if (device == nullptr)
        return;

    const std::vector<std::uint8_t> out =
        vms::link::sizedFor(report, device->Caps().OutputReportByteLength);
    std::uint32_t written = 0;
    if (!device->WriteFile(out, written)) {
        const std::uint32_t error = vms::hid::GetLastError();
        AddHistoryLine(
            toQString(vms::link::ErrorLine(u"WRITE ERROR", device->SysErrorMessage(error), error)));
    } else if (m_delivering) {
        PaintPacer::nextRequestSent();
    }
    ++TxCnt;
}

void TMainForm::ShowRead(vms::hid::THidDevice* /*HidDev*/, std::uint8_t /*ReportID*/,
                         const std::uint8_t* Data, std::uint16_t Size)
{
    const QScopedValueRollback delivering(m_delivering, true);
    ++RxCnt;
    const vms::link::Reply reply =
        vms::link::decodeReply(std::span<const std::uint8_t>(Data, Data != nullptr ? Size : 0));

    if (const auto* firmware = std::get_if<vms::link::FirmwareInfo>(&reply)) {
        setTextIfChanged(lbFirmwareInfo, toQString(firmware->text));
        if (const auto inUse = m_connection->UnitInUse()) {
            const auto& unit = m_connection->Units()[*inUse];
            QString& known = m_firmware[{unit.serial, unit.path}];
            if (known != lbFirmwareInfo->text()) {
                known = lbFirmwareInfo->text();
                updateUnitChoice();
            }
        }
    } else if (const auto* status = std::get_if<vms::link::StatusReport>(&reply)) {
        ApplyStatus(*status);
    }
    m_sessionLink->reply(reply);
    emit replyDecoded(reply);
    // After every handler of the reply, and still within its delivery: the
    // next request of a chained read goes out now, and a due paint overlaps
    // the unit's time to answer. A change of devices a handler brought about
    // (the unit gone) is queued behind this reply and is heard first.
    if (m_handoff.pending())
        QMetaObject::invokeMethod(m_sessionLink, &SessionLink::replyHandled, Qt::QueuedConnection);
    else
        m_sessionLink->replyHandled();
    // A poll's changes (the counters at the tick, the values now) are all in.
    if (std::holds_alternative<vms::link::StatusReport>(reply) && !m_sessionLink->busy())
        PaintPacer::pollAnswered();
}

void TMainForm::ApplyStatus(const vms::link::StatusReport& status)
{
    // A reply after a silence makes the values fresh at once, not a tick later.
    if (m_shownPresence == Presence::NotAnswering)
        showPresence(Presence::Present);

    m_dashboard->showStatus(status);

    emit statusApplied(status);
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The dashboard shows its own texts anew as the event reaches it.
        retranslate(this);
        if (m_shownPresence)
            showPresenceText();
        else
            StatusBar1->setPanelText(1, tr("Status"));
        takeTickTexts();
        showCounters();
        updateTitle();
        if (m_connection)
            updateUnitChoice();
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::takeTickTexts()
{
    m_titleText = tr("Veltrano Mini Setup");
    m_countersText = tr("Tx/Rx: %1/%2");
}

void TMainForm::showCounters()
{
    StatusBar1->setPanelText(2, m_countersText.arg(TxCnt).arg(RxCnt));
}

void TMainForm::showPresenceText()
{
    if (m_shownPresence)
        StatusBar1->setPanelText(1, presenceText(*m_shownPresence, m_menu->fileName()));
}

void TMainForm::showPresence(Presence presence)
{
    if (m_shownPresence == presence)
        return;
    m_shownPresence = presence;
    const bool present = presence == Presence::Present || presence == Presence::NotAnswering ||
                         presence == Presence::File;
    // A file has no live values; the last unit's would pass for the file's.
    if (presence == Presence::File)
        m_dashboard->clearValues();
    showPresenceText();
    const bool fresh = presence == Presence::Present;
    m_dashboard->showPresence(present, fresh);
    emit valuesFresh(fresh);
}

void TMainForm::Timer1Timer()
{
    if (deviceInUseShown() != (DeviceInUse() != nullptr) || fileInUseShown() != FileInUse())
        showDeviceInUse(DeviceInUse() != nullptr, FileInUse());

    // A file has no inputs and no signal: it is not polled.
    m_sessionLink->setPolling(cbGetStatusAuto->isChecked() && DeviceInUse() != nullptr &&
                              !FileInUse());
    m_sessionLink->tick();
    updateTitle();
    if (FileInUse())
        showPresence(Presence::File);
    else if (VeltranoPresent())
        showPresence(m_sessionLink->session().presence() ==
                             vms::protocol::UnitSession::Presence::NotAnswering
                         ? Presence::NotAnswering
                         : Presence::Present);
    else
        showPresence(VeltranoNoAccess() ? Presence::NoAccess : Presence::Absent);

    showCounters();

    emit ticked();
}

void TMainForm::StatusBar1DblClick()
{
    // Enter must not clear the counters: No is the default.
    if (!dialogs().confirm(this, tr("Da li zelite da obrisete brojace?"), tr("Confirm"),
                           Dialogs::Icon::Question, Dialogs::Button::No))
        return;
    TxCnt = 0;
    RxCnt = 0;
}

void TMainForm::btGetStatusClick()
{
    // Polling goes on while the device is held.
    if (DeviceInUse() != nullptr && !FileInUse())
        m_sessionLink->send(vms::link::requests::getStatus());
}

void TMainForm::btFirmwareInfoClick()
{
    // Also asked by the connection when the device is found again.
    if (DeviceInUse() != nullptr)
        SendRequest(vms::link::requests::getFirmware());
}

void TMainForm::btRele1TogleClick()
{
    if (CurrentDevice() != nullptr)
        SendRequest(vms::link::requests::toggleRelay());
}

void TMainForm::btResetToBootClick()
{
    // Enter must not restart a unit: No is the default.
    if (!dialogs().confirm(this,
                           tr("Da li zaista zelite da pokrenete BOOT mod na "
                              "uredjaju? Ovaj mod je potreban samo pri "
                              "nadogradnji firmware-a uredjaja!"),
                           tr("Confirm"), Dialogs::Icon::Question, Dialogs::Button::No))
        return;
    if (CurrentDevice() == nullptr)
        return;
    // Polling stops first: the device restarts and would not answer.
    cbGetStatusAuto->setChecked(false);
    SendRequest(vms::link::requests::restartToBootloader());
}

void TMainForm::btHIDInfoClick()
{
    if (CurrentDevice() != nullptr)
        emit windowWanted(Window::HIDInfo);
}

} // namespace vms::windows
