// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's schedule fields: what each handler writes, the index line, the earliest dates of the
// pickers, and the rebuild while the scheduler runs.
#include "scheduler_fixture.h"
#include "store/project_lists.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Drives the schedule fields of the current project and checks where each change lands. A handler
// writes the project file; while the project is ticked it also rewrites the project's line in
// schedule.sch, and while the scheduler runs it rebuilds the list from that. Each test starts with
// /a.htm current and unticked, /b.htm ticked, and no index file. The project files have to be
// written before Open(), which loads them.
struct ScheduleEditorTest : ::testing::Test {
    test::SchedulerWorld world;

    ScheduleEditorTest()
    {
        world.WriteProject(
            "/a.htm",
            {{"startdate", "3/1/2026"}, {"enddate", "4/1/2026"}, {"besttime", "9:00:00 AM"}, {"daysbetween", "7"}});
        world.WriteProject("/b.htm", {{"scheduled", "-1"}});
        world.Open();
    }
    ScheduleEditor& Editor() const { return world.workspace->Schedule(); }
    // Takes the name on disk, with the slash already turned into an underscore: "_a.htm" for
    // "/a.htm".
    std::string Project(const char* file) const
    {
        return world.dir.Read(std::string("data/domains/projects/example.com/") + file + ".zro");
    }
};

TEST_F(ScheduleEditorTest, LoadingAProjectShowsItsFieldsAndWritesNothing)
{
    ASSERT_EQ(world.workspace->Lists().CurrentProjectFile(), "_a.htm");
    const ScheduleEditor::Fields& fields = Editor().Values();
    EXPECT_FALSE(fields.scheduled);
    EXPECT_EQ(fields.startDate, (Date{2026, 3, 1}));
    EXPECT_EQ(fields.endDate, (Date{2026, 4, 1}));
    EXPECT_EQ(fields.bestTime, (TimeOfDay{9, 0, 0}));
    EXPECT_EQ(fields.daysBetween, "7");
    // Loading sets no limit on the pickers; an earliest date appears only after a date handler has
    // run.
    EXPECT_FALSE(Editor().StartEarliest());

    const std::string before = Project("_b.htm");
    // Positions count from 0, so this is /b.htm, stored with scheduled=-1.
    world.workspace->Lists().SelectProject(1);
    EXPECT_TRUE(Editor().Values().scheduled);
    EXPECT_EQ(Project("_b.htm"), before);
    // Showing a ticked project must not create its index line; only the handlers write the index.
    EXPECT_FALSE(world.dir.Exists("data/schedule.sch"));
}

TEST_F(ScheduleEditorTest, TickingWritesTheFlagAndTheIndexLineUntickingDeletesIt)
{
    Editor().scheduleClick(true);
    EXPECT_NE(Project("_a.htm").find("scheduled=-1"), std::string::npos);
    EXPECT_EQ(world.dir.Read("data/schedule.sch"),
              "[scheduled]\r\nexample.com|/a.htm=3/1/2026|4/1/2026|9:00:00 AM|7\r\n\r\n");

    // Each field rewrites the line.
    Editor().daysbetweenChange("");
    // The project keeps the empty text as typed, while the index line needs a number and gets 0.
    EXPECT_NE(Project("_a.htm").find("daysbetween=\r\n"), std::string::npos);
    EXPECT_EQ(world.dir.Read("data/schedule.sch"),
              "[scheduled]\r\nexample.com|/a.htm=3/1/2026|4/1/2026|9:00:00 AM|0\r\n\r\n");
    // The three changes are checked together: each must leave the other fields of the line as they
    // were, and 21:15 is written as 9:15:00 PM.
    Editor().besttimeChange({21, 15, 0});
    Editor().enddateChange({2026, 12, 31});
    Editor().daysbetweenChange("14");
    EXPECT_EQ(world.dir.Read("data/schedule.sch"),
              "[scheduled]\r\nexample.com|/a.htm=3/1/2026|12/31/2026|9:15:00 PM|14\r\n\r\n");
    EXPECT_NE(Project("_a.htm").find("besttime=9:15:00 PM"), std::string::npos);
    EXPECT_NE(Project("_a.htm").find("enddate=12/31/2026"), std::string::npos);

    Editor().scheduleClick(false);
    EXPECT_NE(Project("_a.htm").find("scheduled=0"), std::string::npos);
    // Only the project's line has to go; the file itself stays and can still be read.
    EXPECT_EQ(world.dir.Read("data/schedule.sch").find("example.com"), std::string::npos);
    // Unticked, a field change writes the project only.
    Editor().daysbetweenChange("30");
    EXPECT_EQ(world.dir.Read("data/schedule.sch").find("example.com"), std::string::npos);
}

TEST_F(ScheduleEditorTest, TheDateHandlersSetTheEarliestDatesOfThePickers)
{
    // Today is 3/31/2026.
    Editor().startdateChange({2026, 4, 10});
    // The earlier of today and the chosen start: 3/31 here against 4/10.
    EXPECT_EQ(Editor().StartEarliest(), (Date{2026, 3, 31}));
    // The end date (4/1) lies before the new start: the end picker keeps showing it.
    EXPECT_EQ(Editor().EndEarliest(), (Date{2026, 4, 1}));
    Editor().enddateChange({2026, 5, 1});
    // The earlier of start and end again, now the start: 4/10 lies before 5/1.
    EXPECT_EQ(Editor().EndEarliest(), (Date{2026, 4, 10}));
    EXPECT_NE(Project("_a.htm").find("startdate=4/10/2026"), std::string::npos);

    // A start date in the past (as loaded) stays selectable.
    Editor().startdateChange({2026, 2, 1});
    EXPECT_EQ(Editor().StartEarliest(), (Date{2026, 2, 1}));

    // The limits belong to the project shown, so choosing another one clears them.
    world.workspace->Lists().SelectProject(1);
    EXPECT_FALSE(Editor().StartEarliest());
    EXPECT_FALSE(Editor().EndEarliest());
}

TEST_F(ScheduleEditorTest, ChangesRebuildTheListOnlyWhileTheSchedulerRuns)
{
    Editor().scheduleClick(true);
    // The tick has written the index line, but a stopped scheduler keeps its list empty.
    EXPECT_TRUE(world.Sched().ScheduledList().empty());
    world.Sched().StartSchClick(Scheduler::StartKind::User);
    EXPECT_EQ(world.Dates(), std::vector<std::string>{"/a.htm 3/1/2026"});
    Editor().startdateChange({2026, 4, 2});
    // No explicit rebuild is called: the handler alone must bring the new start date into the
    // running list.
    EXPECT_EQ(world.Dates(), std::vector<std::string>{"/a.htm 4/2/2026"});
    Editor().scheduleClick(false);
    EXPECT_TRUE(world.Sched().ScheduledList().empty());
    EXPECT_EQ(world.Sched().ScheduledCount(), 0);
}

} // namespace
