// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// One entry of the help window's menu, which mirrors the main menu: the entry shows the help page of
// that part of the program.
struct HelpEntry {
    std::string_view control; // object name of the menu item
    std::string_view menu;    // menu of the menu bar; empty: the entry stands in the menu bar itself
    std::string_view submenu; // submenu of that menu, or empty
    std::string_view caption;
    std::string_view page; // file name under "\data\help\"
};

// The entries in menu order.
std::span<const HelpEntry> HelpEntries();
// Every page the menu names, each once, in menu order.
std::vector<std::string_view> HelpPages();

// The page every showing of the help window starts at.
inline constexpr std::string_view kHelpStartPage = "dompro.html";
inline constexpr std::string_view kHelpFolder = "\\data\\help";

// The platform path of a help page under the installation folder `appDir`.
std::string HelpPagePath(std::string_view appDir, std::string_view fileName);

} // namespace halvora
