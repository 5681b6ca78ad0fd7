// SPDX-License-Identifier: GPL-3.0-or-later
// What the workspace connects: the history grid follows the editor's project, a recorded entry
// reaches the editor, the database commands wait for a run to end.
#include "core/errors.h"
#include "core/messages.h"
#include "intake/import.h"
#include "ranking/ranking_check.h"
#include "submit/submission.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace halvora;

namespace {

// The tests open a whole workspace on a temporary installation and check that its parts react to
// one another. The constructor writes one domain with two projects and a main table with one
// engine; Open() builds the workspace, opens the engine tables and loads the rest. Tests then
// change the selection, run a submission or replace data files, and look at the effect elsewhere.
// Calling Open() again replaces the workspace, so references from an earlier call must not be used
// after it.
struct WorkspaceFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates;
    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    test::FakeHttpFactory factory;
    test::ManualTimer* timer = nullptr;
    // Declared last so that it is destroyed first, while the clock, key, dialogs and factory it
    // points to still exist.
    std::unique_ptr<Workspace> workspace;

    WorkspaceFixture()
    {
        dir.MakeInstallation();
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n");
        dir.Write("data/data.czc", "1,Ok,ENGINE,,,,1,Daily,All,,http://home.test/,http://target.test/ok,GET,t\r\n");
        dir.Write("data/datac.czc", "");
        dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\n/a.htm\r\nIndex\r\n");
        dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\ntitle=Home\r\nsubmitengines=-1\r\n");
        dir.Write("data/domains/projects/example.com/_a.htm.zro", "[_a.htm]\r\ntitle=A\r\n");
    }

    // Without clients the factory, the timer and the HTTP client maker stay unset, and the parts
    // that need them are null.
    Workspace& Open(bool withClients)
    {
        Workspace::Services services;
        services.appDir = dir.Path();
        services.clock = &clock;
        services.dates = &dates;
        services.secretKey = &key;
        services.dialogs = &dialogs;
        if (withClients) {
            services.submitFactory = &factory;
            services.newTimer = [this]() -> std::unique_ptr<Timer> {
                auto made = std::make_unique<test::ManualTimer>();
                timer = made.get();
                return made;
            };
            services.newHttpClient = []() -> std::unique_ptr<HttpClient> { return std::make_unique<test::FakeHttp>(); };
        }
        workspace = std::make_unique<Workspace>(std::move(services));
        // The engine tables are opened as a step of their own, ahead of loading the lists.
        workspace->OpenEngines();
        workspace->LoadAtStart();
        return *workspace;
    }
};

TEST_F(WorkspaceFixture, EachRequiredServiceIsCheckedWhenBuilt)
{
    // Each pass leaves out exactly one of the four services, so every one is shown to be required
    // by itself. The number in the message tells which pass failed.
    for (int missing = 0; missing < 4; ++missing) {
        Workspace::Services services;
        services.appDir = dir.Path();
        services.clock = missing == 0 ? nullptr : &clock;
        services.dates = missing == 1 ? nullptr : &dates;
        services.secretKey = missing == 2 ? nullptr : &key;
        services.dialogs = missing == 3 ? nullptr : &dialogs;
        EXPECT_THROW(Workspace{std::move(services)}, std::invalid_argument) << missing;
    }
}

TEST_F(WorkspaceFixture, WithoutClientsThereIsNoSubmissionAndNoImport)
{
    Workspace& w = Open(false);
    EXPECT_EQ(w.Submission(), nullptr);
    EXPECT_EQ(w.Import(), nullptr);
    EXPECT_EQ(w.Updater(), nullptr);
    EXPECT_FALSE(w.SubmissionActive());
    // The question must also work with no submission to ask, and the answer is then that editing
    // is allowed.
    EXPECT_FALSE(w.RefuseDatabaseEdit());
}

