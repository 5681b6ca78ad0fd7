// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"

namespace halvora {

// The date texts of the user's locale as every part of the program writes them: the short date
// pattern with a four-digit year and numbers only, the long time pattern without its time zone.
DateTexts LocaleDateTexts();

} // namespace halvora
