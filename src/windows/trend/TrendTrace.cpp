/*
 * buildTrace walks the ring from one sample before the window to the last sample at or before its
 * end, and hands each value, with its pixel column, to a Builder. The Builder keeps the first,
 * lowest, highest and last point of the open column. When the column changes, it emits those
 * points in time order into the current segment. It closes the segment on breakLine(), which is
 * called at gaps longer than window.gap, at an unknown RSSI and at the end. Trace.low and high
 * follow every emitted value.
 */
#include "windows/trend/TrendTrace.h"

#include "link/FixedPoint.h"

#include <algorithm>
#include <array>

namespace vms::windows::trend
{

double valueOf(const Sample& sample, Channel channel)
{
    switch (channel) {
    case Channel::Calc1:
        // Divided by the fixed-point scale, back to its own units.
        return static_cast<double>(sample.calc1) / vms::link::kFixedPointScale;
    case Channel::Raw1:
        return sample.raw1;
    case Channel::Signal:
        return sample.signal;
    case Channel::Rssi:
        return sample.rssi;
    case Channel::Din1:
        return sample.din1 ? 1 : 0;
    case Channel::Din2:
        return sample.din2 ? 1 : 0;
    case Channel::Din3:
        return sample.din3 ? 1 : 0;
    case Channel::Relay:
        return sample.relay ? 1 : 0;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

namespace
{

struct Point {
    std::int64_t t = 0;
    double v = 0;
};

// Floor division: columns stay put as the window moves, so a redraw does not
// make the picture shimmer.
std::int64_t columnOf(std::int64_t t, std::int64_t width)
{
    // Example: width 100 and t -150 give q -1 by truncation, then -2, the column from -200 to
    // -100; t 150 gives 1.
    const std::int64_t q = t / width;
    return (t % width != 0 && t < 0) ? q - 1 : q;
}

class Builder
{
public:
    Builder(Trace& trace, bool steps, std::int64_t lone, std::int64_t origin, double unit)
        : m_trace(trace), m_steps(steps), m_lone(lone), m_origin(origin), m_unit(unit)
    {
    }

    void add(Point p, std::int64_t column)
    {
        // The first point of a new column stands for all four, and the column before it is emitted
        // first.
        if (!m_open || column != m_column) {
            flushColumn();
            m_column = column;
            m_open = true;
            m_first = m_low = m_high = m_last = p;
            return;
        }
        // The comparisons are strict, so the earliest of equal lows and highs is kept.
        if (p.v < m_low.v)
            m_low = p;
        if (p.v > m_high.v)
            m_high = p;
        m_last = p;
    }

    void breakLine()
    {
        flushColumn();
        // Two breaks in a row add no empty segment.
        if (m_segment.isEmpty())
            return;
        // A lone report still shows, as a short dash.
        if (m_segment.size() == 1)
            m_segment.append(QPointF(m_segment.front().x() + static_cast<double>(m_lone) / m_unit,
                                     m_segment.front().y()));
        m_trace.segments.append(std::move(m_segment));
        // Reset after the move so that the next segment starts empty.
        m_segment = {};
    }

private:
    void flushColumn()
    {
        if (!m_open)
            return;
        m_open = false;
        // The stable sort by time keeps the order first, low, high, last among equal times. A
        // column of one sample gives four equal points, and only one of them is emitted.
        std::array<Point, 4> points{m_first, m_low, m_high, m_last};
        std::stable_sort(points.begin(), points.end(),
                         [](const Point& a, const Point& b) { return a.t < b.t; });
        const Point* previous = nullptr;
        for (const Point& p : points) {
            if (previous != nullptr && previous->t == p.t && previous->v == p.v)
                continue;
            append(p);
            previous = &p;
        }
    }

    void append(const Point& p)
    {
        if (!m_seen) {
            // The first emitted value seeds the range.
            m_trace.low = m_trace.high = p.v;
            m_seen = true;
        }
        m_trace.low = std::min(m_trace.low, p.v);
        m_trace.high = std::max(m_trace.high, p.v);
        const QPointF point(static_cast<double>(p.t - m_origin) / m_unit, p.v);
        // In steps, a change of value first goes across at the old value and then up or down: from
        // (10, 0) to (12, 1), the points added are (12, 0) and (12, 1).
        if (m_steps && !m_segment.isEmpty() && m_segment.back().y() != p.v)
            appendPoint(QPointF(point.x(), m_segment.back().y()));
        appendPoint(point);
    }

    void appendPoint(const QPointF& point)
    {
        // Example: (0, 5), (1, 5) and then (2, 5) leave (0, 5), (2, 5).
        const qsizetype n = m_segment.size();
        // A flat run needs only its two ends.
        if (n > 1 && m_segment[n - 1].y() == point.y() && m_segment[n - 2].y() == point.y())
            m_segment[n - 1] = point;
        else
            m_segment.append(point);
    }

    Trace& m_trace;
    const bool m_steps;
    const std::int64_t m_lone;
    const std::int64_t m_origin;
    const double m_unit;
    QList<QPointF> m_segment;
    bool m_seen = false;
    bool m_open = false;
    std::int64_t m_column = 0;
    Point m_first, m_low, m_high, m_last;
};

} // namespace

Trace buildTrace(const Ring& ring, Channel channel, const Window& window, bool steps, double offset)
{
    Trace trace;
    // At least 1, so that columnOf never divides by zero.
    const std::int64_t column = std::max<std::int64_t>(window.column, 1);
    // A lone report's dash is two columns or a quarter of the gap, whichever is longer: a column
    // of 50 and a gap of 1000 give 250 ms. A unit that is not above zero is taken as 1.
    Builder builder(trace, steps, std::max(2 * column, window.gap / 4), window.origin,
                    window.unit > 0 ? window.unit : 1);
    // One sample before the window lets the line enter from its left edge.
    std::size_t i = ring.lowerBound(window.from);
    if (i > 0)
        --i;
    std::int64_t previous = 0;
    bool any = false;
    for (; i < ring.size(); ++i) {
        const Sample& sample = ring[i];
        // The ring is in time order, so the first sample past the window ends the walk.
        if (sample.msecs > window.to)
            break;
        // The modem's "not known": a gap, not a point far above the rest.
        if (channel == Channel::Rssi && sample.rssi == kRssiUnknown) {
            builder.breakLine();
            // The break is already made, so the next sample is not also tested against the gap.
            any = false;
            continue;
        }
        // Example: with a gap of 1000, a previous sample at 5000 and this one at 6200, the line
        // breaks.
        if (any && sample.msecs - previous > window.gap)
            builder.breakLine();
        builder.add({sample.msecs, valueOf(sample, channel) + offset},
                    columnOf(sample.msecs, column));
        previous = sample.msecs;
        any = true;
    }
    // Closes the last segment.
    builder.breakLine();
    return trace;
}

} // namespace vms::windows::trend
