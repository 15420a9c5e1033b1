// Where windows open and how large: beside the main window, cascaded, inside
// the screen at scale 1 and 2, closed by Esc, steady when a gauge shows.

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Cascade.h"
#include "windows/Debug.h"
#include "windows/GSMNumbers.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/SettingsFile.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif
#include "windows/WindowPlacement.h"
#include "windows/widgets/Gauge.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

using harness::Tool;

namespace
{

// The smallest screens the tool must fit: 1366x768 at scale 1, and
// 1920x1080 at scale 2, which leaves 960x540 device-independent pixels.
const QRect kLaptop(0, 0, 1366, 768);
const QRect kScaledFullHd(0, 0, 960, 540);

// Each entry pairs a window's display name, used only in failure messages, with the main-window
// handler that opens it and a getter for its global pointer. The getter reads the pointer each
// time it is called, so it returns the windows of whichever Tool is running at that moment.
struct Opener {
    const char* name;
    std::function<void()> open;
    std::function<QWidget*()> window;
};

// The order here is the order the windows cascade in. Later code relies on it: the fourth entry is
// GSM Brojevi, and the first five are checked pairwise. The Trend entry exists only when
// VMS_WITH_TREND is defined, so the list has eight or nine entries.
std::vector<Opener> openers()
{
    using namespace vms::windows;
    return {
        {"Call Imenik", [] { MainForm->sBitBtn3Click(); }, [] { return frmCallPhonebook; }},
        {"Izlazi", [] { MainForm->btOutsClick(); }, [] { return frmIzlazi; }},
        {"Memorija", [] { MainForm->btShowMemoryClick(); }, [] { return frmMemory; }},
        {"GSM Brojevi", [] { MainForm->sBitBtn1Click(); }, [] { return frmGSMNumbers; }},
        {"AD Ulazi", [] { MainForm->sBitBtn2Click(); }, [] { return frmADSettings; }},
        {"Alarmi", [] { MainForm->btAlarmiClick(); }, [] { return frmAlarmi; }},
        {"Debug", [] { MainForm->btDebugClick(); }, [] { return frmDebug; }},
        {"Podešavanja u fajl", [] { MainForm->btSettingsFileClick(); },
         [] { return frmSettingsFile; }},
#ifdef VMS_WITH_TREND
        {"Trend", [] { MainForm->btTrendClick(); }, [] { return frmTrend; }},
#endif
    };
}

} // namespace

class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void besideTheMainWindow_data();
    void besideTheMainWindow();
    void settingsFrameNarrowsToTheRoom_data();
    void settingsFrameNarrowsToTheRoom();
    void mainWindowMakesRoomAtStart_data();
    void mainWindowMakesRoomAtStart();
    void everyScreenKeepsTheDashboardInSight_data();
    void everyScreenKeepsTheDashboardInSight();
    void fittedSizeStaysOnScreen();
    void cascadeGoesOnFromTheLastOpen_data();
    void cascadeGoesOnFromTheLastOpen();
    void everyWindowFitsTheSmallestScreens();
    void settingsWindowsCascadeInsideTheScreenAndCloseOnEsc();
    void escapeInAnEditClosesButNotInACellEditor();
    void showingAGaugeMovesNothing();
};

void WindowPlacementTest::besideTheMainWindow_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("cascade");
    QTest::addColumn<QPoint>("corner");

    const QRect centred(438, 134, 490, 530); // the main window on a laptop
    const QRect atLeft(0, 0, 490, 530);
    // The main window spans x 0 to 490 and 400 fits in the 876 to its right, so the window's
    // corner is the main window's right edge.
    QTest::newRow("room on the right") << atLeft << QSize(400, 300) << 0 << QPoint(490, 0);
    // A cascade of 2 moves the corner 28 right and 28 down per step: 490 + 56 = 546 and 0 + 56 =
    // 56.
    QTest::newRow("next one cascades") << atLeft << QSize(400, 300) << 2 << QPoint(546, 56);
    // The right has 1366 - 1360 = 6 free and the left has 900, so the window ends at the main
    // window's left edge: 900 - 500 = 400.
    QTest::newRow("only the left has room")
        << QRect(900, 100, 460, 500) << QSize(500, 300) << 0 << QPoint(400, 100);
    // The centred main window leaves 438 on each side, less than 560 on both. The window goes left
    // and is pushed to x 0, keeping the main window's top.
    QTest::newRow("neither side: left, at the screen's edge")
        << centred << QSize(560, 530) << 0 << QPoint(0, 134);
    // The left has 430 and the right has 446, so the sides are nearly even and the left still
    // wins.
    QTest::newRow("about as much room on both sides: left")
        << QRect(430, 134, 490, 530) << QSize(560, 530) << 0 << QPoint(0, 134);
    // The right has 776 and the left has 100, so the right is chosen. The 800-wide window is
    // pulled back to 1366 - 800 = 566 so that it ends at the screen's edge.
    QTest::newRow("clearly more room on the right: right, at the screen's edge")
        << QRect(100, 0, 490, 530) << QSize(800, 300) << 0 << QPoint(566, 0);
    // Three steps would put y at 134 + 84, but a 700-high window fits only up to y 768 - 700 = 68.
    QTest::newRow("cascade stays inside the screen")
        << centred << QSize(440, 700) << 3 << QPoint(0, 68);
    QTest::newRow("taller than the screen starts at its top")
        << atLeft << QSize(400, 900) << 0 << QPoint(490, 0);
}

