// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler's flow: start and stop, the 49.6-second pacing, the due check and what it does to
// the queue and the run, and the rebuild after a scheduler entry.
#include "core/messages.h"
#include "scheduler_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace halvora;

namespace {

using Kind = Scheduler::StartKind;

constexpr int kTicksPerCheck = 31 * Scheduler::kFrames; // 496 frames of 100 ms: 49.6 seconds

const std::vector<std::string> kStartLog = {
    "Starting Sheduler...",
    "Scheduler is running...",
    "Hint: you may close the program and the scheduler will remain running",
    "in your task bar \"Right click the spinning clock to re open the software\"",
};

struct SchedulerTest : ::testing::Test {
    test::SchedulerWorld world;

    // A project never submitted whose start date has passed: due at the first check.
    void DueProject(const std::map<std::string, std::string>& values = {})
    {
        world.Scheduled("/a.htm", "3/1/2026", "12/31/2026", "9:00:00 AM", "30", values);
    }
    std::string Settings() const { return world.dir.Read("zaz.ini"); }
};

TEST_F(SchedulerTest, StartAndStopKeepTheSettingsTheLogonEntryAndThePage)
{
    DueProject();
    world.Open();
    Scheduler& s = world.Sched();
    EXPECT_EQ(s.StatusLine(), "Status: Disabled");
    EXPECT_TRUE(s.StartEnabled());
    EXPECT_FALSE(s.StopEnabled());

    s.StartSchClick(Kind::User);
    EXPECT_TRUE(s.Running());
    EXPECT_EQ(s.StatusLine(), "Status: Running");
    EXPECT_FALSE(s.StartEnabled());
    EXPECT_TRUE(s.StopEnabled());
    EXPECT_EQ(s.Log(), kStartLog);
    EXPECT_EQ(s.ScheduledCount(), 1);
    EXPECT_NE(Settings().find("schedule=1"), std::string::npos);
    EXPECT_EQ(world.autostart.Entry(AutostartList::EveryLogon, AutostartScope::User, "HalvoraEnt"),
              world.autostart.executable);
    EXPECT_TRUE(world.animation->IsActive());
    EXPECT_EQ(world.animation->Interval(), 100);

    s.StopSchClick();
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(s.StatusLine(), "Status: Disabled");
    EXPECT_FALSE(world.animation->IsActive());
    EXPECT_TRUE(s.ScheduledList().empty());
    EXPECT_EQ(s.ScheduledCount(), 0);
    EXPECT_NE(Settings().find("schedule=0"), std::string::npos);
    EXPECT_TRUE(world.autostart.entries.empty());
    // The log keeps its lines until the next start or Clear Log.
    std::vector<std::string> log = kStartLog;
    log.push_back("Scheduler Disabled");
    EXPECT_EQ(s.Log(), log);
    s.ClearLogClick();
    EXPECT_TRUE(s.Log().empty());
}

TEST_F(SchedulerTest, AResumedStartSaysSoAndANewStartEmptiesTheLog)
{
    world.dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nschedule=1\r\n");
    world.Open();
    ASSERT_TRUE(world.workspace->ResumeScheduler());
    EXPECT_EQ(world.Sched().Log().at(0), "Windows shutdown detected...");
    EXPECT_EQ(world.Sched().Log().at(1), "Restarting Sheduler...");
    EXPECT_EQ(world.Sched().Log().size(), 5u);
    world.Sched().StopSchClick();
    world.Sched().StartSchClick(Kind::User);
    EXPECT_EQ(world.Sched().Log(), kStartLog);
}

TEST_F(SchedulerTest, WithoutTheFlagNothingResumes)
{
    world.Open();
    EXPECT_FALSE(world.workspace->ResumeScheduler());
    EXPECT_FALSE(world.Sched().Running());
}

TEST_F(SchedulerTest, TheDueCheckRunsEvery496FramesAndTheLoopCounterSurvivesAStop)
{
    DueProject();
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);
    world.Ticks(kTicksPerCheck - 1);
    EXPECT_TRUE(world.Queue().Entries().empty());
    EXPECT_EQ(s.LoopCounter(), 30);
    EXPECT_EQ(s.Frame(), 14);
    world.Ticks(1);
    EXPECT_EQ(s.Frame(), 15);
    EXPECT_EQ(s.LoopCounter(), 0);
    EXPECT_EQ(world.Queue().Entries().size(), 1u);

