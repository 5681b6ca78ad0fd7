// SPDX-License-Identifier: GPL-3.0-or-later
// The import against scripted replies: what the tree, the log and the files show. The crawl over
// a real server is tested in tests/net.
#include "core/messages.h"
#include "intake/import.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

using namespace halvora;
using test::FakeReply;

namespace {

// Runs the site import over a scripted web site and checks what the tree, the log and the project
// files show. Start asks for the first page; each reply fills that page's entry, adds entries for
// its links and sends the next request, until the Ended signal puts an outcome into the list.
// Projects the import adds wait in the project lists and reach the store in groups, which is why
// some tests move the clock. The tests either answer the replies one by one, to look at a state in
// between, or let Serve run the crawl to its end.
struct ImportFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    test::RecordingDialogs dialogs;
    // Held by pointer because the store, the lists and the import can only be made once the
    // constructor has put the installation in the directory.
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<ProjectLists> lists;
    test::FakeHttp client;
    std::unique_ptr<SiteImport> import;
    // The scripted site: full address to reply. Serve looks addresses up exactly as requested, so
    // scheme and case count.
    std::map<std::string, FakeReply> site;
    std::vector<SiteImport::Outcome> outcomes;
    // A second name for the dialogs' list, not a copy, so it shows errors as they come.
    std::vector<std::string>& errors = dialogs.errors;
    Subscription ended;

    ImportFixture()
    {
        dir.MakeInstallation();
        store = std::make_unique<ProjectStore>(dir.Path(), dates, clock, nullptr);
        lists = std::make_unique<ProjectLists>(*store, dialogs);
        AddDomains({"site.test"});
        import = std::make_unique<SiteImport>(*lists, client, dialogs, clock);
        ended = import->Ended().Connect([this](SiteImport::Outcome outcome) { outcomes.push_back(outcome); });
    }

    // Adds the domains one at a time, as the store takes the whole new list together with the one
    // name that was added. For two names it stores the first alone, then both.
    void AddDomains(const std::vector<std::string>& domains)
    {
        for (std::size_t i = 0; i < domains.size(); ++i)
            store->StoreDomainList({domains.begin(), domains.begin() + static_cast<long>(i) + 1}, domains[i]);
        // The lists show what was stored only after they are loaded again.
        lists->Load();
    }

    // The defaults add each page as a project, with room for 20 pages and two levels. Both numbers
    // are texts, because reading them is part of what the import does.
    static ImportRequest Request(std::string startUrl, std::string_view mode = importmode::kAddSpidered,
                                 std::string maxPages = "20", std::string levels = "2")
    {
        ImportRequest request;
        request.startUrl = std::move(startUrl);
        request.mode = mode;
        request.maxPages = std::move(maxPages);
        request.levelsDeep = std::move(levels);
        request.contact.category = "Business";
        request.contact.firstName = "Ann";
        request.contact.email = "ann@site.test";
        return request;
    }

    void Page(const std::string& url, std::string body) { site[url] = FakeReply::Of(200, "OK", std::move(body)); }

    // Answers every request from the site (others get "404 Not Found") until none is in flight.
    void Serve(int limit = 100)
    {
        // A reply makes the import send its next request before Reply returns, so Busy is asked
        // anew each round. The limit ends a crawl that would never stop by itself.
        while (client.Busy() && limit-- > 0) {
            const auto page = site.find(client.LastRequest().Url());
            client.Reply(page != site.end() ? page->second : FakeReply::Of(404, "Not Found"));
        }
    }

    std::vector<std::string> EntryUrls() const
    {
        std::vector<std::string> urls;
        for (const ImportEntry& entry : import->Entries())
            urls.push_back(entry.url);
        return urls;
    }
    // Gives the text as the tree holds it, with its markup and with page text escaped.
    std::string Line(HtmlTree::NodeId node) const { return import->Tree().Text(node); }
    // The index is the order in which pages were found, with the start page at 0; at() throws if
    // there is no such entry.
    std::string Status(std::size_t entry) const { return Line(import->Entries().at(entry).status); }
    // Takes the file name, such as "_a.htm", not the list name "/a.htm".
    std::string ProjectFile(const std::string& domain, const std::string& file) const
    {
        return dir.Read("data/domains/projects/" + domain + "/" + file + ".zro");
    }
};

