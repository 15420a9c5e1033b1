#pragma once

// Records status reports into a CSV file as they come. The file grows for as
// long as the recording runs, so it is written in place rather than
// atomically; flush() pushes out what is buffered, so a crash loses only what
// came since the last flush.

#include "link/Replies.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

class QDateTime;
class QFile;

namespace vms::windows::trend
{

class CsvRecorder
{
public:
    CsvRecorder();
    ~CsvRecorder();
    CsvRecorder(const CsvRecorder&) = delete;
    CsvRecorder& operator=(const CsvRecorder&) = delete;

    // The first line of every file, CR LF ended.
    static QByteArray header();
    // One report received at `at`: the time in ISO 8601 with milliseconds and
    // the offset from UTC, then the values, CR LF ended.
    static QByteArray line(const vms::link::StatusReport& status, const QDateTime& at);

    // Creates or empties `path` and writes the header. False, with error()
    // telling why, when `path` is not a regular file or cannot be written.
    bool start(const QString& path);
    bool recording() const;
    QString path() const { return m_path; }
    // Reports written since start().
    std::size_t reports() const { return m_reports; }

    // Appends one line. On failure the recording stops and error() says why.
    bool record(const vms::link::StatusReport& status, const QDateTime& at);
    // Hands what is buffered to the system, and checks the file is still
    // there. On failure the recording stops and error() says why.
    bool flush();
    // Flushes and closes; false, with error(), when the last flush failed.
    bool stop();

    QString error() const { return m_error; }

private:
    bool fail(const QString& reason);

    std::unique_ptr<QFile> m_file;
    QString m_path;
    std::size_t m_reports = 0;
    QString m_error;
};

} // namespace vms::windows::trend