void WindowPlacementTest::besideTheMainWindow()
{
    QFETCH(QRect, main);
    QFETCH(QSize, window);
    QFETCH(int, cascade);
    QFETCH(QPoint, corner);
    // All cases use the 1366x768 laptop screen as the space the window must stay inside.
    QCOMPARE(vms::windows::besideMain(main, window, kLaptop, cascade), corner);
}

void WindowPlacementTest::settingsFrameNarrowsToTheRoom_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("preferred");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("cascade");
    QTest::addColumn<QRect>("frame");

    const QRect atLeft(0, 100, 500, 560);
    // The frame is the preferred 560x500 at the main window's right edge, x 500, and top, y 100.
    QTest::newRow("whole on the right") << kLaptop << atLeft << QSize(560, 500) << QSize(400, 300)
                                        << 0 << QRect(500, 100, 560, 500);
    QTest::newRow("cascaded on the right") << kLaptop << atLeft << QSize(560, 500)
                                           << QSize(400, 300) << 2 << QRect(556, 156, 560, 500);
    // One step puts x at 528, leaving 1366 - 528 = 838. That is above the 600 minimum, so the
    // width becomes 838. y is 34 + 28 = 62, and 62 + 700 stays within 768.
    QTest::newRow("wider than the room: narrowed to it, cascade kept")
        << kLaptop << QRect(0, 34, 500, 600) << QSize(960, 700) << QSize(600, 400) << 1
        << QRect(528, 62, 838, 700);
    // Three steps would put x at 784, leaving 582, which is below the 650 minimum. The width stays
    // 650 and x drops back to 1366 - 650 = 716, while y keeps its cascaded 84.
    QTest::newRow("narrowed to the minimum, the step given up rather than the width")
        << kLaptop << QRect(0, 0, 700, 500) << QSize(960, 400) << QSize(650, 300) << 3
        << QRect(716, 84, 650, 400);
    // The right has 6 free, so the whole 500-wide frame goes left of x 800, at x 300.
    QTest::newRow("whole on the left when the right has no room")
        << kLaptop << QRect(800, 100, 560, 500) << QSize(500, 400) << QSize(300, 300) << 0
        << QRect(300, 100, 500, 400);
    // The right has 460, less than the 600 minimum, and the left has none. The preferred 700 width
    // is kept and aligned to the screen's right edge at 960 - 700 = 260, overlapping the main
    // window.
    QTest::newRow("no room even for the minimum: over the main window, inside the screen")
        << kScaledFullHd << QRect(0, 0, 500, 540) << QSize(700, 500) << QSize(600, 400) << 0
        << QRect(260, 0, 700, 500);
    // The height is cut to the screen's 540 and y is 0. x still takes the one cascade step: 400 +
    // 28 = 428.
    QTest::newRow("taller than the screen: as tall as it, from its top")
        << kScaledFullHd << QRect(0, 0, 400, 500) << QSize(500, 900) << QSize(300, 300) << 1
        << QRect(428, 0, 500, 540);
}

void WindowPlacementTest::settingsFrameNarrowsToTheRoom()
{
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QSize, preferred);
    QFETCH(QSize, minimum);
    QFETCH(int, cascade);
    QFETCH(QRect, frame);
    QCOMPARE(vms::windows::settingsFrame(main, preferred, minimum, available, cascade), frame);
}