TEST_F(ImportFixture, PageTextIsEscapedInTheTreeAndWrittenOnOneLine)
{
    // The page mixes markup characters with line breaks and a tab: the first matter to the tree,
    // the others to the project file, which keeps one value per line.
    Page("http://site.test/fish&chips.htm", "<title><b>Fish & Chips</b>\r\nShop</title>"
                                            "<meta name=\"description\" content=\"5 < 6 & more\tfresh\">"
                                            "<meta name=\"keywords\" content=\"fish,\nchips\">");
    import->Start(Request("http://site.test/fish&chips.htm", importmode::kJustSpider));
    Serve();

    const ImportEntry& entry = import->Entries().at(0);
    EXPECT_EQ(Line(entry.node), "http://site.test/fish&amp;chips.htm");
    // The tree escapes markup but leaves the line break as it is.
    EXPECT_EQ(Line(entry.title), "Title: &lt;b&gt;Fish &amp; Chips&lt;/b&gt;\r\nShop");
    EXPECT_EQ(Line(entry.description), "Description: 5 &lt; 6 &amp; more\tfresh");
    EXPECT_EQ(Line(entry.keywords), "Keywords: fish,\nchips");
    // In this mode a page is not added by itself; its status offers a link instead, and the
    // address in that link is escaped too.
    EXPECT_EQ(Status(0), "Status: <b>OK</b> <a href=\"add\" value=\"http://site.test/fish&amp;chips.htm\">"
                         "Add to projects</a>");

    import->ParamTreeview1ParamClick(entry.status, "add");
    // Adding by a click writes the project at once, with no group to wait for: the file is read
    // right below.
    EXPECT_EQ(Status(0), SiteImport::kProjectAdded);
    const std::string file = ProjectFile("site.test", "_fish&chips.htm");
    // Here the text is unescaped again. Carriage return and line feed each become a blank, hence
    // the two blanks before "Shop". A line break left in would start a new line of the file.
    EXPECT_NE(file.find("\r\ntitle=<b>Fish & Chips</b>  Shop\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\ndescription=5 < 6 & more fresh\r\n"), std::string::npos) << file;
    // The keywords go into the first key as one text, not split at the comma.
    EXPECT_NE(file.find("\r\nkey1=fish, chips\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\nurl=http://site.test/fish&chips.htm\r\n"), std::string::npos) << file;
}

TEST_F(ImportFixture, TheLogKeepsItsLast30LinesAndTheCountersFollowTheCrawl)
{
    std::string links;
    // Nine empty pages, all linked from the start page, so ten pages in all.
    for (int i = 1; i <= 9; ++i) {
        links += "<a href=\"p" + std::to_string(i) + ".htm\">";
        Page("http://site.test/p" + std::to_string(i) + ".htm", "");
    }
    Page("http://site.test/", links);
    import->Start(Request("http://site.test/", importmode::kJustSpider));
    EXPECT_TRUE(import->StopEnabled());
    EXPECT_EQ(import->FoundCount(), 1);
    EXPECT_EQ(import->SpideredCount(), 0);
    // Only the start page is answered, to see the counters midway: its nine links raise the found
    // pages from 1 to 10, while one page has been read.
    client.Reply(site["http://site.test/"]);
    EXPECT_EQ(import->FoundCount(), 10);
    EXPECT_EQ(import->SpideredCount(), 1);
    // One request runs at a time: the first link is being fetched and the next ones wait.
    EXPECT_EQ(Status(1), SiteImport::kConnecting);
    EXPECT_EQ(Status(2), SiteImport::kWaiting);
    Serve();

    ASSERT_EQ(outcomes, std::vector{SiteImport::Outcome::Finished});
    EXPECT_FALSE(import->StopEnabled());
    EXPECT_EQ(import->FoundCount(), 10);
    EXPECT_EQ(import->SpideredCount(), 10);
    // Ten pages of four lines each and the end: the first 11 are gone.
    ASSERT_EQ(import->Log().size(), SiteImport::kLogLines);
    // Eleven dropped lines are two whole pages and three lines of the third, so the log now opens
    // with the third page's last line.
    EXPECT_EQ(import->Log().front(), "Complete");
    EXPECT_EQ(import->Log()[1], "Connecting....");
    EXPECT_EQ(import->Log()[2], "Extracting Urls");
    EXPECT_EQ(import->Log().back(), "Import Finished");
}

