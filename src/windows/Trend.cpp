#include "windows/Trend.h"
#include "windows/SessionLink.h"

#include "windows/Controls.h"
#include "windows/Dialogs.h"
#include "windows/FileChoice.h"
#include "windows/Retranslate.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vms::windows
{
namespace trend
{

constexpr int kChartMinimumHeight = 120;

// A chart whose plot area keeps fixed margins, so that the three charts
// stacked in the window share one time scale however wide their labels are.
class ChartView : public QChartView
{
public:
    ChartView(QChart* chart, bool timeLabels, bool legend, QWidget* parent)
        : QChartView(chart, parent), m_timeLabels(timeLabels), m_legend(legend)
    {
        setMinimumHeight(kChartMinimumHeight);
    }

    int plotWidth() const { return std::max(1, static_cast<int>(chart()->plotArea().width())); }
    int plotHeight() const { return std::max(1, static_cast<int>(chart()->plotArea().height())); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QChartView::resizeEvent(event);
        const QFontMetrics metrics(font());
        const int left = metrics.horizontalAdvance(QStringLiteral("-00000.00")) + 18;
        const int right = metrics.horizontalAdvance(QStringLiteral("00000")) + 18;
        const int top = m_legend ? metrics.height() * 2 + 4 : metrics.height() / 2 + 4;
        const int bottom = m_timeLabels ? metrics.height() + 16 : metrics.height() / 2 + 4;
        const QRectF whole(QPointF(0, 0), QSizeF(viewport()->size()));
        const QRectF plot = whole.adjusted(left, top, -right, -bottom);
        chart()->setPlotArea(plot);
        // The axes follow a new plot area only when the chart lays out again.
        if (QGraphicsLayout* layout = chart()->layout())
            layout->invalidate();
        // The legend sits in the margin above the plot. Left in the chart's
        // own layout it would push the axes down, out of the plot's reach.
        if (m_legend)
            chart()->legend()->setGeometry(QRectF(plot.left(), 2, plot.width(), plot.top() - 4));
    }

private:
    const bool m_timeLabels;
    const bool m_legend;
};

// One plotted channel: its series, one per unbroken run of reports, since a
// line series in this Qt draws straight across a not-a-number point.
struct Line {
    Channel channel = Channel::Calc1;
    const char* source = nullptr; // the name before translation
    QString name;
    QColor colour;
    bool steps = false;
    double offset = 0;
    double width = 2;
    QChart* chart = nullptr;
    QAbstractAxis* x = nullptr;
    QValueAxis* y = nullptr;
    std::vector<QLineSeries*> pool;
    QList<QList<QPointF>> shown;

    QLineSeries* series(std::size_t index)
    {
        while (pool.size() <= index) {
            auto* series = new QLineSeries;
            series->setName(name);
            QPen pen(colour);
            pen.setWidthF(width);
            series->setPen(pen);
            chart->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            // One entry per channel in the legend, not one per run.
            if (!pool.empty())
                for (QLegendMarker* marker : chart->legend()->markers(series))
                    marker->setVisible(false);
            pool.push_back(series);
        }
        return pool[index];
    }

    void show(QList<QList<QPointF>> segments)
    {
        // A unit plugged in and out all day must not grow the chart without
        // bound: the newest runs are the ones worth seeing.
        constexpr qsizetype kMostRuns = 300;
        if (segments.size() > kMostRuns)
            segments.remove(0, segments.size() - kMostRuns);
        series(0);
        for (qsizetype i = 0; i < segments.size(); ++i)
            series(static_cast<std::size_t>(i))->replace(segments[i]);
        for (std::size_t i = static_cast<std::size_t>(segments.size()); i < pool.size(); ++i)
            if (pool[i]->count() != 0)
                pool[i]->clear();
        shown = std::move(segments);
    }
};

} // namespace trend

namespace
{

using trend::Channel;

constexpr int kSpans[] = {1, 5, 15};
constexpr int kDefaultSpan = 1; // index: 5 minutes

QChart* newChart()
{
    auto* chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->hide();
    return chart;
}

QValueAxis* newTimeAxis(QChart* chart, bool labels)
{
    auto* axis = new QValueAxis;
    axis->setLabelsVisible(labels);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

QValueAxis* newValueAxis(QChart* chart, Qt::Alignment side, const QColor& colour)
{
    auto* axis = new QValueAxis;
    axis->setLabelsColor(colour);
    // The margins leave room for the widest label; a short chart would
    // otherwise cut the labels down to dots.
    axis->setTruncateLabels(false);
    axis->setTickCount(5);
    chart->addAxis(axis, side);
    return axis;
}

// The time axis counts back from the newest moment shown, in seconds on the
// short span and in minutes on the others. It stays put while the lines move
// under it: laying out its labels anew on every redraw would cost more than
// drawing the lines.
struct TimeScale {
    double unit;     // msecs per unit
    double interval; // units between ticks
    const char* format;
};

// The step chart's lanes, from the bottom.
const char* const kLaneNames[] = {QT_TRANSLATE_NOOP("vms::windows::TfrmTrend", "Relej"),
                                  QT_TRANSLATE_NOOP("vms::windows::TfrmTrend", "Ulaz 3"),
                                  QT_TRANSLATE_NOOP("vms::windows::TfrmTrend", "Ulaz 2"),
                                  QT_TRANSLATE_NOOP("vms::windows::TfrmTrend", "Ulaz 1")};

TimeScale timeScale(int minutes)
{
    if (minutes <= 1)
        return {1000, 10, "%.0f s"};
    return {60'000, minutes <= 5 ? 1.0 : 3.0, "%.0f min"};
}

// Round ticks around the values: `intervals` steps of 1, 2, 2.5 or 5 times a
// power of ten, so that a left and a right axis with the same number of
// intervals share their grid lines.
//
// `headroom` is the share of the height kept free above the top tick: a
// label that would stick out of the plot is not drawn.
void fitTicks(QValueAxis* axis, double low, double high, int intervals, double headroom,
              bool fromZero = false)
{
    if (fromZero)
        low = std::min(low, 0.0);
    if (high - low < 1e-9) {
        const double pad = std::max(1.0, std::abs(high) * 0.01);
        low -= fromZero ? 0 : pad;
        high += pad;
    }
    const double rough = (high - low) / intervals;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    double first = low;
    int decimals = 0;
    for (double multiple : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = multiple * power;
        first = std::floor(low / step) * step;
        decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9))) +
                   (multiple == 2.5 && step < 10 ? 1 : 0);
        if (first + intervals * step >= high - step * 1e-9)
            break;
    }
    const double ticked = intervals * step;
    headroom = std::clamp(headroom, 0.0, 0.5);
    const double top = first + ticked + ticked * headroom / (1 - headroom);
    const QString format = QStringLiteral("%.%1f").arg(decimals);
    // Every setter lays the labels out again, even with the value it has.
    if (axis->tickType() != QValueAxis::TicksDynamic)
        axis->setTickType(QValueAxis::TicksDynamic);
    if (axis->tickAnchor() != first)
        axis->setTickAnchor(first);
    if (axis->tickInterval() != step)
        axis->setTickInterval(step);
    if (axis->min() != first || axis->max() != top)
        axis->setRange(first, top);
    if (axis->labelFormat() != format)
        axis->setLabelFormat(format);
}

} // namespace

