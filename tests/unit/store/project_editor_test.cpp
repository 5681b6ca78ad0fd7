// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"
#include "core/secret.h"
#include "store/project_editor.h"
#include "store/project_store.h"
#include "support/file_snapshot.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Covers what the project editor counts, splits, limits and stores. The pure functions are checked
// with tables, while the fixture writes a small project file and sends values through
// WriteEditorField and WriteEditorOption. Results are then read twice, through ReadProject and
// through IniFile, so that both the loaded record and the text on disk are compared. A return
// value of true means that the file was changed.
struct EditorFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    test::FixedSecretKey key;
    SecretBox box{key};
    ProjectStore store{dir.Path(), dates, clock, &box};
    const std::string file = "data/domains/projects/example.com/Index.zro";

    EditorFixture()
    {
        dir.MakeInstallation();
        dir.Write(file, "[Index]\r\nurl=http://example.com/\r\n\r\n");
    }
    // A file that is replaced by a new one gets another inode, so an equal number before and after
    // a call shows that no replacement took place.
    ino_t Inode() const { return test::InodeOf(dir.File(file)); }
};

TEST(ProjectEditorCounters, LimitsAndColours)
{
    struct Case {
        // The three counters share one signature, so a single table can run them all.
        CounterState (*counter)(std::string_view);
        std::string text;
        int value;
        bool red;
    };
    // Builds a text of count keywords with count - 1 commas: 3 gives "k,k,k". The count must be at
    // least 1.
    auto keywords = [](int count) {
        std::string text = "k";
        for (int i = 1; i < count; ++i)
            text += ",k";
        return text;
    };
    // Each limit is tried at its last green value and one above: 60 for the title, 250 for
    // description and keywords. Keywords count as commas plus one, so "a,b,c," is 4 and "," is 2,
    // but an empty text is 0.
    const Case cases[] = {
        {TitleCounter, "", 0, false},
        {TitleCounter, std::string(60, 't'), 60, false},
        {TitleCounter, std::string(61, 't'), 61, true},
        {DescriptionCounter, std::string(250, 'd'), 250, false},
        {DescriptionCounter, std::string(251, 'd'), 251, true},
        // Characters, not bytes: "Café" is four; sixty "é" (120 bytes) keep the title green.
        {TitleCounter, "Caf\xc3\xa9", 4, false},
        {TitleCounter,
         [] {
             std::string text;
             for (int i = 0; i < 60; ++i)
                 text += "\xc3\xa9";
             return text;
         }(),
         60, false},
        {DescriptionCounter, "\xe2\x82\xac", 1, false},
        {KeywordCounter, "", 0, false},
        {KeywordCounter, "one", 1, false},
        {KeywordCounter, "a,b,c,", 4, false},
        {KeywordCounter, ",", 2, false},
        {KeywordCounter, keywords(250), 250, false},
        {KeywordCounter, keywords(251), 251, true},
    };
    for (const Case& c : cases) {
        const CounterState state = c.counter(c.text);
        EXPECT_EQ(state.value, c.value) << c.text.substr(0, 20);
        EXPECT_EQ(state.red, c.red) << c.text.substr(0, 20);
    }
}

