/*
 * Keeps samples in a fixed vector used as a ring: m_first marks the oldest, m_size counts those
 * held, and index i maps to (m_first + i) modulo the capacity.
 */
#include "windows/trend/TrendRing.h"

#include <algorithm>

namespace vms::windows::trend
{

// A capacity of at least 1, so the modulo never divides by zero.
Ring::Ring(std::size_t capacity) : m_buffer(std::max<std::size_t>(capacity, 1)) {}

void Ring::push(Sample sample)
{
    if (m_size > 0)
        sample.msecs = std::max(sample.msecs, newest().msecs);
    if (m_size < m_buffer.size()) {
        m_buffer[(m_first + m_size) % m_buffer.size()] = sample;
        ++m_size;
    } else {
        // Full: the oldest slot is overwritten and m_first moves on. With capacity 3, index 0 then
        // gives what index 1 gave before.
        m_buffer[m_first] = sample;
        m_first = (m_first + 1) % m_buffer.size();
    }
}

void Ring::clear()
{
    m_first = 0;
    m_size = 0;
}

const Sample& Ring::operator[](std::size_t index) const
{
    return m_buffer[(m_first + index) % m_buffer.size()];
}

std::size_t Ring::lowerBound(std::int64_t msecs) const
{
    std::size_t low = 0;
    std::size_t high = m_size;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if ((*this)[mid].msecs < msecs)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace vms::windows::trend
