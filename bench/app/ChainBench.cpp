// Chained reads with the windows shown and their real buttons clicked, at 0 ms
// and 1 ms device latency, beside the floor measured in the same run: the
// same requests answered by the virtual bus and the imitation device alone
// (no HID layer, no windows), and, for reference, by the HID layer with its
// main-thread hand-off (no windows). Also counts the window's repaints during
// a chain: one repaint is one pass of the event loop in which the window or
// any of its children got a paint event.
//
// Usage: app_chain_bench [repetitions]   (median of the repetitions)
// Runs offscreen unless QT_QPA_PLATFORM or DISPLAY says otherwise.

#include "device/Simulation.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/DevReader.h"
#include "windows/Dialogs.h"
#include "windows/EventLoop.h"
#include "windows/Forms.h"

#include "../../tests/windows/WindowNames.h"
#include "windows/GSMNumbers.h"
#include "windows/Memory.h"
#include "windows/widgets/Gauge.h"

#include "device/ImitationBehaviour.h"
#include "device/ImitationDevice.h"
#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/virtual/VirtualBus.h"
#include "link/CommandFrame.h"
#include "link/Requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Converts a steady-clock duration to fractional microseconds, so 1500 ns gives 1.5.
double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Takes its vector by value, so sorting leaves the caller's figures in run order, which the paired
// ratios below depend on. An odd count gives the middle value, an even count the mean of the two
// middle ones: {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Counts repaint passes of one window: outermost event deliveries during
// which the window or a child of it got a paint event.
class CountingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // Null turns counting off. main points it at one window only while that window's figures are
    // taken.
    QWidget* watched = nullptr;
    // The caller resets this before each measurement. It counts outermost deliveries in which a
    // watched paint happened.
    int passes = 0;
    // Counts every paint event sent to the watched window or its descendants. One pass that
    // repaints the window and four children adds 5 here but 1 to passes.
    int paintEvents = 0;
    // Timed from the start to the end of the whole outermost delivery, so it also includes the
    // non-paint work done in it.
    Clock::duration paintTime{}; // spent in the passes counted

    // Every event in the application passes through here, including events sent from inside
    // another event's handler. Those nested calls are why a depth counter is kept.
    bool notify(QObject* receiver, QEvent* event) override
    {
        // The widget-type check comes before the static_cast, so non-widget receivers are never
        // cast.
        if (event->type() == QEvent::Paint && watched != nullptr && receiver->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(receiver);
            if (widget == watched || watched->isAncestorOf(widget)) {
                ++paintEvents;
                m_painted = true;
                if (qEnvironmentVariableIsSet("VMS_BENCH_PAINTS"))
                    std::printf("      paint of %s %s\n", widget->metaObject()->className(),
                                qPrintable(widget->objectName()));
            }
        }
        // Only the outermost call sets begin. Nested calls leave it default, which is harmless
        // because only the exit at depth zero reads it.
        Clock::time_point begin{};
        if (m_depth == 0) {
            m_outer = event->type();
            begin = Clock::now();
        }
        ++m_depth;
        // Nested deliveries raise m_depth, so a paint sent synchronously inside another event
        // still belongs to the outer pass.
        const bool result = QApplication::notify(receiver, event);
        // A pass is counted once, however many paints it held, and only when the depth returns to
        // zero.
        if (--m_depth == 0 && m_painted) {
            m_painted = false;
            ++passes;
            paintTime += Clock::now() - begin;
            if (qEnvironmentVariableIsSet("VMS_BENCH_PAINTS"))
                std::printf("      paint pass inside event %d\n", static_cast<int>(m_outer));
        }
        return result;
    }

private:
    int m_depth = 0;
    bool m_painted = false;
    // The type of the outermost event, printed only when VMS_BENCH_PAINTS is set.
    QEvent::Type m_outer = QEvent::None;
};