TEST_F(ImportFixture, EmptyOrWrongNumbersUseTheirDefaultsAndSaySo)
{
    struct Case {
        const char* maxPages;
        const char* levels;
        int expectedPages;
        int expectedLevels;
        std::vector<std::string> log;
    };
    // An empty or unreadable number falls back to 1 page or 2 levels. Blanks around a number are
    // ignored, so " 5 " is 5, but "1x" is refused as a whole and not read as 1.
    const Case cases[] = {
        {"", "3", 1, 3, {"\"Max pages to Import\" is empty: using 1"}},
        {"ten", "", 1, 2, {"\"Max pages to Import\" is not a number: using 1", "\"Levels deep\" is empty: using 2"}},
        {" 5 ", "1x", 5, 2, {"\"Levels deep\" is not a number: using 2"}},
        {"7", "4", 7, 4, {}},
    };
    // The linked a.htm is not on the site and gets a 404, yet it still counts as an entry.
    Page("http://site.test/", "<a href=\"a.htm\">");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.maxPages) + " / " + c.levels);
        // The cases share one fixture, so the outcome of the previous case has to go first.
        outcomes.clear();
        import->Start(Request("http://site.test/", importmode::kJustSpider, c.maxPages, c.levels));
        EXPECT_EQ(import->MaxPages(), c.expectedPages);
        EXPECT_EQ(import->LevelsDeep(), c.expectedLevels);
        // Collects only the notices about the numbers, which are the log lines that begin with a
        // quote.
        std::vector<std::string> said;
        for (const std::string& line : import->Log())
            if (line.front() == '"')
                said.push_back(line);
        // Compares just the last notices, as many as the case expects. The min keeps the range
        // from starting before the vector when too few were logged.
        EXPECT_EQ(std::vector(said.end() - static_cast<long>(std::min(said.size(), c.log.size())), said.end()), c.log);
        Serve();
        // The import runs to its end either way.
        EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Finished});
        EXPECT_FALSE(import->StopEnabled());
        // With a limit of one page the link is not even entered; otherwise there are the start
        // page and a.htm.
        EXPECT_EQ(import->Entries().size(), c.expectedPages > 1 ? 2u : 1u);
    }
}

TEST_F(ImportFixture, ANewImportWaitsForTheRequestOfTheOneBefore)
{
    Page("http://site.test/", "<title>Old</title><a href=\"old.htm\">");
    Page("http://site.test/new.htm", "<title>New</title>");
    import->Start(Request("http://site.test/", importmode::kJustSpider));
    import->Start(Request("http://site.test/new.htm", importmode::kJustSpider));
    // The second Start cancels the first request, but that is over only when FinishAbort is
    // called. Until then the new import has its entry but no request of its own.
    EXPECT_TRUE(client.AbortPending());
    EXPECT_EQ(EntryUrls(), std::vector<std::string>{"http://site.test/new.htm"});
    client.FinishAbort();
    // The old page was not taken for the new one; the new start page is being fetched.
    EXPECT_EQ(client.LastRequest().Url(), "http://site.test/new.htm");
    EXPECT_EQ(Status(0), SiteImport::kConnecting);
    Serve();
    EXPECT_EQ(EntryUrls(), std::vector<std::string>{"http://site.test/new.htm"});
    EXPECT_EQ(Line(import->Entries()[0].title), "Title: New");
    // One outcome for two starts: the import that was replaced does not report an end.
    EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Finished});
}

