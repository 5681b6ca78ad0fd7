// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace halvora {

// The pages of the main window, in page-set order.
enum class Page { Projects, Submit, Ranking, MetaTags, Doorways, Reports, Database, About };
inline constexpr int kPageCount = 8;

// The tabs of the strip, in strip order; each opens the page of the same name.
enum class Tab { Projects, Submit, Ranking, MetaTags, Doorways, Reports, Database };
inline constexpr int kTabCount = 7;

std::string_view PageName(Page page);
std::string_view TabControlName(Tab tab); // "Tab_Projects" ...
Page PageOfTab(Tab tab);

// Where a command goes: a page, optionally a panel of its panel stack and a sub-panel.
struct Route {
    std::string_view control; // the menu item or tab that raises the command
    Page page;
    int panel = -1;    // panel of the page's stack brought to the top, or -1
    int subPanel = -1; // a panel inside that panel (doorway builder), or -1
    bool selectsTab = true;
    bool showsLeftPanel = true;
    bool refusedWhileSubmitting = false;
};

const std::vector<Route>& Routes();
// The route of a control, or nullptr when the control does not go to a page.
const Route* FindRoute(std::string_view control);

// Commands that do something other than going to a page.
enum class Action {
    None,
    NewDomain,
    DeleteSelectedDomain,
    DeleteAllDomains,
    NewProject,
    DeleteSelectedProject,
    DeleteCheckedProjects,
    DeleteAllProjects,
    ClearHistory,
    StartScheduler,
    StopScheduler,
    ReportPreview,
    OptionsTimeouts,
    OptionsProxy,
    HelpFiles,
    SelectAllRankEngines,
    DeselectAllRankEngines,
    OpenFromTray,
    IndexNowSubmit,
    Quit,
};

// The action of a menu item that does not go to a page; Action::None for items without one.
Action ActionOf(std::string_view control);

// How a tab looks: its background picture and whether its link is red.
struct TabLook {
    std::string_view picture; // "\tab2on.gif" or "\tab2off.gif"
    bool red = false;
};

// The tab strip after selecting `selected`: that tab alone "on" with its link red, every other tab
// "off", so that the strip marks exactly the page shown.
std::array<TabLook, kTabCount> SelectTabLooks(Tab selected);
// The tab strip while a page without a tab is shown (a route that selects none, About): every tab
// "off", no link red.
std::array<TabLook, kTabCount> NoTabLooks();

inline constexpr std::string_view kTabOnPicture = "\\tab2on.gif";
inline constexpr std::string_view kTabOffPicture = "\\tab2off.gif";

} // namespace halvora
