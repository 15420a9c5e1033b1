#pragma once

// Every message box and file dialog of the windows goes through this seam, so
// that tests can answer them and read what the user would have been told.

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace vms::windows
{

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& text) = 0;
    // With `withCancel` the box offers OK and Cancel; either only closes it.
    virtual void warning(QWidget* parent, const QString& text, bool withCancel = false) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;

    enum class Icon { Question, Warning };
    enum class Button { Yes, No };

    // Yes/No question; true on Yes. `defaultButton` is what Enter answers:
    // No for a question whose Yes erases or restarts a unit.
    virtual bool confirm(QWidget* parent, const QString& text,
                         const QString& title = QCoreApplication::translate("Dialogs", "Confirm"),
                         Icon icon = Icon::Question, Button defaultButton = Button::Yes) = 0;

    // Changes not saved yet: save them, drop them, or stay. Cancel is what
    // Enter answers, and what a seam without this box answers.
    enum class Unsaved { Save, Discard, Cancel };
    virtual Unsaved unsavedChanges(QWidget* parent, const QString& text)
    {
        (void)parent;
        (void)text;
        return Unsaved::Cancel;
    }

    struct SaveOptions {
        QString title;
        QString directory;
        QString filter; // Qt form: "Text Files (*.txt);;All Files (*.*)"
        QString defaultSuffix;
        bool confirmOverwrite = true;
    };
    // The chosen file name, or an empty string when the user cancels.
    virtual QString saveFileName(QWidget* parent, const SaveOptions& options) = 0;

    struct OpenOptions {
        QString title;
        QString directory;
        QString filter;
    };
    // An existing file the user chose, or an empty string when the user cancels.
    virtual QString openFileName(QWidget* parent, const OpenOptions& options) = 0;
};

// Where a file dialog starts: the folder of the last file chosen in this
// run; before that Documents on Windows (a shortcut starts the tool in its
// program folder), the working folder elsewhere.
QString fileFolder();
// Notes the folder of a file the user chose, for the next dialog.
void noteFileFolder(const QString& fileName);

// The dialogs in force: the Qt ones unless a test installed its own.
Dialogs& dialogs();

// Installs `replacement` (not owned); nullptr restores the Qt dialogs.
void setDialogs(Dialogs* replacement);

} // namespace vms::windows
