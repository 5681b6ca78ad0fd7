// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace halvora::ui {

// Data files hold 8-bit text: shown as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise.
QString FromBytes(std::string_view bytes);
// What the UI writes is UTF-8.
std::string ToBytes(const QString& text);
// Text that stands for bytes decoded by FromBytes, encoded the same way again: Latin-1 when `like`
// is not valid UTF-8 and every character fits into Latin-1, UTF-8 otherwise. A page loaded as
// Latin-1 stays Latin-1 through an edit.
std::string ToBytesLike(const QString& text, std::string_view like);

} // namespace halvora::ui
