// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/settings.h"
#include "reports/report_options.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks how the report options travel between zaz.ini, the editor and the preview page.
// Googletest builds a new fixture for each test, so each starts with its own folder and an editor
// that has loaded and saved nothing. The editor and the bare load and save functions work on one
// Settings object, and what one writes the other must read back. Settings and the editor are built
// from the members above them, so the declaration order has to stay.
struct OptionsFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    Settings settings{dir.Path(), clock, dates};
    test::RecordingDialogs dialogs;
    ReportOptionsEditor editor{settings, dir.Path(), dialogs, clock, dates};

    // Lies inside the temporary folder, so the path differs from run to run and cannot stand in a
    // table of cases.
    std::string DefaultTemplate() const { return dir.File("data/domains/report-template.htm"); }
};

TEST_F(OptionsFixture, StoredValuesWithDefaultsAndTheSpinRange)
{
    // An empty templatefile counts the same as none. In the last row border=25 comes back as 10,
    // cellpadding=-3 as 0, and cellspacing=x, which is no number, as the default 5.
    const struct {
        const char* report;
        ReportOptions expected;
    } cases[] = {
        {"", {10, true, 5, 5, ""}},
        {"[Report]\r\nborder=2\r\ncellpadding=0\r\ncellspacing=9\r\nbands=0\r\ntemplatefile=/t/r.htm\r\n",
         {2, false, 0, 9, "/t/r.htm"}},
        {"[Report]\r\ntemplatefile=\r\nbands=1\r\n", {10, true, 5, 5, ""}},
        {"[Report]\r\nborder=25\r\ncellpadding=-3\r\ncellspacing=x\r\n", {10, true, 0, 5, ""}},
    };
    for (const auto& c : cases) {
        dir.Write("zaz.ini", c.report);
        ReportOptions expected = c.expected;
        // An empty name in the table stands for the default template, filled in here because its
        // path is known only at run time.
        if (expected.templateFile.empty())
            expected.templateFile = DefaultTemplate();
        EXPECT_EQ(LoadReportOptions(settings), expected) << c.report;
    }
}

TEST_F(OptionsFixture, SaveWritesTheReportSection)
{
    // The section already in the file has to come through the save unchanged, with [Report] added
    // after it.
    dir.Write("zaz.ini", "[Application]\r\napp=Halvora Enterprise\r\n");
    SaveReportOptions(settings, {3, false, 7, 0, "/x/my.htm"});
    EXPECT_EQ(dir.Read("zaz.ini"),
              "[Application]\r\napp=Halvora Enterprise\r\n\r\n[Report]\r\nborder=3\r\ncellpadding=7\r\n"
              "cellspacing=0\r\ntemplatefile=/x/my.htm\r\nbands=0\r\n\r\n");
    EXPECT_EQ(LoadReportOptions(settings), (ReportOptions{3, false, 7, 0, "/x/my.htm"}));
}

TEST_F(OptionsFixture, EditsEnableSaveUntilSavedAndUnsavedValuesAreLostAtRestart)
{
    editor.Load();
    EXPECT_FALSE(editor.SaveEnabled());
    ReportOptions changed = editor.Options();
    changed.border = 3;
    editor.Edit(changed);
    EXPECT_TRUE(editor.SaveEnabled());
    EXPECT_EQ(editor.Options().border, 3);

    // A second editor over the same settings plays the restarted program. The edit lives only in
    // the first editor, so this one still finds the default of 10.
    ReportOptionsEditor restarted{settings, dir.Path(), dialogs, clock, dates};
    restarted.Load();
    EXPECT_EQ(restarted.Options().border, 10);

    editor.Save();
    EXPECT_FALSE(editor.SaveEnabled());
    // Loading again picks up the 3 that the first editor has now written.
    restarted.Load();
    EXPECT_EQ(restarted.Options().border, 3);
}

TEST_F(OptionsFixture, AFailedSaveKeepsSaveEnabled)
{
    // An installation folder that does not exist cannot take the settings file.
    Settings nowhere{dir.File("nowhere"), clock, dates};
    ReportOptionsEditor failing{nowhere, dir.File("nowhere"), dialogs, clock, dates};
    failing.Edit(failing.Options());
    // The button may be switched off only once the write has succeeded; otherwise the user could
    // not try again.
    EXPECT_THROW(failing.Save(), PlatformError);
    EXPECT_TRUE(failing.SaveEnabled());
}

TEST_F(OptionsFixture, ChoosingATemplate)
{
    editor.Load();
    // One answer for each ChooseTemplate call below, in this order; nullopt is a cancelled dialog.
    dialogs.fileNames = {std::nullopt, "/home/u/t.html", std::nullopt};
    EXPECT_FALSE(editor.ChooseTemplate());
    EXPECT_FALSE(editor.SaveEnabled());
    EXPECT_EQ(editor.Options().templateFile, DefaultTemplate());

    EXPECT_TRUE(editor.ChooseTemplate());
    EXPECT_TRUE(editor.SaveEnabled());
    EXPECT_EQ(editor.Options().templateFile, "/home/u/t.html");

    EXPECT_FALSE(editor.ChooseTemplate());
    EXPECT_TRUE(editor.SaveEnabled()) << "a cancelled choice leaves the button as it was";
    EXPECT_EQ(editor.Options().templateFile, "/home/u/t.html");

    // Cancelled dialogs are recorded too, hence three. The check must stop the test on failure,
    // because element 0 is read next.
    ASSERT_EQ(dialogs.fileChoices.size(), 3u);
    EXPECT_EQ(dialogs.fileChoices[0].title, "Template Html Document");
    EXPECT_EQ(dialogs.fileChoices[0].startPath, dir.File("data/domains"));
    EXPECT_EQ(
        dialogs.fileChoices[0].filter,
        "*.htm *.html (*.htm *.html);;*.shtm *.shtml (*.shtm *.shtml);;*.asp (*.asp);;*.php *.php3 (*.php *.php3);;"
        "*.cfm (*.cfm);;All Files (*)");
}

TEST_F(OptionsFixture, PreviewUsesTheUnsavedValuesAndTheClock)
{
    dir.Write("t.htm", "$border $cellpadding\r\n<!--STARTDATA-->$engdatetime<!--ENDDATA-->\r\n");
    editor.Load();
    // Nothing is saved here, so the 3 and 4 on the page can only come from the editor's own
    // values.
    editor.Edit({3, true, 4, 5, dir.File("t.htm")});
    editor.Preview();
    const std::string text = dir.Read("testreport.htm");
    // The empty line before the start marker is there because the band begins with the line feed
    // that also ends the head. Only the beginning is compared, which leaves open what follows the
    // first band.
    EXPECT_TRUE(text.starts_with("3 4\r\n\r\n<!--STARTDATA-->3/31/2026 10:30:00 AM<!--ENDDATA-->\r\n")) << text;
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{editor.PreviewPath()});
}

} // namespace
