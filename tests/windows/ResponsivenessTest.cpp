// Painting stays off the path between a reply and the next request, and the
// first status of a unit goes out without waiting for the polling timer.

#include "Harness.h"

#include "windows/DevReader.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"
#include "windows/PaintPacer.h"
#include "windows/widgets/Gauge.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <vector>

using harness::countCode;
using harness::Tool;

namespace
{

// Notes when a widget gets paint events, and what a label shows then.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget* widget) : m_widget(widget)
    {
        m_clock.start();
        widget->installEventFilter(this);
    }
    std::vector<qint64> at;
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            at.push_back(m_clock.elapsed());
            if (const auto* label = qobject_cast<QLabel*>(m_widget))
                shown << label->text();
        }
        return false;
    }

private:
    QWidget* m_widget;
    QElapsedTimer m_clock;
};

// A paced window with one label.
struct PacedWindow {
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("0"), &window);

    PacedWindow()
    {
        label->setFixedSize(120, 30);
        new vms::windows::PaintPacer(&window);
        window.show();
    }

    // Shown, and past the exposure's own paints, which are not the subject.
    bool settled()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        QTest::qWait(100);
        return true;
    }
};

} // namespace

class ResponsivenessTest : public QObject
{
    Q_OBJECT
private slots:
    void gaugePaintsLater();
    void gaugeShowsItsProgress_data();
    void gaugeShowsItsProgress();
    void pacedWindowPaintsOncePerFrameAndShowsTheLastChange();
    void dueFrameIsPaintedRightAfterARequest();
    void frameFallingDueMidChainWaitsForTheNextRequest();
    void answeredPollIsPaintedWithoutWaitingToGather();
    void firstStatusGoesOutWhenTheUnitIsFound();
};

void ResponsivenessTest::gaugePaintsLater()
{
    QWidget window;
    auto* gauge = new vms::windows::Gauge(&window);
    gauge->setRange(0, 100);
    (new QVBoxLayout(&window))->addWidget(gauge);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintLog log(gauge);

    gauge->setProgress(40);
    QVERIFY(log.at.empty()); // no paint inside the call
    QCOMPARE(gauge->value(), 40);
    QTRY_VERIFY(!log.at.empty()); // but one follows
}

void ResponsivenessTest::gaugeShowsItsProgress_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << 0 << 128 << 0 << "0%";
    QTest::newRow("part") << 0 << 128 << 51 << "39%";
    QTest::newRow("full") << 0 << 128 << 128 << "100%";
    QTest::newRow("offset range") << 100 << 200 << 175 << "75%";
}

void ResponsivenessTest::gaugeShowsItsProgress()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, progress);
    QFETCH(QString, text);

    vms::windows::Gauge gauge;
    gauge.setRange(minimum, maximum);
    gauge.resize(202, 24);
    gauge.setProgress(progress);
    QCOMPARE(gauge.text(), text);

    // Along a line near the top edge, above the text: filled up to the
    // share done, empty after it.
    const QImage image = gauge.grab().toImage();
    const QColor filled = gauge.palette().color(QPalette::Highlight);
    const QColor empty = gauge.palette().color(QPalette::Base);
    const int inner = gauge.width() - 2;
    const int edge = 1 + (progress - minimum) * inner / (maximum - minimum);
    for (int x = 1; x <= inner; ++x) {
        if (x == edge || x == edge + 1)
            continue; // the rounding of the last column
        const QColor expected = x <= edge ? filled : empty;
        QVERIFY2(image.pixelColor(x, 2) == expected,
                 qPrintable(QStringLiteral("column %1 of %2").arg(x).arg(inner)));
    }
}

void ResponsivenessTest::pacedWindowPaintsOncePerFrameAndShowsTheLastChange()
{
    PacedWindow paced;
    QVERIFY(paced.settled());
    QLabel* label = paced.label;
    PaintLog log(label);

    // A change every 2 ms for about 120 ms, as a fast chained read makes them.
    int changes = 0;
    QTimer source;
    source.setTimerType(Qt::PreciseTimer);
    connect(&source, &QTimer::timeout, label, [&] {
        label->setText(QString::number(++changes));
        if (changes == 60)
            source.stop();
    });
    source.start(2);
    QTRY_COMPARE(changes, 60);

    // The last change is painted, with nothing else happening meanwhile.
    QTRY_VERIFY(!log.shown.isEmpty() && log.shown.last() == QStringLiteral("60"));
    // At most one paint per frame over the burst. Counted rather than
    // spaced: a paint the window system asks for on its own may fall
    // between two of the pacer's.
    const auto span = log.at.back() - log.at.front();
    const auto allowed = static_cast<std::size_t>(span / vms::windows::PaintPacer::kFrameMs) + 2;
    QVERIFY2(log.at.size() <= allowed,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(log.at.size()).arg(span)));
    QVERIFY(log.at.size() < 60);
}

