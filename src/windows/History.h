#pragma once

// The history: one line per event (arrival and removal of devices, read and
// write errors), newest last. Nothing shows it; it is cleared and saved.

#include <QByteArray>
#include <QStringList>
#include <QStringListModel>

class QWidget;

namespace vms::windows
{

// Appends a line to the list.
void appendLine(QStringListModel& list, const QString& line);

class History : public QStringListModel
{
    Q_OBJECT
public:
    explicit History(QObject* parent = nullptr);

    // Appends a line; past the limit the oldest lines go, so that a device
    // that keeps failing does not fill the memory.
    void add(const QString& line);
    QStringList lines() const { return stringList(); }
    void clear();
    // As the history file holds it: every line ended by CR LF, in the
    // system's 8-bit code page.
    QByteArray fileText() const;

    static constexpr int kLimit = 10000;
};

// Asks for a file name and writes the history there; a cancel writes nothing.
void saveHistory(QWidget* parent, const History& history);

} // namespace vms::windows
