// The trend window: its ring and lines without a chart, the CSV recording,
// and the window fed by the main window on the virtual bus.

#include "Harness.h"

#include "windows/Trend.h"
#include "windows/trend/CsvRecorder.h"
#include "windows/trend/TrendRing.h"
#include "windows/trend/TrendTrace.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using harness::Tool;
using vms::windows::TfrmTrend;
using vms::windows::trend::Channel;
using vms::windows::trend::CsvRecorder;
using vms::windows::trend::Ring;
using vms::windows::trend::Sample;

// Registers the report type so it can be a test data column and be read back from a signal spy's
// QVariant.
Q_DECLARE_METATYPE(vms::link::StatusReport)

namespace
{

// Builds a sample with calc1 ten times the raw value: raw 7 gives calc1 70.
Sample sampleAt(std::int64_t msecs, std::uint16_t raw = 0, bool din = false)
{
    Sample s;
    s.msecs = msecs;
    s.raw1 = raw;
    s.calc1 = raw * 10;
    s.din1 = din;
    return s;
}

// Reports every 100 ms from `from` for `count` reports, the raw value counting.
void pushEvery100(Ring& ring, std::int64_t from, int count, int raw0 = 0)
{
    // The digital input is off for the first seven reports, on for the next seven, and so on: i
    // from 0 to 6 off, 7 to 13 on.
    for (int i = 0; i < count; ++i)
        ring.push(sampleAt(from + 100 * i, static_cast<std::uint16_t>(raw0 + i), (i / 7) % 2 != 0));
}

// Reads the file as Latin-1 lines split at CRLF, dropping the empty piece after the last CRLF; a
// file that cannot be opened gives no lines.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    QStringList out = text.split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

// The process may write no byte beyond `bytes` into any file while it lives;
// SIGXFSZ is ignored, so a write past it fails with EFBIG as on a full disk.
class FileSizeLimit
{
public:
    // Keeps the old limit and SIGXFSZ handler for the destructor and lowers only the soft limit;
    // active() is false when setrlimit refuses, for example above the hard limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores both at scope end, so the limit holds only inside the block that made it.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// The start of the message shown when a recording stops on an error; %1 takes the file's native
// path.
const QString kStopped = QStringLiteral("Snimanje CSV-a u „%1“ je prekinuto: ");

} // namespace

class TrendTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a chart.
    void ringKeepsTheNewestAndStaysInTimeOrder();
    void trace_data();
    void trace();
    void traceOfFifteenMinutesHasAFewPointsPerColumn();
    void unknownRssiIsAGap();
    void csvLine_data();
    void csvLine();

    // The window.
    void looksAsDesignedAndOpensFromTheMainWindow();
    void reportsArriveInTheRingWithoutExtraRequests();
    void drawsOnlyWhileShownAndAtMostTenTimesASecond();
    void pauseFreezesThePictureAndClearEmptiesIt();
    void unitThatGoesAwayLeavesAGap();
    void csvRecordsEveryReportUntilPressedAgain();
    void csvRefusesATargetThatIsNoRegularFile_data();
    void csvRefusesATargetThatIsNoRegularFile();
    void csvStopsWithAMessageWhenTheDiskIsFull();
    void csvStopsWithAMessageWhenTheFileIsGone();
};

