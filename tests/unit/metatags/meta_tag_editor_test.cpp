// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "metatags/meta_source.h"
#include "metatags/meta_tag_editor.h"
#include "metatags_fixture.h"
#include "support/fake_http.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Exercises the page source editor without a network or real dialogs. The fixture stores two meta
// tags for the first project and then starts the lists, so the creator follows that project and
// the editor can take its tags from there. Downloads run step by step: Go records a request in the
// fake client, and the Fire calls play the server's part in order, header, data, done. Sources are
// compared byte by byte, so line breaks and Latin-1 letters count.
struct EditorFixture : test::MetaTagsFixture {
    test::FakeHttp client;
    MetaTagEditor editor{creator, dialogs, &client};
    int changes = 0;
    // Declared after the editor and the counter, so it is destroyed before both and the callback
    // cannot reach a counter that is gone.
    Subscription watch = editor.Changed().Connect([this] { ++changes; });

    EditorFixture()
    {
        // Must come before Start(), which loads the first project "/b.htm" from this file.
        WriteMetaTags("_b.htm", {{"Title", "Widgets"}, {"Titleck", "-1"}, {"Author", "Ann"}, {"Authorck", "-1"}});
        Start();
    }
    // Each element ends in a lone CR, which becomes CR LF when the source is saved. Author is
    // http-equiv because its test definition says so.
    static constexpr const char* kBlock = "<TITLE>Widgets</TITLE>\r<META http-equiv=\"Author\" CONTENT=\"Ann\">\r";
};

TEST_F(EditorFixture, LoadUrlShowsItsProgressAndTakesThePage)
{
    EXPECT_FALSE(editor.UrlBarVisible());
    editor.MetaLURLClick();
    EXPECT_TRUE(editor.UrlBarVisible());
    EXPECT_TRUE(editor.UrlFieldVisible());
    EXPECT_EQ(editor.UrlLabel(), "URL:");

    // The blanks around the typed address are trimmed before the request is made.
    editor.MetaGoClick("  http://example.com/page.htm ");
    ASSERT_EQ(client.Requests().size(), 1u);
    EXPECT_EQ(client.LastRequest().Url(), "http://example.com/page.htm");
    EXPECT_EQ(client.LastRequest().MaxBodyBytes(), MetaTagEditor::kMaxSourceBytes);
    EXPECT_FALSE(editor.UrlFieldVisible());
    EXPECT_EQ(editor.UrlLabel(), "Connecting...");

    client.FireHeaderEnd(200, "OK");
    client.FireDocData("<html><head>\n");
    // Counts raw bytes as received: 12 characters and one LF make 13. The next chunk has 26, so
    // 39, although the source box later holds two more for the added CRs.
    EXPECT_EQ(editor.UrlLabel(), "Downloading... 13");
    client.FireDocData("<title>\xE9t\xE9</title></head>\n");
    EXPECT_EQ(editor.UrlLabel(), "Downloading... 39");
    client.FireDone();
    EXPECT_FALSE(editor.UrlBarVisible());
    EXPECT_TRUE(editor.UrlFieldVisible());
    EXPECT_EQ(editor.UrlLabel(), "URL:");
    // The bytes as received (Latin-1 stays Latin-1), line breaks as the source box holds them.
    EXPECT_EQ(editor.Source(), "<html><head>\r\n<title>\xE9t\xE9</title></head>\r\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditorFixture, AnErrorPageIsAPageButAFailedDownloadKeepsTheSource)
{
    editor.SetSource("my page");
    editor.MetaLURLClick();
    editor.MetaGoClick("http://example.com/missing");
    // A 404 still delivers a body, so it replaces the source like any page and shows no message;
    // the single dialog call counted below belongs to the failed lookup.
    client.Reply(test::FakeReply::Of(404, "Not Found", "<h1>Not found</h1>"));
    EXPECT_EQ(editor.Source(), "<h1>Not found</h1>");

    editor.SetSource("my page");
    editor.MetaLURLClick();
    editor.MetaGoClick("http://unreachable.invalid/");
    client.FireFailure(HttpFailure::NameLookup, "Could not resolve host");
    EXPECT_EQ(editor.Source(), "my page");
    EXPECT_FALSE(editor.UrlBarVisible());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message,
              "The page http://unreachable.invalid/ could not be loaded: Could not resolve host");
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Error);
}

