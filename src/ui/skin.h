// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace halvora::ui {

// The look of every window: "\skin.skn" holds a Qt style sheet. A missing or unreadable skin
// leaves the platform's look.
QString LoadSkin(const QString& path);
void ApplySkin(const QString& styleSheet);
const QString& CurrentSkin();

} // namespace halvora::ui
