// SPDX-License-Identifier: GPL-3.0-or-later
// The site import with the program's HTTP client against a small site on 127.0.0.1.
#include "intake/import.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/run_until.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace halvora;
using test::ScriptedReply;

using test::RunFor;
using test::RunUntil;

namespace {

// The site: the start page links to pages of levels 1 to 3, one of them twice, and to addresses
// that are never added (a query, a directory, another extension, capitals).
const char* const kHome = "<title>Home</title>"
                          "<a href=\"a.htm\">A</a> <a href=\"a.htm\">A again</a> <a href=\"b.php\">B</a>"
                          "<a href=\"sub/c.htm\">C</a> <a href=\"sub/deeper/d.htm\">D</a> <a href=\"e.htm?x=1\">E</a>"
                          "<a href=\"dir/\">dir</a> <a href=\"f.jsp\">F</a> <a href=\"G.HTM\">G</a>";
// A link back to the start page and one to a page that the start page also names: neither may be
// fetched twice.
const char* const kPageA = "<title>Page A</title><meta name=\"description\" content=\"About A\">"
                           "<meta name=\"keywords\" content=\"a,b\"><a href=\"sub/c.htm\"><a href=\"/\">";

// Each test gets its own server, folder and import. The constructor puts the domain into the store
// before the lists load it, and builds the client before the import that uses it; a test then sets
// replies, runs an import and looks at the entries, the lists and the files.
struct NetImport : ::testing::Test {
    test::RecordingDialogs dialogs;
    test::TestHttpServer server;
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<ProjectLists> lists;
    CurlMulti multi;
    std::unique_ptr<CurlHttpClient> client;
    std::unique_ptr<SiteImport> import;
    std::optional<SiteImport::Outcome> outcome;
    Subscription ended;
    const std::string domain = "127.0.0.1";

    NetImport()
    {
        dir.MakeInstallation();
        store = std::make_unique<ProjectStore>(dir.Path(), dates, clock, nullptr);
        lists = std::make_unique<ProjectLists>(*store, dialogs);
        store->StoreDomainList({domain}, domain);
        lists->Load();
        client = std::make_unique<CurlHttpClient>(multi);
        import = std::make_unique<SiteImport>(*lists, *client, dialogs, clock);
        ended = import->Ended().Connect([this](SiteImport::Outcome how) { outcome = how; });

        server.SetReply("/", ScriptedReply::Ok(kHome));
        server.SetReply("/a.htm", ScriptedReply::Ok(kPageA));
        server.SetReply("/b.php", ScriptedReply::Ok("<title>B</title>"));
        // This page has no title, and chunks of seven bytes cut its tags apart: the first one ends
        // right after href. Its links resolve against /sub/, to /sub/deeper/d.htm and /a.htm.
        ScriptedReply chunked = ScriptedReply::Ok("<a href=\"deeper/d.htm\"><a href=\"../a.htm\">");
        chunked.chunked = true;
        chunked.chunkSize = 7;
        server.SetReply("/sub/c.htm", chunked);
        server.SetReply("/sub/deeper/d.htm", ScriptedReply::Ok("<title>D</title>"));
    }
    ~NetImport() override
    {
        import.reset();
        // The import works through the client, so it has to be gone first; the client in turn goes
        // before the multi, which outlives this body.
        client.reset();
    }

    // The limits are texts, as ImportRequest takes them. The address is asked of the server here,
    // so a call after EnableTls gives an https one.
    ImportRequest Request(const std::string& path, std::string_view mode, std::string maxPages = "20",
                          std::string levels = "2", std::string extensions = "All") const
    {
        ImportRequest request;
        request.startUrl = server.Url(path);
        request.mode = mode;
        request.maxPages = std::move(maxPages);
        request.levelsDeep = std::move(levels);
        request.extensions = std::move(extensions);
        request.contact.category = "Business";
        request.contact.firstName = "Ann";
        request.contact.lastName = "Lee";
        request.contact.email = "ann@example.com";
        return request;
    }

