// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The manual engines list "\data\datam.czc": comma-separated lines of three values, each optionally
// in double quotes (a doubled quote inside stands for one); the first line is the heading. Cell
// texts may hold HTML with links; they are shown, not interpreted.
struct ManualEngineList {
    static constexpr std::size_t kColumns = 3;
    using Row = std::array<std::string, kColumns>;

    bool hasHeading = false; // false for an empty file
    Row heading;
    std::vector<Row> rows;

    // The number of lines, heading included (what the count display shows).
    std::size_t LineCount() const { return rows.size() + (hasHeading ? 1 : 0); }
};

ManualEngineList ParseManualEngines(std::string_view bytes);
// A missing file gives an empty list.
ManualEngineList ReadManualEngines(const std::string& path);

// Whether a link of a manual engine cell may be handed to the desktop: only web addresses
// ("http://", "https://", without regard to case). The list can come from the update server, so a
// link to a local file or another scheme is not opened.
bool IsWebLink(std::string_view target);

} // namespace halvora
