// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli schedule list and schedule run-due, run as cron runs them, against a local server.
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace halvora;
using test::ScriptedReply;

namespace {

// Today's short date text in the C locale, as the command writes it.
std::string Today()
{
    // Month and day carry no leading zero, as in 2/9/2020. tm_mon counts from 0, hence the + 1,
    // and tm_year counts from 1900.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year + 1900);
}

// Each test gets its own installation folder and HTTP server, which the constructor fills with one
// domain, one engine and a schedule whose rows fall on both sides of today.
struct CliSchedule : ::testing::Test {
    test::TempDir dir;
    test::TestHttpServer server;
    std::string out, err;

    CliSchedule()
    {
        dir.MakeInstallation();
        // With update=0 run-due refuses to submit, so the tests that submit depend on the 1 here.
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n");
        dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        // A leading slash becomes an underscore in the project's file name and section: /b.htm is
        // kept in _b.htm.zro under [_b.htm]. /c.htm is listed here but gets its project file only
        // in the run-due test.
        dir.Write("data/domains/example.com.zro",
                  "[Projects]\r\nCount=3\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n/c.htm\r\n");
        // Never submitted, starting in 2099.
        dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\ntitle=Home\r\nsubmitengines=-1\r\n");
        // Last submitted on 1/10/2020: due since 2/9/2020.
        dir.Write("data/domains/projects/example.com/_b.htm.zro",
                  "[_b.htm]\r\ntitle=B\r\nsubmitengines=-1\r\ngenreport=0\r\nlastsub=1/10/2020\r\n");
        // With a single target, each submitted project makes one request, so the count for /ok
        // equals the number of submissions.
        dir.Write("data/data.czc",
                  "1,Ok,ENGINE,,,,1,Daily,All,,http://home.test/ok," + server.Url("/ok") + ",GET,t\r\n");
        dir.Write("data/datac.czc", "");
        // The last field is the interval in days. /b.htm was last submitted on 1/10/2020, so 30
        // days later gives 2/9/2020, whatever the 1/1/2020 in its row says. Index stands first but
        // falls due last, which shows that the command sorts. /gone.htm has no project file.
        dir.Write("data/schedule.sch", "[scheduled]\r\n"
                                       "example.com|Index=6/1/2099|12/31/2099|11:30:00 PM|30\r\n"
                                       "example.com|/gone.htm=1/1/2020|12/31/2099|9:00:00 AM|30\r\n"
                                       "example.com|/b.htm=1/1/2020|12/31/2099|9:00:00 AM|30\r\n");
        server.SetReply("/ok", ScriptedReply::Ok("body"));
    }

    // out and err hold the text of the latest run, so a test must check them before it calls Run
    // again.
    int Run(const std::string& arguments) { return test::RunCli(HALVORA_CLI, dir, arguments, out, err); }
};

TEST_F(CliSchedule, ListPrintsTheRowsInListOrderAndDropsLinesWithoutAProject)
{
    // This project has a file, so its row gets as far as the date check and is reported on stderr.
    // The row of /gone.htm is dropped without a message. Neither makes the command fail.
    dir.Write("data/schedule.sch",
              dir.Read("data/schedule.sch") + "example.com|/b.htm2=soon|12/31/2099|9:00:00 AM|30\r\n");
    dir.Write("data/domains/projects/example.com/_b.htm2.zro", "[_b.htm2]\r\n");
    ASSERT_EQ(Run("schedule list"), 0) << err;
    // In both rows the last column fits the year, then month, day and 24-hour hour each plus ten,
    // then minutes and seconds: 2/9/2020 9:00:00 AM gives 2020 12 19 19 00 00.
    EXPECT_EQ(out, "example.com\t/b.htm\t2/9/2020\t9:00:00 AM\t20201219190000\n"
                   "example.com\tIndex\t6/1/2099\t11:30:00 PM\t20991611333000\n");
    EXPECT_EQ(err, "Skipped example.com|/b.htm2: \"soon\" cannot be read as a date or time\n");
    // Listing is not read-only: it also removes the dropped row from the schedule file.
    EXPECT_EQ(dir.Read("data/schedule.sch").find("/gone.htm"), std::string::npos);
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(CliSchedule, RunDueSubmitsEveryDueRowOnceAndStopsAtTheFirstRowNotDue)
{
    // Submitted today already: due, but refused as the window refuses it.
    dir.Write("data/domains/projects/example.com/_c.htm.zro",
              "[_c.htm]\r\ntitle=C\r\nsubmitengines=-1\r\nlastsub=" + Today() + "\r\n");
    // An interval of -1 counted from today's submission puts the due date at yesterday, so this
    // row sorts after /b.htm and before Index.
    dir.Write("data/schedule.sch",
              dir.Read("data/schedule.sch") + "example.com|/c.htm=1/1/2020|12/31/2099|12:00:00 AM|-1\r\n");

    ASSERT_EQ(Run("schedule run-due"), 0) << err;
    // Index, due in 2099, is the first row not due, so it ends the run and prints nothing.
    EXPECT_EQ(out, "Sheduled project detected...\n"
                   "Adding Project to Auto submitter\n"
                   "Ok\tENGINE\tOK\n"
                   "example.com [/b.htm]\tOK 1\tFailed 0\tTimeout 0\n"
                   "Sheduled project detected...\n"
                   "Project removed (Already Submitted)\n");
    EXPECT_EQ(server.RequestCount("/ok"), 1u);
    // The Report column says No because the project has genreport=0.
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/_b.htm.hst"),
              "Date,Scheduled,Status,Report\r\n" + Today() + ",Yes,Completed,No,\r\n");
    EXPECT_NE(dir.Read("data/domains/projects/example.com/_b.htm.zro").find("lastsub=" + Today()), std::string::npos);
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_c.htm.hst"));

    // Again: nothing is due any more but the project submitted today, which is refused again.
    ASSERT_EQ(Run("schedule run-due"), 0) << err;
    // /b.htm now counts its 30 days from today, which leaves only /c.htm due.
    EXPECT_EQ(out, "Sheduled project detected...\nProject removed (Already Submitted)\n");
    EXPECT_EQ(server.RequestCount("/ok"), 1u);
}

TEST_F(CliSchedule, RunDueWithADatabaseNeverUpdatedSaysSoAndSendsNothing)
{
    dir.Write("zaz.ini", "[Application]\r\nupdate=0\r\n");
    EXPECT_EQ(Run("schedule run-due"), 1);
    // Under cron nobody can reply, so the command answers its own question with No and exits with
    // 1.
    EXPECT_EQ(err, "Your database needs to be updated. Do you want to update now?\n(answered No)\n");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CliSchedule, AnUnknownSubcommandShowsTheUsage)
{
    // Usage errors exit with 2, apart from the 1 of a refused run.
    EXPECT_EQ(Run("schedule"), 2);
    EXPECT_EQ(Run("schedule now"), 2);
    EXPECT_TRUE(err.starts_with("usage: duzuzidur-cli [--appdir DIR] schedule list|run-due\n")) << err;
}

} // namespace