TfrmTrend::TfrmTrend(SessionLink& unit, QWidget* parent) : QWidget(parent, Qt::Window), m_unit(unit)
{
    setObjectName(QStringLiteral("frmTrend"));
    keepText(this, "windowTitle", this, QT_TR_NOOP("Trend"));

    sLabel1 = named(new QLabel(this), "sLabel1");
    keepText(sLabel1, "text", this, QT_TR_NOOP("Prikaz:"));
    cbTrendSpan = named(new QComboBox(this), "cbTrendSpan");
    for (int minutes : kSpans)
        cbTrendSpan->addItem(tr("%1 min").arg(minutes), minutes);
    cbTrendSpan->setCurrentIndex(kDefaultSpan);
    btTrendPause = named(new QPushButton(tr("Pauza"), this), "btTrendPause");
    btTrendPause->setCheckable(true);
    btTrendClear = named(new QPushButton(this), "btTrendClear");
    keepText(btTrendClear, "text", this, QT_TR_NOOP("Obriši"));
    lbTrendEnd = named(new QLabel(this), "lbTrendEnd");
    keepText(lbTrendEnd, "toolTip", this, QT_TR_NOOP("Vreme desne ivice prikaza"));
    lbTrendCsv = named(new QLabel(this), "lbTrendCsv");
    lbTrendCsv->setTextFormat(Qt::PlainText);
    btTrendCsv = named(new QPushButton(tr("Snimi CSV…"), this), "btTrendCsv");
    btTrendCsv->setCheckable(true);

    auto* top = new QHBoxLayout;
    top->addWidget(sLabel1);
    top->addWidget(cbTrendSpan);
    top->addWidget(btTrendPause);
    top->addWidget(btTrendClear);
    top->addSpacing(12);
    top->addWidget(lbTrendEnd);
    top->addStretch(1);
    top->addWidget(lbTrendCsv);
    top->addWidget(btTrendCsv);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    // The charts are made when the window is first shown: they are the
    // costliest part of start-up, and a hidden window only keeps its ring.
    // Until then places of the same least size hold their room.
    for (const int stretch : {3, 2, 2}) {
        auto* place = new QWidget(this);
        place->setMinimumHeight(trend::kChartMinimumHeight);
        column->addWidget(place, stretch);
        m_chartPlaces.push_back(place);
    }

    connect(cbTrendSpan, &QComboBox::currentIndexChanged, this, &TfrmTrend::cbTrendSpanChange);
    connect(btTrendPause, &QPushButton::clicked, this, &TfrmTrend::btTrendPauseClick);
    connect(btTrendClear, &QPushButton::clicked, this, &TfrmTrend::btTrendClearClick);
    connect(btTrendCsv, &QPushButton::clicked, this, &TfrmTrend::btTrendCsvClick);

    m_redrawTimer = new QTimer(this);
    connect(m_redrawTimer, &QTimer::timeout, this, &TfrmTrend::redrawTick);
    m_csvTimer = new QTimer(this);
    m_csvTimer->setInterval(1000);
    connect(m_csvTimer, &QTimer::timeout, this, &TfrmTrend::csvFlushTick);

    QSize size(960, 680);
    if (const QScreen* screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

TfrmTrend::~TfrmTrend() = default;

void TfrmTrend::setVisible(bool visible)
{
    if (visible && m_views.empty()) {
        buildCharts();
        for (std::size_t i = 0; i < m_views.size() && i < m_chartPlaces.size(); ++i) {
            delete layout()->replaceWidget(m_chartPlaces[i], m_views[i]);
            delete m_chartPlaces[i];
        }
        m_chartPlaces.clear();
    }
    QWidget::setVisible(visible);
}

void TfrmTrend::buildCharts()
{
    struct PlotLine {
        Channel channel;
        const char* name;
        QColor colour;
        int chart;
        bool right;
        bool steps;
        double offset;
    };
    // Lanes of the step chart, from the top: input 1, 2, 3, relay.
    constexpr double kLane = 1.5;
    const PlotLine plotLines[] = {
        {Channel::Calc1, QT_TR_NOOP("AD1 vrednost"), QColor(31, 119, 180), 0, false, false, 0},
        {Channel::Raw1, QT_TR_NOOP("AD1 sirovo"), QColor(230, 110, 0), 0, true, false, 0},
        {Channel::Signal, QT_TR_NOOP("GSM signal"), QColor(0, 128, 0), 1, false, false, 0},
        {Channel::Rssi, QT_TR_NOOP("RSSI"), QColor(128, 0, 128), 1, true, false, 0},
        {Channel::Din1, QT_TR_NOOP("Ulaz 1"), QColor(200, 30, 30), 2, false, true, 3 * kLane},
        {Channel::Din2, QT_TR_NOOP("Ulaz 2"), QColor(200, 30, 30), 2, false, true, 2 * kLane},
        {Channel::Din3, QT_TR_NOOP("Ulaz 3"), QColor(200, 30, 30), 2, false, true, 1 * kLane},
        {Channel::Relay, QT_TR_NOOP("Relej"), QColor(0, 128, 0), 2, false, true, 0},
    };

    QChart* charts[3];
    QValueAxis* times[3];
    for (int i = 0; i < 3; ++i) {
        charts[i] = newChart();
        times[i] = newTimeAxis(charts[i], i == 2);
        m_views.push_back(new trend::ChartView(charts[i], i == 2, i < 2, this));
    }
    QValueAxis* axes[3][2] = {};
    // The step chart's lanes are named on its axis instead of a legend.
    auto* lanes = new QCategoryAxis;
    lanes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    lanes->setGridLineVisible(false);
    lanes->setTruncateLabels(false);
    lanes->setStartValue(-0.4);
    m_lanes = lanes;
    lanes->append(tr(kLaneNames[0]), 0.5);
    lanes->append(tr(kLaneNames[1]), kLane + 0.5);
    lanes->append(tr(kLaneNames[2]), 2 * kLane + 0.5);
    lanes->append(tr(kLaneNames[3]), 3 * kLane + 0.5);
    lanes->setRange(-0.4, 3 * kLane + 1.4);
    charts[2]->addAxis(lanes, Qt::AlignLeft);
    axes[2][0] = lanes;
    for (const PlotLine& plot : plotLines) {
        QValueAxis*& y = axes[plot.chart][plot.right ? 1 : 0];
        if (y == nullptr)
            y = newValueAxis(charts[plot.chart], plot.right ? Qt::AlignRight : Qt::AlignLeft,
                             plot.chart == 2 ? QColor(Qt::black) : plot.colour);
        auto line = std::make_unique<trend::Line>();
        line->channel = plot.channel;
        line->source = plot.name;
        line->name = tr(plot.name);
        line->colour = plot.colour;
        line->steps = plot.steps;
        line->offset = plot.offset;
        // The calculated value follows the raw reading in a straight line, so
        // on their own axes the two mostly coincide: the wide one stays visible
        // under the thin one.
        line->width = plot.channel == Channel::Calc1 ? 3 : 2;
        line->chart = charts[plot.chart];
        line->x = times[plot.chart];
        line->y = y;
        line->series(0);
        m_lines.push_back(std::move(line));
    }
    // Each legend sits in the margin above its plot (see ChartView); the step
    // chart's lanes are named on its axis instead.
    for (int i = 0; i < 3; ++i) {
        charts[i]->legend()->detachFromChart();
        charts[i]->legend()->setVisible(i < 2);
    }

    setTimeAxes();
    fitTicks(axes[0][0], 0, 1, 4, 0.05);
    fitTicks(axes[0][1], 0, 4000, 4, 0.05);
    fitTicks(axes[1][0], 0, 5, 5, 0.05, true);
    fitTicks(axes[1][1], 0, 25, 5, 0.05, true);
    // The right axes share the left ones' grid lines.
    axes[0][1]->setGridLineVisible(false);
    axes[1][1]->setGridLineVisible(false);
}

void TfrmTrend::addStatus(const vms::link::StatusReport& status)
{
    // Local time looks at the time zone on every call; only the recording
    // shows it.
    addStatusAt(status, m_recorder.recording() ? QDateTime::currentDateTime()
                                               : QDateTime::currentDateTimeUtc());
}

void TfrmTrend::addStatusAt(const vms::link::StatusReport& status, const QDateTime& at)
{
    trend::Sample sample;
    sample.msecs = at.toMSecsSinceEpoch();
    sample.calc1 = status.calc1;
    sample.raw1 = status.raw1;
    sample.signal = status.signal;
    sample.rssi = status.rssi;
    sample.din1 = status.din1 != 0;
    sample.din2 = status.din2 != 0;
    sample.din3 = status.din3 != 0;
    sample.relay = status.relay != 0;
    m_ring.push(sample);
    if (!m_paused)
        m_dirty = true;

    if (m_recorder.recording() && !m_recorder.record(status, at))
        csvFailed(m_recorder.error());
}

int TfrmTrend::spanMinutes() const
{
    return cbTrendSpan->currentData().toInt();
}

std::int64_t TfrmTrend::spanMs() const
{
    return std::int64_t{spanMinutes()} * 60'000;
}

int TfrmTrend::redrawInterval() const
{
    if (m_views.empty())
        return 1000;
    // One redraw per pixel column of time is all the eye can see, and never
    // more than ten a second.
    const std::int64_t column = spanMs() / m_views[0]->plotWidth();
    return static_cast<int>(std::clamp<std::int64_t>(column, 100, 1000));
}

void TfrmTrend::updateTimer()
{
    if (isVisible() && !m_paused) {
        m_redrawTimer->setInterval(redrawInterval());
        if (!m_redrawTimer->isActive())
            m_redrawTimer->start();
    } else {
        m_redrawTimer->stop();
    }
}

void TfrmTrend::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_dirty = true;
    redraw();
    updateTimer();
}

void TfrmTrend::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void TfrmTrend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_dirty = true;
    updateTimer();
}

