// SPDX-License-Identifier: GPL-3.0-or-later
#include "doorway/doorway_page.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks the functions that turn a template into a doorway page: the keyword menus, the redirect
// script, the colour conversion and the chain of placeholder replacements that uses all three.
// They work on strings and structs alone, so no fixture or folder is needed. The order of the
// replacements matters, since a text put in early may hold placeholders that a later replacement
// fills. This helper builds the link expected for one keyword, with the same address that the menu
// test passes in.
std::string Link(const std::string& text)
{
    return "<a href=\"http://u/\">" + text + "</a>";
}

TEST(NavigationMenus, KeywordsBetweenCommas)
{
    // Blanks after a comma are dropped, blanks before one are kept, and the last word after a
    // comma also loses its trailing blanks. The first word keeps its leading blank. Empty words
    // still count, so "a,,b," gives four links and an empty string gives one.
    const struct {
        const char* keywords;
        std::vector<std::string> words;
    } cases[] = {
        {"red, green ,blue", {"red", "green ", "blue"}},
        {"", {""}},
        {"one", {"one"}},
        {" lead ,  two  , three ", {" lead ", "two  ", "three"}},
        {"a,,b,", {"a", "", "b", ""}},
    };
    for (const auto& c : cases) {
        std::string vertical;
        // The horizontal menu opens with a bar and closes each link with another, while the
        // vertical one ends each link with <br>, the last included.
        std::string horizontal = "|";
        for (const std::string& word : c.words) {
            vertical += Link(word) + "<br>";
            horizontal += " " + Link(word) + " |";
        }
        const NavigationMenus menus = BuildNavigationMenus(c.keywords, "http://u/");
        EXPECT_EQ(menus.vertical, vertical) << c.keywords;
        EXPECT_EQ(menus.horizontal, horizontal) << c.keywords;
    }
}

TEST(RedirectScript, DefinesStartWithTheUrlTwice)
{
    EXPECT_EQ(RedirectScript("http://example.com/"),
              "<SCRIPT LANGUAGE=\"JavaScript\" TYPE=\"text/javascript\">function Start(){brwName = navigator.appName; "
              "if (brwName == \"Netscape\" ){window.parent.location=\"http://example.com/\"} "
              "else{window.parent.location=\"http://example.com/\"}}</SCRIPT>");
}

TEST(HtmlColour, RedGreenBlue)
{
    // Red sits in the lowest byte, so the order turns round: 0x00123456 has red 56, green 34 and
    // blue 12. The top byte is ignored, as 0xFF00FF00 shows.
    const std::pair<DoorwayColour, const char*> cases[] = {
        {0x000000FF, "#FF0000"}, {0x00C0C0C0, "#C0C0C0"}, {0x00000000, "#000000"},
        {0x00FFFFFF, "#FFFFFF"}, {0x00123456, "#563412"}, {0xFF00FF00, "#00FF00"},
    };
    for (const auto& [colour, html] : cases)
        EXPECT_EQ(HtmlColour(colour), html);
}

struct PageCase {
    const char* what;
    std::string templateText;
    DoorwayTexts texts;
    DoorwayOptions options;
    DoorwayProject project;
    std::string expected;
};

DoorwayProject Project()
{
    DoorwayProject project;
    project.title = "Widgets";
    project.description = "Hand-made";
    project.copyright = "(c) Ann";
    project.keywords = "red,blue";
    // The two addresses differ on purpose, so the expected texts show which one is used: the
    // redirect takes the stored address, $url and the menus take the editor's.
    project.storedUrl = "http://stored/";
    project.editorUrl = "http://u/";
    return project;
}

