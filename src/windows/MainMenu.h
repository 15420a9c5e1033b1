#pragma once

// The main window's menus: "Fajl", a settings file opened as a unit, saved,
// saved under another name and closed, with the question about unsaved
// changes; "Pomoć", the About box.

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QMainWindow;
class QMenu;

namespace vms::hid::platform::virt
{
class VirtualBus;
}

namespace vms::windows
{

class FileUnit;

// The menus' controls, which tests find by these names.
struct MainMenuControls {
    QMenu* mnuFajl = nullptr;
    QAction* actOpenFile = nullptr;
    QAction* actSaveFile = nullptr;
    QAction* actSaveFileAs = nullptr;
    QAction* actCloseFile = nullptr;
    QAction* actExit = nullptr;
    QMenu* mnuPomoc = nullptr;
    QAction* actAbout = nullptr;
};

class MainMenu : public MainMenuControls
{
    // Its texts were the main window's and keep their place in the translations.
    Q_DECLARE_TR_FUNCTIONS(vms::windows::TMainForm)
public:
    struct Hooks {
        // A settings-file action holds the unit: no file action meanwhile.
        std::function<bool()> held;
        // A file was opened as the unit with this serial.
        std::function<void(const std::u16string& serial)> opened;
        // The file is about to close.
        std::function<void()> closing;
        // The file was written to `name`.
        std::function<void(const QString& name)> saved;
        // "O programu" was chosen.
        std::function<void()> about;
    };

    // Adds the menus to `window`'s menu bar.
    MainMenu(QMainWindow* window, Hooks hooks);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // The bus a file opened as a unit is plugged into.
    vms::hid::platform::virt::VirtualBus& bus() { return *m_bus; }
    // The open file, or none.
    FileUnit* file() const { return m_file.get(); }
    // The open file's name, as the windows show it.
    QString fileName() const;

    void open();
    // True once the file is written.
    bool save();
    bool saveAs();
    void close();
    // Unsaved changes of the open file are saved or dropped, as the user
    // says; false when the user stays (or the save failed).
    bool settleUnsaved();

private:
    void updateActions();
    bool saveTo(const QString& name);
    // No file action while a settings-file action holds the unit.
    bool refuseWhileHeld();

    QMainWindow* m_window;
    Hooks m_hooks;
    std::unique_ptr<vms::hid::platform::virt::VirtualBus> m_bus;
    std::unique_ptr<FileUnit> m_file;
    int m_filesOpened = 0;
};

} // namespace vms::windows
