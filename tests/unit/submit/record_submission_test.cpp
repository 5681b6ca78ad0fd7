// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"
#include "store/deletion.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/history.h"
#include "submit/record_submission.h"
#include "support/manual_clock.h"
#include "support/manual_write_queue.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace halvora;

namespace {

// Checks what is recorded when a queue entry has ended. The domain and project are parsed from the
// entry's top line; RecordSubmission then writes the report if one was asked for, appends a
// history line that links to it, stores the date of the last submission, and reloads the history
// view when it shows that project. The fixture gives each test a real project on disk with a fixed
// date, and counts view changes and scheduler rebuilds. Later tests make single steps fail, to
// show that the failure is told and the remaining steps still run.
TEST(TopLine, DomainAndProjectName)
{
    // The project name runs from the opening bracket to the last closing one, so a bracket inside
    // a page name is kept. Without brackets, or with nothing between them, there are no names at
    // all.
    const struct {
        std::string top;
        std::optional<std::string> domain, project;
    } cases[] = {
        {"example.com [Index]", "example.com", "Index"},
        {"example.com [/news/a.htm]", "example.com", "/news/a.htm"},
        {"example.com [/a]b.htm]", "example.com", "/a]b.htm"},
        {"example.com", std::nullopt, std::nullopt},
        {"example.com []", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto names = ParseTopLine(c.top);
        ASSERT_EQ(names.has_value(), c.domain.has_value()) << c.top;
        if (names) {
            EXPECT_EQ(names->domain, *c.domain);
            EXPECT_EQ(names->project, *c.project);
        }
    }
}

// The order of the members matters: the store refers to dir, dates and clock, and the view to the
// store. The subscription comes last, so it is destroyed first, before the view and the counter
// that its callback changes.
struct RecordFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    test::RecordingDialogs dialogs;
    ReportOptions options;
    HistoryView view{store};
    int rebuilds = 0;
    int viewChanges = 0;
    Subscription viewWatch;

    RecordFixture()
    {
        dir.MakeInstallation();
        dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
        // The part between the two data marks is the row repeated for each submitted target; the
        // text around it is written once.
        dir.Write("report.htm",
                  "<h1>$domain $ok</h1>\r\n<p>$webtitle</p>\r\n<!--STARTDATA-->\r\n<i>$engname $engresult</i>\r\n"
                  "<!--ENDDATA-->\r\n");
        options.templateFile = dir.File("report.htm");
        store.StoreDomainList({"example.com"}, "example.com");
        IntakeRecord values;
        values.projectName = "/news/a.htm";
        values.url = "http://example.com/news/a.htm";
        values.title = "News";
        // The page /news/a.htm is stored as _news_a.htm, the name that the helpers below use by
        // default.
        store.CreateProjectFile("example.com", {"/news/a.htm"}, values);
        // Connected last, so nothing done while setting up is counted.
        viewWatch = view.Changed().Connect([this] { ++viewChanges; });
    }

    // No report queue is set here, so reports are written within the call itself. The context
    // refers to the fixture's options: a template changed later also applies to a context made
    // earlier.
    RecordContext Context()
    {
        return {store, clock, dates, dialogs, options, &view, [this] { ++rebuilds; }};
    }

    // The lines of an entry as they stand once it has ended. The text of ok is what appears in the
    // report's heading for $ok.
    static EntryLines Entry(bool report, const std::string& project = "/news/a.htm")
    {
        EntryLines entry;
        entry.top = "example.com [" + project + "]";
        entry.status = "Status: <b>Submission Complete...</b>";
        entry.targets = "Submits to: Engines,";
        entry.total = "Total: 2";
        entry.ok = "OK 1";
        entry.failed = "Failed: 1";
        entry.timeout = "Timeout:";
        entry.report = report ? "Generate Report: Yes" : "Generate Report: No";
        return entry;
    }

    std::string History(const std::string& file = "_news_a.htm") const
    {
        return dir.Read("data/domains/projects/example.com/" + file + ".hst");
    }
    // The section in a project file has the same name as the file, so one argument serves for
    // both.
    std::string LastSub(const std::string& file = "_news_a.htm") const
    {
        return IniFile(store.ProjectFilePath("example.com", file)).ReadString(file, "lastsub", "");
    }
    // The report is named after the project file, its own ending included, then the date as month,
    // day and year without separators: _news_a.htm and 3312026 give _news_a.htm3312026.htm.
    std::string ReportFile() const { return store.ProjectFolder("example.com") + "/_news_a.htm3312026.htm"; }
};

TEST_F(RecordFixture, HistoryLineReportAndLastSubmission)
{
    // A stopped submission is recorded just as a finished one: the history says Completed in both
    // cases. The second column tells whether the scheduler started it.
    const struct {
        const char* name;
        bool scheduled;
        bool report;
        const char* status;
        std::string column2;
        bool reportWritten;
    } cases[] = {
        {"finished, no report", false, false, "Status: <b>Submission Complete...</b>", "No", false},
        {"stopped, no report", false, false, "Status: <b>Submission Stopped</b>", "No", false},
        {"scheduler entry with a report", true, true, "Status: <b>Submission Complete...</b>", "Yes", true},
    };
    for (const auto& c : cases) {
        // Each case starts without traces of the one before. A history left behind would add its
        // line to the text compared below, and an old date would hide that none was written.
        std::filesystem::remove(dir.File("data/domains/projects/example.com/_news_a.htm.hst"));
        std::filesystem::remove(ReportFile());
        store.WriteProjectField("example.com", "_news_a.htm", "_news_a.htm", "", "lastsub");
        rebuilds = 0;

        EntryLines entry = Entry(c.report);
        entry.status = c.status;
        const RecordResult result =
            RecordSubmission(entry, {{"E1", "http://e1/", "OK", "t", "ENGINE", "1"}}, c.scheduled, Context());
        const std::string column4 = c.reportWritten ? "<a href=\"" + ReportFile() + "\">View Report</a>" : "No";
        EXPECT_EQ(History(),
                  "Date,Scheduled,Status,Report\r\n3/31/2026," + c.column2 + ",Completed," + column4 + ",\r\n")
            << c.name;
        EXPECT_EQ(LastSub(), "3/31/2026") << c.name;
        EXPECT_EQ(std::filesystem::exists(ReportFile()), c.reportWritten) << c.name;
        EXPECT_EQ(result.reportPath.has_value(), c.reportWritten) << c.name;
        // The callback runs only for scheduled entries.
        EXPECT_EQ(rebuilds, c.scheduled ? 1 : 0) << c.name;
        EXPECT_TRUE(dialogs.errors.empty()) << c.name;
    }
    // Just the last case writes a report, so this is its file. The title comes from the project
    // file and the row from the one target passed in.
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/_news_a.htm3312026.htm"),
              "<h1>example.com [/news/a.htm] OK 1</h1>\r\n<p>News</p>\r\n\r\n<!--STARTDATA-->\r\n<i>E1 OK</i>\r\n"
              "<!--ENDDATA-->\r\n\r\n");
}

