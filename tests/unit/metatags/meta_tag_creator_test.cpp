// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_creator.h"
#include "metatags_fixture.h"
#include "support/file_snapshot.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

using Fixture = test::MetaTagsFixture;

// Tests the meta tag creator on real project files. Selecting a project loads its include marks
// and values, selecting a tag loads that tag's editor, warnings and element text, and each edit is
// written at once: the value under the tag's name, the mark under the name plus "ck". A test
// writes its stored values first and then calls Start, which leaves /b.htm selected; the second
// project is "Index". BuildMetaTagBlock finally joins the included tags. The last test leaves the
// fixture and checks the definitions that ship with the program.
TEST_F(Fixture, SelectingAProjectShowsItsMarksAndFirstTagAndWritesNothing)
{
    // Both "-1" and "1" read as marked, while "0" and a missing key do not. The creator itself
    // writes "-1".
    WriteMetaTags(
        "_b.htm",
        {{"Title", "A title of exactly thirty chars"}, {"Titleck", "-1"}, {"Robotsck", "1"}, {"Authorck", "0"}});
    // Taken after the setup and before Start, so that any write made by merely showing a project
    // would be noticed.
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    Start();
    EXPECT_EQ(creator.Tags().names, (std::vector<std::string>{"Title", "Description", "Keywords", "Robots", "Author"}));
    EXPECT_EQ(creator.CheckMarks(), (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(creator.SelectedTag(), 0);
    EXPECT_EQ(creator.TagName(), "Title");
    EXPECT_EQ(creator.Value(), "A title of exactly thirty chars");
    EXPECT_TRUE(creator.IncludeChecked());
    // The text is 31 characters long, whatever it says, and so lies above the 30 that the length
    // hint names.
    EXPECT_EQ(creator.State().characters, 31);
    EXPECT_EQ(creator.State().warnings, "None");
    EXPECT_EQ(creator.State().hints, "Title hint") << "the tag's hint when the value is within its limits";
    EXPECT_EQ(creator.TagView(), "<TITLE>A title of exactly thirty chars</TITLE>");
    EXPECT_TRUE(creator.MetaCopyVisible());
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);

    // The other project: its own marks and values.
    lists.SelectProject(1);
    EXPECT_EQ(creator.CheckMarks(), std::vector<bool>(5, false));
    EXPECT_EQ(creator.Value(), "");
    // An empty value counts as too short, so the length hint takes the place of the tag's own
    // hint.
    EXPECT_EQ(creator.State().warnings, "Important! Title to short");
    EXPECT_EQ(creator.State().hints, "Hint: Keep your Title length above 30 characters");
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

TEST_F(Fixture, EachSelectionShowsTheRulesOfItsOwnTag)
{
    Start();
    // Title and Author are both empty: Author's rule and element, not Title's.
    creator.TagListClick(4);
    EXPECT_EQ(creator.TagName(), "Author");
    EXPECT_EQ(creator.State().warnings, "None");
    EXPECT_EQ(creator.TagView(), "<META http-equiv=\"Author\" CONTENT=\"\">");
    // Copying from the project is offered for Title, Description and Keywords; Author has no such
    // source.
    EXPECT_FALSE(creator.MetaCopyVisible());
    creator.TagListClick(3);
    // The definition decides the editor: a tag whose content is "list" gets the choices. The
    // selection after this one checks that the text editor comes back.
    EXPECT_EQ(creator.Editor(), MetaTagCreator::ValueEditor::List);
    EXPECT_EQ(creator.Choices(), (std::vector<std::string>{"all", "none", "", "noindex"}));
    EXPECT_EQ(creator.State().hints, "Robots hint");
    creator.TagListClick(2);
    EXPECT_EQ(creator.Editor(), MetaTagCreator::ValueEditor::Text);
    EXPECT_EQ(creator.State().hints, "Hint: Keep your Keywords length above 100 characters")
        << "a length hint is not replaced by the tag's hint";
}

TEST_F(Fixture, TypingStoresTheValueAndTheIncludeFlag)
{
    Start();
    creator.TagListClick(1);
    // Typing writes two keys, the value and its mark. The box is not ticked, so the mark is "0"
    // and the value is stored but not yet included.
    creator.TagValueChange("Hand-made widgets");
    EXPECT_EQ(Stored("_b.htm", "Description"), "Hand-made widgets");
    EXPECT_EQ(Stored("_b.htm", "Descriptionck"), "0");
    EXPECT_EQ(creator.TagView(), "<META name=\"Description\" CONTENT=\"Hand-made widgets\">");
    EXPECT_EQ(creator.State().warnings, "Important! Description to short");

    creator.TagCheckClick(true);
    EXPECT_EQ(Stored("_b.htm", "Descriptionck"), "-1");
    // The box and the mark in the list show the same flag, so ticking one must change the other.
    EXPECT_TRUE(creator.CheckMarks()[1]);

    // A line break cannot reach the file; the value is cut to what its line holds.
    creator.TagValueChange("one\r\ntwo");
    EXPECT_EQ(Stored("_b.htm", "Description"), "one  two");
    creator.TagValueChange(std::string(300, 'x'));
    // The shown value is cut along with the stored one, so the screen does not promise text that
    // the file lacks.
    EXPECT_EQ(creator.Value().size(), MaxValueBytes("Description"));
    EXPECT_EQ(Stored("_b.htm", "Description"), creator.Value());

    // The combo's choice is stored like a typed value.
    creator.TagListClick(3);
    creator.TagValue2Change("noindex");
    EXPECT_EQ(creator.Value(), "noindex");
    EXPECT_EQ(Stored("_b.htm", "Robots"), "noindex");
    EXPECT_EQ(Stored("_b.htm", "Robotsck"), "0");
}

TEST_F(Fixture, CheckMarksOfTheListStoreTheirOwnEntry)
{
    Start();
    creator.TagListClick(0);
    creator.TagListClickCheck(2, true); // Keywords, while Title is selected
    EXPECT_EQ(Stored("_b.htm", "Keywordsck"), "-1");
    // Marking another entry leaves the selected tag alone: its key is not even written as "0".
    EXPECT_EQ(Stored("_b.htm", "Titleck"), "(absent)");
    EXPECT_FALSE(creator.IncludeChecked());
    creator.TagListClickCheck(0, true);
    EXPECT_TRUE(creator.IncludeChecked()) << "the box follows the selected entry's mark";
    EXPECT_EQ(Stored("_b.htm", "Titleck"), "-1");
    // Taking a mark away stores "0" and keeps the key; a missing key means that the mark was not
    // set either way.
    creator.TagListClickCheck(0, false);
    EXPECT_EQ(Stored("_b.htm", "Titleck"), "0");
}

TEST_F(Fixture, CopyFromProjectTakesTheEditorsFields)
{
    Start();
    const struct {
        int tag;
        std::string value;
    } cases[] = {
        {0, "Project title of /b.htm"},
        {1, "Project description"},
        {2, "red, green ,blue"},
    };
    for (const auto& c : cases) {
        creator.TagListClick(c.tag);
        ASSERT_TRUE(creator.MetaCopyVisible());
        creator.MetaCopyClick();
        EXPECT_EQ(creator.Value(), c.value);
        // A copied value goes to the file as a typed one would, without a further step.
        EXPECT_EQ(Stored("_b.htm", creator.TagName()), c.value);
    }
    creator.TagListClick(4);
    // The button is hidden for Author, but the handler can still be called and must then write
    // nothing.
    creator.MetaCopyClick();
    EXPECT_EQ(Stored("_b.htm", "Author"), "(absent)");
}

TEST_F(Fixture, BlockListsIncludedTagsInListOrder)
{
    // Edited in another order than the list's; Keywords has a value but is not included; Author is
    // included without a value.
    WriteMetaTags("Index", {{"Authorck", "-1"},
                            {"Keywords", "red,green"},
                            {"Keywordsck", "0"},
                            {"Description", "Say \"hi\""},
                            {"descriptionck", "-1"},
                            {"Title", "T"},
                            {"Titleck", "1"}});
    Start();
    EXPECT_EQ(creator.BuildMetaTagBlock(), "") << "nothing included in /b.htm";
    lists.SelectProject(1);
    // The order is the definitions' order, not the file's, and each element ends with a lone CR.
    // Quotes in a value are written as &quot; because they would otherwise end the attribute.
    EXPECT_EQ(creator.BuildMetaTagBlock(),
              "<TITLE>T</TITLE>\r<META name=\"Description\" CONTENT=\"Say &quot;hi&quot;\">\r"
              "<META http-equiv=\"Author\" CONTENT=\"\">\r");
}

TEST_F(Fixture, WithoutAProjectNothingIsWritten)
{
    // Loads the tags without Start, so there are entries to click but no project to store them in.
    creator.LoadMetaTagList();
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    creator.TagListClick(0);
    EXPECT_EQ(creator.TagName(), "None");
    creator.TagValueChange("typed");
    creator.TagCheckClick(true);
    creator.TagListClickCheck(1, true);
    EXPECT_EQ(creator.BuildMetaTagBlock(), "");
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

TEST_F(Fixture, AMissingDefinitionsFileGivesAnEmptyList)
{
    // Removed before Start, which is when the definitions are read.
    std::filesystem::remove(dir.File("data/metatags.czc"));
    Start();
    EXPECT_TRUE(creator.Tags().names.empty());
    EXPECT_EQ(creator.TagName(), "None");
    EXPECT_EQ(creator.BuildMetaTagBlock(), "");
}

TEST(ShippedDefinitions, TheTagsThatMatter)
{
    // HALVORA_APP_DATA is a macro holding the path of the program's data, so this reads the
    // shipped file and not the fixture's.
    const MetaTagList list = LoadMetaTagList(std::string(HALVORA_APP_DATA) + "/data/metatags.czc");
    for (const char* name : {"Title", "Description", "Keywords", "Author", "Copyright", "Robots"})
        EXPECT_NE(std::find(list.names.begin(), list.names.end(), name), list.names.end()) << name;
    EXPECT_EQ(list.Definition("Robots").content, "list");
    // A list tag without choices would leave the user nothing to pick.
    EXPECT_FALSE(MetaTagChoices(list.Definition("Robots").list).empty());
    // The type becomes the attribute of the META element and the content picks the editor, so a
    // value outside these pairs has no meaning to the creator. Title needs a type too, although it
    // is written as a TITLE element.
    for (const std::string& name : list.names) {
        const MetaTagDefinition& definition = list.Definition(name);
        EXPECT_TRUE(definition.type == "name" || definition.type == "http-equiv") << name;
        EXPECT_TRUE(definition.content == "text" || definition.content == "list") << name;
        EXPECT_FALSE(definition.hint.empty()) << name;
    }
    EXPECT_EQ(list.Definition("Content-Type").type, "http-equiv");
}

} // namespace