void TfrmTrend::redrawTick()
{
    // Without new reports the picture still moves on while it shows any:
    // a unit that went away leaves a growing gap.
    if (m_dirty || m_drewData)
        redraw();
}

void TfrmTrend::redraw()
{
    if (m_views.empty())
        return;
    const std::int64_t to = m_paused ? m_frozenAt : QDateTime::currentMSecsSinceEpoch();
    trend::Window window;
    window.to = to;
    window.from = to - spanMs();
    // Columns two pixels wide: the eye sees no difference, the chart draws
    // half the points.
    window.column = std::max<std::int64_t>(1, 2 * spanMs() / m_views[0]->plotWidth());
    window.gap = kGapMs;
    window.origin = to;
    window.unit = timeScale(spanMinutes()).unit;

    struct Range {
        bool any = false;
        double low = 0;
        double high = 0;
    };
    Range ranges[4]; // calc, raw, signal, rssi
    bool any = false;
    for (const auto& line : m_lines) {
        trend::Trace trace =
            trend::buildTrace(m_ring, line->channel, window, line->steps, line->offset);
        const int slot = static_cast<int>(line->channel);
        if (!trace.segments.isEmpty()) {
            any = true;
            if (slot < 4) {
                Range& r = ranges[slot];
                r.low = r.any ? std::min(r.low, trace.low) : trace.low;
                r.high = r.any ? std::max(r.high, trace.high) : trace.high;
                r.any = true;
            }
        }
        line->show(std::move(trace.segments));
    }

    for (const auto& line : m_lines) {
        const int slot = static_cast<int>(line->channel);
        if (slot >= 4 || !ranges[slot].any)
            continue;
        const Range& r = ranges[slot];
        const int height =
            m_views[line->channel == Channel::Calc1 || line->channel == Channel::Raw1 ? 0 : 1]
                ->plotHeight();
        const double headroom = (fontMetrics().height() / 2.0 + 2) / height;
        switch (line->channel) {
        case Channel::Calc1:
        case Channel::Raw1:
            fitTicks(line->y, r.low, r.high, 4, headroom);
            break;
        case Channel::Signal:
            // 0..5 as the gauge shows it, unless the unit says more.
            fitTicks(line->y, 0, std::max(5.0, r.high), 5, headroom, true);
            break;
        default:
            fitTicks(line->y, 0, std::max(25.0, r.high), 5, headroom, true);
            break;
        }
    }

    const QString end =
        QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(to), QStringLiteral("HH:mm:ss"));
    if (!lbTrendEnd->text().endsWith(end))
        lbTrendEnd->setText(tr("do %1").arg(end));

    m_drewData = any;
    m_dirty = false;
    ++m_redraws;
}