void WindowPlacementTest::mainWindowMakesRoomAtStart_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<int>("beside");
    QTest::addColumn<QPoint>("corner");

    // Every case uses a 500x560 main window. The expected 432,103 is one less on each axis than
    // (1366 - 500) / 2 and (768 - 560) / 2. The 434 left on the right is enough for a 400-wide
    // window beside it.
    QTest::newRow("centred leaves room on a side") << kLaptop << 400 << QPoint(432, 103);
    // 434 is less than 560, so the main window moves to the left edge, which leaves 866 on its
    // right. Only x changes; y stays centred.
    QTest::newRow("centred leaves too little: the left edge") << kLaptop << 560 << QPoint(0, 103);
    // The same rule holds on an offset screen: x becomes the screen's left, 1366, and y is centred
    // within the band from 24 to 768.
    QTest::newRow("a screen right of another, under a panel")
        << QRect(1366, 24, 1366, 744) << 560 << QPoint(1366, 115);
    // The 540-high screen is shorter than the window's 560, so the corner is the screen's top
    // left.
    QTest::newRow("smaller than the window: its top left") << kScaledFullHd << 560 << QPoint(0, 0);
}

void WindowPlacementTest::mainWindowMakesRoomAtStart()
{
    QFETCH(QRect, available);
    QFETCH(int, beside);
    QFETCH(QPoint, corner);
    QCOMPARE(vms::windows::mainCorner(QSize(500, 560), beside, available), corner);
}

// The tool's own windows at their own sizes, placed as the program places
// them on screens that users have, in device-independent pixels.
void WindowPlacementTest::everyScreenKeepsTheDashboardInSight_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("roomForBoth");

    QTest::newRow("1366x768 at scale 1") << kLaptop << true;
    QTest::newRow("3840x2160 at scale 2") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("1920x1080 at scale 1.25") << QRect(0, 0, 1536, 864) << true;
    QTest::newRow("1366x768 beside another screen, under a panel")
        << QRect(1920, 27, 1366, 741) << true;
    // Windows may overlap there, but never leave the screen.
    QTest::newRow("1920x1080 at scale 2") << kScaledFullHd << false;
}

void WindowPlacementTest::everyScreenKeepsTheDashboardInSight()
{
    QFETCH(QRect, available);
    QFETCH(bool, roomForBoth);
    // Only the Tool's windows are needed here. Placement is computed by calling the placement
    // functions directly; nothing is shown on screen.
    Tool tool(false);
    tool.start();
    const QMargins frame = vms::windows::assumedFrame();

    QWidget* main = vms::windows::MainForm;
    // fittedSize works on client sizes. Growing the result by the assumed frame gives the outer
    // size that mainCorner and the containment check use.
    const QSize mainSize = vms::windows::fittedSize(vms::windows::preferredSize(main),
                                                    main->minimumSize(), available, frame)
                               .grownBy(frame);
    // This stays null in builds without Trend, and besideWidth is then given no Trend window.
    QWidget* trend = nullptr;
#ifdef VMS_WITH_TREND
    trend = vms::windows::frmTrend;
#endif
    const QRect mainFrame(
        vms::windows::mainCorner(
            mainSize,
            vms::windows::besideWidth(frame,
                                      {vms::windows::frmMemory, vms::windows::frmGSMNumbers,
                                       vms::windows::frmADSettings, vms::windows::frmAlarmi,
                                       vms::windows::frmDebug, vms::windows::frmCallPhonebook,
                                       vms::windows::frmIzlazi, vms::windows::frmSettingsFile},
                                      trend),
            available),
        mainSize);
    QVERIFY2(available.contains(mainFrame), "main");

    // Post-increment gives the first window cascade 0, the next 1, and so on, as the program does
    // while windows accumulate.
    int cascade = 0;
    for (const Opener& o : openers()) {
        QWidget* w = o.window();
        const QSize minimum = vms::windows::smallestSize(w);
        const QSize preferred =
            vms::windows::fittedSize(vms::windows::preferredSize(w), minimum, available, frame);
        const QRect placed = vms::windows::settingsFrame(
            mainFrame, preferred.grownBy(frame), minimum.grownBy(frame), available, cascade++);
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5, main %6,%7 %8x%9")
                                  .arg(QString::fromUtf8(o.name))
                                  .arg(placed.x())
                                  .arg(placed.y())
                                  .arg(placed.width())
                                  .arg(placed.height())
                                  .arg(mainFrame.x())
                                  .arg(mainFrame.y())
                                  .arg(mainFrame.width())
                                  .arg(mainFrame.height());
        QVERIFY2(available.contains(placed), qPrintable(where));
        // Narrowing to the room must never take the frame below the window's minimum plus its
        // frame.
        QVERIFY2(placed.width() >= minimum.grownBy(frame).width(), qPrintable(where));
        if (roomForBoth)
            QVERIFY2(!placed.intersects(mainFrame), qPrintable(where));
    }
}

