// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLCDNumber;
class QString;
class QWidget;

namespace halvora::ui {

// An LED-style number display of `digits` digits with flat segments and the given object name
// (captions and tests find it by that name); the caller sizes it.
QLCDNumber* MakeLedDisplay(const QString& name, int digits, QWidget* parent);

} // namespace halvora::ui