// Ring(5) given eight samples at 1000, 1100 … 1700 keeps the last five, raw 3 to 7 at 1300 to
// 1700; the first time at or after 1550 is 1600, at index 3, and one past the newest gives size().
void TrendTest::ringKeepsTheNewestAndStaysInTimeOrder()
{
    Ring ring(5);
    for (int i = 0; i < 8; ++i)
        ring.push(sampleAt(1000 + 100 * i, static_cast<std::uint16_t>(i)));
    QCOMPARE(ring.size(), std::size_t{5});
    QCOMPARE(ring[0].raw1, 3);
    QCOMPARE(ring.newest().raw1, 7);
    QCOMPARE(ring.lowerBound(1550), std::size_t{3}); // 1600
    QCOMPARE(ring.lowerBound(0), std::size_t{0});
    QCOMPARE(ring.lowerBound(99999), ring.size());

    // A clock set back does not put a sample before older ones.
    ring.push(sampleAt(500, 8));
    // The sample stamped 500 is kept with the newest time, 1700, so the ring holds 1400, 1500,
    // 1600, 1700, 1700 and the first 1700 is at index 3.
    QCOMPARE(ring.newest().msecs, 1700);
    QCOMPARE(ring.lowerBound(1700), std::size_t{3});

    ring.clear();
    QVERIFY(ring.empty());
    ring.push(sampleAt(10, 1));
    QCOMPARE(ring[0].raw1, 1);

    // The window's ring holds fifteen minutes of polling and no more.
    Ring full;
    // Fifteen minutes of reports every 100 ms is 900 s × 10 = 9000; after 9500 pushes the first
    // 500 are gone and the oldest is at 500 × 100 = 50 000 ms.
    QCOMPARE(full.capacity(), std::size_t{9000});
    pushEvery100(full, 0, 9500);
    QCOMPARE(full.size(), std::size_t{9000});
    QCOMPARE(full[0].msecs, 50'000);
}

// Each row gives report times and values, whether steps are drawn, and the expected sizes of the
// trace's segments in order.
void TrendTest::trace_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<QList<int>>("segmentSizes");

    // Window 0..10 s, one column per millisecond: nothing is reduced.
    QTest::newRow("steady") << QList<qint64>{0, 100, 200, 300} << QList<int>{1, 2, 3, 4} << false
                            << QList<int>{4};
    // Four equal values keep only the first and last point of their run.
    QTest::newRow("flat run keeps its ends")
        << QList<qint64>{0, 100, 200, 300} << QList<int>{5, 5, 5, 5} << false << QList<int>{2};
    // From 100 to 1100 is exactly the 1000 ms gap, which does not split; 100 to 1101 in the next
    // row does, giving two segments of two.
    QTest::newRow("pause of 1 s is no gap")
        << QList<qint64>{0, 100, 1100, 1200} << QList<int>{1, 2, 3, 4} << false << QList<int>{4};
    QTest::newRow("pause over 1 s is a gap")
        << QList<qint64>{0, 100, 1101, 1201} << QList<int>{1, 2, 3, 4} << false << QList<int>{2, 2};
    // The report at 3000 comes 2900 ms after the one before and has no neighbour within the gap,
    // so it forms its own two-point dash.
    QTest::newRow("lone report shows as a dash")
        << QList<qint64>{0, 100, 3000} << QList<int>{1, 2, 3} << false << QList<int>{2, 2};
    // As steps, four samples with two changes of value give five points in one segment.
    QTest::newRow("steps turn square")
        << QList<qint64>{0, 100, 200, 300} << QList<int>{0, 1, 1, 0} << true << QList<int>{5};
}

void TrendTest::trace()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QList<int>, values);
    QFETCH(bool, steps);
    QFETCH(QList<int>, segmentSizes);

    Ring ring;
    for (qsizetype i = 0; i < times.size(); ++i)
        ring.push(sampleAt(times[i], static_cast<std::uint16_t>(values[i])));
    vms::windows::trend::Window window;
    window.from = 0;
    window.to = 10'000;
    window.column = 1;
    window.gap = 1000;
    // The window spans 0 to 10 s with one column per millisecond and a gap of 1000 ms, so nothing
    // is reduced and x is the time in milliseconds.
    const auto trace = vms::windows::trend::buildTrace(ring, Channel::Raw1, window, steps);

    QList<int> sizes;
    for (const auto& segment : trace.segments)
        sizes << static_cast<int>(segment.size());
    QCOMPARE(sizes, segmentSizes);
    // Within a segment x never goes back, and as steps each stroke keeps either x or y.
    for (const auto& segment : trace.segments)
        for (qsizetype i = 1; i < segment.size(); ++i) {
            QVERIFY(segment[i].x() >= segment[i - 1].x());
            if (steps) // only horizontal and vertical strokes
                QVERIFY(segment[i].x() == segment[i - 1].x() ||
                        segment[i].y() == segment[i - 1].y());
        }
    // The first point is the first sample, at x 0; between segments the x distance must exceed the
    // 1000 ms gap, unless the earlier segment is a two-point dash, which ends sooner.
    QCOMPARE(trace.segments.front().front(), QPointF(0, values.front()));
    // No line is drawn across a gap.
    for (qsizetype i = 1; i < trace.segments.size(); ++i)
        QVERIFY(trace.segments[i].front().x() - trace.segments[i - 1].back().x() > 1000 ||
                trace.segments[i - 1].size() == 2); // a lone report's dash ends earlier
}

