// SPDX-License-Identifier: GPL-3.0-or-later
// RebuildScheduledList: the next date of each project, who is listed, the order, and the lines that
// cannot be used.
#include "scheduler_fixture.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks how the scheduler turns index lines and project files into its sorted list of next dates.
// Each test writes the files of a temporary installation, opens the workspace over them, calls
// RebuildScheduledList and looks at the rows, the count, the log and the index file. The files
// have to be complete before Open(). A rebuild may also change the index: lines whose project is
// gone are deleted, while lines that cannot be read stay and are logged.
struct RebuildCase {
    const char* what;
    std::map<std::string, std::string> project; // keys of the project's section
    const char* start;
    const char* end;
    // Kept as text because it goes into the index line as it stands, including values such as
    // "soon" that are no number.
    const char* days;
    const char* next; // the expected Submit Date, or "" when not listed
};

// The next date is the last submission plus the days: 3/10 plus 30 is 4/9, with 21 days left in
// March and 9 in April. With -5 days, 3/20 gives 3/15, which lies before the submission, so today
// is used. The end date is compared with the last submission and not with the next date: an end of
// 3/10 still lists 4/9, an end of 3/9 does not. A real submission can give a date already past,
// such as 4/29/2025.
TEST(ScheduledList, NextDatesAndWhoIsListed)
{
    // Today is 3/31/2026; one year ago is 3/31/2025.
    const RebuildCase cases[] = {
        {"never submitted: the start date", {}, "3/1/2026", "12/31/2026", "30", "3/1/2026"},
        {"empty lastsub reads as never submitted", {{"lastsub", ""}}, "3/2/2026", "12/31/2026", "30", "3/2/2026"},
        {"submitted on D: D + days", {{"lastsub", "3/10/2026"}}, "1/1/2026", "12/31/2026", "30", "4/9/2026"},
        {"a lastsub after the next date gives today",
         {{"lastsub", "3/20/2026"}},
         "1/1/2026",
         "12/31/2026",
         "-5",
         "3/31/2026"},
        {"exactly one year ago counts as never submitted",
         {{"lastsub", "3/31/2025"}},
         "4/15/2026",
         "12/31/2026",
         "30",
         "4/15/2026"},
        {"a day more than a year ago is a real submission",
         {{"lastsub", "3/30/2025"}},
         "4/15/2026",
         "12/31/2026",
         "30",
         "4/29/2025"},
        {"a start date before the year-ago text gives today", {}, "1/1/2025", "12/31/2026", "30", "3/31/2026"},
        {"an end date before the last submission: not listed",
         {{"lastsub", "3/10/2026"}},
         "1/1/2026",
         "3/9/2026",
         "30",
         ""},
        {"an end date passed, last submission on it: listed once more",
         {{"lastsub", "3/10/2026"}},
         "1/1/2026",
         "3/10/2026",
         "30",
         "4/9/2026"},
        {"days that are no number read as 30",
         {{"lastsub", "3/10/2026"}},
         "1/1/2026",
         "12/31/2026",
         "soon",
         "4/9/2026"},
        {"days beyond any calendar stay on it",
         {{"lastsub", "3/10/2026"}},
         "1/1/2026",
         "12/31/2026",
         "2147483647",
         "1/2/7502"},
    };
    for (const RebuildCase& c : cases) {
        // A new installation for each case, so that no project or index line carries over to the
        // next.
        test::SchedulerWorld world;
        world.Scheduled("/a.htm", c.start, c.end, "9:00:00 AM", c.days, c.project);
        world.Open();
        world.Sched().RebuildScheduledList();
        const auto& rows = world.Sched().ScheduledList();
        if (*c.next == '\0') {
            EXPECT_TRUE(rows.empty()) << c.what;
            continue;
        }
        // Has to stop the test when it fails, since row 0 is read below.
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].date, c.next) << c.what;
        EXPECT_EQ(rows[0].domain, "example.com");
        EXPECT_EQ(rows[0].project, "/a.htm");
        EXPECT_EQ(rows[0].time, "9:00:00 AM");
        EXPECT_EQ(world.Sched().ScheduledCount(), 1) << c.what;
        // Days that had to be replaced or limited, such as "soon", are not reported; the log is
        // only for lines that are skipped.
        EXPECT_TRUE(world.Sched().Log().empty()) << c.what;
    }
}