void ResponsivenessTest::dueFrameIsPaintedRightAfterARequest()
{
    PacedWindow paced;
    QVERIFY(paced.settled());
    QLabel* label = paced.label;
    PaintLog log(label);

    // A reply's handler: it sends the next request, then changes a control.
    QElapsedTimer clock;
    clock.start();
    vms::windows::PaintPacer::nextRequestSent();
    label->setText(QStringLiteral("1"));
    QCoreApplication::sendPostedEvents(); // the update request reaches the pacer
    QVERIFY(log.at.empty());

    // The next reply comes once the change has been gathered; its request
    // brings the paint, right after its handler, without waiting for a timer.
    QTest::qWait(vms::windows::PaintPacer::kGatherMs + 1);
    if (!log.at.empty()) {
        // Only a timer could have painted; on time that cannot happen.
        QVERIFY2(clock.elapsed() >=
                     vms::windows::PaintPacer::kGatherMs + vms::windows::PaintPacer::kRequestWaitMs,
                 qPrintable(QStringLiteral("painted after %1 ms").arg(clock.elapsed())));
        QSKIP("the machine was too slow to tell the request from the timer");
    }
    vms::windows::PaintPacer::nextRequestSent();
    label->setText(QStringLiteral("2"));
    QVERIFY(log.at.empty()); // not inside the handler
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.shown, QStringList{QStringLiteral("2")});

    // Nothing left to paint: the timer adds no second paint.
    QTest::qWait(vms::windows::PaintPacer::kFrameMs + vms::windows::PaintPacer::kRequestWaitMs);
    QCOMPARE(log.shown, QStringList{QStringLiteral("2")});
}

void ResponsivenessTest::frameFallingDueMidChainWaitsForTheNextRequest()
{
    PacedWindow paced;
    QVERIFY(paced.settled());
    QLabel* label = paced.label;
    PaintLog log(label);

    // A change (the click that starts a read), then the read's requests: the
    // frame's timer falls due while the unit is to answer.
    QElapsedTimer clock;
    clock.start();
    label->setText(QStringLiteral("1"));
    // The window system's request to paint the change, as it comes when the
    // event loop is idle.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&paced.window, &request);
    vms::windows::PaintPacer::nextRequestSent();
    {
        // The event loop itself, so that timers fire as they fall due.
        QEventLoop loop;
        QTimer::singleShot(vms::windows::PaintPacer::kGatherMs + 2, Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    if (clock.elapsed() >= vms::windows::PaintPacer::kRequestWaitMs)
        QSKIP("the machine was too slow to tell the request from the timer");
    // Not painted then, when the reply may be due, ...
    QVERIFY(log.at.empty());
    // ... but right after the next request, while the unit answers it.
    vms::windows::PaintPacer::nextRequestSent();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(log.shown, QStringList{QStringLiteral("1")});

    // A read that stops sending leaves no frame behind: the timer paints it.
    label->setText(QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(log.shown.size(), 2, 1000);
    QCOMPARE(log.shown.last(), QStringLiteral("2"));
}

void ResponsivenessTest::answeredPollIsPaintedWithoutWaitingToGather()
{
    PacedWindow paced;
    QVERIFY(paced.settled());
    QLabel* label = paced.label;
    PaintLog log(label);

    // The tick changes the counters; the poll's reply changes the values.
    QElapsedTimer clock;
    clock.start();
    label->setText(QStringLiteral("1"));
    QCoreApplication::sendPostedEvents(); // the update request reaches the pacer
    QVERIFY(log.at.empty());
    label->setText(QStringLiteral("2"));
    vms::windows::PaintPacer::pollAnswered();
    QVERIFY(log.at.empty()); // not inside the reply's handler
    QCoreApplication::sendPostedEvents();
    if (clock.elapsed() >= vms::windows::PaintPacer::kGatherMs)
        QSKIP("the machine was too slow to tell the answer from the timer");
    QCOMPARE(log.shown, QStringList{QStringLiteral("2")});

    // Within the frame interval the next answer waits for the frame.
    label->setText(QStringLiteral("3"));
    QCoreApplication::sendPostedEvents();
    vms::windows::PaintPacer::pollAnswered();
    QCoreApplication::sendPostedEvents();
    if (clock.elapsed() < vms::windows::PaintPacer::kFrameMs)
        QCOMPARE(log.shown.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.shown.last(), QStringLiteral("3"), 1000);
    QCOMPARE(log.shown.size(), 2);
}

void ResponsivenessTest::firstStatusGoesOutWhenTheUnitIsFound()
{
    Tool tool;
    tool.pump = std::make_unique<vms::windows::HandoffPump>(tool.handoff, tool.bus);
    tool.forms = std::make_unique<vms::windows::Forms>(tool.bus, tool.handoff);
    vms::windows::nameWindows(tool.forms.get());
    // Without the timer, only the scan that finds the unit can ask.
    vms::windows::MainForm->Timer1->stop();
    vms::windows::MainForm->show();
    // Both builds of the list, for the handler attached and for the
    // controller's first notification, have sent their firmware and status
    // requests by the time the window is shown, before its first paint.
    QCOMPARE(vms::windows::MainForm->TxCnt, 4u);
    tool.handoff.drain();

    QTRY_VERIFY(vms::windows::MainForm->CurrentDevice() != nullptr);
    QTRY_VERIFY(countCode(*tool.device, 'G', 'S') >= 1);
    // It follows the firmware request of the same scan.
    const auto reports = tool.device->receivedReports();
    const auto firstStatus = std::find_if(reports.begin(), reports.end(), [](const auto& r) {
        return r.size() > 2 && r[1] == 'G' && r[2] == 'S';
    });
    QVERIFY(firstStatus != reports.begin());
    QCOMPARE((*(firstStatus - 1))[1], std::uint8_t{'G'});
    QCOMPARE((*(firstStatus - 1))[2], std::uint8_t{'F'});
    // And its reply reaches the dashboard.
    QTRY_VERIFY(
        vms::windows::MainForm->lbGSMSignal->text().startsWith(QStringLiteral("GSM Signal [RSSI")));
}

QTEST_MAIN(ResponsivenessTest)
#include "ResponsivenessTest.moc"