    // Five loops, a stop and a start: the counter goes on from five.
    ASSERT_EQ(world.factory.ReplyAll(), 1);
    world.Ticks(5 * Scheduler::kFrames);
    ASSERT_EQ(s.LoopCounter(), 5);
    s.StopSchClick();
    s.StartSchClick(Kind::User);
    EXPECT_EQ(s.LoopCounter(), 5);
    DueProject();
    s.RebuildScheduledList();
    world.Ticks((Scheduler::kLastLoop - 5 + 1) * Scheduler::kFrames - 1);
    EXPECT_EQ(world.factory.Requests().size(), 1u);
    world.Ticks(1);
    EXPECT_EQ(world.factory.Requests().size(), 2u);
}

TEST_F(SchedulerTest, ADueProjectIsQueuedAsAScheduledEntryAndStarted)
{
    DueProject({{"submitffa", "0"}, {"genreport", "0"}, {"submitcustom", "-1"}});
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);
    s.CheckScheduledProjects();

    SubmissionQueue& queue = world.Queue();
    ASSERT_EQ(queue.Entries().size(), 1u);
    const HtmlTree::NodeId entry = queue.Entries().front();
    EXPECT_EQ(queue.Tree().Text(entry), "example.com [/a.htm]");
    // The run has taken it as a scheduler entry.
    EXPECT_EQ(queue.Line(entry, QueueLine::Status), MessageText("137"));
    EXPECT_EQ(queue.Line(entry, QueueLine::Targets), "Submits to: Engines,Custom Database,");
    EXPECT_EQ(queue.Line(entry, QueueLine::Total), "Total: 1");
    EXPECT_EQ(queue.Line(entry, QueueLine::Ok), "OK:");
    EXPECT_EQ(queue.Line(entry, QueueLine::Failed), "Failed:");
    EXPECT_EQ(queue.Line(entry, QueueLine::Timeout), "Timeout:");
    EXPECT_EQ(queue.Line(entry, QueueLine::Report), "Generate Report: No");
    EXPECT_EQ(queue.Total(), 1);
    EXPECT_TRUE(world.Run().Active());
    EXPECT_TRUE(world.Run().ScheduledRunActive());
    EXPECT_TRUE(s.ScheduledAnimation());
    // The row is gone from the list; the count waits for the next rebuild.
    EXPECT_TRUE(s.ScheduledList().empty());
    EXPECT_EQ(s.ScheduledCount(), 1);
    std::vector<std::string> log = kStartLog;
    log.insert(log.end(), {"Sheduled project detected...", "Adding Project to Auto submitter"});
    EXPECT_EQ(s.Log(), log);

    // The entry ends: its history line says "Scheduled", today is its last submission, and the
    // list is rebuilt with its next date.
    ASSERT_EQ(world.factory.ReplyAll(), 1);
    EXPECT_FALSE(world.Run().Active());
    EXPECT_FALSE(s.ScheduledAnimation());
    EXPECT_EQ(world.dir.Read("data/domains/projects/example.com/_a.htm.hst"),
              "Date,Scheduled,Status,Report\r\n3/31/2026,Yes,Completed,No,\r\n");
    EXPECT_NE(world.dir.Read("data/domains/projects/example.com/_a.htm.zro").find("lastsub=3/31/2026"),
              std::string::npos);
    EXPECT_EQ(world.Dates(), std::vector<std::string>{"/a.htm 4/30/2026"});
    EXPECT_EQ(s.ScheduledCount(), 1);
}

TEST_F(SchedulerTest, AProjectSubmittedTodayIsDroppedWithoutAnEntry)
{
    DueProject({{"lastsub", "3/31/2026"}});
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);
    // Submitted today with 30 days between: next on 4/30. With -1 it is due today.
    world.dir.Write("data/schedule.sch", "[scheduled]\r\nexample.com|/a.htm=3/1/2026|12/31/2026|9:00:00 AM|-1\r\n");
    s.RebuildScheduledList();
    ASSERT_EQ(world.Dates(), std::vector<std::string>{"/a.htm 3/31/2026"});
    s.CheckScheduledProjects();
    EXPECT_TRUE(world.Queue().Entries().empty());
    EXPECT_FALSE(world.Run().Active());
    EXPECT_TRUE(world.factory.Requests().empty());
    EXPECT_TRUE(s.ScheduledList().empty());
    EXPECT_EQ(s.Log().back(), "Project removed (Already Submitted)");
    EXPECT_EQ(s.Log().at(s.Log().size() - 2), "Sheduled project detected...");
}

