// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/messages.h"
#include "engines/engine_counts.h"
#include "submit_fixture.h"

#include <gtest/gtest.h>

using namespace halvora;
using test::SubmitWorld;
using test::Target;

namespace {

// Drives the submission queue through its public calls and checks the tree of entries, the totals
// and the button states that result. Each test starts from a world with three projects and a small
// main database, adds projects by domain and page name, and reads the entries back as lines of
// text. An entry's state lives in those lines: the status line below says that it waits and also
// holds the link that cancels it. Cancelling and resetting are therefore checked both on the tree
// and on the counts beside it.
const std::string kWaitingLine =
    "Status: <b>Waiting to submit</b>  <a href=\"cancel\" value=\"cancel\"><FONT color=\"#FF0000\"><b>Cancel/Remove</b>"
    "</FONT></a>";

// Each project selects a single kind of target, and the main database has one target of each kind.
// Every project of these three that is added therefore raises the total by exactly 1.
struct QueueTest : ::testing::Test {
    SubmitWorld world;

    QueueTest()
    {
        world.WriteProject("Index", {{"submitengines", "-1"}, {"genreport", "-1"}});
        world.WriteProject("_about.htm", {{"submitffa", "-1"}});
        world.WriteProject("_contact.htm", {{"submitnetworks", "-1"}});
        world.WriteMain({Target("a"), Target("b", "FFA"), Target("c", "NETWORKS")});
        world.Open();
    }