TEST(ScheduledList, RowsSortByDateAndTimeAcrossMonthsYearsAndTheTwelveOClockHours)
{
    test::SchedulerWorld world;
    // The lines are collected here because Scheduled() without this argument replaces the whole
    // index with its one line.
    std::vector<std::string> index;
    // Never submitted: each is listed on its start date.
    world.Scheduled("/jan.htm", "1/20/2027", "12/31/2027", "12:30:00 AM", "30", {}, &index);
    world.Scheduled("/pm1.htm", "12/5/2026", "12/31/2027", "1:00:00 PM", "30", {}, &index);
    world.Scheduled("/noon.htm", "12/5/2026", "12/31/2027", "12:00:00 PM", "30", {}, &index);
    world.Scheduled("/am1.htm", "12/5/2026", "12/31/2027", "1:00:00 AM", "30", {}, &index);
    world.Scheduled("/am11.htm", "12/5/2026", "12/31/2027", "11:59:59 AM", "30", {}, &index);
    world.Scheduled("/nov.htm", "11/30/2026", "12/31/2027", "11:00:00 PM", "30", {}, &index);
    // Written out of order on purpose: /jan.htm stands first in the file and must come last in the
    // list.
    world.WriteIndex(index);
    world.Open();
    world.Sched().RebuildScheduledList();

    std::vector<std::string> order;
    for (const ScheduledRow& row : world.Sched().ScheduledList())
        order.push_back(row.project + " " + row.sortKey);
    // The key is the year, then month, day and hour each raised by 10, then minutes and seconds.
    // 11/30/2026 at 11 PM gives 2026, 21, 40, 33, 00, 00. Raised this way these parts always have
    // two digits, so comparing the keys as text gives the order in time. The hour is on the
    // 24-hour clock: 12:30 AM counts as 0 and gives 10, noon gives 22.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "/nov.htm 20262140330000",
                         "/am1.htm 20262215110000",
                         "/am11.htm 20262215215959",
                         "/noon.htm 20262215220000",
                         "/pm1.htm 20262215230000",
                         "/jan.htm 20271130103000",
                     }));
    EXPECT_EQ(world.Sched().ScheduledCount(), 6);
}

TEST(ScheduledList, ALineWithoutItsProjectFileIsDeletedFromTheIndex)
{
    test::SchedulerWorld world;
    world.WriteProject("/a.htm", {});
    // Only the middle line has a project file. The last one names a domain that climbs out of the
    // projects folder, and it must be dropped like the first.
    world.WriteIndex({"example.com|/gone.htm=3/1/2026|12/31/2026|9:00:00 AM|30",
                      "example.com|/a.htm=3/1/2026|12/31/2026|9:00:00 AM|30",
                      "../../etc|passwd=3/1/2026|12/31/2026|9:00:00 AM|30"});
    world.Open();
    world.Sched().RebuildScheduledList();
    EXPECT_EQ(world.Dates(), std::vector<std::string>{"/a.htm 3/1/2026"});
    // The surviving line must be kept to the letter when the others are removed.
    EXPECT_EQ(world.dir.Read("data/schedule.sch"),
              "[scheduled]\r\nexample.com|/a.htm=3/1/2026|12/31/2026|9:00:00 AM|30\r\n\r\n");
}

TEST(ScheduledList, ALineThatCannotBeReadIsPassedOverWithALogLine)
{
    test::SchedulerWorld world;
    std::vector<std::string> index;
    // Each of the first three projects has one unreadable value: the end date, the time, then
    // lastsub, which comes from the project file and not from the index.
    world.Scheduled("/date.htm", "3/1/2026", "the end", "9:00:00 AM", "30", {}, &index);
    world.Scheduled("/time.htm", "3/1/2026", "12/31/2026", "at nine", "30", {}, &index);
    world.Scheduled("/last.htm", "3/1/2026", "12/31/2026", "9:00:00 AM", "30", {{"lastsub", "yesterday"}}, &index);
    world.Scheduled("/ok.htm", "3/1/2026", "12/31/2026", "9:00:00 AM", "30", {}, &index);
    // Added by hand, because Scheduled() always puts the domain and a bar in front of the equals
    // sign.
    index.push_back("no bar here=1|2|3|4");
    world.WriteIndex(index);
    world.Open();
    world.Sched().RebuildScheduledList();

    EXPECT_EQ(world.Dates(), std::vector<std::string>{"/ok.htm 3/1/2026"});
    // One message for each skipped line, in index order, quoting the text that failed. Without a
    // bar there is no domain and project to name, so the whole line stands in both places.
    EXPECT_EQ(world.Sched().Log(),
              (std::vector<std::string>{
                  "Skipped example.com|/date.htm: \"the end\" cannot be read as a date or time",
                  "Skipped example.com|/time.htm: \"at nine\" cannot be read as a date or time",
                  "Skipped example.com|/last.htm: \"yesterday\" cannot be read as a date or time",
                  "Skipped no bar here=1|2|3|4: \"no bar here=1|2|3|4\" cannot be read as a date or time",
              }));
    // Such lines stay in the index: they are the user's to mend.
    EXPECT_NE(world.dir.Read("data/schedule.sch").find("/date.htm"), std::string::npos);
}

TEST(ScheduledList, AMissingIndexIsAnEmptyList)
{
    test::SchedulerWorld world;
    world.Open();
    world.Sched().RebuildScheduledList();
    EXPECT_TRUE(world.Sched().ScheduledList().empty());
    // Rebuilding from a missing index must not leave an empty file behind.
    EXPECT_FALSE(world.dir.Exists("data/schedule.sch"));
}

} // namespace
