// SPDX-License-Identifier: GPL-3.0-or-later
#include "doorway/doorway_options.h"

#include "core/settings.h"

#include <algorithm>
#include <cstdio>

namespace halvora {

// Moves the doorway page options between the settings and a plain struct, and turns a stored
// colour into its HTML form. Loading brings border, spacing and font sizes into the struct's
// limits and reduces the redirect choice to two values; saving writes the fields as they are,
// without a range check. Both directions must use the same key for a field, or a saved value would
// not come back. Red sits in the lowest byte of a colour, so the parts are taken from low to high:
// 0x00C08040 gives "#4080C0".
std::string HtmlColour(DoorwayColour colour)
{
    // Holds "#", six digits and the closing zero. The masks keep each part to two digits, so bits
    // above the 24th cannot lengthen the text.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu);
    return text;
}

DoorwayOptions LoadDoorwayOptions(const Settings& settings)
{
    DoorwayOptions options;
    // Out-of-range numbers move to the nearest limit instead of failing: 25 becomes 10 and -3
    // becomes 0.
    options.border = std::clamp(settings.Get(keys::kDoorBorder), 0, DoorwayOptions::kMaxBorder);
    options.borderColour = settings.Get(keys::kDoorBorderColor);
    options.pageBgColour = settings.Get(keys::kDoorPageBgColor);
    options.tableBgColour = settings.Get(keys::kDoorTableBgColor);
    options.cellpadding = std::clamp(settings.Get(keys::kDoorCellpadding), 0, DoorwayOptions::kMaxSpacing);
    options.cellspacing = std::clamp(settings.Get(keys::kDoorCellspacing), 0, DoorwayOptions::kMaxSpacing);
    // Both fonts share this, so a stored size of 0 becomes 1 for either.
    const auto size = [&](const IntKey& key) {
        return std::clamp(settings.Get(key), DoorwayOptions::kMinFontSize, DoorwayOptions::kMaxFontSize);
    };
    options.titleFont = {settings.Get(keys::kDoorTitleFace), size(keys::kDoorTitleSize),
                         settings.Get(keys::kDoorTitleColor)};
    options.bodyFont = {settings.Get(keys::kDoorBodyFace), size(keys::kDoorBodySize),
                        settings.Get(keys::kDoorBodyColor)};
    // Only "ON" turns the redirect on; the choice shows anything else as "OFF".
    options.java = settings.Get(keys::kDoorJava) == "ON" ? "ON" : "OFF";
    return options;
}

void SaveDoorwayOptions(Settings& settings, const DoorwayOptions& options)
{
    settings.Set(keys::kDoorBorder, options.border);
    settings.Set(keys::kDoorBorderColor, options.borderColour);
    settings.Set(keys::kDoorPageBgColor, options.pageBgColour);
    settings.Set(keys::kDoorTableBgColor, options.tableBgColour);
    settings.Set(keys::kDoorCellpadding, options.cellpadding);
    settings.Set(keys::kDoorCellspacing, options.cellspacing);
    settings.Set(keys::kDoorTitleSize, options.titleFont.size);
    settings.Set(keys::kDoorTitleFace, options.titleFont.face);
    settings.Set(keys::kDoorTitleColor, options.titleFont.colour);
    settings.Set(keys::kDoorBodySize, options.bodyFont.size);
    settings.Set(keys::kDoorBodyFace, options.bodyFont.face);
    settings.Set(keys::kDoorBodyColor, options.bodyFont.colour);
    settings.Set(keys::kDoorJava, options.java);
}

} // namespace halvora