TEST_F(SchedulerTest, NothingIsTakenWhileTheQueueIsBusyAndAnIdleQueueIsResetAtEveryCheck)
{
    world.Scheduled("/a.htm", "3/31/2026", "12/31/2026", "11:00:00 AM", "30"); // due today at 11:00
    world.WriteProject("/mine.htm", {});
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);

    // The user's own entry, not yet started: Start is on.
    world.workspace->Submission()->AddCheckedProjects("example.com", {"/mine.htm"});
    s.CheckScheduledProjects();
    EXPECT_EQ(world.Queue().Entries().size(), 1u);
    EXPECT_EQ(s.ScheduledList().size(), 1u);

    // Running, then paused.
    world.Run().startsubClick();
    s.CheckScheduledProjects();
    world.Run().pausesubClick();
    s.CheckScheduledProjects();
    EXPECT_EQ(world.Queue().Entries().size(), 1u);
    world.Run().startsubClick();
    ASSERT_EQ(world.factory.ReplyAll(), 1);
    ASSERT_FALSE(world.Run().Active());

    // Idle, and the first row not yet due: the queue view is emptied anyway.
    s.CheckScheduledProjects();
    EXPECT_TRUE(world.Queue().Entries().empty());
    EXPECT_EQ(world.Queue().Completed(), 0);
    EXPECT_EQ(s.ScheduledList().size(), 1u);

    // At its time it is taken.
    world.clock.Set({{2026, 3, 31}, {11, 0, 0}});
    s.CheckScheduledProjects();
    EXPECT_EQ(world.Queue().Entries().size(), 1u);
    EXPECT_TRUE(s.ScheduledList().empty());
}

TEST_F(SchedulerTest, AProjectDeletedSinceTheRebuildIsNotSubmitted)
{
    DueProject();
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);
    std::filesystem::remove(world.dir.File("data/domains/projects/example.com/_a.htm.zro"));
    s.CheckScheduledProjects();
    EXPECT_TRUE(world.Queue().Entries().empty());
    EXPECT_TRUE(s.ScheduledList().empty());
    EXPECT_EQ(s.Log().back(), "Project removed (its project file no longer exists)");
    EXPECT_FALSE(world.dir.Exists("data/domains/projects/example.com/_a.htm.zro"));
}

TEST_F(SchedulerTest, AScheduledEntryThatEndsAfterAStopLeavesTheListEmpty)
{
    DueProject();
    world.Open();
    Scheduler& s = world.Sched();
    s.StartSchClick(Kind::User);
    s.CheckScheduledProjects();
    ASSERT_TRUE(world.Run().Active());
    // A run in progress is not stopped by the scheduler's stop.
    s.StopSchClick();
    EXPECT_TRUE(world.Run().Active());
    ASSERT_EQ(world.factory.ReplyAll(), 1);
    EXPECT_TRUE(s.ScheduledList().empty());
    EXPECT_EQ(s.ScheduledCount(), 0);
}

TEST_F(SchedulerTest, ADatabaseNeverUpdatedAsksAndQueuesButDoesNotStart)
{
    world.dir.Write("zaz.ini", "[Application]\r\nupdate=0\r\n");
    DueProject();
    world.Open();
    world.Sched().StartSchClick(Kind::User);
    world.Sched().CheckScheduledProjects();
    EXPECT_EQ(world.dialogs.messages, std::vector<std::string>{MessageText("170")});
    EXPECT_EQ(world.Queue().Entries().size(), 1u);
    EXPECT_FALSE(world.Run().Active());
    // The entry waits for the user: the next checks leave the queue alone.
    world.Sched().CheckScheduledProjects();
    EXPECT_EQ(world.Queue().Entries().size(), 1u);
}

} // namespace