class QuietDialogs final : public vms::windows::Dialogs
{
public:
    void information(QWidget*, const QString&) override {}
    void warning(QWidget*, const QString&, bool) override {}
    void error(QWidget*, const QString&) override {}
    // Declines every confirmation and returns empty file names, so a chain never blocks on a modal
    // prompt.
    bool confirm(QWidget*, const QString&, const QString&, Icon, Button) override { return false; }
    QString saveFileName(QWidget*, const SaveOptions&) override { return {}; }
    QString openFileName(QWidget*, const OpenOptions&) override { return {}; }
};

// Runs the event loop for a while: lets paints and stray replies settle.
void settle(std::chrono::milliseconds time)
{
    // A nested loop keeps timers, queued signals and posted events running during the wait, unlike
    // sleeping the thread.
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Quits a loop when a widget is hidden: every chain hides its gauge at its end.
class HideWatch : public QObject
{
public:
    // The filter sits on the gauge for one repetition. The destructor removes it, so the filters
    // of earlier repetitions do not pile up on the same gauge.
    HideWatch(QWidget* widget, QEventLoop& loop) : m_widget(widget), m_loop(loop)
    {
        widget->installEventFilter(this);
    }
    ~HideWatch() override { m_widget->removeEventFilter(this); }
    // The default value means "not hidden yet". main reads it to tell a finished chain from the 20
    // s time-out.
    Clock::time_point hiddenAt{};

    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Only the first Hide is recorded and quits the loop. Later hides in the same repetition
        // leave the time unchanged.
        if (object == m_widget && event->type() == QEvent::Hide &&
            hiddenAt == Clock::time_point{}) {
            hiddenAt = Clock::now();
            m_loop.quit();
        }
        // Returning false lets the Hide event still reach the gauge.
        return false;
    }

private:
    QWidget* m_widget;
    QEventLoop& m_loop;
};

struct Chain {
    const char* name;
    QWidget* window;
    QPushButton* button;
    QWidget* gauge;
    // The two bytes that each of this chain's requests carries at positions 1 and 2 of the report
    // the device logs. They are used to count the requests the windows actually sent.
    char code[2];
    std::vector<vms::link::Request> requests;
};

// The requests of a chain answered by the bus and the device alone: one
// thread writes a request and blocks on the read side for its answer.
class BusFloor
{
public:
    // Plugs a fresh imitation device into a private bus and opens write and read handles on the
    // first enumerated path. Any failure ends the bench, because the floor would be meaningless.
    BusFloor()
    {
        m_bus.plug(vms::device::imitationProfile(m_device));
        const std::string path = m_bus.enumerate().front().path;
        vms::hid::platform::ErrorCode err = 0;
        m_write = m_bus.open(path, vms::hid::platform::OpenMode::ReadWrite, err);
        m_read = m_bus.openRead(path, err);
        if (!m_write || !m_read) {
            std::fprintf(stderr, "bus floor: cannot open the interface\n");
            std::exit(1);
        }
    }

    void setLatency(std::chrono::milliseconds latency) { m_device->setLatency(latency); }

    // Fully synchronous: one write, then one blocking read per request. The time is roughly the
    // number of items times the latency plus one round trip each.
    Clock::duration run(const std::vector<vms::link::Request>& requests)
    {
        std::vector<std::uint8_t> buffer(65);
        const auto start = Clock::now();
        for (const vms::link::Request& request : requests) {
            const vms::link::CommandReport report = vms::link::frame(request);
            vms::hid::platform::ErrorCode err = 0;
            if (!m_write->write(report, err)) {
                std::fprintf(stderr, "bus floor: write failed\n");
                std::exit(1);
            }
            std::size_t got = 0;
            // Anything but a report ends the bench. The content of the answer is not checked, only
            // that one came.
            if (m_read->read(buffer, got, err) != vms::hid::platform::ReadResult::Report) {
                std::fprintf(stderr, "bus floor: read failed\n");
                std::exit(1);
            }
        }
        return Clock::now() - start;
    }

private:
    vms::hid::platform::virt::VirtualBus m_bus;
    std::shared_ptr<vms::device::ImitationDevice> m_device =
        std::make_shared<vms::device::ImitationDevice>();
    std::unique_ptr<vms::hid::platform::DeviceHandle> m_write;
    std::unique_ptr<vms::hid::platform::ReadHandle> m_read;
};