void TrendTest::unknownRssiIsAGap()
{
    // 99 is the modem's "not known": never a point, wherever it falls.
    Ring ring;
    // Reports every 100 ms from 0; the unknown value 99 at 0, 100, 400 and 700 leaves two runs,
    // 200–300 and 500–600, each a segment.
    const int rssi[] = {99, 99, 20, 21, 99, 22, 23, 99};
    for (int i = 0; i < 8; ++i) {
        Sample s = sampleAt(i * 100);
        s.rssi = static_cast<std::uint8_t>(rssi[i]);
        ring.push(s);
    }
    vms::windows::trend::Window window;
    window.from = 0;
    window.to = 10'000;
    const auto trace = vms::windows::trend::buildTrace(ring, Channel::Rssi, window);
    QCOMPARE(trace.segments.size(), 2);
    for (const auto& segment : trace.segments)
        for (const QPointF& point : segment)
            QVERIFY(point.y() < 99);
    QCOMPARE(trace.segments[0].front(), QPointF(200, 20));
    QCOMPARE(trace.segments[0].back(), QPointF(300, 21));
    QCOMPARE(trace.segments[1].front(), QPointF(500, 22));
    // 23 is the highest known value; the unknown 99s do not raise it.
    QCOMPARE(trace.high, 23.0);
    // Only the RSSI: the signal level 0 of a searching modem is a value.
    QCOMPARE(vms::windows::trend::buildTrace(ring, Channel::Signal, window).segments.size(), 1);
}

