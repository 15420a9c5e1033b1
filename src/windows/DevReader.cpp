#include "windows/DevReader.h"
#include "windows/Controls.h"

#include "windows/ADSettings.h"
#include "windows/About.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Debug.h"
#include "windows/Dialogs.h"
#include "windows/FileChoice.h"
#include "windows/FileUnit.h"
#include "windows/Forms.h"
#include "windows/GSMNumbers.h"
#include "windows/Info.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/PaintPacer.h"
#include "windows/Retranslate.h"
#include "windows/SessionLink.h"
#include "windows/SettingNames.h"
#include "windows/SettingsFile.h"
#include "windows/StateTexts.h"
#include "windows/TitleFit.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif
#include "windows/WindowPlacement.h"
#include "windows/widgets/Gauge.h"
#include "windows/widgets/Shape.h"
#include "windows/widgets/StatusBar.h"

#include "hid/HidControllerClass.h"
#include "link/Requests.h"
#include "link/connection/DeviceConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <variant>

namespace vms::windows
{
namespace
{

const QColor kPanelText(66, 72, 80);
const QColor kPurple(128, 0, 128);
const QColor kRed(255, 0, 0);

QFont boldFont(const QWidget* widget, bool underline = false)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

// Only the enabled look: a disabled control takes the panel's disabled text
// colour, grey on the panel, black on the red one, so that a stale value
// looks stale and every text stays readable on red.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(palette);
}

template <typename W> void setTextIfChanged(W* widget, const QString& text)
{
    if (widget->text() != text)
        widget->setText(text);
}

// A label of fixed size does not make its panel lay out again whenever its
// text changes, which a status report does ten times a second. The label
// remembers how many characters it was sized for, so that measuring text,
// which costs more than the layout, happens only when a longer text comes.
const char* const kFitsChars = "vmsFitsChars";

int textWidth(const QLabel* label, const QString& text)
{
    // A little slack for glyphs wider than the ones measured.
    return label->fontMetrics().horizontalAdvance(text) + 2 * label->margin() + 6;
}

void pinSize(QLabel* label, const QString& widest)
{
    const int width = std::max(label->sizeHint().width(), textWidth(label, widest));
    label->setFixedSize(width, label->sizeHint().height());
    label->setProperty(kFitsChars, std::max(widest.size(), label->text().size()));
}

// Widens a pinned label when a longer text would not fit: nothing is clipped.
void setValueText(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    if (text.size() > label->property(kFitsChars).toLongLong()) {
        const int needed = textWidth(label, text);
        if (needed > label->maximumWidth())
            label->setFixedWidth(needed);
        label->setProperty(kFitsChars, text.size());
    }
    label->setText(text);
}

void showWindow(QWidget* window)
{
    showSettingsWindow(window);
}

// How long the word of a save stays in the status bar, in milliseconds.
constexpr int kSavedShownFor = 10000;

// The heading over the signal gauge, drawn on as a rule.
constexpr int kSignalSpaces = 53;

const QString kFileSuffix = QStringLiteral("vmset.json");

QString fileName(const FileUnit& file)
{
    return QFileInfo(QString::fromStdU16String(file.path().u16string())).fileName();
}

} // namespace

