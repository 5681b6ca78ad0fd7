// SPDX-License-Identifier: GPL-3.0-or-later
// What the workspace connects for the meta tags and doorway pages: the creator follows the selected
// project, the editor has a client of its own, and a doorway page leaves the editor's page alone.
#include "core/errors.h"
#include "doorway/doorway_builder.h"
#include "intake/import.h"
#include "metatags/meta_tag_creator.h"
#include "metatags/meta_tag_editor.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// A complete workspace is opened on a small installation to check how the meta tag creator, the
// meta tag editor and the doorway pages are joined. The constructor writes one domain with two
// projects that tick different tags, and Open() builds the workspace and loads it. Tests then
// select projects or press buttons and look at the other parts. The workspace is the last member,
// so it is destroyed before the services it was given pointers to.
struct MetaWiringFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    // The pointers do not own the clients, so they may be used only while the workspace still
    // holds them.
    std::vector<test::FakeHttp*> clients;
    std::unique_ptr<Workspace> workspace;

    MetaWiringFixture()
    {
        dir.MakeInstallation();
        dir.Write("data/metatags.czc", "[Tags]\r\nTitle\r\nAuthor\r\n\r\n[Author]\r\ncontent=text\r\ntype=name\r\n");
        dir.Write("data/doorways/templates/template1.html", "<head>$metatags</head>$title");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        // The order of this list gives the project numbers: /a.htm is 0 and is selected at the
        // start, Index is 1.
        dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\n/a.htm\r\nIndex\r\n");
        dir.Write("data/domains/projects/example.com/Index.zro",
                  "[Index]\r\nurl=http://example.com/\r\n\r\n[MetaTags]\r\nTitle=Home\r\nTitleck=-1\r\n");
        // The slash of /a.htm becomes an underscore in the file and section name. A tag counts as
        // ticked through its "ck" key with -1.
        dir.Write("data/domains/projects/example.com/_a.htm.zro",
                  "[_a.htm]\r\nurl=http://example.com/a.htm\r\n\r\n[MetaTags]\r\nAuthor=Ann\r\nAuthorck=-1\r\n");
    }

    Workspace& Open()
    {
        Workspace::Services services;
        services.appDir = dir.Path();
        services.clock = &clock;
        services.dates = &dates;
        services.secretKey = &key;
        services.dialogs = &dialogs;
        services.newHttpClient = [this]() -> std::unique_ptr<HttpClient> {
            auto client = std::make_unique<test::FakeHttp>();
            clients.push_back(client.get());
            return client;
        };
        // The workspace is stored before it is loaded, so it can still be examined when loading
        // throws.
        workspace = std::make_unique<Workspace>(std::move(services));
        workspace->LoadAtStart();
        return *workspace;
    }
};

TEST_F(MetaWiringFixture, TheCreatorFollowsTheSelectedProject)
{
    Workspace& w = Open();
    EXPECT_EQ(w.MetaTags().Tags().names, (std::vector<std::string>{"Title", "Author"}));
    EXPECT_EQ(w.MetaTags().CheckMarks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(w.MetaTags().BuildMetaTagBlock(), "<META name=\"Author\" CONTENT=\"Ann\">\r");
    w.Lists().SelectProject(1);
    EXPECT_EQ(w.MetaTags().CheckMarks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(w.MetaTags().Value(), "Home");
    EXPECT_EQ(w.MetaTags().BuildMetaTagBlock(), "<TITLE>Home</TITLE>\r");

    // With the last project gone there is no block and no check mark.
    w.Lists().DeleteAllProjects(false);
    EXPECT_EQ(w.MetaTags().CheckMarks(), (std::vector<bool>{false, false}));
    EXPECT_EQ(w.MetaTags().BuildMetaTagBlock(), "");
}

TEST_F(MetaWiringFixture, TheEditorHasAClientOfItsOwn)
{
    Workspace& w = Open();
    ASSERT_TRUE(w.MetaEditor().LoadUrlAvailable());
    w.MetaEditor().MetaLURLClick();
    w.MetaEditor().MetaGoClick("http://example.com/");
    int busy = 0;
    for (test::FakeHttp* client : clients)
        busy += client->Busy() ? 1 : 0;
    // Exactly one client may be working, and the import must not see itself as running because of
    // it.
    EXPECT_EQ(busy, 1);
    EXPECT_GE(clients.size(), 2u) << "the editor's client is not one that another subsystem uses";
    EXPECT_FALSE(w.Import()->StopEnabled());
}

TEST_F(MetaWiringFixture, ADoorwayPageLeavesTheEditorsPage)
{
    Workspace& w = Open();
    w.Lists().SelectProject(1);
    w.MetaEditor().SetSource("<html><head></head>my page</html>");
    w.Doorway().DoorPreClick();
    EXPECT_EQ(w.MetaEditor().Source(), "<html><head></head>my page</html>");
    // The ticked Title tag fills $metatags and its value fills $title, while the editor keeps its
    // own source.
    EXPECT_EQ(dir.Read("data/doorways/templates/temp.html"), "<head><TITLE>Home</TITLE>\r\n</head>Home\r\n");
}

TEST_F(MetaWiringFixture, ABadDoorwayColourStopsTheStartAfterTheLists)
{
    dir.Write("zaz.ini", "[Doorway]\r\npagebgcolor=black\r\n");
    // The colour is a name the doorway settings do not accept. The lists and tags are loaded
    // before it is read, so they must be there despite the exception.
    EXPECT_THROW(Open(), PlatformError);
    EXPECT_EQ(workspace->Lists().DomainList().size(), 1u);
    EXPECT_EQ(workspace->MetaTags().Tags().names.size(), 2u);
}

} // namespace