// 9000 reports every 100 ms, raw counting from 1000 to 9999, over a window of 900 000 ms with 900
// ms per column: 1000 columns plus one.
void TrendTest::traceOfFifteenMinutesHasAFewPointsPerColumn()
{
    Ring ring;
    pushEvery100(ring, 0, 9000, 1000);
    vms::windows::trend::Window window;
    window.to = 900'000;
    window.from = 0;
    window.column = 900; // a plot 1000 pixels wide
    const auto trace = vms::windows::trend::buildTrace(ring, Channel::Raw1, window);
    QCOMPARE(trace.segments.size(), 1);
    // At most four points per column: 4 × 1001 = 4004.
    QVERIFY2(trace.segments.front().size() <= 4 * 1001,
             qPrintable(QString::number(trace.segments.front().size())));
    // The reduction keeps the extremes.
    QCOMPARE(trace.low, 1000.0);
    QCOMPARE(trace.high, 9999.0);
    QCOMPARE(trace.segments.front().back(), QPointF(899'900, 9999));

    // Passing 4.5 for the input's trace puts it between 4.5 and 5.5, a band one unit tall from
    // that value.
    const auto input = vms::windows::trend::buildTrace(ring, Channel::Din1, window, true, 4.5);
    QCOMPARE(input.low, 4.5);
    QCOMPARE(input.high, 5.5);
}

// Each row gives a time, a report and the exact CSV line expected for them.
void TrendTest::csvLine_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<vms::link::StatusReport>("status");
    QTest::addColumn<QString>("line");

    vms::link::StatusReport typical;
    typical.raw1 = 1234;
    typical.calc1 = 123450;
    typical.raw2 = 65535;
    typical.calc2 = -5;
    typical.signal = 4;
    typical.rssi = 23;
    typical.networkState = 1;
    typical.din1 = 1;
    typical.din3 = 2; // any non-zero byte is on
    typical.relay = 255;
    typical.smsTx = 7;
    typical.smsRx = 65535;
    // calc values are written with four decimals: 123450 becomes 12.3450 and -5 becomes -0.0005;
    // din3 of 2 and relay of 255 are written as 1, and the offset of 3600 s as +01:00.
    QTest::newRow("typical")
        << QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7, 42), QTimeZone(3600)) << typical
        << QStringLiteral("2024-03-01T09:05:07.042+01:00,1234,12.3450,65535,-0.0005,4,23,1,1,0,1,1,"
                          "7,65535");

    vms::link::StatusReport extremes;
    extremes.calc1 = std::numeric_limits<std::int32_t>::min();
    extremes.calc2 = std::numeric_limits<std::int32_t>::max();
    extremes.signal = 9;
    extremes.rssi = 99;
    extremes.networkState = 200;
    // The int32 extremes divided by 10 000 give -214748.3648 and 214748.3647; an offset of -12 600
    // s is written -03:30, and the unknown rssi 99 and network state 200 are written as they are.
    QTest::newRow("extremes, west of UTC")
        << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), QTimeZone(-(3 * 3600 + 30 * 60)))
        << extremes
        << QStringLiteral("1999-12-31T23:59:59.999-03:30,0,-214748.3648,0,214748.3647,9,99,200,0,"
                          "0,0,0,0,0");
    // UTC is written as +00:00, with milliseconds even when they are zero.
    QTest::newRow("UTC") << QDateTime(QDate(2030, 1, 2), QTime(0, 0), QTimeZone::utc())
                         << vms::link::StatusReport{}
                         << QStringLiteral("2030-01-02T00:00:00.000+00:00,0,0.0000,0,0.0000,0,0,0,"
                                           "0,0,0,0,0,0");
}

void TrendTest::csvLine()
{
    QFETCH(QDateTime, at);
    QFETCH(vms::link::StatusReport, status);
    QFETCH(QString, line);

    // A decimal comma in the user's locale changes nothing in the file.
    const QLocale before;
    // The default locale is switched to one with a decimal comma only around the call and restored
    // at once, so other tests keep theirs.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray text = CsvRecorder::line(status, at);
    QLocale::setDefault(before);

    QCOMPARE(QString::fromLatin1(text), line + QStringLiteral("\r\n"));
    // The header has as many commas as a line, so each column has a heading.
    QCOMPARE(QString::fromLatin1(CsvRecorder::header()).count(QLatin1Char(',')),
             line.count(QLatin1Char(',')));
}

// Uses start() without settling: the trend window must already exist, hidden and not modal, before
// it is opened; closing it only hides it and keeps the global pointer.
void TrendTest::looksAsDesignedAndOpensFromTheMainWindow()
{
    Tool tool;
    vms::windows::TMainForm* main = tool.start();
    TfrmTrend* form = vms::windows::frmTrend;
    QVERIFY(form != nullptr);
    QCOMPARE(form->objectName(), QStringLiteral("frmTrend"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Trend"));
    QVERIFY(form->windowFlags() & Qt::Window);
    QVERIFY(!form->isVisible());

    auto* span = form->findChild<QComboBox*>(QStringLiteral("cbTrendSpan"));
    QVERIFY(span != nullptr);
    QStringList spans;
    for (int i = 0; i < span->count(); ++i)
        spans << span->itemText(i);
    // The spans offered, in order; the first is one minute, which later tests choose.
    QCOMPARE(spans, (QStringList{QStringLiteral("1 min"), QStringLiteral("5 min"),
                                 QStringLiteral("15 min")}));
    const std::pair<const char*, QString> buttons[] = {
        {"btTrendPause", QStringLiteral("Pauza")},
        {"btTrendClear", QStringLiteral("Obriši")},
        {"btTrendCsv", QStringLiteral("Snimi CSV…")},
    };
    for (const auto& [name, text] : buttons) {
        auto* button = form->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button != nullptr, name);
        QCOMPARE(button->text(), text);
    }

    auto* open = main->findChild<QPushButton*>(QStringLiteral("btTrend"));
    QVERIFY(open != nullptr);
    QCOMPARE(open->text(), QStringLiteral("Trend"));
    QVERIFY(open->isVisible());
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isModal());
    form->close();
    QVERIFY(!form->isVisible());
    QCOMPARE(vms::windows::frmTrend, form); // closing only hides it
}