TEST_F(ImportFixture, APageLargerThanTheCapIsCutAndItsFirstPartStillSearched)
{
    // Title and near.htm take up the first 37 characters and 100 blanks follow, so far.htm starts
    // at 137, beyond the cap of 100.
    client.Request().SetMaxBodyBytes(100);
    Page("http://site.test/",
         "<title>Big</title><a href=\"near.htm\">" + std::string(100, ' ') + "<a href=\"far.htm\">");
    import->Start(Request("http://site.test/"));
    Serve();
    EXPECT_EQ(Status(0), "Status: <b>Document larger than 100 bytes Failed to add project</b>");
    // The link before the cut is followed, and the one after it is never seen.
    EXPECT_EQ(EntryUrls(), (std::vector<std::string>{"http://site.test/", "http://site.test/near.htm"}));
    EXPECT_EQ(Line(import->Entries()[0].title), "Title: Big");
    // Neither page becomes a project: the first was cut and near.htm got a 404.
    EXPECT_TRUE(lists->ProjectList().empty());
}

TEST_F(ImportFixture, OnlyThisHostIsFollowed)
{
    // Each of these passes the host test of NormalizeLink, which only looks for the host's name.
    Page("http://site.test/", "<a href=\"http://site.test.evil.test/a.htm\"><a href=\"http://evil.test/site.test.htm\">"
                              "<a href=\"x//b.htm\"><a href=\"ok.htm\">");
    import->Start(Request("http://site.test/", importmode::kJustSpider));
    Serve();
    // Three of the four links are dropped without an entry. ok.htm has no page on the site, but a
    // 404 does not take it off the list.
    EXPECT_EQ(EntryUrls(), (std::vector<std::string>{"http://site.test/", "http://site.test/ok.htm"}));
}

// Most sites are https only: the import of one follows its pages and adds them, as for http.
TEST_F(ImportFixture, AnHttpsSiteIsImported)
{
    // Mixes relative, rooted and absolute links. The last two hold the host's name only further
    // in, so they must not become entries.
    Page("https://site.test/", "<title>Home</title><a href=\"a.htm\"><a href=\"/b/c.htm\">"
                               "<a href=\"https://site.test/d.htm\"><a href=\"http://site.test/e.htm\">"
                               "<a href=\"https://other.test/http://site.test/x.htm\">"
                               "<a href=\"data:text/html,http://site.test/y.htm\">");
    Page("https://site.test/a.htm", "<title>A</title>");
    Page("https://site.test/b/c.htm", "<title>C</title>");
    Page("https://site.test/d.htm", "<title>D</title>");
    Page("http://site.test/e.htm", "<title>E</title>");
    import->Start(Request("https://site.test/"));
    Serve();
    // Entries keep the order of the links in the page. The http address of the same host is
    // followed as written and not turned into https.
    EXPECT_EQ(EntryUrls(),
              (std::vector<std::string>{"https://site.test/", "https://site.test/a.htm", "https://site.test/b/c.htm",
                                        "https://site.test/d.htm", "http://site.test/e.htm"}));
    // Entry 2 is /b/c.htm: one directory makes it level 2, while a.htm at the root is level 1.
    EXPECT_EQ(Line(import->Entries()[2].level), "Level: 2");
    EXPECT_EQ(Line(import->Entries()[1].level), "Level: 1");
    // The stored list is sorted, not in crawl order. The start page is listed as "Index", and
    // names carry no scheme, so /e.htm stands beside the https pages.
    EXPECT_EQ(store->ReadProjectList("site.test"),
              (std::vector<std::string>{"/a.htm", "/b/c.htm", "/d.htm", "/e.htm", "Index"}));
    // Each slash of the name becomes an underscore in the file name, so /b/c.htm is kept in
    // _b_c.htm.zro.
    EXPECT_NE(ProjectFile("site.test", "_b_c.htm").find("\r\nurl=https://site.test/b/c.htm\r\ntitle=C\r\n"),
              std::string::npos);
}

// A request that fails before any reply has no page: the text of the page before it is not
// searched again (from this page's address it would name pages that nothing links to).
TEST_F(ImportFixture, APageThatFailedBeforeAnyReplyIsReadAsEmpty)
{
    Page("http://site.test/", "<title>Home</title><a href=\"sub/b.htm\"><a href=\"c.htm\">");
    // Were the home page's text searched again from this address, its links would become
    // /sub/sub/b.htm and /sub/c.htm. Three levels are allowed in this test so that the depth limit
    // would not hide them.
    site["http://site.test/sub/b.htm"] = FakeReply::Failed(HttpFailure::Connect, "Connection refused");
    Page("http://site.test/c.htm", "<title>C</title>");
    import->Start(Request("http://site.test/", importmode::kJustSpider, "20", "3"));
    Serve();
    EXPECT_EQ(EntryUrls(),
              (std::vector<std::string>{"http://site.test/", "http://site.test/sub/b.htm", "http://site.test/c.htm"}));
    // With no HTTP status to show, the status line gives the text of the failure.
    EXPECT_EQ(Status(1), "Status: <b>Connection refused</b>");
    EXPECT_EQ(Line(import->Entries()[1].title), "Title:") << "no title of another page";
}

