// SPDX-License-Identifier: GPL-3.0-or-later
#include "stall_meter.h"

#include <algorithm>

namespace halvora::bench {

StallMeter::StallMeter(int intervalMs) : m_intervalMs(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void StallMeter::Start()
{
    // The clock and m_lastNs restart together, so the first gap is measured from here.
    m_clock.start();
    m_lastNs = 0;
    m_longestNs = 0;
    m_ticks = 0;
    m_longGaps = 0;
    m_timer.start(m_intervalMs);
}

void StallMeter::Stop()
{
    // A last tick records the gap still open, and may call the long-gap handler.
    Tick();
    m_timer.stop();
}

void StallMeter::Tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 gap = now - m_lastNs;
    // Stored before the handler runs, so the handler's own time falls into the next gap.
    m_lastNs = now;
    ++m_ticks;
    m_longestNs = std::max(m_longestNs, gap);
    if (gap > 50'000'000) {
        ++m_longGaps;
        if (m_onLongGap)
            m_onLongGap(static_cast<double>(gap) / 1e6);
    }
}

double StallMeter::LongestMs() const
{
    qint64 longest = m_longestNs;
    // Once stopped, the time since the last tick is idle and must not count.
    if (m_timer.isActive())
        longest = std::max(longest, m_clock.nsecsElapsed() - m_lastNs);
    return static_cast<double>(longest) / 1e6;
}

} // namespace halvora::bench
