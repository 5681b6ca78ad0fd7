// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/settings.h"
#include "doorway/doorway_builder.h"
#include "metatags/metatags_fixture.h"
#include "support/file_snapshot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Runs the doorway page builder on a temporary folder that holds small numbered templates and the
// meta tags of one project. A preview fills the selected template with the texts, options and
// project data, writes the result to temp.html and keeps it in memory, and Save As later copies
// that kept page. Edited options and texts stay in memory until the properties are saved, which
// writes zaz.ini and three text files that a new builder reads at start. The last two tests need
// no fixture: one checks which addresses the preview may open, the other the templates shipped
// with the program.
struct BuilderFixture : test::MetaTagsFixture {
    Settings settings{dir.Path(), clock, dates};
    DoorwayBuilder builder{settings, lists, creator, dialogs, dir.Path()};

    BuilderFixture()
    {
        // File names count from 1 while the builder's index counts from 0, so index 7 is
        // template8.html. The body holds "T" and the file number, which lets a test see which
        // template was used.
        for (int i = 1; i <= DoorwayBuilder::kTemplateCount; ++i)
            dir.Write("data/doorways/templates/template" + std::to_string(i) + ".html",
                      "<html><head>\n$metatags$redirect</head>\n<body bgcolor=\"$pagebg\">T" + std::to_string(i) +
                          "\n$header\n$content\n$footer\n</body></html>\n");
        WriteMetaTags("_b.htm", {{"Title", "Widgets"},
                                 {"Titleck", "-1"},
                                 {"Keywords", "red,blue"},
                                 {"Description", "Hand-made"},
                                 {"Descriptionck", "-1"},
                                 {"Copyright", "(c) Ann"}});
        Start();
        builder.LoadAtStart();
    }
};

TEST_F(BuilderFixture, PreviewBuildsTheFirstTemplateWhenNoneIsSelected)
{
    // -1 stands for no selection. The preview then moves the selection itself to index 0, and a
    // built page is what enables saving.
    EXPECT_EQ(builder.SelectedTemplate(), -1);
    EXPECT_FALSE(builder.SaveEnabled());
    builder.DoorPreClick();
    EXPECT_EQ(builder.SelectedTemplate(), 0);
    EXPECT_TRUE(builder.SaveEnabled());
    // The templates are written with \n but the page comes out with \r\n. $redirect leaves nothing
    // because the java option is OFF by default, and the default header, "$title", becomes
    // "Widgets".
    const std::string expected =
        "<html><head>\r\n<TITLE>Widgets</TITLE>\r\n<META name=\"Description\" CONTENT=\"Hand-made\">\r\n</head>\r\n"
        "<body bgcolor=\"#000000\">T1\r\nWidgets\r\n"
        "If you are searching for one or more of the topics below...\r\nred,blue\r\n"
        "Then look no further <a href=\"http://example.com/b.htm\">http://example.com/b.htm</a> has the topics you "
        "are looking for\r\nHand-made\r\n"
        "You will find our site <a href=\"http://example.com/b.htm\">http://example.com/b.htm</a> freindly to "
        "navigate and full of information on your topic.\r\n"
        "click here <a href=\"http://example.com/b.htm\">http://example.com/b.htm</a> if you are not automaticaly "
        "farwarded to our site\r\n(c) Ann\r\n</body></html>\r\n";
    EXPECT_EQ(dir.Read("data/doorways/templates/temp.html"), expected);
    EXPECT_EQ(builder.PreviewPage(), expected);
    EXPECT_TRUE(dialogs.messages.empty());

    builder.SelectTemplate(7);
    builder.DoorPreClick();
    EXPECT_NE(dir.Read("data/doorways/templates/temp.html").find("T8\r\n"), std::string::npos);
}

TEST_F(BuilderFixture, AnEmptyTitleIsToldAndThePageStillBuilt)
{
    lists.SelectProject(1); // "Index" has no meta tags
    builder.DoorPreClick();
    // The missing title gives one error message but does not end the build: temp.html is still
    // written and saving becomes possible.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message, "Your doorway page is incomplete. You need to create your metatags for the "
                                        "doorway page to be created properly.");
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Error);
    EXPECT_EQ(dialogs.calls[0].buttons, ButtonOk);
    EXPECT_TRUE(dir.Exists("data/doorways/templates/temp.html"));
    EXPECT_TRUE(builder.SaveEnabled());
}