TEST_F(WorkspaceFixture, TheHistoryGridFollowsTheEditorsProject)
{
    Workspace& w = Open(false);
    // The first project in the list, /a.htm, is selected by loading; its file name has an
    // underscore in place of the slash.
    EXPECT_TRUE(w.History().IsShowing("example.com", "_a.htm"));
    w.Lists().SelectProject(1);
    EXPECT_TRUE(w.History().IsShowing("example.com", "Index"));

    // With the last project gone no project is open, and the grid shows no one's history.
    dialogs.answers = {ResultYes};
    w.Lists().DeleteAllProjects();
    ASSERT_FALSE(w.Lists().HasCurrentProject());
    // Both names are tried, so the grid may keep neither the project shown last nor the one before
    // it.
    EXPECT_FALSE(w.History().IsShowing("example.com", "Index"));
    EXPECT_FALSE(w.History().IsShowing("example.com", "_a.htm"));
}

TEST_F(WorkspaceFixture, ARecordedEntryReachesTheEditorAndARunRefusesTheDatabaseCommands)
{
    Workspace& w = Open(true);
    ASSERT_NE(w.Submission(), nullptr);
    w.Lists().SelectProject(1);
    ASSERT_EQ(w.Lists().CurrentProjectFile(), "Index");
    // An empty date before the run is what makes the date found afterwards proof of the new entry.
    ASSERT_TRUE(w.Lists().CurrentProject().lastSub.empty());

    SubmissionService& submission = *w.Submission();
    submission.AddCheckedProjects("example.com", {"Index"});
    submission.Run().startsubClick();
    // The fake factory holds its answers until ReplyAll is called, so the run is still going here
    // and the refusal can be seen.
    ASSERT_TRUE(w.SubmissionActive());
    EXPECT_TRUE(w.RefuseDatabaseEdit());
    EXPECT_EQ(dialogs.messages.back(), MessageText("nodbedit"));

    // One checked project and one engine in the main table make one request, and its answer ends
    // the run.
    ASSERT_EQ(factory.ReplyAll(), 1);
    EXPECT_FALSE(w.SubmissionActive());
    // The editor already had the project open, so the new date must reach the copy in memory and
    // not only the file.
    EXPECT_EQ(w.Lists().CurrentProject().lastSub, "3/31/2026");
    EXPECT_TRUE(w.History().IsShowing("example.com", "Index"));
    EXPECT_EQ(w.History().Table().rows.size(), 1u) << "the grid shows the new line";
}