// Each report the main window applies must add exactly one sample to the trend window's ring, and
// the window must send no requests of its own.
void TrendTest::reportsArriveInTheRingWithoutExtraRequests()
{
    Tool tool;
    vms::windows::TMainForm* main = tool.startSettled();
    QVERIFY(main != nullptr);
    QSignalSpy applied(main, &vms::windows::TMainForm::statusApplied);
    const std::size_t before = vms::windows::frmTrend->ring().size();
    QTRY_VERIFY_WITH_TIMEOUT(applied.count() >= 5, 5000);
    main->cbGetStatusAuto->setChecked(false);
    QTest::qWait(300); // replies already on their way still arrive

    const Ring& ring = vms::windows::frmTrend->ring();
    // Automatic polling is off and the 300 ms wait let late replies land, so the ring's growth can
    // equal the number of applied reports exactly.
    QCOMPARE(ring.size() - before, static_cast<std::size_t>(applied.count()));
    // The hook runs after the dashboard took the report.
    const auto last = applied.back().at(0).value<vms::link::StatusReport>();
    QCOMPARE(ring.newest().raw1, last.raw1);
    QCOMPARE(ring.newest().din1, last.din1 != 0);
    QCOMPARE(ring.newest().relay, last.relay != 0);
    QCOMPARE(ring.newest().calc1, last.calc1);
    QCOMPARE(ring.newest().rssi, last.rssi);

    // The window asks the device for nothing of its own.
    for (const auto& report : tool.device->receivedReports()) {
        // Every request the device received must carry one of the two codes the main window's
        // polling uses.
        const QByteArray code = harness::bytes(report, 1, 2);
        QVERIFY2(code == "GS" || code == "GF", code.constData());
    }
}

// The window must not draw while hidden, must draw once shown, and must redraw at most ten times a
// second.
void TrendTest::drawsOnlyWhileShownAndAtMostTenTimesASecond()
{
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    form->cbTrendSpan->setCurrentIndex(0); // 1 minute: the fastest redraws
    const std::size_t start = form->ring().size();
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().size() >= start + 10, 5000);
    QCOMPARE(form->redrawCount(), 0);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(form->redrawCount() >= 1);
    QVERIFY(!form->shownSegments(Channel::Raw1).isEmpty());

    const int drawn = form->redrawCount();
    QElapsedTimer timer;
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(form->redrawCount() >= drawn + 5, 5000);
    QTest::qWait(1000);
    // The rate is redraws per elapsed second: 12 redraws over 1500 ms give 8.
    const int perSecond = static_cast<int>(1000.0 * (form->redrawCount() - drawn) /
                                           static_cast<double>(timer.elapsed()));
    QVERIFY2(perSecond <= 10, qPrintable(QString::number(perSecond)));

    form->hide();
    const int hidden = form->redrawCount();
    const std::size_t size = form->ring().size();
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().size() >= size + 10, 5000);
    // Ten more reports arrive while hidden, and the redraw count stays where it was.
    QCOMPARE(form->redrawCount(), hidden);
}