TEST_F(BuilderFixture, AnUnreadableTemplateIsToldAndNothingIsWritten)
{
    // Index 2 is template3.html. It is removed after LoadAtStart() and the preview still fails, so
    // the template is read from disk at preview time.
    std::filesystem::remove(dir.File("data/doorways/templates/template3.html"));
    builder.SelectTemplate(2);
    // Taken after the removal, so a difference found later can come only from the failed preview.
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    EXPECT_THROW(builder.DoorPreClick(), PlatformError);
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    EXPECT_FALSE(builder.SaveEnabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(BuilderFixture, SaveAsCopiesThePagePreviewedLast)
{
    builder.DoorSaveClick();
    EXPECT_TRUE(dialogs.fileChoices.empty()) << "Save As waits for the first preview";
    builder.DoorPreClick();
    const std::string previewed = builder.PreviewPage();
    // A later edit is not in the copy until the next preview.
    builder.EditTexts({"changed", "changed", "changed"});
    // The chosen name has no extension; the copy is expected at door.html, so ".html" is added to
    // it.
    dialogs.fileNames = {dir.File("door")};
    builder.DoorSaveClick();
    EXPECT_EQ(dialogs.fileChoices.back().title, "Html Document");
    EXPECT_EQ(dir.Read("door.html"), previewed);
    // SaveAs() reports a folder that does not exist by an exception and does not create the
    // folder.
    EXPECT_THROW(builder.SaveAs(dir.File("no/folder/x.html")), PlatformError);
}

TEST_F(BuilderFixture, RedirectFollowsTheOption)
{
    DoorwayOptions options = builder.Options();
    options.java = "ON";
    builder.EditOptions(options);
    builder.DoorPreClick();
    // The script must hold the project's address, and with "OFF" the next preview must contain no
    // script at all.
    EXPECT_NE(builder.PreviewPage().find(RedirectScript("http://example.com/b.htm")), std::string::npos);
    options.java = "OFF";
    builder.EditOptions(options);
    builder.DoorPreClick();
    EXPECT_EQ(builder.PreviewPage().find("<SCRIPT"), std::string::npos);
}

TEST_F(BuilderFixture, PropertiesAreStoredOnlyBySaveProperties)
{
    DoorwayOptions options = builder.Options();
    options.border = 4;
    options.titleFont.colour = 0x00FF0000;
    builder.EditOptions(options);
    builder.EditTexts({"Head\r\nline", "", "Foot"});
    EXPECT_FALSE(dir.Exists("zaz.ini"));
    EXPECT_FALSE(dir.Exists("data/doorheader.htm"));

    builder.SaveDoorPropClick();
    const std::string ini = dir.Read("zaz.ini");
    EXPECT_NE(ini.find("border=4\r\n"), std::string::npos);
    // Colours are stored as eight hexadecimal digits without a prefix, plain numbers such as the
    // border in decimal.
    EXPECT_NE(ini.find("titlecolor=00FF0000\r\n"), std::string::npos);
    // A text that is not empty gets a closing line break in its file; an empty one gives an empty
    // file, not a lone line break.
    EXPECT_EQ(dir.Read("data/doorheader.htm"), "Head\r\nline\r\n");
    EXPECT_EQ(dir.Read("data/doorcontent.htm"), "");
    EXPECT_EQ(dir.Read("data/doorfooter.htm"), "Foot\r\n");

    // A second save that changes nothing rewrites nothing.
    const test::FileSnapshot saved = test::SnapshotFiles(dir.Path());
    builder.SaveDoorPropClick();
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), saved);

    // A second builder on the same folder plays the part of a restart. The closing line break is
    // taken off again on loading, and the empty body stays empty because its file exists, so the
    // default text does not come back.
    DoorwayBuilder restarted{settings, lists, creator, dialogs, dir.Path()};
    restarted.LoadAtStart();
    EXPECT_EQ(restarted.Options(), builder.Options());
    EXPECT_EQ(restarted.Texts(), (DoorwayTexts{"Head\r\nline", "", "Foot"}));
}

TEST_F(BuilderFixture, StartUpTextsFromTheFilesThatExist)
{
    // With the footer file alone present, header and body each fall back to their default. Loading
    // drops the last line break and leaves the inner \n as it is.
    dir.Write("data/doorfooter.htm", "My footer\nsecond line\n");
    DoorwayBuilder started{settings, lists, creator, dialogs, dir.Path()};
    started.LoadAtStart();
    EXPECT_EQ(started.Texts().header, "$title");
    EXPECT_EQ(started.Texts().body, DefaultDoorwayTexts().body);
    EXPECT_EQ(started.Texts().footer, "My footer\nsecond line");
}

TEST(DoorwayNavigation, OnlyThePreviewFile)
{
    EXPECT_TRUE(DoorwayBuilder::MayNavigate("file:///opt/halvora/data/doorways/templates/temp.html"));
    // Web addresses, like those behind the links in a built page, are refused, and so is an empty
    // address.
    EXPECT_FALSE(DoorwayBuilder::MayNavigate("http://example.com/"));
    EXPECT_FALSE(DoorwayBuilder::MayNavigate(""));
}

TEST(ShippedTemplates, EightWithThumbnailsAndTheirPlaceholders)
{
    for (int i = 1; i <= DoorwayBuilder::kTemplateCount; ++i) {
        const std::string base =
            std::string(HALVORA_APP_DATA) + "/data/doorways/templates/template" + std::to_string(i);
        // A missing thumbnail ends the test at once, while a missing placeholder is noted and the
        // loop goes on to the next one.
        ASSERT_TRUE(std::filesystem::exists(base + ".png")) << i;
        std::ifstream in(base + ".html", std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* placeholder : {"$metatags", "$redirect", "$header", "$content", "$footer", "$pagebg",
                                        "$background", "$tableborder", "$tface", "$bodyface"})
            EXPECT_NE(page.find(placeholder), std::string::npos) << i << " " << placeholder;
        // One of the two menus is enough; a template need not hold both.
        EXPECT_TRUE(page.find("$vnav") != std::string::npos || page.find("$hnav") != std::string::npos) << i;
    }
}

} // namespace
