/*
 * Writes status reports to a CSV file, one line each: start() opens and truncates the file and
 * writes the header, record() appends lines, flush() hands the buffer to the system and checks
 * that the file is still there, and stop() flushes and closes. A non-null m_file is the whole
 * recording state. Any failed write, flush or check goes through fail(), which stores the message
 * in m_error and drops the file, so recording() turns false and later record() calls return false
 * without writing.
 */
#include "windows/trend/CsvRecorder.h"

#include "link/FixedPoint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstdlib>

namespace vms::windows::trend
{
namespace
{

// The path in quotes with the system's separators, as the messages show it.
QString shown(const QString& path)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

// The decimal mark passed is a point whatever the locale, so a value never brings a comma that
// would split its field.
QByteArray decimal(std::int32_t scaled)
{
    return QString::fromStdU16String(vms::link::formatFixedPoint(scaled, u'.')).toLatin1();
}

QByteArray isoTime(const QDateTime& at)
{
    QByteArray text =
        QLocale::c().toString(at, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toLatin1();
    // Example: an offset of -19800 s gives 330 minutes and the suffix -05:30; an offset of zero
    // gives +00:00.
    const int offset = at.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? '-' : '+';
    text += QByteArray::number(minutes / 60).rightJustified(2, '0');
    text += ':';
    text += QByteArray::number(minutes % 60).rightJustified(2, '0');
    return text;
}

} // namespace

CsvRecorder::CsvRecorder() = default;

CsvRecorder::~CsvRecorder()
{
    // Flushes what is buffered before the file goes; the result has no one to go to here.
    if (recording())
        stop();
}

QByteArray CsvRecorder::header()
{
    return QByteArrayLiteral("time,ad1_raw,ad1_value,ad2_raw,ad2_value,gsm_signal,rssi,"
                             "network_state,input1,input2,input3,relay,sms_sent,sms_received\r\n");
}

QByteArray CsvRecorder::line(const vms::link::StatusReport& status, const QDateTime& at)
{
    // Any nonzero input or relay byte is written as 1.
    auto on = [](std::uint8_t value) { return value != 0 ? '1' : '0'; };
    // The fields follow the order of header(); changing one means changing both.
    QByteArray text = isoTime(at);
    text += ',' + QByteArray::number(status.raw1);
    text += ',' + decimal(status.calc1);
    text += ',' + QByteArray::number(status.raw2);
    text += ',' + decimal(status.calc2);
    text += ',' + QByteArray::number(status.signal);
    text += ',' + QByteArray::number(status.rssi);
    text += ',' + QByteArray::number(status.networkState);
    text += ',';
    text += on(status.din1);
    text += ',';
    text += on(status.din2);
    text += ',';
    text += on(status.din3);
    text += ',';
    text += on(status.relay);
    text += ',' + QByteArray::number(status.smsTx);
    text += ',' + QByteArray::number(status.smsRx);
    text += "\r\n";
    return text;
}

bool CsvRecorder::start(const QString& path)
{
    // A running recording is closed first. m_error is cleared so that a success leaves no old
    // message.
    if (recording())
        stop();
    m_error.clear();
    // Opening a pipe or a device would block or write where no file is.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_error = QCoreApplication::translate(
                      "CsvRecorder", "CSV se ne može snimiti u %1: to nije obična datoteka.")
                      .arg(shown(path));
        return false;
    }
    // The header is written and flushed before m_file takes the file, so a start that fails leaves
    // recording() false.
    auto file = std::make_unique<QFile>(path);
    const QByteArray first = header();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file->write(first) != first.size() || !file->flush()) {
        m_error = QCoreApplication::translate("CsvRecorder", "CSV se ne može snimiti u %1: %2")
                      .arg(shown(path), file->errorString());
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    m_reports = 0;
    return true;
}

bool CsvRecorder::recording() const
{
    return m_file != nullptr;
}

bool CsvRecorder::record(const vms::link::StatusReport& status, const QDateTime& at)
{
    if (!recording())
        return false;
    const QByteArray text = line(status, at);
    // A short write counts as a failure, and fail() ends the recording.
    if (m_file->write(text) != text.size())
        return fail(m_file->errorString());
    ++m_reports;
    return true;
}

bool CsvRecorder::flush()
{
    if (!recording())
        return false;
    if (!m_file->flush())
        return fail(m_file->errorString());
    // A file deleted or moved away takes no error on every system; without
    // this check the recording would go on into nothing the user can find.
    if (!QFileInfo::exists(m_path))
        return fail(QCoreApplication::translate("CsvRecorder", "datoteka više ne postoji."));
    return true;
}

bool CsvRecorder::stop()
{
    // Stopping when nothing records succeeds and leaves error() as it was.
    if (!recording())
        return true;
    const bool flushed = flush();
    // flush() may already have failed, and fail() will then have reset m_file.
    if (m_file != nullptr) {
        m_file->close();
        m_file.reset();
    }
    return flushed;
}

bool CsvRecorder::fail(const QString& reason)
{
    m_error = QCoreApplication::translate("CsvRecorder", "Snimanje CSV-a u %1 je prekinuto: %2")
                  .arg(shown(m_path), reason);
    // Only reached while recording, so m_file is set here.
    m_file->close();
    m_file.reset();
    return false;
}

} // namespace vms::windows::trend