// Pausing must stop redraws while data keeps arriving in the ring, resuming must draw what came
// meanwhile, and clearing must empty the ring and the picture while recording goes on.
void TrendTest::pauseFreezesThePictureAndClearEmptiesIt()
{
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    form->cbTrendSpan->setCurrentIndex(0);
    form->show();
    // Waits until the picture has a line, at least two points, before pausing.
    QTRY_VERIFY_WITH_TIMEOUT(form->shownSegments(Channel::Raw1).value(0).size() >= 2, 5000);

    QCOMPARE(form->btTrendPause->text(), QStringLiteral("Pauza"));
    QTest::mouseClick(form->btTrendPause, Qt::LeftButton);
    QVERIFY(form->btTrendPause->isChecked());
    QCOMPARE(form->btTrendPause->text(), QStringLiteral("Nastavi"));
    const auto frozen = form->shownSegments(Channel::Raw1);
    const int drawn = form->redrawCount();
    const std::size_t size = form->ring().size();
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().size() >= size + 5, 5000); // data keeps coming
    QCOMPARE(form->redrawCount(), drawn);
    QCOMPARE(form->shownSegments(Channel::Raw1), frozen);

    QTest::mouseClick(form->btTrendPause, Qt::LeftButton);
    QVERIFY(!form->btTrendPause->isChecked());
    QCOMPARE(form->btTrendPause->text(), QStringLiteral("Pauza"));
    QVERIFY(form->shownSegments(Channel::Raw1) != frozen);
    // The reports that came during the pause are in the picture, up to the
    // right edge (x counts back from it in seconds on this span).
    QVERIFY(form->shownSegments(Channel::Raw1).back().back().x() > -1.0);

    QTest::mouseClick(form->btTrendClear, Qt::LeftButton);
    QVERIFY(form->ring().size() <= 1); // a report may land right after
    // After clearing, each channel has no segment or one of at most two points, since one report
    // may arrive right after.
    for (Channel channel : {Channel::Calc1, Channel::Raw1, Channel::Signal, Channel::Rssi,
                            Channel::Din1, Channel::Din2, Channel::Din3, Channel::Relay})
        QVERIFY(form->shownSegments(channel).isEmpty() ||
                form->shownSegments(channel).front().size() <= 2);
    // The ring fills again after clearing: clearing does not stop the collection.
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().size() >= 5, 5000);
}

