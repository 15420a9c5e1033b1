/*
 * Builds the Fajl and Pomoć menus on a main window and runs a settings file's life as a unit. A
 * file is opened as a FileUnit plugged into a virtual bus that this object owns, saved to its own
 * path or to a new one, and closed. Each file action first checks the held hook, and each that
 * would drop changes asks through settleUnsaved. The Hooks tell the window what happened, and
 * updateActions keeps Save, Save As and Close enabled only while a file is open.
 */
#include "windows/MainMenu.h"

#include "windows/Dialogs.h"
#include "windows/FileChoice.h"
#include "windows/FileUnit.h"
#include "windows/Retranslate.h"
#include "windows/SettingNames.h"

#include "hid/platform/virtual/VirtualBus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <utility>
#include <variant>

namespace vms::windows
{
namespace
{

// The context its kept texts are translated in.
const char* const kContext = "vms::windows::TMainForm";

// The suffix Save As adds when the chosen name has none.
const QString kFileSuffix = QStringLiteral("vmset.json");

} // namespace

MainMenu::MainMenu(QMainWindow* window, Hooks hooks)
    : m_window(window), m_hooks(std::move(hooks)),
      m_bus(std::make_unique<vms::hid::platform::virt::VirtualBus>())
{
    // Menus and actions start with empty text; keepText supplies it under kContext, so the texts
    // follow the language.
    mnuFajl = window->menuBar()->addMenu(QString());
    keepText(mnuFajl, "title", kContext, QT_TR_NOOP("&Fajl"));
    mnuFajl->setObjectName(QStringLiteral("mnuFajl"));
    auto action = [this](const char* name, const char* text) {
        QAction* a = mnuFajl->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        keepText(a, "text", kContext, text);
        return a;
    };
    actOpenFile = action("actOpenFile", QT_TR_NOOP("Otvori fajl bez uređaja…"));
    actSaveFile = action("actSaveFile", QT_TR_NOOP("Sačuvaj fajl"));
    actSaveFile->setShortcut(QKeySequence::Save);
    actSaveFileAs = action("actSaveFileAs", QT_TR_NOOP("Sačuvaj kao…"));
    actCloseFile = action("actCloseFile", QT_TR_NOOP("Zatvori fajl"));
    QObject::connect(actOpenFile, &QAction::triggered, window, [this] { open(); });
    QObject::connect(actSaveFile, &QAction::triggered, window, [this] { save(); });
    QObject::connect(actSaveFileAs, &QAction::triggered, window, [this] { saveAs(); });
    QObject::connect(actCloseFile, &QAction::triggered, window, [this] { close(); });
    mnuFajl->addSeparator();
    actExit = action("actExit", QT_TR_NOOP("Izlaz"));
    actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Closing asks about unsaved changes as the window's close button does.
    QObject::connect(actExit, &QAction::triggered, window, &QWidget::close);
    // Run once here so the three file actions start disabled, as no file is open yet.
    updateActions();

    mnuPomoc = window->menuBar()->addMenu(QString());
    keepText(mnuPomoc, "title", kContext, QT_TR_NOOP("&Pomoć"));
    mnuPomoc->setObjectName(QStringLiteral("mnuPomoc"));
    actAbout = mnuPomoc->addAction(QString());
    actAbout->setObjectName(QStringLiteral("actAbout"));
    keepText(actAbout, "text", kContext, QT_TR_NOOP("O programu"));
    QObject::connect(actAbout, &QAction::triggered, window, [this] { m_hooks.about(); });
}

MainMenu::~MainMenu() = default;

QString MainMenu::fileName() const
{
    if (!m_file)
        return {};
    // Only the last part of the path: "/data/a.vmset.json" gives "a.vmset.json".
    return QFileInfo(QString::fromStdU16String(m_file->path().u16string())).fileName();
}

void MainMenu::updateActions()
{
    for (QAction* a : {actSaveFile, actSaveFileAs, actCloseFile})
        a->setEnabled(m_file != nullptr);
}

bool MainMenu::refuseWhileHeld()
{
    if (!m_hooks.held())
        return false;
    dialogs().warning(m_window, tr("Sačekajte da se završi radnja sa fajlom "
                                   "podešavanja."));
    return true;
}

bool MainMenu::settleUnsaved()
{
    // With no file, or no change since it was last saved, there is nothing to ask and the caller
    // may go on.
    if (!m_file || !m_file->modified())
        return true;
    switch (dialogs().unsavedChanges(m_window,
                                     tr("Izmene u fajlu „%1” nisu sačuvane.").arg(fileName()))) {
    case Dialogs::Unsaved::Save:
        // A failed save returns false, so the caller stops and the changes are not lost.
        return save();
    case Dialogs::Unsaved::Discard:
        return true;
    case Dialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

void MainMenu::open()
{
    // The held check comes before the question, so no dialog appears while the unit is busy.
    if (refuseWhileHeld() || !settleUnsaved())
        return;
    Dialogs::OpenOptions options;
    options.title = tr("Otvori fajl bez uređaja");
    options.directory = lastFolder(FileKind::Settings);
    options.filter = settingsFileFilter();
    const QString name = dialogs().openFileName(m_window, options);
    if (name.isEmpty())
        return;
    rememberFolder(FileKind::Settings, name);

    // Each file opened is a unit of its own, never taken for the one before.
    ++m_filesOpened;
    // The serial is "FAJL-" plus the count: the third file opened becomes "FAJL-3". The count
    // rises even when opening fails, so no number is reused.
    auto opened = FileUnit::open(std::filesystem::path(name.toStdU16String()), *m_bus,
                                 u"FAJL-" + QString::number(m_filesOpened).toStdU16String());
    if (const auto* error = std::get_if<vms::settings::FileError>(&opened)) {
        dialogs().error(m_window, tr("Fajl „%1” nije otvoren: %2")
                                      .arg(QDir::toNativeSeparators(name), fileErrorText(*error)));
        return;
    }
    // Resetting first destroys the old unit before the new pointer is stored; a plain move-assign
    // would store the new one and only then destroy the old.
    m_file.reset(); // pulls the earlier file out
    m_file = std::move(std::get<std::unique_ptr<FileUnit>>(opened));
    // The hook runs after m_file is set, so file() and fileName() already give the new file inside
    // it.
    m_hooks.opened(m_file->serial());
    updateActions();
    // Plugging the file in makes the controller scan again, and the scan
    // takes the file.
}

bool MainMenu::save()
{
    if (!m_file)
        return false;
    return saveTo(QString::fromStdU16String(m_file->path().u16string()));
}

bool MainMenu::saveAs()
{
    if (!m_file)
        return false;
    Dialogs::SaveOptions options;
    options.title = tr("Sačuvaj kao");
    options.directory = QString::fromStdU16String(m_file->path().u16string());
    options.filter = settingsFileFilter();
    options.defaultSuffix = kFileSuffix;
    options.confirmOverwrite = true;
    const QString name = dialogs().saveFileName(m_window, options);
    if (name.isEmpty())
        return false;
    rememberFolder(FileKind::Settings, name);
    return saveTo(name);
}

bool MainMenu::saveTo(const QString& name)
{
    // The windows write the unit at once; what it holds is what they show.
    if (refuseWhileHeld())
        return false;
    // save returns an error text on failure and nothing on success; on failure the open file and
    // its changes stay as they were.
    if (const auto error = m_file->save(std::filesystem::path(name.toStdU16String()))) {
        dialogs().error(
            m_window, tr("Fajl „%1” nije sačuvan: %2\n\nIzmene su i "
                         "dalje u prozorima, nesačuvane.")
                          .arg(QDir::toNativeSeparators(name), QString::fromUtf8(error->c_str())));
        return false;
    }
    m_hooks.saved(name);
    return true;
}

void MainMenu::close()
{
    // With no file, a held unit or a cancelled question, the file stays open and the hooks are not
    // called.
    if (!m_file || refuseWhileHeld() || !settleUnsaved())
        return;
    // closing runs while m_file still exists, so the hook can still reach the file.
    m_hooks.closing();
    m_file.reset();
    updateActions();
}

} // namespace vms::windows
