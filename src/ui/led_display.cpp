// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/led_display.h"

#include <QLCDNumber>
#include <QString>

namespace halvora::ui {

// Makes a QLCDNumber that its parent deletes; an integer needing more than `digits` places is not
// shown.
QLCDNumber* MakeLedDisplay(const QString& name, int digits, QWidget* parent)
{
    auto* led = new QLCDNumber(digits, parent);
    led->setObjectName(name);
    led->setSegmentStyle(QLCDNumber::Flat);
    return led;
}

} // namespace halvora::ui