TEST_F(RecordFixture, LinesAreAppendedOldestFirst)
{
    RecordSubmission(Entry(false), {}, false, Context());
    // The next day changes both the date in the new line and the stored last submission, while the
    // first line stays as it was.
    clock.SetToday({2026, 4, 1});
    RecordSubmission(Entry(false), {}, false, Context());
    EXPECT_EQ(History(), "Date,Scheduled,Status,Report\r\n3/31/2026,No,Completed,No,\r\n4/1/2026,No,Completed,No,\r\n");
    EXPECT_EQ(LastSub(), "4/1/2026");
}

TEST_F(RecordFixture, WriteFailuresAreToldAndTheOtherStepsStillRun)
{
    // The template cannot be read: no report, no link, the rest goes on.
    options.templateFile = dir.File("missing.htm");
    RecordResult result = RecordSubmission(Entry(true), {}, false, Context());
    // One message for the report alone. The history line is still written, with No in place of a
    // link to a file that does not exist.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_FALSE(result.reportPath);
    EXPECT_TRUE(result.historyWritten);
    EXPECT_EQ(History(), "Date,Scheduled,Status,Report\r\n3/31/2026,No,Completed,No,\r\n");
    EXPECT_EQ(LastSub(), "3/31/2026");

    // The report and the history file cannot be written (folders stand in their way).
    options.templateFile = dir.File("report.htm");
    // A folder cannot be opened for writing by any user, so this works whatever rights the test
    // runs with.
    std::filesystem::create_directory(store.ProjectFolder("example.com") + "/Index3312026.htm");
    std::filesystem::create_directory(dir.File("data/domains/projects/example.com/Index.hst"));
    dialogs.errors.clear();
    result = RecordSubmission(Entry(true, "Index"), {}, true, Context());
    // One message for the report and one for the history. The date of the last submission does not
    // depend on either of them and is still stored.
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_FALSE(result.historyWritten);
    EXPECT_TRUE(result.lastSubmissionWritten);
    EXPECT_EQ(LastSub("Index"), "3/31/2026");
    // Only the second call was for a scheduled entry, and its failures do not keep the callback
    // from running.
    EXPECT_EQ(rebuilds, 1);
}

