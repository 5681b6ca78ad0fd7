// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace halvora {

// Reads the system's wall clock as local date and time, and its steady clock as milliseconds.
LocalDateTime SystemClock::Now() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, {local.tm_hour, local.tm_min, local.tm_sec}};
}

std::int64_t SystemClock::MonotonicMs() const
{
    using namespace std::chrono;
    // The starting point is arbitrary, so only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace halvora
