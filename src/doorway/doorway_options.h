// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvora {

class Settings;

// A colour as the settings file stores it: red + 256 * green + 65536 * blue.
using DoorwayColour = std::uint32_t;

// "#" and the red, green and blue parts as two upper-case hexadecimal digits each: red gives
// "#FF0000".
std::string HtmlColour(DoorwayColour colour);

struct DoorwayFont {
    std::string face;
    int size = 12; // points
    DoorwayColour colour = 0;

    bool operator==(const DoorwayFont&) const = default;
};

// "Doorway Page Options": the page's border, colours, spacing and fonts, and whether it carries the
// redirect script. The defaults are those of a settings file without a [Doorway] section.
struct DoorwayOptions {
    static constexpr int kMaxBorder = 10;
    static constexpr int kMaxSpacing = 100;
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 100;

    int border = 1;
    DoorwayColour borderColour = 0x00C0C0C0;
    DoorwayColour pageBgColour = 0x00000000;
    DoorwayColour tableBgColour = 0x00FFFFFF;
    int cellpadding = 5;
    int cellspacing = 5;
    DoorwayFont titleFont{"Arial", 14, 0x000000FF};
    DoorwayFont bodyFont{"Arial", 12, 0x00000000};
    std::string java = "OFF"; // "ON" or "OFF"

    bool Redirect() const { return java == "ON"; }
    bool operator==(const DoorwayOptions&) const = default;
};

// The stored options, section [Doorway] of the settings file, numbers brought into the ranges of
// the option fields, "java" other than "ON" read as "OFF". Throws PlatformError when a colour is not hexadecimal (an
// empty one too).
DoorwayOptions LoadDoorwayOptions(const Settings& settings);
// Writes all thirteen keys. Throws PlatformError when the settings file cannot be written.
void SaveDoorwayOptions(Settings& settings, const DoorwayOptions& options);

} // namespace halvora