// Unplugging the unit must leave time without samples, and after it is plugged back the trace must
// break into two segments across that time.
void TrendTest::unitThatGoesAwayLeavesAGap()
{
    Tool tool;
    vms::windows::TMainForm* main = tool.startSettled();
    QVERIFY(main != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    form->cbTrendSpan->setCurrentIndex(0);
    form->show();
    const std::size_t start = form->ring().size();
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().size() >= start + 10, 5000);

    tool.bus.unplug(tool.deviceId);
    QTRY_VERIFY_WITH_TIMEOUT(main->CurrentDevice() == nullptr, 5000);
    const std::int64_t lastBefore = form->ring().newest().msecs;
    // The gap is time without reports: let more than its length pass.
    QTest::qWait(static_cast<int>(TfrmTrend::kGapMs) + 300);
    // After more than the gap's length without the unit the newest sample is still the last one
    // before unplugging.
    QCOMPARE(form->ring().newest().msecs, lastBefore);

    tool.deviceId = tool.bus.plug(harness::veltranoProfile(tool.device));
    QTRY_VERIFY_WITH_TIMEOUT(form->ring().newest().msecs > lastBefore, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(form->shownSegments(Channel::Raw1).size() >= 2, 5000);

    // Not the RSSI: a unit that has just started reports it as not known
    // (99), which is a gap of its own.
    for (Channel channel :
         {Channel::Calc1, Channel::Raw1, Channel::Signal, Channel::Din1, Channel::Relay}) {
        // Exactly two segments: the one before unplugging and the one after.
        const auto segments = form->shownSegments(channel);
        QCOMPARE(segments.size(), 2);
        // In seconds on this span.
        QVERIFY(segments[1].front().x() - segments[0].back().x() > TfrmTrend::kGapMs / 1000.0);
        // The break is wider than the gap in seconds and no wider than the real silence between
        // the samples, plus 1 ms for rounding.
        QVERIFY(segments[1].front().x() - segments[0].back().x() <
                (form->ring().newest().msecs - lastBefore) / 1000.0 + 0.001);
    }
}

// A recording started with the button must write a header and one line per applied report,
// replacing an older file, and write nothing after it is stopped.
void TrendTest::csvRecordsEveryReportUntilPressedAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    {
        QFile old(path); // an older recording is replaced, not appended to
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }

    Tool tool;
    vms::windows::TMainForm* main = tool.startSettled();
    QVERIFY(main != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    main->cbGetStatusAuto->setChecked(false);
    QTest::qWait(300); // no report of the start-up is still on its way

    tool.dialogs.saveNames.push_back(path);
    QSignalSpy applied(main, &vms::windows::TMainForm::statusApplied);
    QTest::mouseClick(form->btTrendCsv, Qt::LeftButton);
    QVERIFY(form->csvRecording());
    QVERIFY(form->btTrendCsv->isChecked());
    QCOMPARE(form->btTrendCsv->text(), QStringLiteral("Zaustavi snimanje"));
    QVERIFY(form->lbTrendCsv->text().contains(QStringLiteral("trend.csv")));
    QCOMPARE(tool.dialogs.saveRequests.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.saveRequests[0].defaultSuffix, QStringLiteral("csv"));
    QVERIFY(tool.dialogs.saveRequests[0].confirmOverwrite);
    // The unit and the day name the proposed file.
    QCOMPARE(QFileInfo(tool.dialogs.saveRequests[0].directory).fileName(),
             QStringLiteral("trend-VM8-SIM-0001-%1.csv")
                 .arg(QDate::currentDate().toString(Qt::ISODate)));

    // Polling starts only once the recording runs, so every applied report counted by the spy
    // belongs in the file.
    main->cbGetStatusAuto->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(applied.count() >= 15, 5000);
    // On disk within about a second, while the recording goes on.
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(path).size() >= 10, 2500);
    // Lines reach the disk while the recording is still running, not only when it stops.
    QVERIFY(form->csvRecording());

    main->cbGetStatusAuto->setChecked(false);
    QTest::qWait(300);
    QTest::mouseClick(form->btTrendCsv, Qt::LeftButton);
    QVERIFY(!form->csvRecording());
    QVERIFY(!form->btTrendCsv->isChecked());
    QCOMPARE(form->btTrendCsv->text(), QStringLiteral("Snimi CSV…"));

    const QStringList lines = fileLines(path);
    // Stopping says in a line, not a box, where the reports went, when, and
    // how many there are.
    QVERIFY(tool.dialogs.messages.empty());
    // The count in the stopped line leaves out the header line.
    const QRegularExpression stopped(
        QStringLiteral("^Snimanje je zaustavljeno u \\d\\d:\\d\\d:\\d\\d: „trend\\.csv”, "
                       "izveštaja u fajlu: %1\\.$")
            .arg(lines.size() - 1));
    QVERIFY2(stopped.match(form->lbTrendCsv->text()).hasMatch(),
             qPrintable(form->lbTrendCsv->text()));
    QCOMPARE(lines.value(0), QString::fromLatin1(CsvRecorder::header()).trimmed());
    // One line per applied report and the header first, so nothing of the older contents is left.
    QCOMPARE(lines.size() - 1, applied.count());
    const QRegularExpression format(QStringLiteral(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,\d+,-?\d+\.\d{4},\d+,-?\d+\.\d{4},)"
        R"(\d+,\d+,\d+,[01],[01],[01],[01],\d+,\d+$)"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY2(format.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    for (qsizetype i = 0; i < applied.count(); ++i) {
        const auto status = applied.at(i).at(0).value<vms::link::StatusReport>();
        const QStringList fields = lines[i + 1].split(QLatin1Char(','));
        QCOMPARE(fields[1].toInt(), int{status.raw1});
        QCOMPARE(fields[6].toInt(), int{status.rssi});
        QCOMPARE(fields[8], status.din1 != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Stopped means stopped: later reports are not written.
    main->btGetStatusClick();
    // One more report is applied after stopping, and the file keeps its line count.
    QTRY_VERIFY_WITH_TIMEOUT(applied.count() > lines.size() - 1, 5000);
    QCOMPARE(fileLines(path).size(), lines.size());
}

void TrendTest::csvRefusesATargetThatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("fifo") << QStringLiteral("fifo");
}

// A folder or a FIFO chosen as the target must be refused with one error message before any
// recording starts, and must be left as it was.
void TrendTest::csvRefusesATargetThatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("target"));
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    else // opening a pipe for writing would block until a reader came
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btTrendCsv, Qt::LeftButton);
    QVERIFY(!form->csvRecording());
    QVERIFY(!form->btTrendCsv->isChecked());
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("error"));
    QCOMPARE(tool.dialogs.messages[0].text,
             QStringLiteral("CSV se ne može snimiti u „%1“: to nije obična datoteka.")
                 .arg(QDir::toNativeSeparators(path)));
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