QList<QList<QPointF>> TfrmTrend::shownSegments(trend::Channel channel) const
{
    for (const auto& line : m_lines)
        if (line->channel == channel)
            return line->shown;
    return {};
}

void TfrmTrend::setTimeAxes()
{
    const TimeScale scale = timeScale(spanMinutes());
    for (trend::ChartView* view : m_views)
        for (QAbstractAxis* axis : view->chart()->axes(Qt::Horizontal)) {
            auto* time = static_cast<QValueAxis*>(axis);
            time->setTickInterval(scale.interval);
            time->setLabelFormat(QString::fromLatin1(scale.format));
            time->setRange(-static_cast<double>(spanMs()) / scale.unit, 0);
        }
}

void TfrmTrend::cbTrendSpanChange()
{
    setTimeAxes();
    m_dirty = true;
    if (isVisible())
        redraw();
    updateTimer();
}

void TfrmTrend::btTrendPauseClick()
{
    m_paused = btTrendPause->isChecked();
    // The caption says what the next click does.
    showPauseCaption();
    if (m_paused) {
        m_frozenAt = QDateTime::currentMSecsSinceEpoch();
    } else {
        m_dirty = true;
        if (isVisible())
            redraw();
    }
    updateTimer();
}

void TfrmTrend::btTrendClearClick()
{
    m_ring.clear();
    m_dirty = true;
    if (isVisible())
        redraw();
}

