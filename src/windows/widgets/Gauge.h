#pragma once

#include <QProgressBar>

namespace vms::windows
{

// A progress gauge that shows "%p%" and clamps its progress into its range:
// QProgressBar alone ignores a value outside the range and keeps the old one.
// It paints itself flat: a chained read repaints its gauge many times a
// second, and the style's rounded, shaded bar costs over ten times as much.
class Gauge : public QProgressBar
{
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    void setProgress(int progress);
    int progress() const { return value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vms::windows
