// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace halvora {

// The program's name as users see it: window titles, the settings' default title, the folder of
// the user's key.
inline constexpr std::string_view kProductName = "Halvora Enterprise";
inline constexpr std::string_view kVendorName = "Halvora";
// The name of the desktop entry, the icon and the AppStream component of an installed program.
inline constexpr std::string_view kDesktopId = "org.halvora.enterprise";

} // namespace halvora
