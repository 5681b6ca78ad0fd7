// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace halvora::bench {

// Measures how long the event loop is held: a precise timer ticks every few milliseconds and the
// meter keeps the longest time between two ticks. A step that holds the loop for 80 ms shows as a
// gap of about 80 ms; an idle loop shows gaps of about the interval.
class StallMeter final {
public:
    explicit StallMeter(int intervalMs = 5);

    // Starts (again) with no gap recorded.
    void Start();
    void Stop();
    // The longest gap between two ticks since Start(), in milliseconds; the gap up to now counts
    // too while the meter runs.
    double LongestMs() const;
    // How many gaps were longer than 50 ms.
    int LongGaps() const { return m_longGaps; }
    int Ticks() const { return m_ticks; }
    // Told of every gap longer than 50 ms at the tick that ends it, with its length in ms: a
    // benchmark prints where the work stood.
    void SetLongGapHandler(std::function<void(double)> handler) { m_onLongGap = std::move(handler); }

private:
    void Tick();

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    int m_ticks = 0;
    int m_longGaps = 0;
    std::function<void(double)> m_onLongGap;
};

} // namespace halvora::bench