TEST(ProjectEditorRanking, KeywordPiecesAreTrimmedAndKeepTheEmptyLastOne)
{
    // Spaces around a piece go and those inside stay. The closing comma leaves an empty last
    // piece, while an empty text gives no piece at all.
    EXPECT_EQ(RankingKeywords(" red widgets , blue,gifts ,"),
              (std::vector<std::string>{"red widgets", "blue", "gifts", ""}));
    EXPECT_EQ(RankingKeywords("one"), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(RankingKeywords("").empty());
}

TEST(ProjectEditorCategories, ThirtyNamesMiscellaneousOnce)
{
    const auto& names = EditorCategories();
    ASSERT_EQ(names.size(), 30u);
    EXPECT_EQ(names.front(), "Automotive");
    EXPECT_EQ(names.back(), "Web_Stuff");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Miscellaneous"), 1);
}

// Every field writes the key that the project loads it from again.
TEST_F(EditorFixture, EveryFieldRoundTripsThroughItsKey)
{
    int n = 0;
    for (const EditorFieldInfo& info : EditorFields()) {
        // The number makes the value new for each field, so a read cannot match what an earlier
        // field left behind, and the write has a change to report.
        const std::string value = "value" + std::to_string(++n);
        EXPECT_TRUE(WriteEditorField(store, "example.com", "Index", info.field, value)) << info.control;
        const ProjectRecord record = store.ReadProject("example.com", "Index");
        EXPECT_EQ(FieldValue(record, info.field), value) << info.control;
        // The password line holds sealed text, so only the record read back can be compared with
        // what was written.
        if (info.field != EditorField::Password) {
            EXPECT_EQ(IniFile(dir.File(file)).ReadString("Index", info.key, "-"), value) << info.control;
        }
    }
    for (const EditorOptionInfo& info : EditorOptions()) {
        // Ends on true after false, so both stored forms, "0" and "-1", are seen. The control name
        // serves as the key here.
        for (bool checked : {false, true}) {
            WriteEditorOption(store, "example.com", "Index", info.option, checked);
            EXPECT_EQ(IniFile(dir.File(file)).ReadString("Index", info.control, ""), checked ? "-1" : "0");
            EXPECT_EQ(OptionValue(store.ReadProject("example.com", "Index"), info.option), checked) << info.control;
        }
    }
}

TEST_F(EditorFixture, AnUnchangedValueDoesNotRewriteTheFile)
{
    EXPECT_TRUE(WriteEditorField(store, "example.com", "Index", EditorField::Title, "Widgets"));
    const ino_t written = Inode();
    EXPECT_FALSE(WriteEditorField(store, "example.com", "Index", EditorField::Title, "Widgets"));
    EXPECT_EQ(Inode(), written);

    // The password is stored protected; the same password again leaves the file alone.
    EXPECT_TRUE(WriteEditorField(store, "example.com", "Index", EditorField::Password, "s3cret"));
    const std::string stored = IniFile(dir.File(file)).ReadString("Index", "password", "");
    EXPECT_TRUE(SecretBox::IsSealed(stored));
    EXPECT_EQ(dir.Read(file).find("s3cret"), std::string::npos);
    const ino_t sealed = Inode();
    // The typed password is recognised as unchanged although the file holds its sealed form, so
    // the comparison cannot be one between the typed text and the stored line.
    EXPECT_FALSE(WriteEditorField(store, "example.com", "Index", EditorField::Password, "s3cret"));
    EXPECT_EQ(Inode(), sealed);
    EXPECT_EQ(store.ReadProject("example.com", "Index").password, "s3cret");
}

TEST_F(EditorFixture, ALineBreakInAValueCannotStartAnotherKey)
{
    WriteEditorField(store, "example.com", "Index", EditorField::Title, "Widgets\r\nsubmitcustom=-1");
    const IniFile project(dir.File(file));
    // The carriage return and the line feed each become a space, which is why two spaces stand
    // here. What follows stays part of the title.
    EXPECT_EQ(project.ReadString("Index", "title", ""), "Widgets  submitcustom=-1");
    EXPECT_EQ(project.ReadString("Index", "submitcustom", "absent"), "absent");
}

} // namespace

// What a field takes is what its line keeps: its own limit, and never more than the line leaves
// after its key and "=".
TEST(ProjectEditorLimits, EveryFieldTakesNoMoreThanItsLineHolds)
{
    struct Case {
        EditorField field;
        std::size_t room;
    };
    // Some fields are bounded by the line: Title has 249, and with its 5-letter key and "=" that
    // makes 255; Keywords, stored as key1, has 250 + 4 + 1 = 255. Url, FirstName and Password stop
    // earlier, at limits of their own.
    const Case cases[] = {
        {EditorField::Url, 100},      {EditorField::Title, 249},    {EditorField::Description, 243},
        {EditorField::Keywords, 250}, {EditorField::Category, 246}, {EditorField::FirstName, 60},
        {EditorField::Password, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldRoom(c.field), c.room) << InfoOf(c.field).key;
    for (const EditorFieldInfo& info : EditorFields()) {
        EXPECT_LE(FieldRoom(info.field) + info.key.size() + 1, IniFile::kMaxLine) << info.key;
        // The line keeps the sealed form of a password and not the typed text, so the general sum
        // above does not prove that it fits; the password limit is checked as well.
        if (info.field == EditorField::Password) {
            EXPECT_LE(FieldRoom(info.field), MaxProjectPasswordBytes());
        }
    }
}