void WindowPlacementTest::fittedSizeStaysOnScreen()
{
    // The vertical margins total 38, so on the 540-high screen the client height is capped at 502.
    // Horizontal margins total 8, so 500 fits in 960.
    const QMargins frame(4, 30, 4, 8);
    // Preferred size where it fits; bounded by the screen; never below the minimum.
    QCOMPARE(vms::windows::fittedSize({500, 400}, {100, 100}, kLaptop, frame), QSize(500, 400));
    QCOMPARE(vms::windows::fittedSize({500, 700}, {100, 100}, kScaledFullHd, frame),
             QSize(500, 502));
    // A 600 minimum wins over the 502 the screen allows, even though the result no longer fits.
    QCOMPARE(vms::windows::fittedSize({500, 700}, {100, 600}, kScaledFullHd, frame),
             QSize(500, 600));
    QCOMPARE(vms::windows::centred({400, 200}, kLaptop), QPoint(482, 283));
    // A window taller than the screen is still centred across but starts at y 0.
    QCOMPARE(vms::windows::centred({400, 900}, kLaptop), QPoint(482, 0));
}

void WindowPlacementTest::cascadeGoesOnFromTheLastOpen_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("open"); // the last opened last
    QTest::addColumn<QPoint>("corner");
    const QRect main(0, 0, 460, 560);
    const QSize size(400, 300);
    // With nothing open, the window sits at the dashboard's right edge, x 460.
    QTest::newRow("first, beside the dashboard")
        << main << size << QList<QRect>{} << QPoint(460, 0);
    // From 860, a further 400 would end at 1260 + 400 = 1660, past 1366, so the window goes below
    // the last one instead.
    QTest::newRow("beside the last, where there is room")
        << main << size << QList<QRect>{{460, 0, 400, 300}} << QPoint(860, 0);
    QTest::newRow("below the last")
        << main << size << QList<QRect>{{460, 0, 400, 300}, {860, 0, 400, 300}} << QPoint(860, 300);
    // No room beside or below: a step down and out, over part of the last.
    QTest::newRow("a step from the last")
        << main << size
        << QList<QRect>{{460, 0, 400, 300}, {860, 0, 400, 300}, {860, 300, 400, 300}}
        << QPoint(888, 328);
    // The cascade starts from where the last window now is: 700 + 28 and 200 + 28.
    QTest::newRow("from the last, where the user moved it")
        << main << size << QList<QRect>{{460, 0, 400, 300}, {700, 200, 400, 300}}
        << QPoint(728, 228);
    // A step from the last would leave the screen: down the side again, on
    // no open one's spot.
    QTest::newRow("back to the side, on a free spot")
        << main << size << QList<QRect>{{460, 0, 400, 300}, {900, 460, 400, 300}}
        << QPoint(460, 28);
    // A smaller window open there: neither its corner nor its title bar is covered.
    QTest::newRow("over no open one's title bar")
        << main << size << QList<QRect>{{460, 40, 300, 100}, {960, 460, 400, 300}}
        << QPoint(460, 84);
    // As tall as the screen: no room below, so further out.
    QTest::newRow("as tall as the screen")
        << main << QSize(500, 768) << QList<QRect>{{460, 0, 500, 768}} << QPoint(516, 0);
    QTest::newRow("dashboard on the right: out to the left")
        << QRect(906, 0, 460, 560) << size << QList<QRect>{{506, 0, 400, 300}} << QPoint(106, 0);
}

void WindowPlacementTest::cascadeGoesOnFromTheLastOpen()
{
    QFETCH(QRect, main);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, open);
    QFETCH(QPoint, corner);
    // The {200, 200} argument is the minimum size. The list is copied into the vector that
    // cascadeFrame takes, keeping its order, so the last element is the most recently opened
    // window.
    const QRect placed = vms::windows::cascadeFrame(main, size, {200, 200}, kLaptop,
                                                    std::vector<QRect>(open.begin(), open.end()));
    QCOMPARE(placed.topLeft(), corner);
    // In every case the window keeps its full size; only its corner moves.
    QCOMPARE(placed.size(), size);
    // Whichever rule picks the spot, the result must lie within the laptop screen.
    QVERIFY(kLaptop.contains(placed));
}

