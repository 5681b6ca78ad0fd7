// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_timer.h"

namespace halvora {

QtTimer::QtTimer()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A copy: the tick may restart the timer with another handler.
        if (auto tick = m_tick)
            tick();
    });
}

void QtTimer::Start(int intervalMs, std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer.start(intervalMs);
}

void QtTimer::Stop()
{
    m_timer.stop();
}

bool QtTimer::IsActive() const
{
    return m_timer.isActive();
}

} // namespace halvora