    SubmissionQueue& Queue() { return *world.queue; }
    // Reads only the top line of each entry, in queue order, which is enough to tell which
    // projects are queued.
    std::vector<std::string> TopLines() const
    {
        std::vector<std::string> lines;
        for (const HtmlTree::NodeId entry : world.queue->Entries())
            lines.push_back(world.queue->Tree().Text(entry));
        return lines;
    }
};

TEST_F(QueueTest, AnAddedProjectIsAnEntryOfEightLinesCollapsedAndWaiting)
{
    Queue().AddCheckedProjects("example.com", {"Index"});
    ASSERT_EQ(Queue().Entries().size(), 1u);
    const HtmlTree::NodeId entry = Queue().Entries().front();
    // The eight lines run from top to report. The domain and projectFile fields are the names
    // behind the entry and not lines of their own.
    const QueueEntryLines lines = Queue().Lines(entry);
    EXPECT_EQ(lines.top, "example.com [Index]");
    EXPECT_EQ(lines.status, kWaitingLine);
    EXPECT_EQ(lines.targets, "Submits to: Engines,");
    EXPECT_EQ(lines.total, "Total: 1");
    // The three result lines carry no number until something has been submitted.
    EXPECT_EQ(lines.ok, "OK:");
    EXPECT_EQ(lines.failed, "Failed:");
    EXPECT_EQ(lines.timeout, "Timeout:");
    EXPECT_EQ(lines.report, "Generate Report: Yes");
    EXPECT_EQ(lines.domain, "example.com");
    EXPECT_EQ(lines.projectFile, "Index");
    EXPECT_FALSE(Queue().Tree().Expanded(entry));
    EXPECT_EQ(Queue().Total(), 1);
    EXPECT_TRUE(Queue().IsWaiting(entry));
    EXPECT_FALSE(Queue().IsScheduled(entry));
    EXPECT_EQ(Queue().Buttons(), (SubmitButtons{true, false, false, true}));
}

TEST_F(QueueTest, TheTargetsLineAndTheTotalFollowTheSelectedKinds)
{
    // Every count differs, so a wrong one shows in the sum. The networks count of 4 must never be
    // added: networkTotal is what a submission to networks covers.
    EngineCounts main;
    main.engines = 120;
    main.ffa = 30;
    main.networks = 4;
    main.networkTotal = 40;
    EngineCounts custom;
    custom.engines = 5;
    custom.ffa = 7;
    custom.networkTotal = 2;
    struct Case {
        QueueOptions options;
        std::string targets;
        long long total;
    };
    // The options stand in the order engines, FFAs, networks, custom, report. The first row is 120
    // + 40 = 160. The custom database adds its own counts only for the kinds that are selected: 5
    // + 2 makes 167 without FFAs, and with them 190 + 14 = 204. Custom alone selects no kind, so
    // its total is 0.
    const Case cases[] = {
        {{true, false, true, false, false}, "Submits to: Engines,Networks,", 160},
        {{true, false, true, true, false}, "Submits to: Engines,Networks,Custom Database,", 167},
        {{true, true, true, true, false}, "Submits to: Engines,FFAs,Networks,Custom Database,", 204},
        {{false, false, false, true, false}, "Submits to: Custom Database,", 0},
        {{}, "Submits to: ", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TargetsLine(c.options), c.targets);
        EXPECT_EQ(PageTotal(c.options, main, custom), c.total) << c.targets;
    }
}

TEST_F(QueueTest, OptionsCountAsOnWhenTheirTextIsNotZero)
{
    // Both 1 and -1 count as on. The key for networks is left out on purpose: a missing key counts
    // as off.
    world.WriteProject("_x.htm",
                       {{"submitengines", "1"}, {"submitffa", "0"}, {"submitcustom", "-1"}, {"genreport", "0"}});
    const QueueOptions options = ReadQueueOptions(*world.store, "example.com", "_x.htm");
    EXPECT_TRUE(options.engines);
    EXPECT_FALSE(options.ffa);
    EXPECT_FALSE(options.networks);
    EXPECT_TRUE(options.custom);
    EXPECT_FALSE(options.report);
}

TEST_F(QueueTest, AProjectWithoutAFileIsQueuedWithNothingSelected)
{
    // The page has no project file. It is still queued, with every option off, and its file name
    // is formed by turning the slash into an underscore.
    Queue().AddCheckedProjects("example.com", {"/missing.htm"});
    const QueueEntryLines lines = Queue().Lines(Queue().Entries().front());
    EXPECT_EQ(lines.targets, "Submits to: ");
    EXPECT_EQ(lines.total, "Total: 0");
    EXPECT_EQ(lines.report, "Generate Report: No");
    EXPECT_EQ(lines.projectFile, "_missing.htm");
}

TEST_F(QueueTest, AddingAProjectTwiceLeavesOneEntryWithoutAMessage)
{
    Queue().AddCheckedProjects("example.com", {"Index", "/about.htm"});
    // The two calls overlap in /about.htm, which is passed over silently while the new page behind
    // it is still added.
    Queue().AddCheckedProjects("example.com", {"/about.htm", "/contact.htm"});
    EXPECT_EQ(TopLines(), (std::vector<std::string>{"example.com [Index]", "example.com [/about.htm]",
                                                    "example.com [/contact.htm]"}));
    EXPECT_TRUE(world.dialogs.calls.empty());
    EXPECT_EQ(Queue().Total(), 3);
}

TEST_F(QueueTest, EveryProjectSubmittedTodayIsRefusedWithItsOwnMessage)
{
    // The files are rewritten after the world was opened, so the refusal depends on what they hold
    // when the projects are added.
    world.WriteProject("Index", {{"submitengines", "-1"}, {"lastsub", "3/31/2026"}});
    world.WriteProject("_about.htm", {{"lastsub", "3/31/2026"}});
    world.WriteProject("_contact.htm", {{"lastsub", "3/30/2026"}});
    Queue().AddCheckedProjects("example.com", {"Index", "/about.htm", "/contact.htm"});
    EXPECT_EQ(TopLines(), std::vector<std::string>{"example.com [/contact.htm]"});
    // The text speaks of one or more projects, but it is shown once for each one refused: two
    // here, as the third was last submitted the day before.
    ASSERT_EQ(world.dialogs.calls.size(), 2u);
    for (const auto& call : world.dialogs.calls) {
        EXPECT_EQ(call.message, "One or more of your projects has already been submitted today and will be skipped.");
        EXPECT_EQ(call.type, DialogType::Error);
        EXPECT_EQ(call.buttons, static_cast<DialogButtons>(ButtonOk));
    }
}

TEST_F(QueueTest, CancellingAnEntryRemovesItsEightLines)
{
    Queue().AddCheckedProjects("example.com", {"Index", "/about.htm", "/contact.htm"});
    const HtmlTree::NodeId second = Queue().Entries()[1];
    // The cancel link sits in the status line, the entry's first child, and the second argument is
    // the value that the link carries.
    Queue().submitlistParamClick(Queue().Tree().Children(second).front(), "cancel");
    EXPECT_EQ(TopLines(), (std::vector<std::string>{"example.com [Index]", "example.com [/contact.htm]"}));
    EXPECT_EQ(Queue().Total(), 2);
    EXPECT_EQ(Queue().EntryCount(), 2);
    EXPECT_EQ(Queue().Buttons(), (SubmitButtons{true, false, false, true}));
}

TEST_F(QueueTest, CancellingTheOnlyEntryDisablesStartAndReset)
{
    Queue().AddCheckedProjects("example.com", {"Index"});
    const HtmlTree::NodeId entry = Queue().Entries().front();
    Queue().submitlistParamClick(Queue().Tree().Children(entry).front(), "cancel");
    EXPECT_TRUE(Queue().Entries().empty());
    EXPECT_EQ(Queue().Total(), 0);
    EXPECT_EQ(Queue().Completed(), 0);
    // With nothing left to submit, all the buttons are off, as before the first project was added.
    EXPECT_EQ(Queue().Buttons(), SubmitButtons{});
}

TEST_F(QueueTest, ResetEmptiesTheTreeAndKeepsTheTotalDisplay)
{
    Queue().AddCheckedProjects("example.com", {"Index", "/about.htm"});
    Queue().SetCompleted(1);
    Queue().Reset();
    EXPECT_TRUE(Queue().Entries().empty());
    EXPECT_EQ(Queue().Completed(), 0);
    // The total stays on display although the tree is empty and the completed count is back at 0.
    EXPECT_EQ(Queue().Total(), 2);
    EXPECT_EQ(Queue().Buttons(), SubmitButtons{});
    // The names are queued afresh after a reset.
    Queue().AddCheckedProjects("example.com", {"Index"});
    // The count is 1 and not 3: the total kept after the reset is not carried into the next queue.
    EXPECT_EQ(Queue().Total(), 1);
}

TEST_F(QueueTest, SchedulerEntriesCarryTheScheduledMark)
{
    // The scheduler appends a single entry directly. Its status text differs from the usual one,
    // so both forms have to be recognised as waiting, or the entry would never be found and
    // started.
    const HtmlTree::NodeId entry = Queue().AppendEntry("example.com", "/about.htm", true);
    EXPECT_EQ(Queue().Line(entry, QueueLine::Status),
              "Status: <b>Waiting to submit (Scheduled)</b>  <a href=\"cancel\" value=\"cancel\"><FONT "
              "color=\"#FF0000\"><b>Cancel/Remove</b></FONT></a>");
    EXPECT_TRUE(Queue().IsWaiting(entry));
    EXPECT_TRUE(Queue().IsScheduled(entry));
    EXPECT_EQ(Queue().FindWaiting(), entry);
}

TEST_F(QueueTest, NamesFromAddressesAreEscapedInTheMarkupAndKeptPlainForTheFiles)
{
    Queue().AddCheckedProjects("example.com", {"/a&b<c>.htm"});
    const QueueEntryLines lines = Queue().Lines(Queue().Entries().front());
    // The tree shows markup, so the top line is escaped. The names must come back unescaped,
    // because the project's file is looked up by them.
    EXPECT_EQ(lines.top, "example.com [/a&amp;b&lt;c&gt;.htm]");
    EXPECT_EQ(lines.project, "/a&b<c>.htm");
    EXPECT_EQ(lines.projectFile, "_a&b<c>.htm");
    // Still recognised as queued.
    Queue().AddCheckedProjects("example.com", {"/a&b<c>.htm"});
    // Comparing a plain name with an escaped one would miss the match and queue the page twice.
    EXPECT_EQ(Queue().Entries().size(), 1u);
}

TEST_F(QueueTest, SerialsNeverComeBackAfterAnEntryIsGone)
{
    Queue().AddCheckedProjects("example.com", {"Index"});
    const HtmlTree::NodeId first = Queue().Entries().front();
    const std::uint64_t serial = Queue().Serial(first);
    Queue().Reset();
    // A serial kept from before the reset finds nothing, rather than an entry added later for the
    // same project.
    EXPECT_EQ(Queue().EntryOfSerial(serial), HtmlTree::kNone);
    Queue().AddCheckedProjects("example.com", {"Index"});
    EXPECT_NE(Queue().Serial(Queue().Entries().front()), serial);
    // An id that no entry has gives an empty line and not a failure.
    EXPECT_EQ(Queue().Line(first + 1000, QueueLine::Status), "");
}

} // namespace