TEST(BuildDoorwayPage, ReplacementsInTheirOrder)
{
    DoorwayOptions on;
    on.java = "ON";
    DoorwayOptions fonts;
    // Font sizes come out in the page as the option less ten: the default 14 gives 4, 12 gives 2,
    // and 9 gives -1.
    fonts.titleFont = {"Verdana", 9, 0x0000FF00};
    fonts.bodyFont = {"Georgia", 12, 0x00FF0000};
    DoorwayProject titleWithUrl = Project();
    // A placeholder inside the project's own title is filled too, which works only if $title is
    // replaced before $url.
    titleWithUrl.title = "Go to $url";
    // With no project data the placeholders still go away, but $url and $vnav leave links with an
    // empty address and text.
    DoorwayProject empty;
    const std::string url = "<a href=\"http://u/\">http://u/</a>";
    // In the first case "$title!" arrives with the header and must still become "Widgets!", so the
    // header has to go in before the title is replaced.
    const PageCase cases[] = {
        {"header before title", "<h1>$header</h1>", {"$title!", "", ""}, {}, Project(), "<h1>Widgets!</h1>"},
        {"content and footer",
         "$content|$footer",
         {"", "$description", "$copyright $keywords"},
         {},
         Project(),
         "Hand-made|(c) Ann red,blue"},
        {"a title holding $url", "$title", DefaultDoorwayTexts(), {}, titleWithUrl, "Go to " + url},
        {"redirect off", "a$redirect|b", {}, {}, Project(), "a|b"},
        {"redirect on", "$redirect", {}, on, Project(), RedirectScript("http://stored/")},
        {"numbers and colours",
         "$tableborder $cellpadding $cellspacing $pagebg $background $bordercolor",
         {},
         {},
         Project(),
         "1 5 5 #000000 #FFFFFF #C0C0C0"},
        {"default fonts",
         "$tface $tsize $tcolor $bodyface $bodysize $bodycolor",
         {},
         {},
         Project(),
         "Arial 4 #FF0000 Arial 2 #000000"},
        {"font size 9",
         "$tface $tsize $tcolor $bodyface $bodysize $bodycolor",
         {},
         fonts,
         Project(),
         "Verdana -1 #00FF00 Georgia 2 #0000FF"},
        {"menus",
         "$vnav$hnav",
         {},
         {},
         Project(),
         "<a href=\"http://u/\">red</a><br><a href=\"http://u/\">blue</a><br>| <a href=\"http://u/\">red</a> | "
         "<a href=\"http://u/\">blue</a> |"},
        {"no project", "[$title][$url][$vnav]", {}, {}, empty, "[][<a href=\"\"></a>][<a href=\"\"></a><br>]"},
        {"every occurrence", "$title $title", {}, {}, Project(), "Widgets Widgets"},
        {"case matters", "$Title", {}, {}, Project(), "$Title"},
    };
    for (const PageCase& c : cases)
        EXPECT_EQ(BuildDoorwayPage(c.templateText, c.texts, c.options, "", c.project), c.expected) << c.what;

    // The meta tags go in as they are and bring their own closing line break, which puts </head>
    // on a new line although the template has none there.
    EXPECT_EQ(BuildDoorwayPage("<head>\r\n$metatags</head>", {}, {}, "<TITLE>T</TITLE>\r\n", Project()),
              "<head>\r\n<TITLE>T</TITLE>\r\n</head>");
}

TEST(DefaultDoorwayTexts, HeaderBodyAndFooter)
{
    // The default texts hold placeholders themselves and are filled only when a page is built.
    // Lines are parted by \r\n, with none after the last.
    const DoorwayTexts texts = DefaultDoorwayTexts();
    EXPECT_EQ(texts.header, "$title");
    EXPECT_EQ(texts.footer, "$copyright");
    EXPECT_EQ(texts.body, "If you are searching for one or more of the topics below...\r\n$keywords\r\n"
                          "Then look no further $url has the topics you are looking for\r\n$description\r\n"
                          "You will find our site $url freindly to navigate and full of information on your topic.\r\n"
                          "click here $url if you are not automaticaly farwarded to our site");
}

} // namespace