// In the window the report is built and written on a worker thread, and the history line follows
// it: it links the report once written, and says "No" when the write failed, which is told. What
// cannot be read is told at once, and the history line written at once without a link.
TEST_F(RecordFixture, AQueuedReportIsWrittenBeforeItsHistoryLine)
{
    test::ManualWriteQueue queue;
    RecordContext context = Context();
    context.reportQueue = &queue;
    // The view shows the recorded project, so the reload after the history line can be counted.
    view.Show("example.com", "_news_a.htm");
    viewChanges = 0;
    const std::string head = "Date,Scheduled,Status,Report\r\n";
    const std::string linked = "3/31/2026,No,Completed,<a href=\"" + ReportFile() + "\">View Report</a>,\r\n";

    const RecordResult result =
        RecordSubmission(Entry(true), {{"E1", "http://e1/", "OK", "t", "ENGINE", "1"}}, false, context);
    // The path is already known when the call returns, before the file is written.
    EXPECT_EQ(result.reportPath, ReportFile());
    // The history line waits for the report, as it must not link to a file that could still fail.
    // The last submission has no such tie and is stored at once.
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_news_a.htm.hst"));
    EXPECT_EQ(LastSub(), "3/31/2026");
    queue.RunNext();
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/_news_a.htm3312026.htm"),
              "<h1>example.com [/news/a.htm] OK 1</h1>\r\n<p>News</p>\r\n\r\n<!--STARTDATA-->\r\n<i>E1 OK</i>\r\n"
              "<!--ENDDATA-->\r\n\r\n");
    EXPECT_EQ(History(), head + linked);
    // The view is reloaded once, after the line is in the file; an earlier reload would miss it.
    EXPECT_EQ(viewChanges, 1);
    EXPECT_TRUE(dialogs.errors.empty());

    RecordSubmission(Entry(true), {}, false, context);
    // The failure arrives after the call has returned, so the error and the line without a link
    // both come from the queued job's end.
    queue.FailNext("Cannot write the report");
    EXPECT_EQ(dialogs.errors, (std::vector<std::string>{"Cannot write the report"}));
    EXPECT_EQ(History(), head + linked + "3/31/2026,No,Completed,No,\r\n");

    dialogs.errors.clear();
    options.templateFile = dir.File("missing.htm");
    EXPECT_FALSE(RecordSubmission(Entry(true), {}, false, context).reportPath);
    // The template is read before anything is queued. As that fails here, no job is left over and
    // the history line does not wait for one.
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(History(), head + linked + "3/31/2026,No,Completed,No,\r\n3/31/2026,No,Completed,No,\r\n");
}

