// SPDX-License-Identifier: GPL-3.0-or-later
#include "doorway/doorway_page.h"

#include "core/text.h"

#include <utility>

namespace halvora {

// Builds a doorway page by replacing the placeholders of a template with texts, options and
// project values. The default texts hold placeholders themselves, which works because the texts
// are inserted before the project values are filled in. The keywords are first turned into two
// link menus; then a list of placeholder and value pairs is applied from top to bottom, each step
// working on the result of the one before. The functions keep no state and depend only on their
// arguments.
DoorwayTexts DefaultDoorwayTexts()
{
    DoorwayTexts texts;
    texts.header = "$title";
    texts.body = "If you are searching for one or more of the topics below...\r\n"
                 "$keywords\r\n"
                 "Then look no further $url has the topics you are looking for\r\n"
                 "$description\r\n"
                 "You will find our site $url freindly to navigate and full of information on your topic.\r\n"
                 "click here $url if you are not automaticaly farwarded to our site";
    texts.footer = "$copyright";
    return texts;
}

std::string DoorwayLink(std::string_view url, std::string_view text)
{
    std::string link = "<a href=\"";
    link += url;
    link += "\">";
    link += text;
    link += "</a>";
    return link;
}

NavigationMenus BuildNavigationMenus(std::string_view keywords, std::string_view url)
{
    // Starting with "|" closes the horizontal menu on both sides: "a,b" gives "| a | b |", with
    // each word as a link.
    NavigationMenus menus{"", "|"};
    const auto add = [&](std::string_view word) {
        const std::string link = DoorwayLink(url, word);
        menus.vertical += link + "<br>";
        menus.horizontal += " " + link + " |";
    };
    std::string rest(keywords);
    for (std::size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
        // The piece is added as it stands; only the remainder after the comma is trimmed. From " a
        // , b" the first link text is " a " with its blanks, the second is "b".
        add(std::string_view(rest).substr(0, comma));
        // TrimBlanks returns a finished new string before the assignment replaces the one it was
        // read from.
        rest = TrimBlanks(std::string_view(rest).substr(comma + 1));
    }
    // Runs even when nothing is left, so empty keywords or a comma at the end give one link with
    // an empty text.
    add(TrimBlanks(rest));
    return menus;
}

std::string RedirectScript(std::string_view url)
{
    const std::string quoted = "\"" + std::string(url) + "\"";
    return "<SCRIPT LANGUAGE=\"JavaScript\" TYPE=\"text/javascript\">function Start(){brwName = navigator.appName; "
           "if (brwName == \"Netscape\" ){window.parent.location=" +
           quoted + "} else{window.parent.location=" + quoted + "}}</SCRIPT>";
}

std::string BuildDoorwayPage(std::string_view templateText, const DoorwayTexts& texts, const DoorwayOptions& options,
                             std::string_view metaTags, const DoorwayProject& project)
{
    const NavigationMenus menus = BuildNavigationMenus(project.keywords, project.editorUrl);
    // The order matters. A header "$title" goes in at the third step and is filled when the
    // title's turn comes, while a title that contains "$footer" keeps it, since that step is over.
    // A new placeholder must stand after every step whose text may contain it. With the 10 taken
    // off, font sizes 12 and 14 are written as "2" and "4".
    const std::pair<std::string_view, std::string> steps[] = {
        {"$content", texts.body},
        {"$footer", texts.footer},
        {"$header", texts.header},
        {"$metatags", std::string(metaTags)},
        {"$redirect", options.Redirect() ? RedirectScript(project.storedUrl) : std::string()},
        {"$tableborder", std::to_string(options.border)},
        {"$cellpadding", std::to_string(options.cellpadding)},
        {"$cellspacing", std::to_string(options.cellspacing)},
        {"$pagebg", HtmlColour(options.pageBgColour)},
        {"$title", project.title},
        {"$description", project.description},
        {"$copyright", project.copyright},
        {"$keywords", project.keywords},
        {"$vnav", menus.vertical},
        {"$hnav", menus.horizontal},
        {"$url", DoorwayLink(project.editorUrl, project.editorUrl)},
        {"$background", HtmlColour(options.tableBgColour)},
        {"$bordercolor", HtmlColour(options.borderColour)},
        {"$bodycolor", HtmlColour(options.bodyFont.colour)},
        {"$bodyface", options.bodyFont.face},
        {"$bodysize", std::to_string(options.bodyFont.size - 10)},
        {"$tcolor", HtmlColour(options.titleFont.colour)},
        {"$tface", options.titleFont.face},
        {"$tsize", std::to_string(options.titleFont.size - 10)},
    };
    std::string page(templateText);
    for (const auto& [placeholder, value] : steps)
        page = ReplaceAll(page, placeholder, value);
    return page;
}

} // namespace halvora