TEST_F(EditorFixture, EveryButtonButLoadUrlAndGoHidesTheBar)
{
    const std::function<void()> buttons[] = {
        [&] { editor.MetaLFClick(); },     [&] { editor.MetaPasteClick(0); }, [&] { editor.MetaDeleteClick(); },
        [&] { editor.MetaInjectClick(); }, [&] { editor.MetaSaveClick(); },
    };
    for (const auto& press : buttons) {
        // The bar is opened again for each button, so each has to close it by itself.
        editor.MetaLURLClick();
        ASSERT_TRUE(editor.UrlBarVisible());
        press();
        EXPECT_FALSE(editor.UrlBarVisible());
    }
    // Two of the five buttons ask for a file: load comes first in the list, save last.
    EXPECT_EQ(dialogs.fileChoices.size(), 2u);
    EXPECT_EQ(dialogs.fileChoices[0].title, "Inject Html Document");
    EXPECT_EQ(dialogs.fileChoices[1].title, "Html Document");
    EXPECT_EQ(dialogs.fileChoices[1].filter, HtmlFileTypes());
}

TEST_F(EditorFixture, PasteDeleteInjectAndSaveKeepTheBytes)
{
    dir.Write("in/page.htm", "<HTML><HEAD>\n<Title>Caf\xE9</Title>\n<meta name=\"old\">\n</HEAD>\n<p>\xE9</p>");
    dialogs.fileNames = {dir.File("in/page.htm")};
    editor.MetaLFClick();
    EXPECT_EQ(editor.Source(),
              "<HTML><HEAD>\r\n<Title>Caf\xE9</Title>\r\n<meta name=\"old\">\r\n</HEAD>\r\n<p>\xE9</p>");

    editor.MetaDeleteClick();
    // The old title and meta elements go, whatever their letter case, and one of the three line
    // breaks before the closing head tag goes with them.
    EXPECT_EQ(editor.Source(), "<HTML><HEAD>\r\n\r\n</HEAD>\r\n<p>\xE9</p>");
    EXPECT_TRUE(editor.MetaInjectClick());
    // The block goes in directly after the opening head tag, with a CR of its own in front; the
    // rest of the head follows unchanged.
    EXPECT_EQ(editor.Source(), std::string("<HTML><HEAD>\r") + kBlock + "\r\n\r\n</HEAD>\r\n<p>\xE9</p>");

    dialogs.fileNames = {dir.File("out/page")};
    // Saving does not create missing folders, so this one has to exist first.
    std::filesystem::create_directories(dir.File("out"));
    editor.MetaSaveClick();
    // The name got ".html" added. Each lone CR of the block is now CR LF, so three breaks stand
    // before the closing head tag, and the text ends with a line break.
    EXPECT_EQ(dir.Read("out/page.html"), "<HTML><HEAD>\r\n<TITLE>Widgets</TITLE>\r\n"
                                         "<META http-equiv=\"Author\" CONTENT=\"Ann\">\r\n\r\n\r\n</HEAD>\r\n"
                                         "<p>\xE9</p>\r\n");

    editor.SetSource("ab");
    // The argument is the caret offset: 1 puts the block between "a" and "b".
    editor.MetaPasteClick(1);
    EXPECT_EQ(editor.Source(), std::string("a") + kBlock + "b");
    editor.SetSource("<body>no head</body>");
    const int before = changes;
    // Without a head there is no place for the block: the call returns false, and no change is
    // announced.
    EXPECT_FALSE(editor.MetaInjectClick());
    EXPECT_EQ(editor.Source(), "<body>no head</body>");
    EXPECT_EQ(changes, before);
}

TEST_F(EditorFixture, UnreadableAndOversizedFilesLeaveTheSource)
{
    editor.SetSource("kept");
    // One byte over the limit is enough to be refused.
    dir.Write("big.htm", std::string(MetaTagEditor::kMaxSourceBytes + 1, 'x'));
    const std::string cases[] = {dir.File("missing.htm"), dir.File("big.htm"), dir.Path()};
    for (const std::string& path : cases) {
        EXPECT_THROW(editor.LoadFile(path), PlatformError) << path;
        EXPECT_EQ(editor.Source(), "kept");
    }
    EXPECT_THROW(editor.SaveFile(dir.Path()), PlatformError);
    EXPECT_THROW(editor.SaveFile(dir.File("no/such/folder/page.htm")), PlatformError);
}

TEST_F(EditorFixture, WithoutAClientThereIsNoLoadUrl)
{
    MetaTagEditor offline{creator, dialogs, nullptr};
    EXPECT_FALSE(offline.LoadUrlAvailable());
    offline.MetaLURLClick();
    offline.MetaGoClick("http://example.com/");
    EXPECT_FALSE(offline.UrlBarVisible());
    EXPECT_TRUE(client.Requests().empty());
}

} // namespace