    // Runs an import to its end.
    void Run(const ImportRequest& request)
    {
        // Cleared before the start, so that the wait ends on this import and not on the one
        // before. If the wait fails, ASSERT leaves only Run, and the calling test goes on.
        outcome.reset();
        import->Start(request);
        ASSERT_TRUE(RunUntil([this] { return outcome.has_value(); }));
    }

    std::vector<std::string> EntryPaths() const
    {
        std::vector<std::string> paths;
        // The server's URL for an empty path is the scheme, host and port; cutting that many
        // characters off an entry's URL leaves its path, such as /a.htm.
        for (const ImportEntry& entry : import->Entries())
            paths.push_back(entry.url.substr(server.Url("").size()));
        return paths;
    }
    std::string Status(std::size_t entry) const { return import->Tree().Text(import->Entries().at(entry).status); }
    // Takes the file's name, not the project's: /a.htm is kept in _a.htm.zro.
    std::string ProjectFile(const std::string& file) const
    {
        return dir.Read("data/domains/projects/" + domain + "/" + file + ".zro");
    }
    std::vector<std::string> ProjectNames() const
    {
        std::vector<std::string> names;
        for (const ProjectListEntry& entry : lists->ProjectList())
            names.push_back(entry.name);
        return names;
    }
};

TEST_F(NetImport, TheSpiderOptionsLimitTheCrawl)
{
    struct Case {
        const char* maxPages;
        const char* levels;
        const char* extensions;
        std::vector<std::string> paths;
    };
    // A page's level is the depth of its path, not the number of links to it: the start page links
    // to /sub/deeper/d.htm directly, yet it comes in only with three levels. The start page is
    // fetched whatever the extensions say, and the page limit counts it, so a limit of 3 leaves
    // room for /a.htm and /b.php.
    const Case cases[] = {
        {"1", "2", "All", {"/"}},
        {"20", "2", "All", {"/", "/a.htm", "/b.php", "/sub/c.htm"}},
        {"20", "3", "All", {"/", "/a.htm", "/b.php", "/sub/c.htm", "/sub/deeper/d.htm"}},
        {"20", "2", ".php", {"/", "/b.php"}},
        {"3", "2", "All", {"/", "/a.htm", "/b.php"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.maxPages) + " pages, " + c.levels + " levels, " + c.extensions);
        // The server keeps its requests over all the cases, so each case counts from here.
        const std::size_t before = server.Requests().size();
        Run(Request("/", importmode::kJustSpider, c.maxPages, c.levels, c.extensions));
        EXPECT_EQ(outcome, SiteImport::Outcome::Finished);
        EXPECT_EQ(import->Log().back(), "Import Finished");
        EXPECT_FALSE(import->StopEnabled());
        EXPECT_EQ(EntryPaths(), c.paths);
        // Every entry was fetched once, and nothing else.
        EXPECT_EQ(server.Requests().size() - before, c.paths.size());
        EXPECT_EQ(import->FoundCount(), static_cast<int>(c.paths.size()));
        EXPECT_EQ(import->SpideredCount(), static_cast<int>(c.paths.size()));
    }
    EXPECT_TRUE(ProjectNames().empty());
}

TEST_F(NetImport, AddsEveryPageThatAnswersOkAndFollowsTheLinksOfOneThatDoesNot)
{
    // The code is 200 but the phrase is not OK, and the phrase decides: the page is not added,
    // though its links are followed.
    server.SetReply("/", ScriptedReply::Status("HTTP/1.1 200 Fine", {}, kHome));
    Run(Request("/", importmode::kAddSpidered));
    ASSERT_EQ(EntryPaths(), (std::vector<std::string>{"/", "/a.htm", "/b.php", "/sub/c.htm"}));
    EXPECT_EQ(Status(0), "Status: <b>Fine Failed to add project</b>");
    EXPECT_EQ(Status(1), "Status: <b>OK Succesfully added new project</b>");
    const ImportEntry& a = import->Entries()[1];
    EXPECT_EQ(import->Tree().Text(a.level), "Level: 1");
    EXPECT_EQ(import->Tree().Text(a.title), "Title: Page A");
    EXPECT_EQ(import->Tree().Text(a.description), "Description: About A");
    EXPECT_EQ(import->Tree().Text(a.keywords), "Keywords: a,b");
    EXPECT_EQ(import->Tree().Text(import->Entries()[3].level), "Level: 2");
    EXPECT_EQ(import->Tree().Text(import->Entries()[3].title), "Title:");

    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a.htm", "/b.php", "/sub/c.htm"}));
    EXPECT_EQ(store->ReadProjectList(domain), ProjectNames());
    // Contact fields that the request left empty are written too, with no value; the page's
    // keywords end up in key1, and the section bears the file's name.
    EXPECT_EQ(ProjectFile("_a.htm"),
              "[_a.htm]\r\nurl=" + server.Url("/a.htm") +
                  "\r\ntitle=Page A\r\nemail=ann@example.com\r\nalt_email=\r\ndescription=About A\r\n"
                  "catagory=Business\r\nname=Ann\r\nlast=Lee\r\ncompany=\r\naddress1=\r\naddress2=\r\ncountry=\r\n"
                  "city=\r\nstate=\r\nphone=\r\nfax=\r\nzip=\r\nkey1=a,b\r\npassword=\r\nsubmitcustom=0\r\n"
                  "submitengines=-1\r\nsubmitffa=-1\r\nsubmitnetworks=-1\r\ngenreport=-1\r\n\r\n");

    // The page changed: a second import offers to update the project.
    server.SetReply("/a.htm", ScriptedReply::Ok("<title>Page A, new</title><meta name=\"keywords\" content=\"c\">"));
    Run(Request("/a.htm", importmode::kAddSpidered, "1"));
    ASSERT_EQ(EntryPaths(), std::vector<std::string>{"/a.htm"});
    EXPECT_EQ(Status(0), "Status: <b>OK Project already exists.</b> <a href=\"update\" value=\"" +
                             server.Url("/a.htm") + "\">Update it?</a>");
    // Another project is selected first, so the checks below show that the update itself moves to
    // /a.htm.
    lists->SelectProject(2);
    import->ParamTreeview1ParamClick(import->Entries()[0].status, "update");
    EXPECT_EQ(Status(0), SiteImport::kProjectUpdated);
    EXPECT_EQ(lists->CurrentProjectFile(), "_a.htm");
    EXPECT_EQ(lists->CurrentProject().title, "Page A, new");
    // The new page has no description, so the old one is cleared and not kept.
    EXPECT_EQ(lists->CurrentProject().description, "");
    EXPECT_EQ(lists->CurrentProject().keywords, "c");
    EXPECT_EQ(lists->CurrentProject().firstName, "Ann");
    EXPECT_EQ(ProjectNames().size(), 3u);
}

// Most sites are https only: an https site is imported over TLS as an http one is.
TEST_F(NetImport, AnHttpsSiteIsImported)
{
    // TLS has to be on before the request is built, because the server's address then changes to
    // https.
    server.EnableTls();
    // The client checks the server's certificate against this file; without it the test server's
    // certificate would not be accepted and no page would arrive.
    client->Request().SetCaFile(server.CaFile());
    Run(Request("/", importmode::kAddSpidered));
    EXPECT_EQ(outcome, SiteImport::Outcome::Finished);
    ASSERT_EQ(EntryPaths(), (std::vector<std::string>{"/", "/a.htm", "/b.php", "/sub/c.htm"}));
    EXPECT_EQ(Status(0), "Status: <b>OK Succesfully added new project</b>");
    EXPECT_EQ(import->Tree().Text(import->Entries()[3].level), "Level: 2");
    // The start page now answers OK and becomes the project Index. It was fetched first but stands
    // last, as the list is in the order of the names and a slash sorts before a letter.
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a.htm", "/b.php", "/sub/c.htm", "Index"}));
    EXPECT_NE(ProjectFile("_a.htm").find("\r\nurl=" + server.Url("/a.htm") + "\r\ntitle=Page A\r\n"),
              std::string::npos);
    EXPECT_EQ(server.Url("/").rfind("https://", 0), 0u);
}

TEST_F(NetImport, PagesAreAddedByHandWhenOnlySpidered)
{
    Run(Request("/", importmode::kJustSpider, "2"));
    ASSERT_EQ(EntryPaths(), (std::vector<std::string>{"/", "/a.htm"}));
    EXPECT_EQ(Status(1),
              "Status: <b>OK</b> <a href=\"add\" value=\"" + server.Url("/a.htm") + "\">Add to projects</a>");
    EXPECT_TRUE(ProjectNames().empty());

    // The node outlives its link: the second click below uses it after the text has changed to
    // kProjectAdded.
    const HtmlTree::NodeId status = import->Entries()[1].status;
    import->ParamTreeview1ParamClick(status, "add");
    EXPECT_EQ(Status(1), SiteImport::kProjectAdded);
    EXPECT_EQ(ProjectNames(), std::vector<std::string>{"/a.htm"});
    EXPECT_EQ(lists->CurrentProject().title, "Page A");
    EXPECT_EQ(lists->CurrentProject().keywords, "a,b");

    // An "add" for a project that is listed changes nothing.
    store->WriteProjectField(domain, "_a.htm", "_a.htm", "Edited", "title");
    // The title on disk is now Edited, so an add that wrote the page's data again would bring back
    // Page A and show up here.
    const std::string before = ProjectFile("_a.htm");
    import->ParamTreeview1ParamClick(status, "add");
    EXPECT_EQ(ProjectFile("_a.htm"), before);
    EXPECT_EQ(ProjectNames(), std::vector<std::string>{"/a.htm"});
}

TEST_F(NetImport, StopDuringTheThirdPageHandlesItAndFetchesNoMore)
{
    std::string links;
    for (int i = 1; i <= 4; ++i) {
        links += "<a href=\"p" + std::to_string(i) + ".htm\">";
        server.SetReply("/p" + std::to_string(i) + ".htm", ScriptedReply::Ok("<title>P</title>"));
    }
    server.SetReply("/", ScriptedReply::Ok(links));
    // The third page never answers: Stop finds it in flight.
    server.SetReply("/p2.htm", ScriptedReply::With(ScriptedReply::Action::Hang));

    // Run would wait for the end, but this test has to act in the middle, so it does the same
    // steps by itself.
    outcome.reset();
    import->Start(Request("/", importmode::kAddSpidered));
    // The request has reached the server, so it is surely in flight when Stop comes.
    ASSERT_TRUE(RunUntil([this] { return server.RequestCount("/p2.htm") == 1; }));
    EXPECT_EQ(import->SpideredCount(), 2);
    import->Button1Click();
    EXPECT_FALSE(import->StopEnabled());
    ASSERT_TRUE(RunUntil([this] { return outcome.has_value(); }));

    EXPECT_EQ(outcome, SiteImport::Outcome::Stopped);
    EXPECT_EQ(import->Log().back(), "Import Stopped");
    // The page cut off is handled like one that failed: Aborted is not OK, so it gives no project.
    EXPECT_EQ(Status(2), "Status: <b>Aborted Failed to add project</b>");
    EXPECT_EQ(import->Tree().Text(import->Entries()[2].level), "Level: 1");
    EXPECT_EQ(Status(3), SiteImport::kWaiting);
    EXPECT_EQ(Status(4), SiteImport::kWaiting);
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/p1.htm", "Index"}));
    // The condition is never true, so this just lets the event loop run for the given time; a
    // stray request for /p3.htm would then show as a fourth.
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(server.Requests().size(), 3u);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