// A history that is there but cannot be read is not replaced by the template and the new line:
// its earlier lines would be lost. The user is told and the rest of the entry's end goes on.
TEST_F(RecordFixture, AHistoryThatCannotBeReadIsNotReplaced)
{
    const std::string earlier = "Date,Scheduled,Status,Report\r\n3/1/2026,No,Completed,No,\r\n";
    dir.Write("data/domains/projects/example.com/_news_a.htm.hst", earlier);
    ::chmod(dir.File("data/domains/projects/example.com/_news_a.htm.hst").c_str(), 0200);
    ::chmod(dir.File("data/domains/projects/example.com/_news_a.htm.zro").c_str(), 0666);
    // The history was made write-only above: it could be overwritten but not read, the very case
    // in which its lines might be lost. The folders are opened so that an unprivileged user gets
    // as far as the file.
    test::OpenFoldersToEveryone(dir.Path());
    // Permission bits do not stop root, so the call runs without privileges. What happened is
    // handed back as one text for the checks outside.
    const std::string outcome = test::RunUnprivileged([this] {
        const RecordResult result = RecordSubmission(Entry(false), {}, false, Context());
        std::string said = result.historyWritten ? "written" : "not written";
        said += result.lastSubmissionWritten ? ", lastsub" : ", no lastsub";
        for (const std::string& error : dialogs.errors)
            said += "; " + error;
        return said;
    });
    EXPECT_NE(outcome.find("not written, lastsub; Cannot read file"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("_news_a.htm.hst"), std::string::npos) << outcome;
    EXPECT_EQ(History(), earlier);
    EXPECT_EQ(LastSub(), "3/31/2026");
}

TEST_F(RecordFixture, AnEntryWithoutAUsableProjectRecordsNothing)
{
    // The first text has no brackets and gives no names. The second does parse, but its domain
    // would lead out of the projects folder.
    for (const std::string top : {"no frame", "../x [Index]"}) {
        EntryLines entry = Entry(true);
        entry.top = top;
        dialogs.errors.clear();
        RecordSubmission(entry, {}, false, Context());
        // A report was asked for, and still there is a single message: the entry is given up as a
        // whole, not step by step.
        EXPECT_EQ(dialogs.errors.size(), 1u) << top;
    }
    EXPECT_FALSE(dir.Exists("x"));
    EXPECT_FALSE(dir.Exists("data/domains/projects/x"));
}

TEST_F(RecordFixture, TheGridIsReloadedOnlyForTheProjectItShows)
{
    view.Show("example.com", "Index");
    viewChanges = 0;
    RecordSubmission(Entry(false), {}, false, Context());
    // The line went to another project's history, so reloading the table on show would be of no
    // use.
    EXPECT_EQ(viewChanges, 0);
    EXPECT_TRUE(view.Table().rows.empty());

    view.Show("example.com", "_news_a.htm");
    viewChanges = 0;
    RecordSubmission(Entry(true), {}, false, Context());
    EXPECT_EQ(viewChanges, 1);
    // The first row was recorded while the other project was shown. It was in the file all along
    // and appears once this project is selected.
    ASSERT_EQ(view.Table().rows.size(), 2u);
    EXPECT_EQ(ReportPathOfCell(view.Table().rows[1][3]), ReportFile());
}

TEST_F(RecordFixture, ClearHistoryAfterThreeReportedSubmissions)
{
    std::vector<std::string> reports;
    // Each day gives its report a name of its own, so three files are there to be deleted.
    for (const Date day : {Date{2026, 3, 29}, Date{2026, 3, 30}, Date{2026, 3, 31}}) {
        clock.SetToday(day);
        // The path is taken without a check, which relies on the report having been written; with
        // the template in place it is.
        reports.push_back(*RecordSubmission(Entry(true), {}, false, Context()).reportPath);
    }
    view.Show("example.com", "_news_a.htm");
    ASSERT_EQ(view.Table().rows.size(), 3u);
    view.Clear("example.com", "_news_a.htm");
    for (const std::string& report : reports)
        EXPECT_FALSE(std::filesystem::exists(report)) << report;
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_news_a.htm.hst"));
    EXPECT_TRUE(view.Table().rows.empty());
    // The heading now comes from the template, as the project's history file has been deleted.
    EXPECT_EQ(view.Table().heading.size(), 4u);
    // Clearing takes the history and its reports but leaves the project's own file.
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/_news_a.htm.zro"));
}

} // namespace
