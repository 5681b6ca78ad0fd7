// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "store/deletion.h"
#include "store/project_store.h"
#include "submit/history.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

using Cells = std::vector<std::string>;

// Checks how a submission history is kept: as text lines, as a file in the project's folder, and
// as the table a view shows. The table-driven tests come first and need no files: they split lines
// into cells, build lines, and read the report path back out of the fourth cell. The HistoryFiles
// tests then follow the same line to disk, where it is appended below the template's heading, read
// back as a table, and finally used to find the report files to delete. They share one temporary
// installation per test and the paths its constructor works out.
TEST(HistoryCsv, CellsWithOptionalQuotes)
{
    // A comma at the end of a line opens one more, empty cell, so the second row gives five cells
    // where the heading gives four. Quotes group text only when they open a cell: those inside the
    // link stay as they are. Within a quoted cell two quotes stand for one, an unclosed quote runs
    // to the end of the line, and an empty line is one empty cell rather than none.
    const struct {
        std::string line;
        Cells cells;
    } cases[] = {
        {"Date,Scheduled,Status,Report", {"Date", "Scheduled", "Status", "Report"}},
        {"3/31/2026,No,Completed,No,", {"3/31/2026", "No", "Completed", "No", ""}},
        {"d,Yes,Completed,<a href=\"/p/x.htm\">View Report</a>,",
         {"d", "Yes", "Completed", "<a href=\"/p/x.htm\">View Report</a>", ""}},
        {"\"a,b\",\"say \"\"hi\"\"\",c", {"a,b", "say \"hi\"", "c"}},
        {"\"open", {"open"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCsvLine(c.line), c.cells) << c.line;
}

TEST(HistoryLines, ColumnsAndTheReportLink)
{
    const struct {
        bool scheduled;
        std::optional<std::string> report;
        std::string line;
        std::string reportCell;
    } cases[] = {
        {false, std::nullopt, "3/31/2026,No,Completed,No,", ""},
        {true, "/i/p/Index3312026.htm", "3/31/2026,Yes,Completed,<a href=\"/i/p/Index3312026.htm\">View Report</a>,",
         "/i/p/Index3312026.htm"},
        // A comma in the installation path would split the cell: the cell is quoted.
        {false, "/My Apps, old/p/Index3312026.htm",
         "3/31/2026,No,Completed,\"<a href=\"\"/My Apps, old/p/Index3312026.htm\"\">View Report</a>\",",
         "/My Apps, old/p/Index3312026.htm"},
    };
    // Each line is checked as text and then split again, so writing and reading must agree on the
    // quoting.
    for (const auto& c : cases) {
        const std::string line = HistoryLine("3/31/2026", c.scheduled, c.report);
        EXPECT_EQ(line, c.line);
        const Cells cells = SplitCsvLine(line);
        // Four columns and the empty cell after the last comma. This has to stop the test when it
        // fails, as cells[3] is read next.
        ASSERT_EQ(cells.size(), 5u) << line;
        EXPECT_EQ(ReportPathOfCell(cells[3]), c.reportCell) << line;
    }
}

TEST(HistoryLines, ReportPathOfACell)
{
    // The path ends at the next double quote and not at the closing bracket, which is why the
    // unquoted link keeps its tail. A cell without a link gives an empty path.
    const struct {
        std::string cell, path;
    } cases[] = {
        {"<a href=\"/a/b.htm\">View Report</a>", "/a/b.htm"},
        {"No", ""},
        // Without a closing quote the rest of the cell is the name; Clear History still deletes
        // only report files in the project's own folder.
        {"<a href=\"/a/b.htm", "/a/b.htm"},
        {"<a href=/a/b.htm>View Report</a>", "/a/b.htm>View Report</a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportPathOfCell(c.cell), c.path) << c.cell;
}

// The store is built from dir, dates and clock, so it must stay declared after them.
struct HistoryFiles : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    std::string folder;
    std::string history;
    std::string templatePath;

    // Only the template's path is set here, not its file: each test decides whether a template
    // exists. The project folder is made by hand because no project is created through the store.
    HistoryFiles()
    {
        dir.MakeInstallation();
        folder = store.ProjectFolder("example.com");
        std::filesystem::create_directories(folder);
        history = store.HistoryFilePath("example.com", "Index");
        templatePath = dir.File("data/default.hst");
    }
};

TEST_F(HistoryFiles, AppendingStartsFromTheTemplate)
{
    // The template ends its line with a bare line feed, while the history must come out with CRLF
    // throughout, heading included.
    dir.Write("data/default.hst", "Date,Scheduled,Status,Report\n");
    AppendHistoryLine(history, templatePath, "1,No,Completed,No,");
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.hst"),
              "Date,Scheduled,Status,Report\r\n1,No,Completed,No,\r\n");
    // The file exists by now, so the heading must not be copied a second time.
    AppendHistoryLine(history, templatePath, "2,No,Completed,No,");
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.hst"),
              "Date,Scheduled,Status,Report\r\n1,No,Completed,No,\r\n2,No,Completed,No,\r\n");
    EXPECT_EQ(dir.Read("data/default.hst"), "Date,Scheduled,Status,Report\n") << "the template is never written";

    const HistoryTable table = ReadHistory(history, templatePath);
    EXPECT_EQ(table.heading, (Cells{"Date", "Scheduled", "Status", "Report"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1][0], "2");
}

TEST_F(HistoryFiles, WithoutATemplateTheFileHasNoHeadingLine)
{
    AppendHistoryLine(history, templatePath, "1,No,Completed,No,");
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.hst"), "1,No,Completed,No,\r\n");
    // With neither a history nor a template, reading gives an empty table instead of an error.
    EXPECT_EQ(ReadHistory(store.HistoryFilePath("example.com", "Other"), templatePath), HistoryTable{});
}

TEST_F(HistoryFiles, ClearingDeletesTheListedReportsInTheProjectFolderAndTheFile)
{
    dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
    const std::string outside = dir.File("data/keep.htm");
    dir.Write("data/keep.htm", "x");
    dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\n");
    std::vector<std::string> reports;
    for (const char* day : {"3292026", "3302026", "3312026"}) {
        const std::string path = folder + "/Index" + day + ".htm";
        dir.Write("data/domains/projects/example.com/Index" + std::string(day) + ".htm", "report");
        reports.push_back(path);
        AppendHistoryLine(history, templatePath, HistoryLine("d", false, path));
    }
    // From here on come lines that must not delete anything: no link, a report already gone, a
    // file outside the folder, and two paths with dots in them.
    AppendHistoryLine(history, templatePath, HistoryLine("d", false, std::nullopt));
    AppendHistoryLine(history, templatePath, HistoryLine("d", false, folder + "/gone.htm"));
    AppendHistoryLine(history, templatePath, HistoryLine("d", false, outside));
    // This leads back into the project's own folder, but to its settings and not to a report.
    AppendHistoryLine(history, templatePath, HistoryLine("d", false, folder + "/../example.com/Index.zro"));
    // The text starts with the project folder, yet three steps up from example.com is data, so it
    // names data/keep.htm. Comparing only the start of the path would let that file be deleted.
    AppendHistoryLine(history, templatePath, HistoryLine("d", false, folder + "/../../../keep.htm"));

    DeleteHistoryFiles(history, dir.Path(), folder);
    for (const std::string& report : reports)
        EXPECT_FALSE(std::filesystem::exists(report)) << report;
    EXPECT_FALSE(std::filesystem::exists(history));
    EXPECT_TRUE(dir.Exists("data/keep.htm"));
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/Index.zro"));
    EXPECT_TRUE(dir.Exists("data/default.hst"));

    EXPECT_NO_THROW(DeleteHistoryFiles(history, dir.Path(), folder)) << "no history: nothing to do";
}

TEST_F(HistoryFiles, ViewShowsTheProjectHistoryOrTheTemplate)
{
    dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
    dir.Write("data/domains/projects/example.com/Index.hst", "H1,H2,H3,H4\r\n1,No,Completed,No,\r\n");
    HistoryView view(store);
    int changes = 0;
    const Subscription watch = view.Changed().Connect([&] { ++changes; });

    view.Show("example.com", "Index");
    EXPECT_EQ(view.Table().heading, (Cells{"H1", "H2", "H3", "H4"}));
    EXPECT_EQ(view.Table().rows.size(), 1u);
    view.Show("example.com", "Other");
    EXPECT_EQ(view.Table().heading, (Cells{"Date", "Scheduled", "Status", "Report"}));
    EXPECT_TRUE(view.Table().rows.empty());
    view.ShowNone();
    EXPECT_EQ(view.Table(), HistoryTable{});
    EXPECT_FALSE(view.IsShowing("example.com", "Other"));
    // One change for each of the two Show calls and one for ShowNone.
    EXPECT_EQ(changes, 3);

    view.Show("example.com", "Index");
    view.Clear("example.com", "Index");
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/Index.hst"));
    EXPECT_EQ(view.Table().heading, (Cells{"Date", "Scheduled", "Status", "Report"}));
    EXPECT_TRUE(view.Table().rows.empty());
    // Show and Clear add one each. Clearing reloads the table, which now falls back to the
    // template's heading as the history file is gone.
    EXPECT_EQ(changes, 5);

    // As a domain name, two dots would lead out of the projects folder, so the call must throw
    // before it deletes anything there.
    EXPECT_THROW(view.Clear("..", "Index"), PlatformError);
}

} // namespace
