// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/navigation.h"

#include <utility>

namespace halvora {

// Turns control names and enum values into navigation data held in fixed tables: a route says
// which page and panel a control opens, an action names any other command, and the tab looks
// describe the strip. FindRoute and ActionOf scan their tables for an exact, case-sensitive name,
// and no control stands in both tables. The page and tab names are picked by the enumerator's
// number, so each name array must keep the order of its enum. Nothing here changes state; carrying
// out a route or an action is left to the caller.
std::string_view PageName(Page page)
{
    static constexpr std::string_view names[] = {"Projects", "Submit",  "Ranking",  "MetaTags",
                                                 "Doorways", "Reports", "Database", "About"};
    return names[static_cast<int>(page)];
}

std::string_view TabControlName(Tab tab)
{
    // The enumerator's number is the index and is not range-checked: Tab::Ranking is 2 and gives
    // "Tab_Ranking". A new tab needs its name at the same position.
    static constexpr std::string_view names[] = {"Tab_Projects", "Tab_Submit",  "Tab_Ranking", "Tab_MetaTags",
                                                 "Tab_Doorways", "Tab_Reports", "Tab_Database"};
    return names[static_cast<int>(tab)];
}

Page PageOfTab(Tab tab)
{
    // The cast holds because the first seven pages stand in the same order as the tabs, Reports
    // being 5 in both. Page::About comes last since it has no tab; a page inserted before Database
    // would shift the mapping.
    return static_cast<Page>(static_cast<int>(tab));
}

const std::vector<Route>& Routes()
{
    // Panels of the page stacks, by position.
    enum { Information, Options, Schedule, History };
    // Each enum starts again at 0 and is unscoped, so its values convert to the int fields of
    // Route.
    enum { AutoSubmission, ManualSubmissions, ScheduledSubmissions };
    enum { Creator, Editor };
    enum { Builder, PreviewAndSave };
    enum { PageOptions, CustomizeContent };
    enum { MainDb, CustomDb, Updates };
    // Fields left out of a row keep the defaults of Route: no panel, tab selected, left panel
    // shown, not refused while submitting. The Database rows spell out every field only to reach
    // the last flag.
    static const std::vector<Route> routes = {
        {"Tab_Projects", Page::Projects},
        {"Tab_Submit", Page::Submit},
        {"Tab_Ranking", Page::Ranking},
        {"Tab_MetaTags", Page::MetaTags},
        {"Tab_Doorways", Page::Doorways},
        {"Tab_Reports", Page::Reports},
        {"Tab_Database", Page::Database, -1, -1, true, true, true},
        {"PrpjectInformation1", Page::Projects, Information},
        {"Options2", Page::Projects, Options},
        {"Shedualer1", Page::Projects, Schedule},
        {"Open1", Page::Projects, History},
        {"AutoSubmitEngines1", Page::Submit, AutoSubmission},
        {"ManualEngines1", Page::Submit, ManualSubmissions},
        {"Open2", Page::Submit, ScheduledSubmissions},
        {"Open3", Page::Ranking},
        {"MetaTagCreator1", Page::MetaTags, Creator},
        {"MetaTagEditor1", Page::MetaTags, Editor},
        {"PageOptions1", Page::Doorways, Builder, PageOptions},
        {"ContentEditor1", Page::Doorways, Builder, CustomizeContent},
        {"Preview1", Page::Doorways, PreviewAndSave},
        {"Open4", Page::Reports},
        {"MainDatabase1", Page::Database, MainDb, -1, true, true, true},
        {"CustomDatabase1", Page::Database, CustomDb, -1, true, true, true},
        {"DatabaseUpdater1", Page::Database, Updates, -1, true, true, true},
        {"About1", Page::About, -1, -1, false, false, false},
    };
    return routes;
}

const Route* FindRoute(std::string_view control)
{
    // "ContentEditor1", for example, finds page Doorways with panel 0 and sub-panel 1. The pointer
    // returned stays valid because the table is static and const.
    for (const Route& route : Routes())
        if (route.control == control)
            return &route;
    return nullptr;
}

Action ActionOf(std::string_view control)
{
    // Several controls may share an action, and the digit matters: "DeleteAll1" and "DeleteAll3"
    // concern projects, "DeleteAll2" and "DeleteAll4" domains.
    static const std::pair<std::string_view, Action> actions[] = {
        {"AddNewDomain1", Action::NewDomain},
        {"AddNewDomain2", Action::NewDomain},
        {"NewDomain1", Action::NewDomain},
        {"DeleteSelected2", Action::DeleteSelectedDomain},
        {"DeleteSelected4", Action::DeleteSelectedDomain},
        {"DeleteAll2", Action::DeleteAllDomains},
        {"DeleteAll4", Action::DeleteAllDomains},
        {"AddNewProject1", Action::NewProject},
        {"AddNewProject2", Action::NewProject},
        {"DeleteSelected1", Action::DeleteSelectedProject},
        {"DeleteSelected3", Action::DeleteSelectedProject},
        {"DeleteChecked1", Action::DeleteCheckedProjects},
        {"DeleteChecked3", Action::DeleteCheckedProjects},
        {"DeleteAll1", Action::DeleteAllProjects},
        {"DeleteAll3", Action::DeleteAllProjects},
        {"ClearHistory2", Action::ClearHistory},
        {"ClearHistory3", Action::ClearHistory},
        {"Start1", Action::StartScheduler},
        {"Stop1", Action::StopScheduler},
        {"Preview2", Action::ReportPreview},
        {"SubmitOptions1", Action::OptionsTimeouts},
        {"Proxy1", Action::OptionsProxy},
        {"OnlineManual1", Action::HelpFiles},
        {"SelectAll1", Action::SelectAllRankEngines},
        {"DeselectAll1", Action::DeselectAllRankEngines},
        {"Maximize1", Action::OpenFromTray},
        {"IndexNowSubmit1", Action::IndexNowSubmit},
        {"Quit1", Action::Quit},
    };
    for (const auto& [name, action] : actions)
        if (name == control)
            return action;
    // Controls that have a route end here too, so None does not mean that the name is unknown.
    return Action::None;
}

std::array<TabLook, kTabCount> SelectTabLooks(Tab selected)
{
    // Starting from an all-off strip leaves just the chosen entry to change, so two tabs can't be
    // marked together.
    std::array<TabLook, kTabCount> looks = NoTabLooks();
    const auto chosen = static_cast<std::size_t>(selected);
    looks[chosen].picture = kTabOnPicture;
    looks[chosen].red = true;
    return looks;
}

std::array<TabLook, kTabCount> NoTabLooks()
{
    std::array<TabLook, kTabCount> looks{};
    for (TabLook& look : looks)
        look.picture = kTabOffPicture;
    return looks;
}

} // namespace halvora