// The same chain through the HID layer and its hand-off, without windows:
// each reply, run on this (main) thread, sends the next request.
class HidLayerFloor
{
public:
    // Builds the controller on this bus and hand-off, drains the hand-off, and then checks out
    // device 0. It also waits up to 10 s until the bus reports one reader on the device.
    HidLayerFloor()
    {
        const std::string id = m_bus.plug(vms::device::imitationProfile(m_device));
        m_controller = std::make_unique<vms::hid::THidDeviceController>(m_bus, m_handoff);
        m_handoff.drain();
        m_hid = m_controller->CheckOutByIndex(0);
        if (!m_hid) {
            std::fprintf(stderr, "HID layer floor: no device\n");
            std::exit(1);
        }
        // Each received report calls next(), so the replies drive the chain on this thread, as the
        // windows' replies drive theirs.
        m_hid->SetOnData([this](vms::hid::THidDevice*, std::uint8_t, const std::uint8_t*,
                                std::uint16_t) { next(); });
        if (!m_bus.waitForReaders(id, 1, 10s)) {
            std::fprintf(stderr, "HID layer floor: read thread did not start\n");
            std::exit(1);
        }
    }

    // Clears the callback before the members go, so a late reply cannot call into a destroyed
    // floor.
    ~HidLayerFloor() { m_hid->SetOnData(nullptr); }

    void setLatency(std::chrono::milliseconds latency) { m_device->setLatency(latency); }

    // m_next ends one past the last index: the reply to the last request calls next() once more,
    // without writing. With 6 requests, the first call writes #0 (m_next 1), and six replies bring
    // m_next to 7, which ends the loop.
    Clock::duration run(const std::vector<vms::link::Request>& requests)
    {
        m_requests = &requests;
        m_next = 0;
        const auto start = Clock::now();
        next();
        while (m_next <= requests.size())
            if (!m_handoff.waitAndDrain(10s)) {
                std::fprintf(stderr, "HID layer floor: no answer\n");
                std::exit(1);
            }
        return Clock::now() - start;
    }

private:
    void next()
    {
        // Before the first run, m_requests is null, so a stray report is ignored.
        if (m_requests == nullptr)
            return;
        if (m_next < m_requests->size()) {
            const vms::link::CommandReport report = vms::link::frame((*m_requests)[m_next]);
            std::uint32_t written = 0;
            m_hid->WriteFile(report.data(), static_cast<std::uint32_t>(report.size()), written);
        }
        ++m_next;
    }

    vms::hid::platform::virt::VirtualBus m_bus;
    vms::hid::MainThreadHandoff m_handoff;
    std::shared_ptr<vms::device::ImitationDevice> m_device =
        std::make_shared<vms::device::ImitationDevice>();
    std::unique_ptr<vms::hid::THidDeviceController> m_controller;
    std::unique_ptr<vms::hid::THidDevice> m_hid;
    const std::vector<vms::link::Request>* m_requests = nullptr;
    std::size_t m_next = 0;
};

// Per-repetition figures for one chain at one latency: microseconds for the windows, the bus floor
// and the HID floor, plus the repaint passes.
struct Figures {
    std::vector<double> app, bus, hid;
    std::vector<int> passes;
    std::vector<double> appMs; // chain time, for the repaint allowance
};

} // namespace

