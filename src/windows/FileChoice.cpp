#include "windows/FileChoice.h"

#include "windows/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace vms::windows
{
namespace
{

std::array<QString, 4> g_folders;

QString& folderOf(FileKind kind)
{
    return g_folders.at(static_cast<std::size_t>(kind));
}

} // namespace

QString lastFolder(FileKind kind)
{
    const QString& folder = folderOf(kind);
    // Before a file of its kind: the last folder of any, else Documents on
    // Windows (a shortcut starts the tool in its program folder).
    return folder.isEmpty() ? fileFolder() : folder;
}

void rememberFolder(FileKind kind, const QString& fileName)
{
    if (!fileName.isEmpty())
        folderOf(kind) = QFileInfo(fileName).absolutePath();
}

QString settingsFileFilter()
{
    return QCoreApplication::translate("FileChoice",
                                       "Podešavanja (*.vmset.json *.json);;Svi fajlovi (*)");
}

QString fileNamePart(const QString& text)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString part = text;
    part.replace(unsafe, QStringLiteral("_"));
    return part;
}

} // namespace vms::windows