TEST_F(ImportFixture, ProjectsGoToTheListOfTheirOwnDomain)
{
    AddDomains({"site.test", "other.test"});
    // Sorted, other.test is 0 and site.test is 1, whatever the order in which they were added.
    lists->SelectDomain(1); // site.test (the list is sorted)
    ASSERT_EQ(lists->CurrentDomain(), "site.test");
    Page("http://site.test/", "<a href=\"a.htm\">");
    Page("http://site.test/a.htm", "<title>A</title>");
    import->Start(Request("http://site.test/"));
    // Answers the start page only, so the import is still running when the domain is changed
    // below.
    client.Reply(site["http://site.test/"]);
    EXPECT_TRUE(lists->ProjectListed("site.test", "Index")) << "waits in the group";

    // The user chooses the other domain while the import goes on.
    lists->SelectDomain(0);
    Serve();
    EXPECT_EQ(Status(1), "Status: <b>OK Succesfully added new project</b>");
    // The visible list belongs to other.test, which must stay empty: each project goes by its
    // address, not by the domain selected at the moment.
    EXPECT_TRUE(lists->ProjectList().empty());
    EXPECT_FALSE(dir.Exists("data/domains/other.test.zro"));
    EXPECT_EQ(store->ReadProjectList("site.test"), (std::vector<std::string>{"/a.htm", "Index"}));
    EXPECT_NE(ProjectFile("site.test", "_a.htm").find("\r\ntitle=A\r\n"), std::string::npos);

    // "Update it?" brings the project's domain back and selects the project.
    import->Start(Request("http://site.test/a.htm"));
    Serve();
    // A project that already exists is not overwritten; the status offers the update as a link
    // instead.
    EXPECT_EQ(Status(0), "Status: <b>OK Project already exists.</b> <a href=\"update\" "
                         "value=\"http://site.test/a.htm\">Update it?</a>");
    // Moves away from site.test once more, so that the click has to bring the domain back.
    lists->SelectDomain(0);
    import->ParamTreeview1ParamClick(import->Entries()[0].status, "update");
    EXPECT_EQ(Status(0), SiteImport::kProjectUpdated);
    EXPECT_EQ(lists->CurrentDomain(), "site.test");
    EXPECT_EQ(lists->CurrentProjectFile(), "_a.htm");
}

TEST_F(ImportFixture, AProjectNameThatCannotBeAFileIsNotAdded)
{
    // The \t is a real tab inside the address, and the project name is made from that address.
    Page("http://site.test/tab\there.htm", "<a href=\"a.htm\">");
    import->Start(Request("http://site.test/tab\there.htm"));
    Serve();
    // The page itself was fetched, hence the OK; only adding it failed, and the log gives the
    // reason.
    EXPECT_EQ(Status(0), "Status: <b>OK Failed to add project</b>");
    EXPECT_NE(std::find(import->Log().begin(), import->Log().end(), "The project name contains a control character."),
              import->Log().end());
    EXPECT_TRUE(lists->ProjectList().empty());
    // The import goes on with the page's links.
    EXPECT_EQ(EntryUrls().size(), 2u);
    EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Finished});
}