TEST_F(WorkspaceFixture, TheRankingCheckTakesTheEditorsKeywordsAndUrl)
{
    Workspace& bare = Open(false);
    EXPECT_EQ(bare.Ranking(), nullptr);
    // With no ranking check to take them, the keywords and the address are turned down with false
    // instead of failing.
    EXPECT_FALSE(bare.HandRankingKeywords({"a"}));
    EXPECT_FALSE(bare.HandRankingUrl("http://a.test/"));

    dir.Write("data/ranking.czc", "[List]\r\nOne\r\n");
    // This replaces the first workspace, so "bare" refers to a destroyed object from here on.
    Workspace& w = Open(true);
    RankingCheck* ranking = w.Ranking();
    ASSERT_NE(ranking, nullptr);
    w.LoadAtStart();
    ASSERT_EQ(ranking->Engines().size(), 1u) << "the engine list is loaded at start-up";
    EXPECT_EQ(ranking->Engines()[0].name, "One");
    EXPECT_TRUE(w.HandRankingKeywords({"a", "b"}));
    EXPECT_EQ(ranking->RankKeyList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(w.HandRankingUrl("http://example.com/"));
    EXPECT_EQ(ranking->RankUrl(), "http://example.com/");

    // After the updater replaced the file, the list is read again.
    ranking->CheckEngine("One");
    dir.Write("data/ranking.czc", "[List]\r\nTwo\r\nOne\r\n");
    ranking->ReloadEngines();
    ASSERT_EQ(ranking->Engines().size(), 2u);
    // "One" was ticked at position 0, where "Two" now stands. The tick must not pass to another
    // engine because of its position.
    EXPECT_FALSE(ranking->Engines()[0].checked);
}

// What the window loads at start-up, every command loads too: the report options and the proxy of
// the long-lived clients, with their overall deadline from the settings.
TEST_F(WorkspaceFixture, TheStartUpLoadingGivesTheClientsTheirProxyAndDeadline)
{
    dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\ndeadline=45\r\n[Report]\r\nborder=3\r\n"
                         "[Proxy]\r\nKeyProxy=1\r\nProxyHost=proxy.local\r\nProxyPort=3128\r\n");
    {
        Workspace& w = Open(true);
        EXPECT_EQ(w.Reports().Options().border, 3);
        // The client goes before its workspace: it unregisters from the workspace's options.
        const Workspace::ClientHolder client = w.NewHttpClient();
        EXPECT_EQ(client->Request().Proxy().host, "proxy.local");
        EXPECT_EQ(client->Request().DeadlineSeconds(), 45);
        ASSERT_NE(w.Import(), nullptr);
        ASSERT_NE(w.IndexNow(), nullptr);
    }

    dir.Write("zaz.ini", "[Application]\r\ndeadline=0\r\n");
    Workspace& fresh = Open(true);
    // A deadline of 0 is not taken as it stands; the client gets 120 seconds. The temporary client
    // is gone at the end of the statement, before its workspace.
    EXPECT_EQ(fresh.NewHttpClient()->Request().DeadlineSeconds(), 120);
}

TEST_F(WorkspaceFixture, ADataUpdateReopensTheMainTableAndReloadsTheLists)
{
    Workspace& w = Open(true);
    ASSERT_NE(w.Updater(), nullptr);
    // No manual list has been written yet, and a missing file counts as zero lines.
    EXPECT_EQ(w.ManualEngines().LineCount(), 0u);
    EXPECT_EQ(w.Engines().Counts(EngineTableKind::Main).engines, 1);

    ASSERT_NE(w.Ranking(), nullptr);
    EXPECT_TRUE(w.Ranking()->Engines().empty());
    int reloaded = 0;
    const Subscription watch = w.DataReloaded().Connect([&] {
        ++reloaded;
        // Checked inside the handler because the order matters: a view that redraws on this signal
        // must already find the new list.
        EXPECT_EQ(w.Ranking()->Engines().size(), 1u) << "the ranking list is read before the views are told";
    });
    // What the updater does around unpacking a database cabinet.
    w.Engines().CloseMain();
    dir.Write("data/ranking.czc", "[List]\r\nAlpha\r\n\r\n[Alpha]\r\nurl=http://alpha.test/?q=$keyword\r\n");
    dir.Write("data/data.czc", "1,A,ENGINE\r\n2,B,ENGINE\r\n3,C,FFA\r\n");
    dir.Write("data/datam.czc", "Name,Url,Notes\r\nM,http://m.test/,\r\n");
    w.ReloadData();
    EXPECT_EQ(w.Engines().Counts(EngineTableKind::Main).engines, 2);
    EXPECT_EQ(w.Engines().Counts(EngineTableKind::Main).ffa, 1);
    // The heading line is counted too, so one manual engine gives two lines.
    EXPECT_EQ(w.ManualEngines().LineCount(), 2u);
    EXPECT_EQ(reloaded, 1);

    // A main database that is gone: the lists are still read and the views told, then the error.
    w.Engines().CloseMain();
    // The table is closed before its file is removed, so the reload has to open it anew and fails.
    std::remove(dir.File("data/data.czc").c_str());
    EXPECT_THROW(w.ReloadData(), PlatformError);
    EXPECT_EQ(w.Ranking()->Engines().size(), 1u);
    // The second signal shows that the views were told although the reload ended in an exception.
    EXPECT_EQ(reloaded, 2);
}

} // namespace