TMainForm::TMainForm(vms::hid::platform::Platform& platform, vms::hid::MainThreadHandoff& handoff,
                     QWidget* parent)
    : QMainWindow(parent), m_handoff(handoff)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(tr("Veltrano Mini Setup"));
    setMinimumSize(450, 500);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    sPanel1 = named(new QFrame(central), "sPanel1");
    sPanel1->setFrameShape(QFrame::StyledPanel);
    sPanel1->setAutoFillBackground(true);
    setTextColour(sPanel1, kPanelText);
    m_panelPalette = sPanel1->palette();
    left->addWidget(sPanel1, 1);
    buildDashboard();

    DevListBox = named(new QListWidget(central), "DevListBox");
    ClearBtn = named(new QPushButton(central), "ClearBtn");
    keepText(ClearBtn, "text", this, QT_TR_NOOP("Clear"));
    ClearBtn->setFlat(true);
    SaveBtn = named(new QPushButton(central), "SaveBtn");
    keepText(SaveBtn, "text", this, QT_TR_NOOP("Save"));
    SaveBtn->setFlat(true);
    HistoryListBox = named(new QListWidget(central), "HistoryListBox");
    for (QWidget* hidden :
         {static_cast<QWidget*>(DevListBox), static_cast<QWidget*>(ClearBtn),
          static_cast<QWidget*>(SaveBtn), static_cast<QWidget*>(HistoryListBox)}) {
        hidden->hide();
        left->addWidget(hidden);
    }

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    buildButtonColumn(central);
    for (QWidget* button :
         {static_cast<QWidget*>(sBitBtn3), static_cast<QWidget*>(btOuts),
          static_cast<QWidget*>(btShowMemory), static_cast<QWidget*>(sBitBtn1),
          static_cast<QWidget*>(sBitBtn2), static_cast<QWidget*>(btAlarmi),
          static_cast<QWidget*>(btSettingsFile), static_cast<QWidget*>(btTrend),
          static_cast<QWidget*>(btResetToBoot), static_cast<QWidget*>(btDebug),
          static_cast<QWidget*>(btHIDInfo), static_cast<QWidget*>(btFirmwareInfo),
          static_cast<QWidget*>(btGetStatus), static_cast<QWidget*>(cbGetStatusAuto)})
        right->addWidget(button);
    right->addStretch(1);
    setCentralWidget(central);

    buildFileMenu();
    tbUnits = named(new QToolBar(this), "tbUnits");
    keepText(tbUnits, "windowTitle", this, QT_TR_NOOP("Uređaj"));
    tbUnits->setMovable(false);
    auto* unitLabel = new QLabel(tbUnits);
    keepText(unitLabel, "text", this, QT_TR_NOOP("Uređaj: "));
    tbUnits->addWidget(unitLabel);
    cbUnits = named(new QComboBox(tbUnits), "cbUnits");
    cbUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    keepText(cbUnits, "placeholderText", this, QT_TR_NOOP("nije izabran"));
    tbUnits->addWidget(cbUnits);
    addToolBar(Qt::TopToolBarArea, tbUnits);
    tbUnits->hide();
    connect(cbUnits, &QComboBox::activated, this, &TMainForm::cbUnitsActivated);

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
    connect(sBitBtn3, &QPushButton::clicked, this, &TMainForm::sBitBtn3Click);
    connect(btOuts, &QPushButton::clicked, this, &TMainForm::btOutsClick);
    connect(btShowMemory, &QPushButton::clicked, this, &TMainForm::btShowMemoryClick);
    connect(sBitBtn1, &QPushButton::clicked, this, &TMainForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TMainForm::sBitBtn2Click);
    connect(btAlarmi, &QPushButton::clicked, this, &TMainForm::btAlarmiClick);
    connect(btSettingsFile, &QPushButton::clicked, this, &TMainForm::btSettingsFileClick);
    connect(btResetToBoot, &QPushButton::clicked, this, &TMainForm::btResetToBootClick);
    connect(btDebug, &QPushButton::clicked, this, &TMainForm::btDebugClick);
    connect(btTrend, &QPushButton::clicked, this, &TMainForm::btTrendClick);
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
    m_fileBus = std::make_unique<vms::hid::platform::virt::VirtualBus>();
    m_platform = std::make_unique<JoinedPlatform>(platform, *m_fileBus);
    HidCtl = std::make_unique<vms::hid::THidDeviceController>(*m_platform, m_handoff);
    vms::link::DeviceConnection::Hooks hooks;
    hooks.log = [this](const std::u16string& line) { AddHistoryLine(toQString(line)); };
    hooks.listAdd = [this](const std::u16string& name) { DevListBox->addItem(toQString(name)); };
    hooks.listClear = [this] { DevListBox->clear(); };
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
    QString title = tr("Veltrano Mini Setup");
    if (FileInUse()) {
        title += QStringLiteral(" — ") + fileName(*m_file);
        if (m_file->modified())
            title += QLatin1Char('*');
    } else if (m_connection && m_connection->UnitInUse()) {
        const auto& unit = m_connection->Units()[*m_connection->UnitInUse()];
        title += QStringLiteral(" — ") +
                 (unit.serial.empty() ? QString::fromStdString(unit.path) : toQString(unit.serial));
    }
    if (windowTitle() != title) {
        setWindowTitle(title);
        fitTitle(this);
    }
}

bool TMainForm::FileInUse() const
{
    if (!m_file || !m_connection || !m_connection->UnitInUse())
        return false;
    const auto& unit = m_connection->Units()[*m_connection->UnitInUse()];
    return JoinedPlatform::isExtra(unit.path) && unit.serial == m_file->serial();
}

void TMainForm::buildFileMenu()
{
    mnuFajl = menuBar()->addMenu(QString());
    keepText(mnuFajl, "title", this, QT_TR_NOOP("&Fajl"));
    mnuFajl->setObjectName(QStringLiteral("mnuFajl"));
    auto action = [this](const char* name, const char* text) {
        QAction* a = mnuFajl->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        keepText(a, "text", this, text);
        return a;
    };
    actOpenFile = action("actOpenFile", QT_TR_NOOP("Otvori fajl bez uređaja…"));
    actSaveFile = action("actSaveFile", QT_TR_NOOP("Sačuvaj fajl"));
    actSaveFile->setShortcut(QKeySequence::Save);
    actSaveFileAs = action("actSaveFileAs", QT_TR_NOOP("Sačuvaj kao…"));
    actCloseFile = action("actCloseFile", QT_TR_NOOP("Zatvori fajl"));
    connect(actOpenFile, &QAction::triggered, this, &TMainForm::actOpenFileClick);
    connect(actSaveFile, &QAction::triggered, this, [this] { actSaveFileClick(); });
    connect(actSaveFileAs, &QAction::triggered, this, [this] { actSaveFileAsClick(); });
    connect(actCloseFile, &QAction::triggered, this, &TMainForm::actCloseFileClick);
    mnuFajl->addSeparator();
    actExit = action("actExit", QT_TR_NOOP("Izlaz"));
    actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Closing asks about unsaved changes as the window's close button does.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    updateFileActions();

    mnuPomoc = menuBar()->addMenu(QString());
    keepText(mnuPomoc, "title", this, QT_TR_NOOP("&Pomoć"));
    mnuPomoc->setObjectName(QStringLiteral("mnuPomoc"));
    actAbout = mnuPomoc->addAction(QString());
    actAbout->setObjectName(QStringLiteral("actAbout"));
    keepText(actAbout, "text", this, QT_TR_NOOP("O programu"));
    connect(actAbout, &QAction::triggered, this, [this] {
        TfrmAbout about(this);
        about.exec();
    });
}

