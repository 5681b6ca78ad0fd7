// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace halvora {

// The decimal separator of the user's locale, as UTF-8 ("." for the "C" and en_US locales).
std::string LocaleDecimalSeparator();

} // namespace halvora
