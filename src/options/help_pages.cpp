// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/help_pages.h"

#include "core/app_paths.h"

#include <algorithm>
#include <array>

namespace halvora {

namespace {

// Describes the help menu in one fixed table, from which the entries, the distinct pages and the
// file paths are served. The order of the rows is the order of the menu. The array size has to
// change with the rows: one row too many does not compile, and one too few leaves a blank entry at
// the end.
constexpr std::array<HelpEntry, 21> kEntries{{
    {"HelpNewDomain", "Projects", "Domains", "Create New Domain", "addnewdomain.html"},
    {"HelpDomainsList", "Projects", "Domains", "Domains List", "dompro.html"},
    {"HelpNewProject", "Projects", "Projects", "Create New Project", "addnewproject.html"},
    {"HelpProjectsList", "Projects", "Projects", "Projects List", "dompro.html"},
    {"HelpInformation", "Projects", "Projects Tab", "Information", "proinfo.html"},
    {"HelpOptions", "Projects", "Projects Tab", "Options", "prooptions.html"},
    {"HelpSchedule", "Projects", "Projects Tab", "Schedule", "proschedule.html"},
    {"HelpHistory", "Projects", "Projects Tab", "Submission History", "prohistory.html"},
    {"HelpAutoSubmit", "Submit", "", "Auto Submit Engines", "submitauto.html"},
    {"HelpManualEngines", "Submit", "", "Manual Engines", "submitman.html"},
    {"HelpScheduled", "Submit", "", "Scheduled Submissions", "subschedule.html"},
    {"HelpRanking", "", "", "Ranking", "ranking.html"},
    {"HelpMetaTagCreator", "MetaTags", "", "MetaTag Creator", "metatagcreator.html"},
    {"HelpMetaTagEditor", "MetaTags", "", "MetaTag Editor", "metatageditor.html"},
    {"HelpDoorways", "", "", "Doorway Pages", "doorwaybuilder.html"},
    {"HelpReports", "", "", "Reports", "reportoptions.html"},
    {"HelpMainDatabase", "Database", "", "Main Database", "datamain.html"},
    {"HelpCustomDatabase", "Database", "", "Custom Database", "datamain.html"},
    {"HelpDatabaseUpdates", "Database", "", "Database Updates", "dbupdate.html"},
    {"HelpTimeouts", "Options", "", "Timeouts/Ports", "timeouts.html"},
    {"HelpProxy", "Options", "", "Proxy Settings", "proxy.html"},
}};

} // namespace

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const HelpEntry> HelpEntries()
{
    return kEntries;
}

// Looks each page up among those already gathered, so a shared page keeps its first place.
// "dompro.html" and "datamain.html" each serve two entries, which makes 19 pages out of 21
// entries. The views point at string literals and may outlive the vector.
std::vector<std::string_view> HelpPages()
{
    std::vector<std::string_view> pages;
    for (const HelpEntry& entry : kEntries)
        if (std::find(pages.begin(), pages.end(), entry.page) == pages.end())
            pages.push_back(entry.page);
    return pages;
}

std::string HelpPagePath(std::string_view appDir, std::string_view fileName)
{
    // The path is first put together with backslashes, such as "\data\help\proxy.html"; AppPath
    // then turns it into a path under `appDir`.
    std::string stored(kHelpFolder);
    stored += '\\';
    stored += fileName;
    return AppPath(appDir, stored);
}

} // namespace halvora
