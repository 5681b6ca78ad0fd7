// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"

#include <QTimer>

#include <functional>

namespace halvora {

// The periodic tick of the logic on a QTimer of the user-interface thread.
class QtTimer final : public Timer {
public:
    QtTimer();
    void Start(int intervalMs, std::function<void()> tick) override;
    void Stop() override;
    bool IsActive() const override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace halvora
