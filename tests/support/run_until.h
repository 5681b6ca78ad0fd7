// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace halvora::test {

// Runs the Qt event loop until `done` holds or `timeoutMs` passed; false on the time-out.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the event loop run for a while: for checking that nothing more happens.
inline void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

} // namespace halvora::test
