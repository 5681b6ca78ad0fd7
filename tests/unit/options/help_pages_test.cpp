// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/help_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace halvora {
namespace {

namespace fs = std::filesystem;

// Checks the help pages as staged next to the built program, not those in the source tree. The
// list behind the menu is compared with the files, and then the links inside the pages are
// followed, so a renamed or forgotten file fails here and not in front of a user.
const fs::path kStagedHelp = fs::path(HALVORA_APP_BIN) / "data" / "help";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelpPages, TheMenuNamesNineteenPagesUnderTheHelpFolder)
{
    const std::vector<std::string_view> pages = HelpPages();
    EXPECT_EQ(pages.size(), 19U);
    EXPECT_EQ(pages.front(), "addnewdomain.html");
    EXPECT_EQ(HelpPagePath("/opt/halvora", kHelpStartPage), "/opt/halvora/data/help/dompro.html");
}

TEST(HelpPages, EveryPageTheMenuNamesIsStaged)
{
    for (const std::string_view page : HelpPages())
        EXPECT_TRUE(fs::is_regular_file(kStagedHelp / page)) << page;
}

// Every picture, style sheet and page that a staged help page links is there too.
TEST(HelpPages, EveryLocalLinkOfAStagedPageResolves)
{
    // Group 1 is the link target. Only values in double quotes are found; letter case does not
    // matter.
    const std::regex link(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    int pagesSeen = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kStagedHelp)) {
        if (entry.path().extension() != ".html")
            continue;
        ++pagesSeen;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1].str();
            if (target.find(':') != std::string::npos || target.empty() || target.front() == '#')
                continue; // a web address or a place on the same page
            // Cuts off the place within the page: "a.html#top" is checked as "a.html".
            target = target.substr(0, target.find('#'));
            EXPECT_TRUE(fs::is_regular_file(kStagedHelp / target))
                << entry.path().filename() << " links " << target << ", which is missing";
        }
    }
    // Without this, a folder with no pages would pass, as the loop would check nothing.
    EXPECT_GE(pagesSeen, 19);
}

} // namespace
} // namespace halvora