void TfrmTrend::btTrendCsvClick()
{
    if (m_recorder.recording()) {
        m_csvTimer->stop();
        const QString name = QFileInfo(m_recorder.path()).fileName();
        const QString path = m_recorder.path();
        const bool stopped = m_recorder.stop();
        showCsvState();
        if (!stopped) {
            dialogs().error(this, m_recorder.error());
            return;
        }
        // A line, not a box: nothing went wrong.
        lbTrendCsv->setText(
            tr("Snimanje je zaustavljeno u %1: „%2”, izveštaja u fajlu: %3.")
                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), name)
                .arg(m_recorder.reports()));
        lbTrendCsv->setToolTip(QDir::toNativeSeparators(path));
        return;
    }
    showCsvState(); // the click must not tick the button before a file is open

    // A name that tells the recordings of units and days apart.
    QString proposed = QStringLiteral("trend");
    if (const QString serial = fileNamePart(toQString(m_unit.serialInUse())); !serial.isEmpty())
        proposed += QLatin1Char('-') + serial;
    proposed +=
        QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".csv");
    Dialogs::SaveOptions options;
    options.title = tr("Snimi CSV");
    options.directory = QDir(lastFolder(FileKind::Trend)).filePath(proposed);
    options.filter = tr("CSV (*.csv);;Sve datoteke (*)");
    options.defaultSuffix = QStringLiteral("csv");
    const QString fileName = dialogs().saveFileName(this, options);
    if (fileName.isEmpty())
        return;
    rememberFolder(FileKind::Trend, fileName);
    if (!m_recorder.start(fileName)) {
        dialogs().error(this, m_recorder.error());
        return;
    }
    m_csvTimer->start();
    showCsvState();
}