int main(int argc, char* argv[])
{
    // With no argument there are 15 repetitions. atoi gives 0 for non-numeric text, so that text,
    // like any value below 1, becomes 1.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The application object must be the counting subclass, so that its notify sees every event of
    // every window.
    CountingApplication qtApp(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QuietDialogs dialogs;
    vms::windows::setDialogs(&dialogs);
    vms::device::Simulation sim = vms::device::Simulation::plugged({.units = 1, .mouse = true});
    vms::hid::MainThreadHandoff handoff;
    vms::windows::HandoffPump pump(handoff, *sim.bus);
    vms::windows::Forms forms(*sim.bus, handoff);
    vms::windows::nameWindows(&forms);
    vms::windows::MainForm->show();

    {
        // Polls every 20 ms until a device is current and more than two replies have come in, for
        // at most 10 s.
        QEventLoop found;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &found, [&] {
            if (vms::windows::MainForm->CurrentDevice() != nullptr &&
                vms::windows::MainForm->RxCnt > 2)
                found.quit();
        });
        poll.start(20);
        QTimer::singleShot(10000, &found, &QEventLoop::quit);
        found.exec();
        // Only the device's presence is checked after the wait. If the wait timed out with fewer
        // replies, the bench still goes on.
        if (vms::windows::MainForm->CurrentDevice() == nullptr) {
            std::fprintf(stderr, "the imitation device was not found\n");
            return 1;
        }
    }
    {
        // Polling with only the main window shown: how often it paints, and
        // what the main thread spends (an in-process view; measure.sh takes
        // the real program's CPU).
        settle(500ms);
        qtApp.watched = vms::windows::MainForm;
        qtApp.passes = 0;
        // TxCnt before and after the 3 s settle gives the requests sent while polling.
        const std::uint32_t tx = vms::windows::MainForm->TxCnt;
        timespec cpu0{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        const auto start = Clock::now();
        settle(3s);
        timespec cpu1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // The nanosecond difference may be negative, but summing it with the second difference as
        // doubles still gives the interval. From 1.9 s to 2.1 s: 1 − 0.8 = 0.2 s.
        const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) +
                           static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
        std::printf("polling, main window shown: %.1f requests/s, %.1f repaints/s, main thread "
                    "%.2f %% of one core\n\n",
                    (vms::windows::MainForm->TxCnt - tx) / wall, qtApp.passes / wall,
                    100.0 * cpu / wall);
        // Counting stops here, so later paints of the main window do not reach a chain's figures.
        qtApp.watched = nullptr;
    }
    // Status replies would interleave with the chain; the floor has none.
    vms::windows::MainForm->cbGetStatusAuto->setChecked(false);

    namespace rq = vms::link::requests;
    std::vector<Chain> chains;
    {
        Chain memory{"memory \"Read\", GM",
                     vms::windows::frmMemory,
                     vms::windows::frmMemory->btReadMemory,
                     vms::windows::frmMemory->sGauge1,
                     {'G', 'M'},
                     {}};
        // 128 memory pages, 0 to 127.
        for (std::uint16_t page = 0; page < 128; ++page)
            memory.requests.push_back(rq::getMemoryPage(page));
        chains.push_back(std::move(memory));
        Chain phonebook{"phonebook \"Pročitaj\", GC",
                        vms::windows::frmCallPhonebook,
                        vms::windows::frmCallPhonebook->btnPhonebookRead,
                        vms::windows::frmCallPhonebook->sGauge1,
                        {'G', 'C'},
                        {}};
        // Row runs from 0 through 100 inclusive, which makes 101 phonebook requests.
        for (std::uint16_t row = 0; row <= 100; ++row)
            phonebook.requests.push_back(rq::getPhonebookRecord(row));
        chains.push_back(std::move(phonebook));
        Chain gsm{"GSM \"Pročitaj\", GN",
                  vms::windows::frmGSMNumbers,
                  vms::windows::frmGSMNumbers->btGSMNRead,
                  vms::windows::frmGSMNumbers->sGauge1,
                  {'G', 'N'},
                  {}};
        for (std::uint8_t i = 0; i < 6; ++i)
            gsm.requests.push_back(rq::getGsmNumber(i));
        chains.push_back(std::move(gsm));
        Chain sms{"SMS \"Pročitaj\", GP",
                  vms::windows::frmAlarmi,
                  vms::windows::frmAlarmi->GetSMSs,
                  vms::windows::frmAlarmi->gaSMSGauge1,
                  {'G', 'P'},
                  {}};
        for (std::uint8_t i = 0; i < 9; ++i)
            sms.requests.push_back(rq::getSmsText(i));
        chains.push_back(std::move(sms));
    }

    // Each floor is built once and reused for every chain and repetition. Their devices are
    // separate from the simulation's unit.
    BusFloor busFloor;
    HidLayerFloor hidFloor;
    // Index l of latencies matches index l of each chain's Figures.
    const std::chrono::milliseconds latencies[] = {0ms, 1ms};

    std::printf("chained reads, windows shown (%s), median of %d runs; floor = the same requests\n"
                "answered by the virtual bus and the imitation device alone, in the same run\n\n",
                qPrintable(QGuiApplication::platformName()), repetitions);

    // A second argument picks the chains whose name starts with it.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool verbose = qEnvironmentVariableIsSet("VMS_BENCH_VERBOSE");
    bool allMet = true;
    for (Chain& chain : chains) {
        // With no second argument, only is empty and every name starts with it, so all chains run.
        if (!QString::fromUtf8(chain.name).startsWith(only))
            continue;
        chain.window->show();
        // Mapping and the first exposure are the window manager's business,
        // not the chain's.
        if (!QTest::qWaitForWindowExposed(chain.window, 10000))
            std::fprintf(stderr, "%s: the window was not exposed\n", chain.name);
        settle(500ms);
        const double items = static_cast<double>(chain.requests.size());
        Figures at[2];
        for (int l = 0; l < 2; ++l) {
            sim.units.front().device->setLatency(latencies[l]);
            busFloor.setLatency(latencies[l]);
            hidFloor.setLatency(latencies[l]);
            for (int r = 0; r < repetitions; ++r) {
                // Clearing the log makes receivedReports below hold only this run's requests.
                sim.units.front().device->clearLog();
                QEventLoop done;
                HideWatch watch(chain.gauge, done);
                // A fallback if the gauge is never hidden. The check on hiddenAt below then
                // reports the chain as unfinished.
                QTimer::singleShot(20000, &done, &QEventLoop::quit);
                qtApp.watched = chain.window;
                qtApp.passes = 0;
                qtApp.paintEvents = 0;
                qtApp.paintTime = {};
                const auto start = Clock::now();
                // The clock starts just before a synthetic left click on the window's own button,
                // so the whole path through the window's handler is timed.
                QTest::mouseClick(chain.button, Qt::LeftButton);
                done.exec();
                const int passes = qtApp.passes;
                qtApp.watched = nullptr;
                if (watch.hiddenAt == Clock::time_point{}) {
                    std::fprintf(stderr, "%s: the chain did not end\n", chain.name);
                    return 1;
                }
                // Counts the logged reports whose bytes 1 and 2 match the chain's code. Any other
                // count, whether retries or missing requests, fails the bench.
                const auto log = sim.units.front().device->receivedReports();
                const auto sent = static_cast<std::size_t>(
                    std::count_if(log.begin(), log.end(), [&](const auto& report) {
                        return report.size() > 2 && report[1] == chain.code[0] &&
                               report[2] == chain.code[1];
                    }));
                if (verbose)
                    std::printf("    run at %d ms: %.0f us, %d repaints taking %.0f us, %d paint "
                                "events\n",
                                static_cast<int>(latencies[l].count()),
                                microseconds(watch.hiddenAt - start), passes,
                                microseconds(qtApp.paintTime), qtApp.paintEvents);
                if (sent != chain.requests.size()) {
                    std::fprintf(stderr, "%s: %zu requests instead of %zu\n", chain.name, sent,
                                 chain.requests.size());
                    return 1;
                }
                const double appUs = microseconds(watch.hiddenAt - start);
                at[l].app.push_back(appUs);
                at[l].appMs.push_back(appUs / 1000.0);
                at[l].passes.push_back(passes);
                // Lets stray replies and paints finish before the floors run, so they do not load
                // the floor figures.
                settle(40ms);
                // Both floors run right after each windowed run. Each ratio below then compares
                // runs made under the same machine load.
                at[l].bus.push_back(microseconds(busFloor.run(chain.requests)));
                at[l].hid.push_back(microseconds(hidFloor.run(chain.requests)));
            }
        }
        chain.window->hide();

        // At 0 ms the figures are microseconds per item. At 1 ms they are whole-chain
        // milliseconds, because latency dominates there.
        const double app0 = median(at[0].app) / items;
        const double bus0 = median(at[0].bus) / items;
        const double hid0 = median(at[0].hid) / items;
        const double app1 = median(at[1].app) / 1000.0;
        const double bus1 = median(at[1].bus) / 1000.0;
        const double hid1 = median(at[1].hid) / 1000.0;
        // Load from other processes drifts during a run: each chain is set
        // beside the floor run right after it, and the median ratio taken.
        std::vector<double> ratios;
        std::vector<double> hidRatios;   // what the windows add to the HID layer
        std::vector<double> layerRatios; // what the HID layer adds to the bus
        // Ratios are paired by repetition index; the three vectors were filled in the same order.
        for (std::size_t r = 0; r < at[1].app.size(); ++r) {
            ratios.push_back(at[1].app[r] / at[1].bus[r]);
            hidRatios.push_back(at[1].app[r] / at[1].hid[r]);
            layerRatios.push_back(at[1].hid[r] / at[1].bus[r]);
        }
        const double ratio = median(ratios);
        std::printf("%s, %zu items\n", chain.name, chain.requests.size());
        std::printf("  0 ms: %6.1f us per item, %.2f x the HID layer (goal <= 1.2) | floor: "
                    "bus+device %5.1f us, HID layer+hand-off %5.1f us\n",
                    app0, app0 / hid0, bus0, hid0);
        std::printf("  1 ms: %6.1f ms, %.3f x floor (goal <= 1.10, median of run/floor pairs) | "
                    "floor: bus+device %6.1f ms (%.3f x items x latency), HID layer+hand-off "
                    "%6.1f ms\n",
                    app1, ratio, bus1, bus1 / items, hid1);
        std::printf("        of which the HID layer and its hand-off %.3f x the bus floor, and "
                    "the windows %.3f x the HID layer\n",
                    median(layerRatios), median(hidRatios));
        for (int l = 0; l < 2; ++l) {
            // At most one repaint in any 30 ms: a chain of T ms may have ceil(T / 30).
            int worst = 0;
            int worstAllowed = 0;
            bool met = true;
            for (std::size_t r = 0; r < at[l].passes.size(); ++r) {
                // A chain of 95 ms is allowed ceil(3.17), that is 4 passes.
                const int allowed = static_cast<int>(std::ceil(at[l].appMs[r] / 30.0));
                // The worst run is the one with the largest excess of passes over its allowance.
                // The first run seeds it, and ties keep the earlier run, so the printed worst may
                // still lie within its allowance.
                if (r == 0 || at[l].passes[r] - allowed > worst - worstAllowed) {
                    worst = at[l].passes[r];
                    worstAllowed = allowed;
                }
                met = met && at[l].passes[r] <= allowed;
            }
            // Converted to doubles only so the shared median can be used.
            std::vector<double> passes(at[l].passes.begin(), at[l].passes.end());
            std::printf("  repaints at %d ms: median %.0f in %.1f ms, worst run %d where %d "
                        "allowed (goal: at most one per 30 ms)%s\n",
                        static_cast<int>(latencies[l].count()), median(passes), median(at[l].appMs),
                        worst, worstAllowed, met ? "" : "  NOT MET");
            allMet = allMet && met;
        }
        // Besides the repaint goals: the 0 ms time per item must stay within 1.2 × the HID floor,
        // and the 1 ms median ratio to the bus floor within 1.10.
        allMet = allMet && app0 <= 1.2 * hid0 && ratio <= 1.10;
        std::printf("\n");
    }
    std::printf("%s\n", allMet ? "all chain goals met" : "some chain goals NOT met");
    vms::windows::setDialogs(nullptr);
    return 0;
}
