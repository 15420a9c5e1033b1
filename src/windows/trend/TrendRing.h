#pragma once

// The status reports the trend window keeps: a ring of fixed size, so that
// hours of polling cost no more memory than fifteen minutes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vms::windows::trend
{

// One status report as the trend plots it.
struct Sample {
    std::int64_t msecs = 0; // milliseconds since the epoch
    std::int32_t calc1 = 0; // fixed-point, value × 10000
    std::uint16_t raw1 = 0;
    std::uint8_t signal = 0;
    std::uint8_t rssi = 0;
    bool din1 = false;
    bool din2 = false;
    bool din3 = false;
    bool relay = false;
};

class Ring
{
public:
    // Fifteen minutes of reports at one every 100 ms.
    static constexpr std::size_t kCapacity = 9000;

    explicit Ring(std::size_t capacity = kCapacity);

    // Adds the newest sample, dropping the oldest when full. A time before the
    // newest one's (the clock was set back) is taken as the newest one's, so
    // the samples stay in time order.
    void push(Sample sample);
    void clear();

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_buffer.size(); }
    bool empty() const { return m_size == 0; }

    // 0 is the oldest sample.
    const Sample& operator[](std::size_t index) const;
    const Sample& newest() const { return (*this)[m_size - 1]; }

    // The index of the first sample at or after `msecs`; size() if none.
    std::size_t lowerBound(std::int64_t msecs) const;

private:
    std::vector<Sample> m_buffer;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};

} // namespace vms::windows::trend
