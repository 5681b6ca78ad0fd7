// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/import.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks the text scanning that the import rests on: reading the title and meta tags of a page,
// collecting its links, and judging an address by its depth and its extension. The functions are
// called directly on literal texts, so no client, store or clock is involved.
TEST(PageReading, TitleAndMetaTags)
{
    // An absent value means the tag was not found, which is not the same as a tag with empty text.
    struct Case {
        const char* page;
        std::optional<std::string> title, description, keywords;
    };
    const Case cases[] = {
        {"<html><TITLE>Fish &amp; Chips</Title><META NAME=\"Description\" CONTENT=\"Fresh Fish\">"
         "<meta name=\"keywords\" content=\"fish,chips\"></html>",
         "Fish &amp; Chips", "Fresh Fish", "fish,chips"},
        // A later tag overrides an earlier one; the value keeps its case.
        {"<meta name=\"description\" content=\"one\"><meta name=\"description\" content=\"Two\">", std::nullopt, "Two",
         std::nullopt},
        // Only double quotes without blanks around "=" are recognised.
        {"<meta name='description' content='x'><meta name = \"keywords\" content=\"y\">", std::nullopt, std::nullopt,
         std::nullopt},
        // No "</title>": no title; an empty title is a title.
        {"<title>Open", std::nullopt, std::nullopt, std::nullopt},
        {"<title></title>", "", std::nullopt, std::nullopt},
        // A meta tag without its ">" ends the search.
        {"<meta name=\"description\" content=\"a\"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const PageInfo info = ReadPageInfo(c.page);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.description, c.description);
        EXPECT_EQ(info.keywords, c.keywords);
    }
}

TEST(PageReading, LinksInPageOrder)
{
    // Tag and attribute names match in either case, while the link keeps its own. Three tags yield
    // nothing: the anchor without href, the one in single quotes, and the last, whose quote is
    // never closed.
    const std::string page = "<A HREF=\"One.htm\">1</a> <a class=x href=\"two.htm\"><area href=\"map.htm\">"
                             "<a name=\"anchor\"><a href='single.htm'><a href=\"three.htm#s\"><a href=\"open";
    EXPECT_EQ(ExtractLinks(page), (std::vector<std::string>{"One.htm", "two.htm", "map.htm", "three.htm#s"}));
}

TEST(PageReading, LevelAndExtension)
{
    // The level is one plus the number of directories in the path: /a/b/c.htm has two, so it is 3.
    // A missing path counts like "/".
    EXPECT_EQ(UrlLevel("http://site.test"), 1);
    EXPECT_EQ(UrlLevel("http://site.test/"), 1);
    EXPECT_EQ(UrlLevel("http://site.test/a.htm"), 1);
    EXPECT_EQ(UrlLevel("http://site.test/a/b.htm"), 2);
    EXPECT_EQ(UrlLevel("http://site.test/a/b/c.htm"), 3);

    struct Case {
        const char* url;
        const char* extensions;
        bool added;
    };
    // "All" takes .htm, .html and .shtm here but not .jsp or .php, which have to be asked for by
    // name. Case counts, a query after the extension spoils the match, and a.htm.bak.htm is
    // refused despite its ending.
    const Case cases[] = {
        {"http://site.test/a.htm", "All", true},  {"http://site.test/a.html", "All", true},
        {"http://site.test/a.shtm", "All", true}, {"http://site.test/a.jsp", "All", false},
        {"http://site.test/a.HTM", "All", false}, {"http://site.test/a.php?x=1", "All", false},
        {"http://site.test/dir/", "All", false},  {"http://site.test/a.htm.bak.htm", "All", false},
        {"http://site.test/a.php", ".php", true}, {"http://site.test/a.htm", ".php", false},
        {"http://site.test/a.jsp", ".jsp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasImportExtension(c.url, c.extensions), c.added) << c.url << " " << c.extensions;
}

} // namespace