void TMainForm::updateFileActions()
{
    for (QAction* a : {actSaveFile, actSaveFileAs, actCloseFile})
        a->setEnabled(m_file != nullptr);
}

bool TMainForm::refuseWhileHeld()
{
    if (!m_deviceHeld)
        return false;
    dialogs().warning(this, tr("Sačekajte da se završi radnja sa fajlom "
                               "podešavanja."));
    return true;
}

bool TMainForm::settleUnsaved()
{
    if (!m_file || !m_file->modified())
        return true;
    switch (dialogs().unsavedChanges(
        this, tr("Izmene u fajlu „%1” nisu sačuvane.").arg(fileName(*m_file)))) {
    case Dialogs::Unsaved::Save:
        return actSaveFileClick();
    case Dialogs::Unsaved::Discard:
        return true;
    case Dialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

void TMainForm::actOpenFileClick()
{
    if (refuseWhileHeld() || !settleUnsaved())
        return;
    Dialogs::OpenOptions options;
    options.title = tr("Otvori fajl bez uređaja");
    options.directory = lastFolder(FileKind::Settings);
    options.filter = settingsFileFilter();
    const QString name = dialogs().openFileName(this, options);
    if (name.isEmpty())
        return;
    rememberFolder(FileKind::Settings, name);

    // Each file opened is a unit of its own, never taken for the one before.
    ++m_filesOpened;
    auto opened = FileUnit::open(std::filesystem::path(name.toStdU16String()), *m_fileBus,
                                 u"FAJL-" + QString::number(m_filesOpened).toStdU16String());
    if (const auto* error = std::get_if<vms::settings::FileError>(&opened)) {
        dialogs().error(this, tr("Fajl „%1” nije otvoren: %2")
                                  .arg(QDir::toNativeSeparators(name), fileErrorText(*error)));
        return;
    }
    m_file.reset(); // pulls the earlier file out
    m_file = std::move(std::get<std::unique_ptr<FileUnit>>(opened));
    m_connection->Choose(m_file->serial(), {});
    m_shownPresence.reset();
    updateFileActions();
    // Plugging the file in makes the controller scan again, and the scan
    // takes the file.
}

bool TMainForm::actSaveFileClick()
{
    if (!m_file)
        return false;
    return saveFileTo(QString::fromStdU16String(m_file->path().u16string()));
}

bool TMainForm::actSaveFileAsClick()
{
    if (!m_file)
        return false;
    Dialogs::SaveOptions options;
    options.title = tr("Sačuvaj kao");
    options.directory = QString::fromStdU16String(m_file->path().u16string());
    options.filter = settingsFileFilter();
    options.defaultSuffix = kFileSuffix;
    options.confirmOverwrite = true;
    const QString name = dialogs().saveFileName(this, options);
    if (name.isEmpty())
        return false;
    rememberFolder(FileKind::Settings, name);
    return saveFileTo(name);
}

bool TMainForm::saveFileTo(const QString& name)
{
    // The windows write the unit at once; what it holds is what they show.
    if (refuseWhileHeld())
        return false;
    if (const auto error = m_file->save(std::filesystem::path(name.toStdU16String()))) {
        dialogs().error(
            this, tr("Fajl „%1” nije sačuvan: %2\n\nIzmene su i "
                     "dalje u prozorima, nesačuvane.")
                      .arg(QDir::toNativeSeparators(name), QString::fromUtf8(error->c_str())));
        return false;
    }
    m_shownPresence.reset();
    updateTitle();
    StatusBar1->showMessage(savedText(name), kSavedShownFor);
    return true;
}

void TMainForm::actCloseFileClick()
{
    if (!m_file || refuseWhileHeld() || !settleUnsaved())
        return;
    const bool wasInUse = FileInUse();
    m_file.reset();
    if (wasInUse)
        m_connection->ForgetChoice();
    m_shownPresence.reset();
    updateFileActions();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!settleUnsaved()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TMainForm::updateUnitChoice()
{
    const auto& units = m_connection->Units();
    const QSignalBlocker quiet(cbUnits);
    cbUnits->clear();
    auto* model = qobject_cast<QStandardItemModel*>(cbUnits->model());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto& unit = units[i];
        if (m_file && JoinedPlatform::isExtra(unit.path) && unit.serial == m_file->serial()) {
            cbUnits->addItem(tr("Fajl: ") + fileName(*m_file), static_cast<qulonglong>(i));
            continue;
        }
        QString text = unit.serial.empty() ? tr("(bez serijskog broja)") : toQString(unit.serial);
        text += QStringLiteral(" — ") + QString::fromStdString(unit.path);
        const auto firmware = m_firmware.find({unit.serial, unit.path});
        if (firmware != m_firmware.end())
            text += QStringLiteral(" — ") + firmware->second;
        if (!unit.accessible)
            text += tr(" — nedostupan");
        cbUnits->addItem(text, static_cast<qulonglong>(i));
        if (!unit.accessible && model != nullptr) {
            QStandardItem* item = model->item(cbUnits->count() - 1);
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
    const auto inUse = m_connection->UnitInUse();
    cbUnits->setCurrentIndex(inUse ? static_cast<int>(*inUse) : -1);
    tbUnits->setVisible(units.size() > 1);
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

vms::hid::THidDevice* TMainForm::CurrentDevice() const
{
    return m_deviceHeld ? nullptr : DeviceInUse();
}

vms::hid::THidDevice* TMainForm::DeviceInUse() const
{
    return m_connection ? m_connection->CurrentDevice() : nullptr;
}

void TMainForm::HoldDevice(bool held)
{
    m_deviceHeld = held;
}

bool TMainForm::VeltranoPresent() const
{
    return m_connection && m_connection->VeltranoPresent();
}

bool TMainForm::VeltranoNoAccess() const
{
    return m_connection && m_connection->VeltranoNoAccess();
}

void TMainForm::reportAccessDenied(const QString& name, std::uint32_t error)
{
    const QString reason =
        toQString(vms::link::SystemErrorText(HidCtl ? HidCtl->SysErrorMessage(error) : ""));
    const QString text =
        tr("Uređaj „%1” je priključen, ali ga ovaj korisnik ne može otvoriti (%2).\n\n"
           "Da bi alat mogao da ga koristi:\n"
           "1. instalirajte udev pravilo iz README-a "
           "(packaging/70-veltrano-mini.rules) i ponovo učitajte udev;\n"
           "2. izvucite uređaj i ponovo ga priključite;\n"
           "3. pokrenite alat iz sesije prijavljene za ovim računarom, "
           "ne preko udaljene veze.")
            .arg(name, reason);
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
}

bool TMainForm::HidCtlEnumerate(vms::hid::THidDevice* HidDev, int Idx)
{
    return m_connection->Enumerate(HidDev, Idx);
}

QString TMainForm::unitKey() const
{
    const vms::hid::THidDevice* device = DeviceInUse();
    if (device == nullptr)
        return {};
    const QString path = QString::fromStdString(device->PnPInfo().DevicePath());
    const std::u16string serial = SerialInUse();
    // A serial tells a unit wherever it is plugged; without one only the
    // same interface, never away, is surely the same unit.
    return serial.empty() ? QStringLiteral("path:") + path
                          : QStringLiteral("serial:") + toQString(serial);
}

void TMainForm::HidCtlDeviceChange()
{
    const QString before = unitKey();
    emit deviceChanging();
    m_connection->DeviceChange();
    const QString now = unitKey();
    const bool sameUnit = !now.isEmpty() && now == m_lastUnit &&
                          (now.startsWith(QStringLiteral("serial:")) || now == before);
    if (now.isEmpty()) {
        m_sessionLink->unitGone();
    } else {
        if (!sameUnit && !m_lastUnit.isEmpty())
            ++m_unitGeneration;
        m_sessionLink->unitInUse(
            (now + QLatin1Char('#') + QString::number(m_unitGeneration)).toStdString(), true);
    }
    // The first status of the unit just found need not wait for the next
    // tick; asked only now, it goes to the interface the scan settled on.
    if (CurrentDevice() != nullptr && cbGetStatusAuto->isChecked())
        btGetStatusClick();
    showDeviceInUse(DeviceInUse() != nullptr, FileInUse());
    updateUnitChoice();
    updateTitle();
    emit deviceChanged();
    if (!now.isEmpty() && !sameUnit) {
        // The first unit finds the windows empty: nothing of another to drop.
        const bool first = m_lastUnit.isEmpty();
        m_lastUnit = now;
        if (!first)
            emit unitChanged();
    }
}

void TMainForm::HidCtlArrival(vms::hid::THidDevice* HidDev)
{
    m_connection->Arrival(HidDev);
}

void TMainForm::HidCtlRemoval(vms::hid::THidDevice* HidDev)
{
    m_connection->Removal(HidDev);
}

void TMainForm::HidCtlDeviceDataError(vms::hid::THidDevice* HidDev, std::uint32_t Error)
{
    m_connection->DataError(HidDev, Error);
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
    } else if (const auto* number = std::get_if<vms::link::GsmNumber>(&reply)) {
        if (frmGSMNumbers != nullptr)
            frmGSMNumbers->HandleGsmNumber(*number);
    } else if (const auto* text = std::get_if<vms::link::SmsText>(&reply)) {
        if (frmAlarmi != nullptr)
            frmAlarmi->HandleSmsText(*text);
    } else if (const auto* alarm = std::get_if<vms::link::AnalogAlarmReply>(&reply)) {
        if (frmAlarmi != nullptr)
            frmAlarmi->HandleAnalogAlarm(*alarm);
    } else if (const auto* triggers = std::get_if<vms::link::DigitalInputs>(&reply)) {
        if (frmAlarmi != nullptr)
            frmAlarmi->HandleDigitalTriggers(*triggers);
    } else if (const auto* coefficients = std::get_if<vms::link::AnalogInputs>(&reply)) {
        if (frmADSettings != nullptr)
            frmADSettings->HandleCoefficients(*coefficients);
    } else if (const auto* record = std::get_if<vms::link::PhonebookReply>(&reply)) {
        if (frmCallPhonebook != nullptr)
            frmCallPhonebook->HandlePhonebookRecord(*record);
    } else if (const auto* period = std::get_if<vms::link::RelayPeriod>(&reply)) {
        if (frmIzlazi != nullptr)
            frmIzlazi->HandleRelayPeriod(*period);
    }
    m_sessionLink->reply(reply);
    emit replyDecoded(reply);
}

void TMainForm::ApplyStatus(const vms::link::StatusReport& status)
{
    // A reply after a silence makes the values fresh at once, not a tick later.
    if (m_shownPresence == Presence::NotAnswering)
        showPresence(Presence::Present);

    StatusDIN1 = status.din1;
    StatusDIN2 = status.din2;
    StatusDIN3 = status.din3;
    StatusOUT1 = status.relay;
    ADRawCH1 = status.raw1;
    ADRawCH2 = status.raw2;

    const QColor white(255, 255, 255);
    setValueText(sLabel6, toQString(status.phoneNumber));
    m_statusShown = status;
    setValueText(lbGSMSignal, tr("GSM Signal [RSSI: %1]").arg(status.rssi));
    gaGSMSignal->setProgress(status.signal);
    shapeDIN1->setBrushColor(status.din1 != 0 ? QColor(255, 255, 0) : white);
    shapeDIN2->setBrushColor(status.din2 != 0 ? QColor(255, 255, 0) : white);
    shapeDIN3->setBrushColor(status.din3 != 0 ? QColor(255, 255, 0) : white);
    shapeLEDRele->setBrushColor(status.relay != 0 ? QColor(0, 128, 0) : white);
    setValueText(lbADRaw1, QString::number(status.raw1));
    setValueText(lbADRaw2, QString::number(status.raw2));
    setValueText(lbSMSTx, QString::number(status.smsTx));
    setValueText(lbSMSRx, QString::number(status.smsRx));

    setValueText(lbADCh1Val, fixedPointText(status.calc1));
    setValueText(lbADCh2Val, fixedPointText(status.calc2));

    if (frmDebug != nullptr) {
        QLineEdit* edits[] = {frmDebug->sEdit1, frmDebug->sEdit2, frmDebug->sEdit3,
                              frmDebug->sEdit4, frmDebug->sEdit5, frmDebug->sEdit6,
                              frmDebug->sEdit7};
        for (std::size_t i = 0; i < status.debug.size(); ++i)
            setTextIfChanged(edits[i], QString::number(status.debug[i]));
    }

    setValueText(lbNetworkState, networkStateText(status.networkState));
    const QColor networkColour = networkStateColour(status.networkState);
    if (lbNetworkState->palette().color(QPalette::Active, QPalette::WindowText) != networkColour)
        setTextColour(lbNetworkState, networkColour);

    const bool callOn = status.callFunction != 0;
    setValueText(lbCallFuncEnabled, callOn ? tr("Ukljucena") : tr("Iskljucena"));
    if (frmCallPhonebook != nullptr)
        frmCallPhonebook->ShowCallFunction(callOn);

    if (frmDebug != nullptr)
        setTextIfChanged(frmDebug->sEdit9, QString::number(status.debounce));

    emit statusApplied(status);
}

void TMainForm::buildDashboard()
{
    QFrame* p = sPanel1;
    // Texts from the device (firmware, phone number) are shown as they are:
    // never as markup, which could fake the display or load files.
    auto label = [p](const char* name, const QString& text) {
        QLabel* l = named(new QLabel(text, p), name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto caption = [this, &label](const char* name, const char* text) {
        QLabel* l = label(name, QString());
        keepText(l, "text", this, text);
        return l;
    };
    // The spaces draw the underline on as a rule.
    auto heading = [this, &label](const char* name, const char* text, int spaces) {
        QLabel* l = label(name, QString());
        m_headings.push_back({l, text, spaces});
        showHeading(m_headings.back());
        l->setFont(boldFont(l, true));
        return l;
    };

    sLabel1 = caption("sLabel1", QT_TR_NOOP("Firmware:"));
    sLabel1->setFont(boldFont(sLabel1));
    lbFirmwareInfo = label("lbFirmwareInfo", QStringLiteral("______"));
    lbFirmwareInfo->setFont(boldFont(lbFirmwareInfo));
    setTextColour(lbFirmwareInfo, kPurple);
    lbFirmwareInfo->setWordWrap(true);

    lbGSMSignal =
        label("lbGSMSignal", tr("GSM Signal [00]:") + QString(kSignalSpaces, QLatin1Char(' ')));
    lbGSMSignal->setFont(boldFont(lbGSMSignal, true));
    gaGSMSignal = named(new Gauge(p), "gaGSMSignal");
    gaGSMSignal->setRange(0, 5);
    gaGSMSignal->setProgress(5);
    lbNetworkState = label("lbNetworkState", tr("Network State"));
    lbNetworkState->setFont(boldFont(lbNetworkState));

    sLabel11 = heading("sLabel11", QT_TR_NOOP("CALL FUNKCIJA"), 56);
    sLabel8 = caption("sLabel8", QT_TR_NOOP("Status:"));
    lbCallFuncEnabled = label("lbCallFuncEnabled", QStringLiteral("__________"));
    sLabel7 = caption("sLabel7", QT_TR_NOOP("Broj Telefona:"));
    sLabel6 = label("sLabel6", QStringLiteral("____"));

    sLabel10 = heading("sLabel10", QT_TR_NOOP("DIGITALNI ULAZI/IZLAZI"), 40);
    shapeDIN1 = named(new Shape(p), "shapeDIN1");
    shapeDIN2 = named(new Shape(p), "shapeDIN2");
    shapeDIN3 = named(new Shape(p), "shapeDIN3");
    sLabel13 = caption("sLabel13", QT_TR_NOOP("Ulaz 1"));
    sLabel14 = caption("sLabel14", QT_TR_NOOP("Ulaz 2"));
    sLabel15 = caption("sLabel15", QT_TR_NOOP("Ulaz 3"));
    for (QLabel* l : {sLabel13, sLabel14, sLabel15}) {
        l->setFont(boldFont(l));
        setTextColour(l, Qt::black);
    }
    sLabel16 = caption("sLabel16", QT_TR_NOOP("RELEJNI IZLAZ"));
    setTextColour(sLabel16, Qt::black);
    btRele1Togle = named(new QPushButton(p), "btRele1Togle");
    keepText(btRele1Togle, "text", this, QT_TR_NOOP("Togle"));
    btRele1Togle->setFont(boldFont(btRele1Togle));
    shapeLEDRele = named(new Shape(p), "shapeLEDRele");

    sLabel9 = heading("sLabel9", QT_TR_NOOP("ANALOGNI ULAZI"), 53);
    sLabel2 = caption("sLabel2", QT_TR_NOOP("ADKanal1:"));
    lbADRaw1 = label("lbADRaw1", QStringLiteral("____"));
    lbADCh1Val = label("lbADCh1Val", QStringLiteral("_______"));
    sLabel3 = caption("sLabel3", QT_TR_NOOP("ADKanal2:"));
    lbADRaw2 = label("lbADRaw2", QStringLiteral("____"));
    lbADCh2Val = label("lbADCh2Val", QStringLiteral("_______"));
    for (QLabel* l : {lbADRaw1, lbADRaw2})
        keepText(l, "toolTip", this, QT_TR_NOOP("ADRaw vrednost"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        keepText(l, "toolTip", this, QT_TR_NOOP("Kalkulisana AD Vrednost"));

    sLabel12 = heading("sLabel12", QT_TR_NOOP("STATISTIKA"), 60);
    sLabel4 = caption("sLabel4", QT_TR_NOOP("SMSa Poslato:"));
    lbSMSTx = label("lbSMSTx", QStringLiteral("__________"));
    sLabel5 = caption("sLabel5", QT_TR_NOOP("SMSa Primljeno:"));
    lbSMSRx = label("lbSMSRx", QStringLiteral("__________"));

    auto* grid = new QGridLayout(p);
    grid->setColumnStretch(2, 1);
    int row = 0;
    auto pair = [grid, &row](QWidget* a, QWidget* b) {
        grid->addWidget(a, row, 0);
        grid->addWidget(b, row, 1, 1, 2);
        ++row;
    };
    auto whole = [grid, &row](QWidget* w) {
        grid->addWidget(w, row, 0, 1, 3);
        ++row;
    };

    pair(sLabel1, lbFirmwareInfo);
    whole(lbGSMSignal);
    grid->addWidget(gaGSMSignal, row, 0, 1, 2);
    grid->addWidget(lbNetworkState, row, 2);
    ++row;
    whole(sLabel11);
    pair(sLabel8, lbCallFuncEnabled);
    pair(sLabel7, sLabel6);
    whole(sLabel10);
    auto* inputs = new QHBoxLayout;
    for (auto [shape, caption] : {std::pair{shapeDIN1, sLabel13}, std::pair{shapeDIN2, sLabel14},
                                  std::pair{shapeDIN3, sLabel15}}) {
        inputs->addWidget(shape);
        inputs->addWidget(caption);
        inputs->addSpacing(12);
    }
    inputs->addStretch(1);
    grid->addLayout(inputs, row++, 0, 1, 3);
    auto* relay = new QHBoxLayout;
    relay->addWidget(sLabel16);
    relay->addSpacing(12);
    relay->addWidget(btRele1Togle);
    relay->addWidget(shapeLEDRele);
    relay->addStretch(1);
    grid->addLayout(relay, row++, 0, 1, 3);
    whole(sLabel9);
    grid->addWidget(sLabel2, row, 0);
    grid->addWidget(lbADRaw1, row, 1);
    grid->addWidget(lbADCh1Val, row, 2);
    ++row;
    grid->addWidget(sLabel3, row, 0);
    grid->addWidget(lbADRaw2, row, 1);
    grid->addWidget(lbADCh2Val, row, 2);
    ++row;
    for (QLabel* hidden : {sLabel3, lbADRaw2, lbADCh2Val})
        hidden->hide();
    whole(sLabel12);
    pair(sLabel4, lbSMSTx);
    pair(sLabel5, lbSMSRx);
    grid->setRowStretch(row, 1);

    pinSize(lbGSMSignal, lbGSMSignal->text());
    pinStateWidths();
    pinSize(sLabel6, QStringLiteral("+000000000000000"));
    for (QLabel* l : {lbADRaw1, lbADRaw2, lbSMSTx, lbSMSRx})
        pinSize(l, QStringLiteral("65535"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        pinSize(l, QStringLiteral("-00000.0000"));
}

void TMainForm::showHeading(const Heading& heading)
{
    heading.label->setText(tr(heading.source) + QString(heading.spaces, QLatin1Char(' ')));
}

void TMainForm::pinStateWidths()
{
    QString widestState;
    for (int state = 0; state <= 4; ++state) {
        const QString text = networkStateText(static_cast<std::uint8_t>(state));
        if (textWidth(lbNetworkState, text) > textWidth(lbNetworkState, widestState))
            widestState = text;
    }
    pinSize(lbNetworkState, widestState);
    const QString on = tr("Ukljucena");
    const QString off = tr("Iskljucena");
    pinSize(lbCallFuncEnabled,
            textWidth(lbCallFuncEnabled, on) > textWidth(lbCallFuncEnabled, off) ? on : off);
}

void TMainForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate(this);
        for (const Heading& heading : m_headings)
            showHeading(heading);
        // Texts that show a state show the same state in the new words.
        if (m_statusShown) {
            setValueText(lbGSMSignal, tr("GSM Signal [RSSI: %1]").arg(m_statusShown->rssi));
            setValueText(lbNetworkState, networkStateText(m_statusShown->networkState));
            setValueText(lbCallFuncEnabled,
                         m_statusShown->callFunction != 0 ? tr("Ukljucena") : tr("Iskljucena"));
        } else {
            const qsizetype spaces =
                lbGSMSignal->text().size() - lbGSMSignal->text().trimmed().size();
            setValueText(lbGSMSignal, tr("GSM Signal [00]:") + QString(spaces, QLatin1Char(' ')));
            setValueText(lbNetworkState, tr("Network State"));
        }
        pinStateWidths();
        if (m_shownPresence)
            showPresenceText();
        else
            StatusBar1->setPanelText(1, tr("Status"));
        StatusBar1->setPanelText(2, tr("Tx/Rx: %1/%2").arg(TxCnt).arg(RxCnt));
        updateTitle();
        if (m_connection)
            updateUnitChoice();
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::buildButtonColumn(QWidget* c)
{
    auto button = [this, c](const char* name, const char* caption, bool bold = true) {
        auto* b = named(new QPushButton(c), name);
        keepText(b, "text", this, caption);
        if (bold)
            b->setFont(boldFont(b));
        return b;
    };
    sBitBtn3 = button("sBitBtn3", QT_TR_NOOP("Call Imenik"));
    btOuts = button("btOuts", QT_TR_NOOP("Izlazi"));
    btShowMemory = button("btShowMemory", QT_TR_NOOP("Memorija"));
    sBitBtn1 = button("sBitBtn1", QT_TR_NOOP("GSM Brojevi"));
    sBitBtn2 = button("sBitBtn2", QT_TR_NOOP("AD Ulazi"));
    btAlarmi = button("btAlarmi", QT_TR_NOOP("Alarmi"));
    btSettingsFile = button("btSettingsFile", QT_TR_NOOP("Podešavanja u fajl"));
    btTrend = button("btTrend", QT_TR_NOOP("Trend"));
#ifndef VMS_WITH_TREND
    btTrend->hide(); // built without Qt Charts
#endif
    btResetToBoot = button("btResetToBoot", QT_TR_NOOP("Go Bootloader"));
    btDebug = button("btDebug", QT_TR_NOOP("Debug"), false);
    btHIDInfo = button("btHIDInfo", QT_TR_NOOP("HID Info"));
    btHIDInfo->hide();
    btFirmwareInfo = button("btFirmwareInfo", QT_TR_NOOP("Firmware Info"));
    btFirmwareInfo->hide();
    btGetStatus = button("btGetStatus", QT_TR_NOOP("Get Status"));
    cbGetStatusAuto = named(new QCheckBox(c), "cbGetStatusAuto");
    keepText(cbGetStatusAuto, "text", this, QT_TR_NOOP("Automatic"));
    cbGetStatusAuto->setChecked(true);
}

void TMainForm::AddHistoryLine(const QString& line)
{
    // The newest lines are the ones that matter; a device that keeps failing
    // must not fill the memory.
    constexpr int kHistoryLimit = 10000;
    while (HistoryListBox->count() >= kHistoryLimit)
        delete HistoryListBox->takeItem(0);
    HistoryListBox->addItem(line);
    HistoryListBox->setCurrentRow(HistoryListBox->count() - 1);
}

void TMainForm::showPresenceText()
{
    if (!m_shownPresence)
        return;
    switch (*m_shownPresence) {
    case Presence::File:
        StatusBar1->setPanelText(
            1, tr("Fajl: %1 — bez uređaja").arg(m_file ? fileName(*m_file) : QString()));
        break;
    case Presence::Present:
        StatusBar1->setPanelText(1, tr("Uredjaj prisutan"));
        break;
    case Presence::NotAnswering:
        StatusBar1->setPanelText(1, tr("Uredjaj ne odgovara"));
        break;
    case Presence::NoAccess:
        StatusBar1->setPanelText(1, tr("Uređaj prisutan, ali nedostupan"));
        break;
    case Presence::Absent:
        StatusBar1->setPanelText(1, tr("Uredjaj NIJE prisutan"));
        break;
    }
}

void TMainForm::showPresence(Presence presence)
{
    if (m_shownPresence == presence)
        return;
    m_shownPresence = presence;
    const bool present = presence == Presence::Present || presence == Presence::NotAnswering ||
                         presence == Presence::File;
    if (presence == Presence::File)
        clearValues();
    showPresenceText();
    if (present) {
        sPanel1->setPalette(m_panelPalette);
    } else {
        QPalette red = m_panelPalette;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            red.setColor(group, QPalette::Window, kRed);
        // The panel's grey text is hard to read on red; black reads well.
        red.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
        sPanel1->setPalette(red);
    }
    sPanel1->setEnabled(present);
    // Values that no reply has confirmed lately draw greyed; they are kept.
    const bool fresh = presence == Presence::Present;
    for (QWidget* value : valueControls())
        value->setEnabled(fresh);
    emit valuesFresh(fresh);
}

void TMainForm::clearValues()
{
    // A file has no live values; the last unit's would pass for the file's.
    m_statusShown.reset();
    setValueText(lbGSMSignal, tr("GSM Signal [00]:"));
    gaGSMSignal->setProgress(0);
    setValueText(lbNetworkState, tr("Network State"));
    for (QLabel* l : {lbCallFuncEnabled, lbSMSTx, lbSMSRx})
        setValueText(l, QStringLiteral("__________"));
    for (QLabel* l : {sLabel6, lbADRaw1, lbADRaw2})
        setValueText(l, QStringLiteral("____"));
    for (QLabel* l : {lbADCh1Val, lbADCh2Val})
        setValueText(l, QStringLiteral("_______"));
    for (Shape* shape : {shapeDIN1, shapeDIN2, shapeDIN3, shapeLEDRele})
        shape->setBrushColor(Qt::white);
}

std::vector<QWidget*> TMainForm::valueControls() const
{
    return {lbGSMSignal, gaGSMSignal, lbNetworkState, lbCallFuncEnabled, sLabel6,
            shapeDIN1,   shapeDIN2,   shapeDIN3,      shapeLEDRele,      lbADRaw1,
            lbADCh1Val,  lbADRaw2,    lbADCh2Val,     lbSMSTx,           lbSMSRx};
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

    StatusBar1->setPanelText(2, tr("Tx/Rx: %1/%2").arg(TxCnt).arg(RxCnt));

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
    if (CurrentDevice() == nullptr)
        return;
    TInfoForm form(this);
    form.Dev = CurrentDevice();
    form.exec();
}

void TMainForm::ClearBtnClick()
{
    HistoryListBox->clear();
}

void TMainForm::SaveBtnClick()
{
    Dialogs::SaveOptions options;
    options.title = tr("Save History");
    options.directory = lastFolder(FileKind::History);
    options.filter = tr("Text Files (*.txt);;All Files (*.*)");
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = false;
    const QString fileName = dialogs().saveFileName(this, options);
    if (fileName.isEmpty())
        return;

    QByteArray text;
    for (int i = 0; i < HistoryListBox->count(); ++i) {
        text += HistoryListBox->item(i)->text().toLocal8Bit();
        text += "\r\n";
    }
    rememberFolder(FileKind::History, fileName);
    saveFile(this, fileName, text);
}

void TMainForm::sBitBtn1Click()
{
    showWindow(frmGSMNumbers);
}

void TMainForm::sBitBtn2Click()
{
    showWindow(frmADSettings);
}

void TMainForm::sBitBtn3Click()
{
    showWindow(frmCallPhonebook);
}

void TMainForm::btOutsClick()
{
    showWindow(frmIzlazi);
}

void TMainForm::btShowMemoryClick()
{
    showWindow(frmMemory);
}

void TMainForm::btAlarmiClick()
{
    showWindow(frmAlarmi);
}

void TMainForm::btSettingsFileClick()
{
    showWindow(frmSettingsFile);
}

void TMainForm::btDebugClick()
{
    showWindow(frmDebug);
}

void TMainForm::btTrendClick()
{
#ifdef VMS_WITH_TREND
    showWindow(frmTrend);
#endif
}

} // namespace vms::windows