// Recording must stop with one error message when a write fails as on a full disk, keep what was
// already written, and not try again.
void TrendTest::csvStopsWithAMessageWhenTheDiskIsFull()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("full.csv"));
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btTrendCsv, Qt::LeftButton);
    QVERIFY(form->csvRecording());
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(path).size() >= 3, 5000);

    {
        // The file may not grow by a byte: the next flush fails as on a full disk.
        FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(path).size()));
        // The limit is the file's current size, so the next flush fails; the message is awaited
        // inside the block, before the limit is lifted.
        QVERIFY(limit.active());
        QTRY_VERIFY_WITH_TIMEOUT(!tool.dialogs.messages.empty(), 5000);
    }
    QVERIFY(!form->csvRecording());
    QVERIFY(!form->btTrendCsv->isChecked());
    QVERIFY(form->lbTrendCsv->text().isEmpty());
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("error"));
    QVERIFY2(tool.dialogs.messages[0].text.startsWith(kStopped.arg(QDir::toNativeSeparators(path))),
             qPrintable(tool.dialogs.messages[0].text));

    // What was written before stays readable, and nothing more is tried.
    const QStringList lines = fileLines(path);
    // The lines written before the failure are still there, header first; after 1.2 s there is
    // still only one message.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines[0], QString::fromLatin1(CsvRecorder::header()).trimmed());
    QTest::qWait(1200);
    QCOMPARE(tool.dialogs.messages.size(), std::size_t{1});
}

// Deleting the file right after the recording starts must stop it with an error message that says
// so, and the file must not come back.
void TrendTest::csvStopsWithAMessageWhenTheFileIsGone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gone.csv"));
    Tool tool;
    QVERIFY(tool.startSettled() != nullptr);
    TfrmTrend* form = vms::windows::frmTrend;
    tool.dialogs.saveNames.push_back(path);
    QTest::mouseClick(form->btTrendCsv, Qt::LeftButton);
    QVERIFY(form->csvRecording());
    QVERIFY(QFile::remove(path));

    QTRY_VERIFY_WITH_TIMEOUT(!tool.dialogs.messages.empty(), 5000);
    QVERIFY(!form->csvRecording());
    QVERIFY(!form->btTrendCsv->isChecked());
    QCOMPARE(tool.dialogs.messages[0].kind, QStringLiteral("error"));
    QCOMPARE(tool.dialogs.messages[0].text, kStopped.arg(QDir::toNativeSeparators(path)) +
                                                QStringLiteral("datoteka više ne postoji."));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TrendTest)
#include "TrendTest.moc"