// Added projects are written in groups: when a second has passed since the first of a group
// waited, and when the import ends. Until then they count as listed and their status says OK.
TEST_F(ImportFixture, AddedProjectsAreWrittenInGroups)
{
    Page("http://site.test/", "<a href=\"a.htm\"><a href=\"b.htm\"><a href=\"c.htm\">");
    Page("http://site.test/a.htm", "<title>A</title>");
    Page("http://site.test/b.htm", "<title>B</title>");
    Page("http://site.test/c.htm", "<title>C</title>");
    import->Start(Request("http://site.test/"));
    client.Reply(site["http://site.test/"]);
    // Two pages are now added but wait, because the clock has not moved since the first of them.
    client.Reply(site["http://site.test/a.htm"]);
    EXPECT_TRUE(store->ReadProjectList("site.test").empty());
    EXPECT_FALSE(dir.Exists("data/domains/projects/site.test/Index.zro"));
    EXPECT_TRUE(lists->ProjectListed("site.test", "/a.htm"));
    // The check for duplicates must see waiting projects too, or the same name could be added
    // twice before the group is written.
    EXPECT_EQ(lists->NewProjectProblem("site.test", "/a.htm"), MessageText("duplicateproject"));
    // The words about success are left out until the project has really been written.
    EXPECT_EQ(Status(1), "Status: <b>OK</b>");

    // The reply for b.htm then finds the group old enough, and b.htm is written along with the two
    // that waited, which makes three.
    clock.AdvanceMs(SiteImport::kProjectGroupMs);
    client.Reply(site["http://site.test/b.htm"]);
    EXPECT_EQ(store->ReadProjectList("site.test"), (std::vector<std::string>{"/a.htm", "/b.htm", "Index"}));
    EXPECT_EQ(lists->ProjectList().size(), 3u);
    EXPECT_EQ(lists->CurrentProjectFile(), "_b.htm") << "the last one added is selected";
    EXPECT_NE(ProjectFile("site.test", "_a.htm").find("\r\ntitle=A\r\n"), std::string::npos);
    EXPECT_EQ(Status(1), "Status: <b>OK Succesfully added new project</b>");

    // The last page: the import ends and writes what waits.
    client.Reply(site["http://site.test/c.htm"]);
    EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Finished});
    // c.htm began a new group and no time has passed since, so only the end of the import writes
    // it.
    EXPECT_EQ(store->ReadProjectList("site.test").size(), 4u) << "the rest is written at the end";
    EXPECT_EQ(Status(3), "Status: <b>OK Succesfully added new project</b>");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ImportFixture, AFailedWriteStopsTheImportAndIsShown)
{
    // Without the directory for the domain's projects, the write has to fail.
    std::filesystem::remove_all(dir.File("data/domains/projects/site.test"));
    Page("http://site.test/", "<a href=\"a.htm\"><a href=\"b.htm\">");
    Page("http://site.test/a.htm", "<title>A</title>");
    import->Start(Request("http://site.test/"));
    client.Reply(site["http://site.test/"]);
    // Makes the group due, so the write is tried while a.htm is handled and b.htm is still waiting
    // its turn.
    clock.AdvanceMs(SiteImport::kProjectGroupMs);
    Serve();
    EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Stopped});
    EXPECT_FALSE(import->StopEnabled());
    EXPECT_FALSE(client.Busy());
    // One error for the whole group, not one for each project in it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(import->Log().back(), "Import Stopped");
    // The start page and a.htm were the only requests.
    EXPECT_EQ(client.Requests().size(), 2u) << "b.htm is not fetched";
    // The status never claims success, since the project was not written.
    EXPECT_EQ(Status(0), "Status: <b>OK</b>");
    // What waited is dropped with the failure, so a later import does not write it.
    EXPECT_EQ(lists->LaterProjects(), 0u);
}

// A write that fails when the import ends stops it with the error as well.
TEST_F(ImportFixture, AFailedWriteAtTheEndIsShown)
{
    std::filesystem::remove_all(dir.File("data/domains/projects/site.test"));
    // A single page and a clock that stands still: the group never becomes due, so the only write
    // is the one at the end.
    Page("http://site.test/", "<title>Home</title>");
    import->Start(Request("http://site.test/"));
    Serve();
    // The crawl had read its last page, but the outcome is Stopped because the end counts as
    // reached only once the projects are written.
    EXPECT_EQ(outcomes, std::vector{SiteImport::Outcome::Stopped});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(import->Log().back(), "Import Stopped");
    // The list must not name a project whose file could not be written.
    EXPECT_TRUE(store->ReadProjectList("site.test").empty());
}

} // namespace