void TfrmTrend::csvFlushTick()
{
    if (!m_recorder.flush())
        csvFailed(m_recorder.error());
}

void TfrmTrend::csvFailed(const QString& message)
{
    m_csvTimer->stop();
    showCsvState();
    // Told from the event loop, not from inside the report's delivery: a
    // message box there would hold up the device's read thread.
    QTimer::singleShot(0, this, [this, message] { dialogs().error(this, message); });
}

void TfrmTrend::showPauseCaption()
{
    btTrendPause->setText(m_paused ? tr("Nastavi") : tr("Pauza"));
}

void TfrmTrend::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate(this);
        showPauseCaption();
        showCsvState();
        for (int i = 0; i < cbTrendSpan->count(); ++i)
            cbTrendSpan->setItemText(i, tr("%1 min").arg(cbTrendSpan->itemData(i).toInt()));
        // The time at the right edge stays; only its words change.
        if (const QString shown = lbTrendEnd->text(); shown.size() >= 8)
            lbTrendEnd->setText(tr("do %1").arg(shown.right(8)));
        for (const auto& line : m_lines) {
            line->name = tr(line->source);
            for (QLineSeries* series : line->pool)
                series->setName(line->name);
        }
        const QStringList labels = m_lanes != nullptr ? m_lanes->categoriesLabels() : QStringList();
        for (int i = 0; i < labels.size() && i < static_cast<int>(std::size(kLaneNames)); ++i)
            m_lanes->replaceLabel(labels[i], tr(kLaneNames[i]));
    }
    QWidget::changeEvent(event);
}

void TfrmTrend::showCsvState()
{
    const bool on = m_recorder.recording();
    btTrendCsv->setChecked(on);
    btTrendCsv->setText(on ? tr("Zaustavi snimanje") : tr("Snimi CSV…"));
    if (on) {
        lbTrendCsv->setText(tr("Snima se: %1").arg(QFileInfo(m_recorder.path()).fileName()));
        lbTrendCsv->setToolTip(QDir::toNativeSeparators(m_recorder.path()));
    } else {
        lbTrendCsv->clear();
        lbTrendCsv->setToolTip({});
    }
}

} // namespace vms::windows
