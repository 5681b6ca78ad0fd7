// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"

namespace halvora::test {

// A clock that stands still until the test moves it.
class ManualClock final : public Clock {
public:
    // The default date is the last day of a month, so moving on by one day also changes the month.
    explicit ManualClock(LocalDateTime now = {{2026, 3, 31}, {10, 30, 0}}) : m_now(now) {}
    LocalDateTime Now() const override { return m_now; }
    std::int64_t MonotonicMs() const override { return m_ms; }

    // Moves the wall clock only; the monotonic time stays where it was.
    void Set(LocalDateTime now) { m_now = now; }
    void SetToday(Date date) { m_now.date = date; }
    void AdvanceMs(std::int64_t ms)
    {
        m_ms += ms;
        std::int64_t seconds = m_now.time.hour * 3600 + m_now.time.minute * 60 + m_now.time.second;
        // Milliseconds that do not fill a second are carried to the next call: two steps of 600
        // add 0 and then 1 second, with 200 left over.
        seconds += (m_subSecond + ms) / 1000;
        m_subSecond = (m_subSecond + ms) % 1000;
        // From 23:59:59 a step of 2000 ms gives 86401 seconds, which is one day and 00:00:01.
        const int days = static_cast<int>(seconds / 86400);
        seconds %= 86400;
        if (days > 0)
            m_now.date = AddDays(m_now.date, days);
        m_now.time = {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60)};
    }

private:
    LocalDateTime m_now;
    std::int64_t m_ms = 0;
    std::int64_t m_subSecond = 0;
};

// A timer that ticks only when the test says.
class ManualTimer final : public Timer {
public:
    void Start(int intervalMs, std::function<void()> tick) override
    {
        m_interval = intervalMs;
        m_tick = std::move(tick);
        m_active = true;
    }
    // The tick and interval are kept, but Fire does nothing until the next Start.
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    int Interval() const { return m_interval; }
    // Runs one tick when active.
    void Fire()
    {
        // The interval plays no part here, and the timer stays active after the tick unless the
        // tick stops it.
        if (m_active && m_tick)
            m_tick();
    }

private:
    std::function<void()> m_tick;
    int m_interval = 0;
    bool m_active = false;
};

} // namespace halvora::test
