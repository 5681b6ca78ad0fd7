// SPDX-License-Identifier: GPL-3.0-or-later
// ranking.czc: the engine list, one engine's record, the address of a results page, the cleaning
// and the scan of a results page.
#include "ranking/rank_engines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// The expected order ignores case: byte order would put "No Section" before "beta=1". The blank
// line is dropped, "beta=1" is kept whole and not cut at its equals sign, and a name counts even
// when no section bears it. The lines of [zeta] stay out of the list.
TEST(RankEngines, TheListIsTheSectionsLinesSorted)
{
    test::TempDir dir;
    EXPECT_TRUE(ReadRankEngineNames(dir.Path()).empty()) << "no file";
    dir.Write("data/ranking.czc", "[Other]\r\nx=1\r\n");
    EXPECT_TRUE(ReadRankEngineNames(dir.Path()).empty()) << "no List section";
    dir.Write("data/ranking.czc", "[List]\r\nzeta\r\n\r\nAlpha Search\r\nbeta=1\r\nNo Section\r\n"
                                  "[zeta]\r\nurl=http://z.test/\r\n");
    EXPECT_EQ(ReadRankEngineNames(dir.Path()),
              (std::vector<std::string>{"Alpha Search", "beta=1", "No Section", "zeta"}));
}

// B is listed but has no section of its own, so its fields show the defaults: four empty texts,
// and "searcherror" as the marker. Reading such an engine is no error, so whoever uses the record
// has to cope with an empty url.
TEST(RankEngines, AMissingSectionOrKeyReadsTheDefaults)
{
    test::TempDir dir;
    dir.Write("data/ranking.czc", "[List]\r\nA\r\nB\r\n\r\n[A]\r\nurl=http://a.test/?q=$keyword\r\n"
                                  "page=$curpage\r\nremove=<b>,</b>,\r\nreplace=-\r\nsearch=<li>\r\n");
    const RankEngineRecord a = ReadRankEngine(dir.Path(), "A");
    EXPECT_EQ(a.url, "http://a.test/?q=$keyword");
    EXPECT_EQ(a.page, "$curpage");
    EXPECT_EQ(a.remove, "<b>,</b>,");
    EXPECT_EQ(a.replace, "-");
    EXPECT_EQ(a.search, "<li>");
    const RankEngineRecord b = ReadRankEngine(dir.Path(), "B");
    EXPECT_EQ(b.url, "");
    EXPECT_EQ(b.page, "");
    EXPECT_EQ(b.remove, "");
    EXPECT_EQ(b.replace, "");
    EXPECT_EQ(b.search, "searcherror");
}

