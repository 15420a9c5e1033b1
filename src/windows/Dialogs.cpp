/*
 * Answers every Dialogs call with a real Qt box. A file-local QtDialogs object shows a QMessageBox
 * or QFileDialog, and dialogs() hands it out unless setDialogs installed a replacement. Message
 * boxes go through show(), which forces plain text, relabels the standard buttons with the tool's
 * translations and runs the box modally. The two file dialogs record the chosen file's folder in
 * lastFolder through noteFileFolder, and fileFolder() reads it back as the start of the next
 * dialog.
 */
#include "windows/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

#include <utility>

namespace vms::windows
{
namespace
{

// Title of the plain boxes: the display name, or the application name when no display name is set.
QString caption()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
}

// Messages quote names and texts from the device and the user: shown as
// they are, never as markup.
QMessageBox::StandardButton show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                 const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // The buttons speak the language of the rest of the tool, also where Qt
    // has no translation of its own.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("Dialogs", "&OK")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("Dialogs", "&Cancel")},
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("Dialogs", "&Yes")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("Dialogs", "&No")},
    };
    // box.button returns null for a button the box does not show, so only the shown ones are
    // relabelled; information() shows only Ok, so the other three entries are skipped.
    // QT_TRANSLATE_NOOP only marks the texts; the lookup happens here, at run time.
    for (const auto& [button, caption] : captions)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(QCoreApplication::translate("Dialogs", caption));
    // NoButton leaves Qt's own choice of default button in place.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class QtDialogs final : public Dialogs
{
public:
    void information(QWidget* parent, const QString& text) override
    {
        show(QMessageBox::Information, parent, caption(), text, QMessageBox::Ok);
    }

    void warning(QWidget* parent, const QString& text, bool withCancel) override
    {
        show(QMessageBox::Warning, parent, caption(), text,
             withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
    }

    void error(QWidget* parent, const QString& text) override
    {
        show(QMessageBox::Critical, parent, caption(), text, QMessageBox::Ok);
    }

    bool confirm(QWidget* parent, const QString& text, const QString& title, Icon icon,
                 Button defaultButton) override
    {
        // The preset is what Enter answers; callers pass No for questions whose Yes is
        // destructive.
        const auto preset = defaultButton == Button::No ? QMessageBox::No : QMessageBox::Yes;
        const auto answer =
            show(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Question, parent,
                 title, text, QMessageBox::Yes | QMessageBox::No, preset);
        // Any other result, not only No, counts as a refusal.
        return answer == QMessageBox::Yes;
    }

    Unsaved unsavedChanges(QWidget* parent, const QString& text) override
    {
        // Custom labels with roles instead of standard buttons, so the answer is told by
        // clickedButton rather than by exec's return value.
        QMessageBox box(QMessageBox::Warning, caption(), text, QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* save = box.addButton(QCoreApplication::translate("Dialogs", "Sačuvaj"),
                                          QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QCoreApplication::translate("Dialogs", "Odbaci"),
                                             QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QCoreApplication::translate("Dialogs", "Otkaži"),
                                            QMessageBox::RejectRole);
        // Enter and Escape both answer Cancel, the same as the base class's fallback.
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return Unsaved::Save;
        if (box.clickedButton() == discard)
            return Unsaved::Discard;
        // Anything not Save or Discard, including closing the box, is Cancel.
        return Unsaved::Cancel;
    }

    QString saveFileName(QWidget* parent, const SaveOptions& options) override
    {
        QFileDialog dialog(parent, options.title, options.directory, options.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(options.defaultSuffix);
        // The option is the inverse of confirmOverwrite: true there means Qt asks before
        // overwriting.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
        // The empty-selection check keeps constFirst off an empty list; an empty string is the
        // cancel answer.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        // The folder is noted only for an accepted choice.
        noteFileFolder(dialog.selectedFiles().constFirst());
        return dialog.selectedFiles().constFirst();
    }

    QString openFileName(QWidget* parent, const OpenOptions& options) override
    {
        QFileDialog dialog(parent, options.title, options.directory, options.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        noteFileFolder(dialog.selectedFiles().constFirst());
        return dialog.selectedFiles().constFirst();
    }
};

// Fallback seam; current stays null until a test installs its own.
QtDialogs qtDialogs;
Dialogs* current = nullptr;
QString lastFolder;

} // namespace

QString fileFolder()
{
    // Empty until a file is chosen in this run.
    if (!lastFolder.isEmpty())
        return lastFolder;
#ifdef Q_OS_WIN
    // writableLocation can return an empty string, hence the fallback to the working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return documents;
#endif
    return QDir::currentPath();
}

void noteFileFolder(const QString& fileName)
{
    if (!fileName.isEmpty())
        lastFolder = QFileInfo(fileName).absolutePath();
}

Dialogs& dialogs()
{
    return current != nullptr ? *current : qtDialogs;
}

void setDialogs(Dialogs* replacement)
{
    // Not owned: the caller must restore nullptr before destroying its replacement.
    current = replacement;
}

} // namespace vms::windows