void WindowPlacementTest::everyWindowFitsTheSmallestScreens()
{
    Tool tool(false);
    tool.start();
    // This is the client area a window gets on the smallest screen once its frame is taken away.
    const QSize room = kScaledFullHd.size().shrunkBy(vms::windows::assumedFrame());
    std::vector<std::pair<QString, QWidget*>> all{{QStringLiteral("main"), vms::windows::MainForm}};
    for (const Opener& o : openers())
        all.emplace_back(QString::fromLatin1(o.name), o.window());
    for (const auto& [name, window] : all) {
        // The larger of the layout's hint and any fixed minimum is what the window cannot shrink
        // below.
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(
            minimum.width() <= room.width() && minimum.height() <= room.height(),
            qPrintable(
                QStringLiteral("%1: %2x%3").arg(name).arg(minimum.width()).arg(minimum.height())));
    }
}

void WindowPlacementTest::settingsWindowsCascadeInsideTheScreenAndCloseOnEsc()
{
    Tool tool(false);
    tool.start();
    // The available geometry is only meaningful once the main window is on a screen, hence the
    // wait for it to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(vms::windows::MainForm));
    const QRect available = vms::windows::MainForm->screen()->availableGeometry();

    std::vector<QPoint> corners;
    for (const Opener& o : openers()) {
        // The windows are opened through the same handlers as the main window's buttons. Each one
        // stays open, so each later window is placed among those already shown.
        o.open();
        QWidget* w = o.window();
        QVERIFY2(QTest::qWaitForWindowExposed(w), o.name);
        QVERIFY2(available.contains(w->frameGeometry()), o.name);
        corners.push_back(w->frameGeometry().topLeft());
    }
    // Each opens lower than the one before, until the screen's bottom stops it.
    QVERIFY(corners[1].y() > corners[0].y());
    // None on the spot of another, while this small screen has the room
    // for that (the later ones may only overlap).
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j)
            QVERIFY2(
                (corners[i] - corners[j]).manhattanLength() >= 28,
                qPrintable(QStringLiteral("%1 and %2").arg(openers()[i].name, openers()[j].name)));

    for (const Opener& o : openers()) {
        QWidget* w = o.window();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Where the user's key goes: the control with the focus.
        QTest::keyClick(w->focusWidget() != nullptr ? w->focusWidget() : w, Qt::Key_Escape);
        QVERIFY2(w->isHidden(), o.name);
    }
    QVERIFY(vms::windows::MainForm->isVisible()); // Esc never closes the main window
    QTest::keyClick(vms::windows::MainForm, Qt::Key_Escape);
    QVERIFY(vms::windows::MainForm->isVisible());

    // Opened again, a window is where the user left it.
    vms::windows::MainForm->sBitBtn1Click();
    QVERIFY(QTest::qWaitForWindowExposed(vms::windows::frmGSMNumbers));
    QCOMPARE(vms::windows::frmGSMNumbers->frameGeometry().topLeft(), corners[3]);
}

void WindowPlacementTest::escapeInAnEditClosesButNotInACellEditor()
{
    Tool tool(false);
    tool.start();
    vms::windows::MainForm->sBitBtn3Click();
    vms::windows::TfrmCallPhonebook* w = vms::windows::frmCallPhonebook;
    QVERIFY(QTest::qWaitForWindowActive(w));

    // A cell being typed in takes Esc itself: the typing is dropped, the
    // window stays.
    w->Grid1->setCurrentCell(0, 0);
    w->Grid1->editItem(w->Grid1->item(0, 0));
    // The editor opened by editItem receives focus. The test finds it through the application's
    // focus and checks that it lives inside Grid1.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != nullptr && w->Grid1->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(w->isVisible());

    // Esc in an ordinary line edit reaches the window's own handling and hides it.
    w->edGSMCallNumber->setFocus();
    QTest::keyClick(w->edGSMCallNumber, Qt::Key_Escape);
    QVERIFY(w->isHidden());
}

void WindowPlacementTest::showingAGaugeMovesNothing()
{
    Tool tool(false);
    tool.start();
    vms::windows::MainForm->btAlarmiClick();
    vms::windows::TfrmAlarmi* w = vms::windows::frmAlarmi;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // These are captured with the gauges still hidden, to compare against after they are shown.
    const QSize hint = w->sizeHint();
    const QRect note = w->sLabel9->geometry();
    const QRect analogue = w->cbCustomANAlarmSMSs->geometry();

    w->gaSMSGauge1->show();
    w->gaSMSGauge2->show();
    // Showing a widget posts layout requests, and these must run before the sizes are read again.
    QApplication::processEvents(); // the layouts settle
    QCOMPARE(w->sizeHint(), hint);
    QCOMPARE(w->sLabel9->geometry(), note);
    QCOMPARE(w->cbCustomANAlarmSMSs->geometry(), analogue);
}

// QTEST_MAIN creates the application and runs each private slot, with its _data rows, in order.
QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