// The page expression follows the evaluator's own splitting rules, so the order of its terms
// matters. For page 3, 1+($curpage-1)*10 is 1+20 = 21, while ($curpage-1)*10+1 is 2*(10+1) = 22.
// An empty expression yields the text "syntax error", which lands in the address with its space as
// a plus sign. When the address has no $page, the expression has no effect.
TEST(RankEngines, FormsTheAddressOfAResultsPage)
{
    struct Case {
        const char* url;
        const char* page;
        const char* keyword;
        int pageNumber;
        const char* key;
        const char* address;
    };
    const Case cases[] = {
        {"http://e.test/?q=$keyword", "", "red widgets", 1, "", "http://e.test/?q=red+widgets"},
        {"http://e.test/?q=$keyword&s=$page", "1+($curpage-1)*10", "a", 3, "", "http://e.test/?q=a&s=21"},
        {"http://e.test/?q=$keyword&s=$page", "($curpage-1)*10+1", "a", 3, "", "http://e.test/?q=a&s=22"},
        {"http://e.test/?q=$keyword&s=$page", "", "a", 1, "", "http://e.test/?q=a&s=syntax+error"},
        {"http://e.test/?q=$keyword&p=$page", "$curpage", "a", 2, "", "http://e.test/?q=a&p=2"},
        {"http://e.test/?q=$keyword", "not evaluated", "a", 7, "", "http://e.test/?q=a"},
        // What a query cannot carry is percent-encoded as UTF-8: the search is for what was typed.
        {"http://e.test/?q=$keyword", "", "c++ tips", 1, "", "http://e.test/?q=c%2B%2B+tips"},
        {"http://e.test/?q=$keyword", "", "a&b=c#d%e", 1, "", "http://e.test/?q=a%26b%3Dc%23d%25e"},
        {"http://e.test/?q=$keyword", "", "caf\xc3\xa9 s~_.-", 1, "", "http://e.test/?q=caf%C3%A9+s~_.-"},
        // A placeholder in the phrase stays text.
        {"http://e.test/?q=$keyword&s=$page", "$curpage", "$page $key", 4, "K", "http://e.test/?q=%24page+%24key&s=4"},
        // The engine's key from the settings.
        {"https://api.e.test/search?q=$keyword&api_key=$key&s=$page", "1+($curpage-1)*10", "a b", 2, "k-1/2",
         "https://api.e.test/search?q=a+b&api_key=k-1%2F2&s=11"},
        {"http://e.test/?k=$key", "", "a", 1, "", "http://e.test/?k="},
    };
    for (const Case& c : cases) {
        RankEngineRecord engine;
        engine.url = c.url;
        engine.page = c.page;
        EXPECT_EQ(FormRankAddress(engine, c.keyword, c.pageNumber, c.key, "."), c.address) << c.url << " " << c.keyword;
    }
    EXPECT_TRUE(UsesRankKey("http://e.test/?q=$keyword&k=$key"));
    EXPECT_FALSE(UsesRankKey("http://e.test/?q=$keyword"));
}

// An item counts only if a comma ends it, and each one works on the text the previous item left.
// With "ab,Xc," and the replacement "X", "abc" becomes "Xc" and then "X", so reordering an
// engine's items can change its result.
TEST(RankEngines, CleansAPageItemByItem)
{
    struct Case {
        const char* page;
        const char* remove;
        const char* replace;
        const char* cleaned;
    };
    const Case cases[] = {
        {"<b>http://a.test/</b> x", "<b>,</b>,", "", "http://a.test/ x"},
        {"<b>http://a.test/</b> x", "<b>,</b>", "", "http://a.test/</b> x"}, // after the last comma: no item
        {"a,,b", ",,", "", "a,,b"},                                          // empty items change nothing
        {"abc", "a,bc,", "", ""},
        {"abc", "ab,Xc,", "X", "X"}, // each on the result of the one before
        {"A b", "a,", "", "A b"},    // case-sensitive
        {"x", "", "", "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanRankPage(c.page, c.remove, c.replace), c.cleaned) << c.page << " / " << c.remove;
}

TEST(RankEngines, ScansTheFirstTenMarkersOfAPage)
{
    const std::string url = "http://mine.test";
    std::string page;
    // Markers are numbered from 1, and a number is reported when the text right after its marker
    // begins with the wanted address, so the longer /deep.htm address matches too. Results 3 and
    // 11 both qualify here, but counting stops at ten.
    for (int k = 1; k <= 12; ++k)
        page += "<r>" + std::string(k == 3 || k == 11 ? url + "/deep.htm" : "http://other.test/") + "\n";
    EXPECT_EQ(ScanRankPage(page, "<r>", url), (std::vector<int>{3})) << "the 11th result is not on this page";
    // Neighbouring results of the same site both count; they are not merged into one.
    EXPECT_EQ(ScanRankPage("<r>http://mine.test<r>http://mine.test/a<r>x", "<r>", url), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ScanRankPage("<r>HTTP://MINE.TEST", "<r>", url).empty()) << "exact case";
    // The default marker finds nothing in a page that does not contain it, and an empty marker
    // finds nothing either, rather than matching everywhere.
    EXPECT_TRUE(ScanRankPage("<r>http://mine.test", "searcherror", url).empty());
    EXPECT_TRUE(ScanRankPage("<r>http://mine.test", "", url).empty());
    // Text that looks like the numbering of results is no result.
    EXPECT_TRUE(ScanRankPage("<results1>http://mine.test", "<r>", url).empty());
}

} // namespace
