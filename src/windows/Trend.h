#pragma once

// The trend window: the last minutes of status reports as a picture, and a
// CSV recording of every report for as long as the user wants.

#include "windows/trend/CsvRecorder.h"
#include "windows/trend/TrendRing.h"
#include "windows/trend/TrendTrace.h"

#include "link/Replies.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QCategoryAxis;
class QComboBox;
class QDateTime;
class QLabel;
class QPushButton;
class QTimer;

namespace vms::windows
{

class SessionLink;

namespace trend
{
class ChartView;
struct Line;
} // namespace trend

class TfrmTrend : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTrend(SessionLink& unit, QWidget* parent = nullptr);
    ~TfrmTrend() override;
    // Makes the charts before the window is first shown.
    void setVisible(bool visible) override;

    QLabel* sLabel1 = nullptr;
    QComboBox* cbTrendSpan = nullptr; // 1, 5 or 15 minutes
    QPushButton* btTrendPause = nullptr;
    QPushButton* btTrendClear = nullptr;
    QLabel* lbTrendEnd = nullptr; // the time at the right edge
    QLabel* lbTrendCsv = nullptr;
    QPushButton* btTrendCsv = nullptr;

    // A status report the main window has just applied, timed now.
    void addStatus(const vms::link::StatusReport& status);
    void addStatusAt(const vms::link::StatusReport& status, const QDateTime& at);

    void cbTrendSpanChange();
    void btTrendPauseClick();
    void btTrendClearClick();
    void btTrendCsvClick();

    // The span shown, in minutes.
    int spanMinutes() const;
    const trend::Ring& ring() const { return m_ring; }
    bool csvRecording() const { return m_recorder.recording(); }
    // How often the picture was drawn, for tests and benchmarks.
    int redrawCount() const { return m_redraws; }
    // The lines drawn for one channel at the last redraw; x counts back from
    // the right edge in the time axis' unit.
    QList<QList<QPointF>> shownSegments(trend::Channel channel) const;

    // Reports further apart than this leave a gap in the lines.
    static constexpr std::int64_t kGapMs = 1000;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SessionLink& m_unit;
    void buildCharts();
    void setTimeAxes();
    void redraw();
    void redrawTick();
    void updateTimer();
    int redrawInterval() const;
    std::int64_t spanMs() const;
    void csvFlushTick();
    void csvFailed(const QString& message);
    void showCsvState();

    trend::Ring m_ring;
    trend::CsvRecorder m_recorder;
    std::vector<trend::ChartView*> m_views;
    std::vector<QWidget*> m_chartPlaces; // until the charts are made
    std::vector<std::unique_ptr<trend::Line>> m_lines;
    QCategoryAxis* m_lanes = nullptr;
    void showPauseCaption();
    QTimer* m_redrawTimer = nullptr;
    QTimer* m_csvTimer = nullptr;
    bool m_dirty = true;
    bool m_drewData = false;
    bool m_paused = false;
    std::int64_t m_frozenAt = 0;
    int m_redraws = 0;
};

} // namespace vms::windows
