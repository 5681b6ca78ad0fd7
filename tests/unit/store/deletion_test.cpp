// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"
#include "core/date_texts.h"
#include "store/deletion.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

TEST(HistoryReports, TheLinkOfTheReportCell)
{
    // The path is the href target. A cell without a link and a link with an empty target both give
    // an empty path, so a caller needs one test for "no report".
    const std::pair<std::string, std::string> cases[] = {
        {"<a href=\"/app/data/domains/projects/x/Index3312026.htm\">View Report</a>",
         "/app/data/domains/projects/x/Index3312026.htm"},
        {"No", ""},
        {"", ""},
        {"<a href=\"\">View Report</a>", ""},
    };
    for (const auto& [cell, path] : cases)
        EXPECT_EQ(ReportPathOfCell(cell), path) << cell;
}

TEST(HistoryReports, CellsMayBeQuoted)
{
    // The comma that ends the row yields a fifth, empty cell. The quotes inside the anchor stay as
    // text because the cell does not begin with one.
    EXPECT_EQ(SplitHistoryLine("3/31/2026,No,Completed,<a href=\"/r.htm\">View Report</a>,"),
              (std::vector<std::string>{"3/31/2026", "No", "Completed", "<a href=\"/r.htm\">View Report</a>", ""}));
    // A cell that begins with a quote may hold commas, and a doubled quote inside it stands for
    // one quote.
    EXPECT_EQ(SplitHistoryLine("\"a,b\",\"say \"\"hi\"\"\",c"), (std::vector<std::string>{"a,b", "say \"hi\"", "c"}));
}

struct HistoryFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    // Stays below dir, clock and dates, since members are built in order of declaration and the
    // store takes all three. The null pointer stands where other fixtures pass a SecretBox; no
    // password is used here.
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    std::string folder;

    HistoryFixture()
    {
        dir.MakeInstallation();
        folder = store.ProjectFolder("example.com");
        std::filesystem::create_directories(folder);
    }
    // An empty report gives the cell "No", a row without a link.
    static std::string Row(const std::string& report)
    {
        return "3/31/2026,No,Completed," +
               (report.empty() ? std::string("No") : "<a href=\"" + report + "\">View Report</a>") + ",\r\n";
    }
};

TEST_F(HistoryFixture, OnlyReportsInsideTheProjectFolderAreListed)
{
    const std::string inside = folder + "/Index3312026.htm";
    const std::string stored = dir.Path() + "\\data\\domains\\projects\\example.com\\Index4012026.htm";
    // Two of the seven rows survive: inside, and stored, whose backslashes come out as slashes.
    // The others drop out for having no link, an absolute path elsewhere, a path that begins with
    // the folder but leaves it through "..", a file higher up in the installation, and a bare
    // relative name.
    const std::string history = "Date,Scheduled,Status,Report\r\n" + Row(inside) + Row("") + Row(stored) +
                                Row("/etc/passwd") + Row(folder + "/../other.com/x.htm") +
                                Row(dir.Path() + "/zaz.ini") + Row("Index5012026.htm");
    EXPECT_EQ(ReportFilesOfHistory(history, dir.Path(), folder),
              (std::vector<std::string>{inside, folder + "/Index4012026.htm"}));
    // The heading row is no submission, whatever it holds.
    EXPECT_TRUE(ReportFilesOfHistory(Row(inside), dir.Path(), folder).empty());
}

TEST_F(HistoryFixture, DeletingAProjectRemovesItsFilesAndItsReportsOnly)
{
    dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\nurl=http://example.com/\r\n");
    dir.Write("data/domains/projects/example.com/Index3312026.htm", "report 1");
    dir.Write("data/domains/projects/example.com/_a.htm3312026.htm", "another project's report");
    dir.Write("data/domains/projects/example.com/_a.htm.zro", "[_a.htm]\r\n");
    dir.Write("elsewhere.htm", "not a report of this project");
    // The second row names a report that was not written, so a missing file must not stop the
    // deletion. The third names a file that exists outside the folder.
    dir.Write("data/domains/projects/example.com/Index.hst",
              "Date,Scheduled,Status,Report\r\n" + Row(folder + "/Index3312026.htm") +
                  Row(folder + "/Index4012026.htm") + Row(dir.File("elsewhere.htm")));

    DeleteProjectFiles(store, "example.com", "Index");

    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/Index.zro"));
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/Index.hst"));
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/Index3312026.htm"));
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/_a.htm3312026.htm"));
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/_a.htm.zro"));
    EXPECT_TRUE(dir.Exists("elsewhere.htm"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // A project without any file is deleted without complaint.
    EXPECT_NO_THROW(DeleteProjectFiles(store, "example.com", "missing"));
}

TEST_F(HistoryFixture, TheListFileAfterItsLastLineIsGone)
{
    const std::string path = dir.File("data/domains/example.com.zro");
    dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/a.htm\r\n\r\n");
    // The names passed are those that remain, and Count is their number: one name gives Count=1
    // and /a.htm is gone.
    WriteListAfterDeletion(path, "Session", {"Index"});
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"), "[Session]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n\r\n");
    // With no names left the [List] heading goes as well, not just its lines.
    WriteListAfterDeletion(path, "Session", {});
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"), "[Session]\r\nCount=0\r\n\r\n");
}

// A domain or project name edited by hand into a list names no file of the store: deleting it
// deletes nothing, wherever its path would lead.
TEST_F(HistoryFixture, NamesThatLeaveTheirPlaceDeleteNothing)
{
    dir.Write("x.zro", "outside");
    dir.Write("data/domains/projects/foo/bar.zro", "another domain's");
    dir.Write("data/domains/domains.zro", "the domain list");
    dir.Write("data/domains/projects/example.com/secret.zro", "kept");
    DeleteProjectListFile(store, "../../x");
    DeleteProjectListFile(store, "projects/foo/bar");
    DeleteProjectListFile(store, "domains");
    DeleteProjectFiles(store, "..", "x");
    // This path leads back into the same folder and to a file that exists, and is refused all the
    // same: the form of the name decides, not where it ends up.
    DeleteProjectFiles(store, "example.com", "../example.com/secret");
    EXPECT_EQ(dir.Read("x.zro"), "outside");
    EXPECT_EQ(dir.Read("data/domains/projects/foo/bar.zro"), "another domain's");
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "the domain list");
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/secret.zro"), "kept");

    // An ordinary name does delete, which shows that the checks above do not pass merely because
    // the call does nothing.
    dir.Write("data/domains/example.com.zro", "list");
    DeleteProjectListFile(store, "example.com");
    EXPECT_FALSE(dir.Exists("data/domains/example.com.zro"));
}

} // namespace
