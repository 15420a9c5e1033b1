/*
 * Keeps the history as a string list model that never grows past kLimit lines, writes it out as CR
 * LF-ended 8-bit text, and saves it through the shared save dialog. add trims rows from the front
 * before it appends, and saveHistory asks for a name, remembers its folder, then hands fileText to
 * saveFile.
 */
#include "windows/History.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/FileChoice.h"

#include <QCoreApplication>

namespace vms::windows
{

void appendLine(QStringListModel& list, const QString& line)
{
    const int row = list.rowCount();
    list.insertRows(row, 1);
    list.setData(list.index(row), line);
}

History::History(QObject* parent) : QStringListModel(parent) {}

void History::add(const QString& line)
{
    // With 10000 rows held, over is 10000 - 10000 + 1 = 1, so the oldest row goes and the new one
    // makes 10000 again; under the limit over is zero or less and nothing is removed.
    if (const int over = rowCount() - kLimit + 1; over > 0)
        removeRows(0, over);
    appendLine(*this, line);
}

void History::clear()
{
    setStringList({});
}

QByteArray History::fileText() const
{
    QByteArray text;
    for (const QString& line : stringList()) {
        text += line.toLocal8Bit();
        text += "\r\n";
    }
    return text;
}

void saveHistory(QWidget* parent, const History& history)
{
    Dialogs::SaveOptions options;
    options.title = QCoreApplication::translate("vms::windows::TMainForm", "Save History");
    options.directory = lastFolder(FileKind::History);
    options.filter = QCoreApplication::translate("vms::windows::TMainForm",
                                                 "Text Files (*.txt);;All Files (*.*)");
    options.defaultSuffix = QStringLiteral("txt");
    options.confirmOverwrite = false;
    const QString fileName = dialogs().saveFileName(parent, options);
    if (fileName.isEmpty())
        return;
    rememberFolder(FileKind::History, fileName);
    saveFile(parent, fileName, history.fileText());
}

} // namespace vms::windows
