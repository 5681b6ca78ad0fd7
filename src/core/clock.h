// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"

#include <cstdint>
#include <functional>

namespace halvora {

// Wall-clock time in the user's time zone and a monotonic millisecond counter. Tests use a manual
// clock so that time-outs and schedules are tested without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
    virtual std::int64_t MonotonicMs() const = 0;
    Date Today() const { return Now().date; }
};

class SystemClock final : public Clock {
public:
    LocalDateTime Now() const override;
    std::int64_t MonotonicMs() const override;
};

// A periodic tick on the user-interface thread.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

} // namespace halvora
