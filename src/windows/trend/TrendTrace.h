#pragma once

// Turns the samples of a time window into the lines a chart draws: a few
// points per pixel column however many reports fall into it, and a break
// wherever the reports stopped for a while.

#include "windows/trend/TrendRing.h"

#include <QList>
#include <QPointF>

#include <cstdint>

namespace vms::windows::trend
{

enum class Channel { Calc1, Raw1, Signal, Rssi, Din1, Din2, Din3, Relay };

// The RSSI a modem reports when it does not know the signal.
inline constexpr int kRssiUnknown = 99;

// The plotted value: the calculated value in its own units, inputs and relay
// as 0 or 1, everything else as received.
double valueOf(const Sample& sample, Channel channel);

struct Window {
    std::int64_t from = 0; // msecs, inclusive
    std::int64_t to = 0;   // msecs, inclusive
    // The time one pixel column covers; samples in one column are reduced
    // to their first, lowest, highest and last value.
    std::int64_t column = 1;
    // Reports further apart than this leave a gap in the line.
    std::int64_t gap = 1000;
    // A point's x is (msecs - origin) / unit.
    std::int64_t origin = 0;
    double unit = 1;
};

struct Trace {
    // Unbroken runs of points (x: time as the window says, y: value), oldest first.
    QList<QList<QPointF>> segments;
    // The range of the plotted values; meaningless while segments is empty.
    double low = 0;
    double high = 0;
};

// `steps`: the value holds until the next sample (inputs, relay), drawn with
// horizontal and vertical strokes only. `offset` is added to every value.
Trace buildTrace(const Ring& ring, Channel channel, const Window& window, bool steps = false,
                 double offset = 0);

} // namespace vms::windows::trend
