// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/messages.h"
#include "submit_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace halvora;
using test::FakeHttp;
using test::FakeReply;
using test::SubmitWorld;
using test::Target;

namespace {

// Drives a submission run through its buttons and checks what becomes of the queue, the activity
// rows, the timers and the requests. The usual path is to write the project and the tables, open
// the world, queue an entry and press Start; the run then walks the records and sends requests up
// to the port limit. When a request ends, its result goes to its row and its entry's tally, and
// the free port goes to the next record. An entry that ends is reported once and the next waiting
// one begins. Replies, aborts and ticks come only when a test triggers them, so the states in
// between can be examined.
const SubmitButtons kRunning{false, true, true, false};
const SubmitButtons kPaused{true, false, true, false};
const SubmitButtons kStopped{true, false, false, true};
// It differs from the stopped state in the first flag alone, which is set while an entry is still
// waiting to be started.
const SubmitButtons kAllDone{false, false, false, true};

std::vector<EngineRecord> Targets(int count, const std::string& type = "ENGINE", const std::string& prefix = "e")
{
    std::vector<EngineRecord> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(Target(prefix + std::to_string(i), type));
    return records;
}

// A world with the queue and the run, and the steps every test takes.
struct RunBench {
    SubmitWorld world;

    // The default project submits to engines only. A test that needs other kinds writes the file
    // again before it queues the project.
    RunBench() { world.WriteProject("Index", {{"title", "T"}, {"submitengines", "-1"}, {"genreport", "-1"}}); }

    // Both tables have to be on disk before the world opens, because that is when they are loaded.
    // The custom table is written even if it is empty, so that its file exists.
    void Open(const std::vector<EngineRecord>& main, int ports = 5, const std::vector<EngineRecord>& custom = {})
    {
        world.WriteMain(main);
        world.WriteCustom(custom);
        world.Open();
        world.connection->SetPorts(ports);
    }
    // Relies on the project being appended at the end of the queue, so the last entry is the one
    // just added. The returned id is later used to read that entry's lines.
    HtmlTree::NodeId Queue(const std::string& project = "Index")
    {
        world.queue->AddCheckedProjects("example.com", {project});
        return world.queue->Entries().back();
    }
    SubmissionRun& Runner() { return *world.run; }
    const SubmitButtons& Buttons() const { return world.queue->Buttons(); }
    // Ask for this list again after a reply: an ending request leaves it and may at once bring in
    // a new one.
    std::vector<FakeHttp*> Busy() const { return world.factory.BusyClients(); }
    // The edit lock follows the timer at every step.
    void ExpectLockFollowsTimer() const
    {
        // Reading the last element of an empty vector is undefined, so the test has to leave here
        // if the lock was never reported.
        ASSERT_FALSE(world.timerStates.empty());
        EXPECT_EQ(world.timerStates.back(), world.timer.IsActive());
    }
};

// The bench is a base class, so tests can call its steps directly. Tests that loop over cases make
// a bench of their own each time, since the fixture is built only once per test.
struct RunTest : ::testing::Test, RunBench {};

TEST_F(RunTest, NoMoreThanPortsRequestsAreInFlight)
{
    for (const int ports : {1, 5}) {
        SCOPED_TRACE(ports);
        RunBench fresh;
        fresh.Open(Targets(7), ports);
        fresh.Queue();
        fresh.Runner().startsubClick();
        EXPECT_EQ(fresh.Busy().size(), static_cast<std::size_t>(ports));
        // A client is created for each request and not reused, so the count of created clients is
        // also the count of requests sent.
        EXPECT_EQ(fresh.world.factory.CreatedCount(), ports);
        // One ends: exactly one more starts, the next record in table order.
        fresh.Busy().front()->Reply(FakeReply::Of(200, "OK"));
        EXPECT_EQ(fresh.Busy().size(), static_cast<std::size_t>(ports));
        EXPECT_EQ(fresh.world.RequestedUrls().back(), "http://e" + std::to_string(ports + 1) + ".test/add?t=T");
        // ReplyAll returns how many requests it answered, so zero means that nothing is in flight
        // any more. The limit is tested after each round because the replies themselves start new
        // requests.
        while (fresh.world.factory.ReplyAll() > 0) {
            EXPECT_LE(fresh.Busy().size(), static_cast<std::size_t>(ports));
        }
        EXPECT_EQ(fresh.world.factory.CreatedCount(), 7);
        EXPECT_EQ(fresh.world.queue->Line(fresh.world.queue->Entries().front(), QueueLine::Ok), "OK 7");
    }
}

// Lowering the limit aborts nothing. Of six records five are in flight; the first four replies
// start nothing, because at least one request is still out each time, and only the fifth reply
// lets the sixth record go.
TEST_F(RunTest, ChangingPortsDuringARunActsAtTheNextStep)
{
    Open(Targets(6), 5);
    Queue();
    Runner().startsubClick();
    EXPECT_EQ(Busy().size(), 5u);
    world.connection->SetPorts(1);
    while (Busy().size() > 1)
        Busy().front()->Reply(FakeReply::Of(200, "OK"));
    Busy().front()->Reply(FakeReply::Of(200, "OK"));
    EXPECT_EQ(Busy().size(), 1u);
}

TEST_F(RunTest, EveryReplyIsJudgedByItsStatusLineAlone)
{
    // A tally of zero leaves the bare label, such as "OK:" or "Failed:". With a count the OK line
    // has no colon, "OK 1", while the other two keep theirs.
    struct Case {
        FakeReply reply;
        ActivityIcon icon;
        std::string result;
        std::string ok, failed, timeout;
    };
    // Name lookup and connection failures never get a status line; both show the same fixed text,
    // whatever message came with the failure. A 408 from the server goes to the timeout tally,
    // like a timeout found by the run itself.
    const Case cases[] = {
        {FakeReply::Of(200, "OK"), ActivityIcon::Ok, "OK", "OK 1", "Failed:", "Timeout:"},
        {FakeReply::Of(302, "Found"), ActivityIcon::Ok, "OK", "OK 1", "Failed:", "Timeout:"},
        {FakeReply::Of(301, "Moved Permanently"), ActivityIcon::Ok, "Moved Permanently", "OK 1", "Failed:", "Timeout:"},
        {FakeReply::Of(404, "Not Found"), ActivityIcon::Failed, "Not Found", "OK:", "Failed: 1", "Timeout:"},
        {FakeReply::Of(303, "See Other"), ActivityIcon::Failed, "See Other", "OK:", "Failed: 1", "Timeout:"},
        {FakeReply::Of(500, ""), ActivityIcon::Ok, "OK", "OK 1", "Failed:", "Timeout:"},
        {FakeReply::Of(408, "Request Timeout"), ActivityIcon::Timeout, "Request Timeout",
         "OK:", "Failed:", "Timeout: 1"},
        {FakeReply::Failed(HttpFailure::NameLookup, "Could not resolve host"), ActivityIcon::Failed,
         "Could not resolve to host", "OK:", "Failed: 1", "Timeout:"},
        {FakeReply::Failed(HttpFailure::Connect, "Connection refused"), ActivityIcon::Failed,
         "Could not resolve to host", "OK:", "Failed: 1", "Timeout:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A new world for each case keeps the tallies at zero or one.
        RunBench fresh;
        fresh.Open(Targets(1));
        const HtmlTree::NodeId entry = fresh.Queue();
        fresh.world.factory.SetDefaultReply(c.reply);
        fresh.Runner().startsubClick();
        ASSERT_EQ(fresh.Busy().size(), 1u);
        // The pointer is taken before the reply, because the client is no longer among the busy
        // ones afterwards.
        FakeHttp* client = fresh.Busy().front();
        client->Reply(c.reply);
        const ActivityRow& row = fresh.Runner().Activity().Row(0);
        EXPECT_EQ(row.icon, c.icon);
        EXPECT_EQ(row.result, c.result);
        EXPECT_EQ(fresh.world.Line(entry, QueueLine::Ok), c.ok);
        EXPECT_EQ(fresh.world.Line(entry, QueueLine::Failed), c.failed);
        EXPECT_EQ(fresh.world.Line(entry, QueueLine::Timeout), c.timeout);
    }
}

// The status line is enough for a verdict, so the run gives up the transfer as soon as the header
// is complete. The abort is only requested then and finishes later, and the request holds its port
// until it does.
TEST_F(RunTest, TheReplyIsAbortedAtItsHeaderAndItsBodyIsNeverRead)
{
    Open(Targets(1));
    Queue();
    Runner().startsubClick();
    FakeHttp* client = Busy().front();
    client->FireHeaderEnd(200, "OK");
    EXPECT_TRUE(client->AbortPending());
    EXPECT_EQ(client->AbortCount(), 1);
    client->FireDocData("never read"); // ignored after the abort
    // The end caused by the run's own abort must keep the verdict from the header and not turn
    // into a failure.
    client->FinishAbort();
    EXPECT_EQ(Runner().Activity().Row(0).result, "OK");
    EXPECT_EQ(Runner().RequestsInFlight(), 0u);
}

// With one port the two requests follow each other, so a result remembered from the first would
// show up in the second.
TEST_F(RunTest, AFailedConnectionAfterASuccessKeepsItsOwnResult)
{
    Open({Target("good"), Target("bad")}, 1);
    const HtmlTree::NodeId entry = Queue();
    // Replies are looked up by the full address, including the query that a GET request carries.
    world.factory.SetReply("http://bad.test/add?t=T", FakeReply::Failed(HttpFailure::NameLookup, "no such host"));
    Runner().startsubClick();
    // One call for each request: the second is sent only when the first has ended, and a call
    // answers just what is in flight when it starts.
    world.factory.ReplyAll();
    world.factory.ReplyAll();
    EXPECT_EQ(world.Results(), (std::vector<std::string>{"OK", "Could not resolve to host"}));
    EXPECT_EQ(world.Line(entry, QueueLine::Ok), "OK 1");
    EXPECT_EQ(world.Line(entry, QueueLine::Failed), "Failed: 1");
}

TEST_F(RunTest, ResultsAreTalliedByTheRecordsPageCount)
{
    world.WriteProject("Index", {{"title", "T"}, {"submitnetworks", "-1"}});
    // The first record counts 10 pages and the third 1, which makes OK 11. The second is answered
    // with 404 and puts its 5 pages into the failed tally.
    std::vector<EngineRecord> records = Targets(3, "NETWORKS");
    records[0][EngineColumn::ECount] = "10";
    records[1][EngineColumn::ECount] = "5";
    records[2][EngineColumn::ECount] = "bad"; // counts as 1
    Open(records);
    const HtmlTree::NodeId entry = Queue();
    world.factory.SetReply("http://e2.test/add?t=T", FakeReply::Of(404, "Not Found"));
    Runner().startsubClick();
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(entry, QueueLine::Ok), "OK 11");
    EXPECT_EQ(world.Line(entry, QueueLine::Failed), "Failed: 5");
    EXPECT_EQ(Runner().Activity().Row(0).pageCount, 10);
}

// Values below one are raised to one, so -7 and 0 give OK 2. Taken as they are, they would pull
// the tally below zero.
TEST_F(RunTest, APageCountBelowOneTalliesOnePage)
{
    world.WriteProject("Index", {{"title", "T"}, {"submitnetworks", "-1"}});
    std::vector<EngineRecord> records = Targets(2, "NETWORKS");
    records[0][EngineColumn::ECount] = "-7";
    records[1][EngineColumn::ECount] = "0";
    Open(records);
    const HtmlTree::NodeId entry = Queue();
    Runner().startsubClick();
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(entry, QueueLine::Ok), "OK 2");
}

// A table whose file failed to load is not open: a run over it would "complete" every entry
// without a request and store it as submitted today. The run does not start and says which file.
TEST_F(RunTest, ARunOverATableThatIsNotOpenDoesNotStart)
{
    // The main table is missing while the custom one is written properly, so the message can only
    // be about the main file.
    std::filesystem::remove(world.dir.File("data/data.czc"));
    world.WriteCustom(Targets(1, "ENGINE", "c"));
    world.Open();
    EXPECT_NE(world.openError.find("data.czc"), std::string::npos);
    const HtmlTree::NodeId entry = Queue();
    // The buttons are remembered to show that the refused Start leaves them as they were.
    const SubmitButtons queued = Buttons();
    Runner().startsubClick();
    ASSERT_EQ(world.dialogs.calls.size(), 1u);
    EXPECT_EQ(world.dialogs.calls[0].message, "The submission cannot start: the target database \"" +
                                                  world.dir.File("data/data.czc") + "\" is not open.");
    EXPECT_EQ(world.dialogs.calls[0].type, DialogType::Error);
    EXPECT_TRUE(world.ends.empty()) << "no history line, no last submission";
    // The entry keeps waiting, so Start can be pressed again once the table is there.
    EXPECT_TRUE(world.queue->IsWaiting(entry));
    EXPECT_EQ(Buttons(), queued);
    EXPECT_FALSE(world.timer.IsActive());
    EXPECT_EQ(world.factory.CreatedCount(), 0);
}

// Without the custom table only the entries that submit to it are held back.
TEST_F(RunTest, AClosedCustomTableStopsOnlyEntriesThatUseIt)
{
    world.WriteMain(Targets(1, "ENGINE", "m"));
    // The custom file is removed and not written again, so only the main table opens.
    std::filesystem::remove(world.dir.File("data/datac.czc"));
    world.Open();
    world.connection->SetPorts(5);
    Queue();
    Runner().startsubClick();
    // The project does not submit to the custom table, so its absence is not even mentioned.
    EXPECT_TRUE(world.dialogs.calls.empty());
    world.factory.ReplyAll();
    EXPECT_EQ(world.ends.size(), 1u);

    // Emptying the queue leaves the project queued below as the only entry, now with the custom
    // table switched on.
    Runner().resetsubClick();
    world.WriteProject("Index", {{"title", "T"}, {"submitengines", "-1"}, {"submitcustom", "-1"}});
    world.clock.SetToday({2026, 4, 2});
    Queue();
    Runner().startsubClick();
    ASSERT_EQ(world.dialogs.calls.size(), 1u);
    EXPECT_NE(world.dialogs.calls[0].message.find("datac.czc"), std::string::npos);
    // Still one end, the one from the first run: the refused entry was not reported as finished.
    EXPECT_EQ(world.ends.size(), 1u);
}

TEST_F(RunTest, ARequestOverTheTimeoutIsEndedAtTheNextCheck)
{
    Open(Targets(1));
    world.connection->SetTimeoutSeconds(30);
    const HtmlTree::NodeId entry = Queue();
    Runner().startsubClick();
    // Exactly 30 seconds is not over the limit yet; a request has to be older than that to be
    // ended.
    world.Pass(30000);
    EXPECT_EQ(Busy().front()->AbortCount(), 0);
    // 31 seconds after sending: ended within one check of 1.7 seconds.
    world.Pass(1000);
    world.Pass(1700);
    // The check only asks for the abort. The row and the tally change when the abort has finished,
    // which the test brings about here.
    ASSERT_EQ(world.factory.FinishAborts(), 1);
    EXPECT_EQ(Runner().Activity().Row(0).result, "Request Timeout");
    EXPECT_EQ(Runner().Activity().Row(0).icon, ActivityIcon::Timeout);
    EXPECT_EQ(world.Line(entry, QueueLine::Timeout), "Timeout: 1");
}

TEST_F(RunTest, EachCheckEndsAtMostOneOverdueRequest)
{
    Open(Targets(3), 2);
    world.connection->SetTimeoutSeconds(30);
    Queue();
    Runner().startsubClick();
    ASSERT_EQ(Busy().size(), 2u);
    // Both overdue before a check comes: 17 ticks make one check.
    world.clock.AdvanceMs(40000);
    for (int i = 0; i < 17; ++i)
        world.timer.Fire();
    EXPECT_EQ(Busy()[0]->AbortCount() + Busy()[1]->AbortCount(), 1);
    EXPECT_EQ(Busy()[0]->AbortCount(), 1); // the first sent goes first
    // The count of ticks begins again after a check: sixteen more do nothing and the seventeenth
    // makes the next check. The first request is still waiting for its abort to finish then, and
    // the check passes over it to the second.
    for (int i = 0; i < 16; ++i)
        world.timer.Fire();
    EXPECT_EQ(Busy()[1]->AbortCount(), 0);
    world.timer.Fire();
    EXPECT_EQ(Busy()[1]->AbortCount(), 1);
    world.factory.FinishAborts();
    // Both ends free their ports, so the third record is sent and its row has no result yet.
    EXPECT_EQ(world.Results(), (std::vector<std::string>{"Request Timeout", "Request Timeout", ""}));
    EXPECT_EQ(Busy().size(), 1u);
}

TEST_F(RunTest, PauseLetsRequestsEndAndResumeGoesOnWithTheNextRecord)
{
    // A page's project file has an underscore where the address has a slash: /s.htm is kept in
    // _s.htm.
    world.WriteProject("_s.htm", {{"title", "T"}, {"submitengines", "-1"}});
    Open(Targets(3), 1);
    // The last argument marks the entry as scheduled, which shows in the status line and in the
    // report of its end.
    const HtmlTree::NodeId entry = world.queue->AppendEntry("example.com", "/s.htm", true);
    world.queue->ShowTotal();
    Runner().startsubClick();
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Under Promotion (Scheduled)...</b>");
    EXPECT_TRUE(Runner().ScheduledRunActive());
    ExpectLockFollowsTimer();

    Runner().pausesubClick();
    EXPECT_EQ(Buttons(), kPaused);
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Submission Paused...</b>");
    EXPECT_FALSE(world.timer.IsActive());
    ExpectLockFollowsTimer();
    // The reply is still judged and tallied during the pause, but the port it frees stays unused.
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(entry, QueueLine::Ok), "OK 1");
    EXPECT_EQ(world.factory.CreatedCount(), 1); // nothing new while paused

    // Start continues the same entry. Its status text no longer says "Scheduled", yet the mark
    // itself is kept and reported at the end.
    Runner().startsubClick();
    EXPECT_EQ(Buttons(), kRunning);
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Under Promotion...</b>");
    EXPECT_TRUE(world.timer.IsActive());
    ExpectLockFollowsTimer();
    // The walk goes on with e2; the record sent before the pause is not sent again.
    EXPECT_EQ(world.RequestedUrls(), (std::vector<std::string>{"http://e1.test/add?t=T", "http://e2.test/add?t=T"}));
    world.factory.ReplyAll();
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Submission Complete...</b>");
    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_TRUE(world.ends[0].scheduled);
    EXPECT_FALSE(Runner().ScheduledRunActive());
}

// Pausing stops the timer that the timeout checks depend on, so a request may outlast its limit
// until the run goes on.
TEST_F(RunTest, NoTimeoutIsTestedWhilePaused)
{
    Open(Targets(1));
    world.connection->SetTimeoutSeconds(30);
    Queue();
    Runner().startsubClick();
    Runner().pausesubClick();
    world.clock.AdvanceMs(60000);
    world.timer.Fire(); // not running: nothing happens
    EXPECT_EQ(Busy().front()->AbortCount(), 0);
}

// The order is fixed: the entry is marked as stopped and reported first, and only then do the
// aborted requests end. The report therefore shows rows that are still being sent, while the live
// list and the failed tally are completed afterwards.
TEST_F(RunTest, StopWritesTheEntryFirstThenEndsTheRequestsInFlightAsFailed)
{
    Open(Targets(3));
    const HtmlTree::NodeId entry = Queue();
    Runner().startsubClick();
    ASSERT_EQ(Busy().size(), 3u);
    Runner().stopsubClick();

    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_EQ(world.ends[0].lines.status, "Status: <b>Submission Stopped</b>");
    ASSERT_EQ(world.ends[0].rows.size(), 3u);
    for (const ActivityRow& row : world.ends[0].rows) {
        EXPECT_EQ(row.result, "");
        EXPECT_EQ(row.icon, ActivityIcon::Sending);
    }
    EXPECT_EQ(world.queue->Completed(), 1);
    EXPECT_EQ(Buttons(), (SubmitButtons{false, false, false, true})); // Total = Completed
    EXPECT_FALSE(world.timer.IsActive());
    EXPECT_FALSE(Runner().ActivityImageShown());
    ExpectLockFollowsTimer();

    EXPECT_EQ(world.factory.FinishAborts(), 3);
    EXPECT_EQ(world.Results(),
              (std::vector<std::string>{"Submission Stopped", "Submission Stopped", "Submission Stopped"}));
    // The entry's line is still updated although the entry has already been reported.
    EXPECT_EQ(world.Line(entry, QueueLine::Failed), "Failed: 3");
    EXPECT_EQ(Runner().RequestsInFlight(), 0u);
    // The aborted requests free their ports, but the stopped entry starts nothing with them.
    EXPECT_EQ(world.factory.CreatedCount(), 3);
}

TEST_F(RunTest, AfterStopStartTakesTheNextEntryAndLateEndsStayWithTheStoppedOne)
{
    world.WriteProject("_b.htm", {{"title", "B"}, {"submitengines", "-1"}});
    // Two records for each entry fit into the five ports even while the two aborts of the first
    // entry are pending, so both requests of the second can go out at once.
    Open(Targets(2));
    const HtmlTree::NodeId first = Queue();
    const HtmlTree::NodeId second = Queue("/b.htm");
    Runner().startsubClick();
    Runner().stopsubClick();
    // The second entry is still waiting, so Start stays available.
    EXPECT_EQ(Buttons(), kStopped);
    Runner().startsubClick();
    EXPECT_EQ(world.Line(second, QueueLine::Status), "Status: <b>Under Promotion...</b>");
    EXPECT_EQ(Runner().Activity().Size(), 2u);
    // The stopped entry's requests end now: counted there, not in the new entry or its rows.
    world.factory.FinishAborts();
    EXPECT_EQ(world.Line(first, QueueLine::Failed), "Failed: 2");
    EXPECT_EQ(world.Line(second, QueueLine::Failed), "Failed:");
    // The late ends refer to rows that are gone. Both lists have rows 0 and 1, so going by the
    // index alone would write the old results into the new entry's rows.
    EXPECT_EQ(world.Results(), (std::vector<std::string>{"", ""}));
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(second, QueueLine::Ok), "OK 2");
    EXPECT_EQ(world.Line(first, QueueLine::Status), "Status: <b>Submission Stopped</b>");
    EXPECT_EQ(Buttons(), kAllDone);
}

TEST_F(RunTest, TheCustomTableFollowsTheMainOneInTheSameEntry)
{
    world.WriteProject("Index", {{"title", "T"}, {"submitengines", "-1"}, {"submitcustom", "-1"}});
    Open(Targets(2, "ENGINE", "m"), 5, Targets(2, "ENGINE", "c"));
    Queue();
    Runner().startsubClick();
    // With five ports all four requests go out during the click: the walk moves on to the custom
    // table without waiting for the main table's replies.
    EXPECT_EQ(world.RequestedUrls(), (std::vector<std::string>{"http://m1.test/add?t=T", "http://m2.test/add?t=T",
                                                               "http://c1.test/add?t=T", "http://c2.test/add?t=T"}));
    world.factory.ReplyAll();
    // The two tables make one entry, so there is one report with the rows of both.
    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_EQ(world.ends[0].rows.size(), 4u);
    EXPECT_EQ(world.ends[0].lines.ok, "OK 4");
}

// The custom table is open and has matching records; only the project's missing switch keeps them
// out.
TEST_F(RunTest, TheCustomTableIsLeftAloneWithoutCustomDatabase)
{
    Open(Targets(1, "ENGINE", "m"), 5, Targets(2, "ENGINE", "c"));
    Queue();
    Runner().startsubClick();
    world.factory.ReplyAll();
    EXPECT_EQ(world.RequestedUrls(), std::vector<std::string>{"http://m1.test/add?t=T"});
    EXPECT_EQ(world.ends.size(), 1u);
}

// No request is sent, so no reply could ever finish this entry. The walk has to finish it itself
// on reaching the end of the tables, all within the click.
TEST_F(RunTest, AnEntryWithoutASelectedRecordFinishesAtOnce)
{
    Open(Targets(3, "FFA"));
    const HtmlTree::NodeId entry = Queue();
    Runner().startsubClick();
    EXPECT_EQ(world.factory.CreatedCount(), 0);
    // Records of an unselected kind leave no row, unlike skipped ones.
    EXPECT_EQ(Runner().Activity().Size(), 0u);
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Submission Complete...</b>");
    EXPECT_EQ(world.Line(entry, QueueLine::Ok), "OK:");
    EXPECT_EQ(world.queue->Completed(), 1);
    EXPECT_EQ(Buttons(), kAllDone);
    EXPECT_FALSE(world.timer.IsActive());
    // The timer was started and stopped again within the same click, and the lock was told both
    // times.
    EXPECT_EQ(world.timerStates, (std::vector<bool>{true, false}));
    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_FALSE(world.ends[0].scheduled);
}

// Skipped records occupy no port, so nothing interrupts the walk. If each one led to a nested
// call, 3000 of them would go that many calls deep.
TEST_F(RunTest, ALongRunOfSkippedRecordsIsPassedInOneLoop)
{
    std::vector<EngineRecord> records = Targets(3000);
    for (auto& record : records)
        record[EngineColumn::EIndex] = "Index Only";
    records.push_back(Target("last"));
    world.WriteProject("_p.htm", {{"title", "T"}, {"submitengines", "-1"}});
    Open(records, 1);
    Queue("/p.htm");
    Runner().startsubClick();
    EXPECT_EQ(Runner().Activity().Size(), 3001u);
    EXPECT_EQ(Runner().Activity().Row(2999).result, "Skipped");
    EXPECT_EQ(Runner().Activity().Row(2999).icon, ActivityIcon::Skipped);
    EXPECT_EQ(world.RequestedUrls(), std::vector<std::string>{"http://last.test/add?t=T"});
}

// A long walk: records of a kind the entry does not submit to, records skipped for a root-page-only
// target, and now and then one that is sent.
std::vector<EngineRecord> LongWalk(int count)
{
    std::vector<EngineRecord> records;
    for (int i = 1; i <= count; ++i) {
        records.push_back(Target("w" + std::to_string(i), i % 3 == 0 ? "FFA" : "ENGINE"));
        // Every 400th record from the first on is left unrestricted: 1, 401, 801 and so on up to
        // 2801, eight in all. Of these 801 and 2001 are divisible by three and so of the
        // unselected kind, which leaves the six requests that the tests count.
        if (i % 400 != 1)
            records.back()[EngineColumn::EIndex] = "Index Only";
    }
    return records;
}

// Runs the entry to its end, firing the step timer and answering requests as they come; returns
// the number of steps the step timer started. No step adds more rows than it may walk records.
int RunToEnd(RunBench& bench)
{
    int steps = 0;
    // The guard bounds the loop in case the run never finishes; the callers then see it by the
    // buttons.
    for (int guard = 0; guard < 10000 && bench.Buttons() != kAllDone; ++guard) {
        if (bench.world.stepTimer.IsActive()) {
            ++steps;
            const std::size_t before = bench.Runner().Activity().Size();
            bench.world.stepTimer.Fire();
            // The row count may grow by less than the step's share, because unselected records are
            // walked without adding a row.
            EXPECT_LE(bench.Runner().Activity().Size() - before,
                      static_cast<std::size_t>(SubmissionRun::kRecordsPerStep));
        } else if (bench.world.factory.ReplyAll() == 0) {
            // No step is pending and no request is in flight, so nothing can move the run any
            // further.
            break;
        }
    }
    return steps;
}

TEST_F(RunTest, ALongWalkHandsControlBackBetweenStepsAndEndsWithTheSameResults)
{
    const std::vector<EngineRecord> records = LongWalk(3000);
    // Stepping has to be chosen before the world is opened. Both runs get the same records, so
    // they differ in that setting alone.
    auto open = [&records](RunBench& bench, bool stepping) {
        bench.world.WriteProject("_p.htm", {{"title", "T"}, {"submitengines", "-1"}});
        bench.world.stepping = stepping;
        bench.Open(records, 2);
        bench.Queue("/p.htm");
        bench.Runner().startsubClick();
    };
    RunBench inOneGo;
    // Without stepping the step timer is never used, and this run serves as the standard for the
    // other one.
    open(inOneGo, false);
    EXPECT_EQ(RunToEnd(inOneGo), 0);

    // With two ports the limit of the step is what ends the first walk, not the ports: of the
    // first 256 records only the first is sent.
    open(*this, true);
    // The first step walked its share and left the rest to the step timer; the run goes on.
    EXPECT_EQ(Runner().Activity().Size(), 171u); // 256 records, every third not selected
    EXPECT_TRUE(world.stepTimer.IsActive());
    EXPECT_EQ(world.stepTimer.Interval(), 0);
    EXPECT_EQ(Buttons(), kRunning);
    // The requests' ends take steps of their own; the step timer takes the rest.
    EXPECT_GT(RunToEnd(*this), 1);
    EXPECT_FALSE(world.stepTimer.IsActive());

    EXPECT_EQ(Buttons(), kAllDone);
    // Rows and addresses have to agree in order as well as in content, so a record lost or walked
    // twice between two steps would show.
    EXPECT_EQ(world.Results(), inOneGo.world.Results());
    EXPECT_EQ(world.RequestedUrls(), inOneGo.world.RequestedUrls());
    EXPECT_EQ(world.RequestedUrls().size(), 6u);
    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_EQ(world.Line(world.queue->Entries().front(), QueueLine::Ok), "OK 6");
}

TEST_F(RunTest, PauseStopAndResetLeaveNoStepPending)
{
    enum class Press { Pause, Stop, Reset };
    for (const Press press : {Press::Pause, Press::Stop, Press::Reset}) {
        SCOPED_TRACE(static_cast<int>(press));
        RunBench bench;
        bench.world.WriteProject("_p.htm", {{"title", "T"}, {"submitengines", "-1"}});
        bench.world.stepping = true;
        bench.Open(LongWalk(3000), 2);
        bench.Queue("/p.htm");
        bench.Runner().startsubClick();
        // The reply makes the run walk another share. Most of the 3000 records are still ahead, so
        // a step has to be pending when the button is pressed.
        bench.world.factory.ReplyAll();
        ASSERT_TRUE(bench.world.stepTimer.IsActive());
        const std::size_t rows = bench.Runner().Activity().Size();
        switch (press) {
        case Press::Pause: bench.Runner().pausesubClick(); break;
        case Press::Stop: bench.Runner().stopsubClick(); break;
        case Press::Reset: bench.Runner().resetsubClick(); break;
        }
        // A step left pending would go on walking after the press, for an entry that is paused,
        // stopped or no longer in the queue.
        EXPECT_FALSE(bench.world.stepTimer.IsActive());
        if (press != Press::Pause)
            continue;
        // Nothing walks while paused; Start goes on where the walk stood.
        EXPECT_EQ(bench.Runner().Activity().Size(), rows);
        bench.Runner().startsubClick();
        RunToEnd(bench);
        EXPECT_EQ(bench.Buttons(), kAllDone);
        // Six is the full count for this walk, so the pause neither lost a record nor sent one
        // twice.
        EXPECT_EQ(bench.world.RequestedUrls().size(), 6u);
    }
}

TEST_F(RunTest, TwoEntriesRunOneAfterTheOther)
{
    world.WriteProject("_b.htm", {{"title", "B"}, {"submitengines", "-1"}});
    Open(Targets(1));
    const HtmlTree::NodeId first = Queue();
    const HtmlTree::NodeId second = Queue("/b.htm");
    Runner().startsubClick();
    // Only the entry being submitted is opened in the tree.
    EXPECT_TRUE(world.queue->Tree().Expanded(first));
    EXPECT_FALSE(world.queue->Tree().Expanded(second));
    // The one reply ends the first entry and starts the second within the same call; the second
    // entry's request is left unanswered.
    world.factory.ReplyAll();
    EXPECT_EQ(world.Line(first, QueueLine::Status), "Status: <b>Submission Complete...</b>");
    EXPECT_EQ(world.Line(second, QueueLine::Status), "Status: <b>Under Promotion...</b>");
    EXPECT_EQ(Buttons(), kRunning);
    // The list starts afresh for the second entry.
    ASSERT_EQ(Runner().Activity().Size(), 1u);
    EXPECT_EQ(Runner().Activity().Row(0).result, "");
    EXPECT_EQ(world.queue->Completed(), 1);
    world.factory.ReplyAll();
    EXPECT_EQ(world.queue->Completed(), 2);
    EXPECT_EQ(Buttons(), kAllDone);
    EXPECT_FALSE(world.timer.IsActive());
    ExpectLockFollowsTimer();
    ASSERT_EQ(world.ends.size(), 2u);
    // The reports come in the order of the queue and name the project as it was queued, with its
    // slash and not with the underscore of the file.
    EXPECT_EQ(world.ends[0].lines.project, "Index");
    EXPECT_EQ(world.ends[1].lines.project, "/b.htm");
    EXPECT_EQ(world.ends[1].rows.size(), 1u);
}

TEST_F(RunTest, AnEndOfEntryThatFailsIsToldAndTheRunGoesOn)
{
    world.WriteProject("_b.htm", {{"title", "B"}, {"submitengines", "-1"}});
    Open(Targets(1));
    Queue();
    const HtmlTree::NodeId second = Queue("/b.htm");
    // Only the first entry's report fails, so the second shows whether the run survived the
    // exception.
    world.onEnd = [](const SubmitWorld::EntryEnd& end) {
        if (end.lines.project == "Index")
            throw PlatformError("Cannot write file \"x.hst\"");
    };
    Runner().startsubClick();
    world.factory.ReplyAll();
    EXPECT_EQ(world.dialogs.errors, std::vector<std::string>{"Cannot write file \"x.hst\""});
    EXPECT_EQ(world.Line(second, QueueLine::Status), "Status: <b>Under Promotion...</b>");
    world.factory.ReplyAll();
    EXPECT_EQ(Buttons(), kAllDone);
}

// Stop reports the entry before the requests have ended, and a failing report opens a dialog in
// the middle of that. Replies arriving there must find the run already stopped, or they would send
// the next records.
TEST_F(RunTest, RequestsEndingInsideADialogOfStopStartNothingNew)
{
    // Three of the six records are still unsent, so a freed port would have something to start.
    Open(Targets(6), 3);
    Queue();
    world.onEnd = [](const SubmitWorld::EntryEnd&) { throw PlatformError("disk full"); };
    // The error dialog's event loop delivers the replies of the requests in flight.
    world.dialogs.whileShown = [this] { world.factory.ReplyAll(); };
    Runner().startsubClick();
    Runner().stopsubClick();
    EXPECT_EQ(world.factory.CreatedCount(), 3);
    EXPECT_EQ(Runner().RequestsInFlight(), 0u);
    EXPECT_EQ(Buttons(), kAllDone);
}

TEST_F(RunTest, ANestedStepNeverExceedsPorts)
{
    // Requests that end while the loop is between its test of the ports and the next send (here:
    // while the view redraws a new row) ask for a step; the loop makes another pass instead of
    // running a second loop inside the first.
    Open(Targets(12), 3);
    Queue();
    std::size_t most = 0;
    int added = 0;
    // The subscription is kept in a variable so that it lasts for the whole run. The handler runs
    // while the run is adding a row, and answering all requests on each third row makes them end
    // inside the loop.
    const Subscription watch = Runner().Activity().Changes().Connect([&](ActivityList::Change change, std::size_t) {
        if (change != ActivityList::Change::Added)
            return;
        most = std::max(most, Runner().RequestsInFlight());
        if (++added % 3 == 0)
            world.factory.ReplyAll();
    });
    Runner().startsubClick();
    // The number in flight is also taken before each round of replies, since the handler only sees
    // it while rows are being added.
    do
        most = std::max(most, Runner().RequestsInFlight());
    while (world.factory.ReplyAll() > 0);
    // Equality is meant: the limit is reached, and it is not passed.
    EXPECT_EQ(most, 3u);
    EXPECT_EQ(world.factory.CreatedCount(), 12);
    EXPECT_EQ(world.Line(world.queue->Entries().front(), QueueLine::Ok), "OK 12");
    EXPECT_EQ(Buttons(), kAllDone);
}

// The new entry is taken up when the first one ends, without another press of Start. Two entries
// of two records make the four requests.
TEST_F(RunTest, AddingAProjectDuringARunLeavesTheRunGoing)
{
    world.WriteProject("_b.htm", {{"title", "B"}, {"submitengines", "-1"}});
    Open(Targets(2), 1);
    Queue();
    Runner().startsubClick();
    Queue("/b.htm");
    EXPECT_EQ(Buttons(), kRunning);
    EXPECT_EQ(world.queue->Total(), 2);
    while (world.factory.ReplyAll() > 0) {
    }
    EXPECT_EQ(world.factory.CreatedCount(), 4);
    EXPECT_EQ(world.queue->Completed(), 2);
    EXPECT_EQ(Buttons(), kAllDone);
}

TEST_F(RunTest, StartAsksForTheDatabaseUpdateWhileItWasNeverUpdated)
{
    world.dir.Write("zaz.ini", "[Application]\r\nupdate=0\r\n");
    Open(Targets(1));
    world.queue->AppendEntry("example.com", "Index", true);
    int updates = 0;
    Runner().SetDatabaseUpdateHandler([&] { ++updates; });
    // The first press is answered with No and the second with Yes, so the expected number of
    // updates is 0 and then 1.
    world.dialogs.answers = {ResultNo, ResultYes};
    for (int expected : {0, 1}) {
        Runner().startsubClick();
        EXPECT_EQ(updates, expected);
        // Even after Yes the press only calls the update handler; the submission itself is not
        // started by it.
        EXPECT_EQ(world.factory.CreatedCount(), 0);
        EXPECT_EQ(Buttons(), (SubmitButtons{true, false, false, true}));
        EXPECT_FALSE(world.timer.IsActive());
    }
    ASSERT_EQ(world.dialogs.calls.size(), 2u);
    EXPECT_EQ(world.dialogs.calls[0].message, "Your database needs to be updated. Do you want to update now?");
    EXPECT_EQ(world.dialogs.calls[0].type, DialogType::Confirmation);
    EXPECT_EQ(world.dialogs.calls[0].buttons, static_cast<DialogButtons>(ButtonYes | ButtonNo));
}

TEST_F(RunTest, RequestsCarryTheFormAndTheReferringPage)
{
    EngineRecord post = Target("p", "ENGINE", "http://p.test/cgi", "POST");
    EngineRecord get = Target("g", "ENGINE", "http://g.test/cgi", "GET");
    Open({post, get});
    ProxySettings proxy;
    proxy.host = "proxy.test";
    proxy.port = "3128";
    // The proxy is set on the factory before Start, and the requests made afterwards carry it.
    world.factory.SetProxy(proxy);
    Queue();
    Runner().startsubClick();
    const auto& requests = world.factory.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Method(), HttpMethod::Post);
    EXPECT_EQ(requests[0].Url(), "http://p.test/cgi");
    EXPECT_EQ(requests[0].Body(), "t=T");
    EXPECT_EQ(requests[0].ContentTypePost(), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Reference(), "http://home.test/p");
    EXPECT_EQ(requests[0].Proxy().host, "proxy.test");
    // Since redirects are not followed, a 301 or 302 reaches the run as the reply itself and is
    // judged by its own status line.
    EXPECT_FALSE(requests[0].FollowRedirects());
    EXPECT_EQ(requests[1].Method(), HttpMethod::Get);
    EXPECT_EQ(requests[1].Url(), "http://g.test/cgi?t=T");
    // The row keeps the time of sending, taken from the manual clock and written in the world's
    // date and time formats.
    EXPECT_EQ(Runner().Activity().Row(0).dateTime, "3/31/2026 10:30:00 AM");
    EXPECT_EQ(Runner().Activity().Row(0).engineName, "p");
    EXPECT_EQ(Runner().Activity().Row(0).url, "http://home.test/p");
    EXPECT_EQ(Runner().Activity().Row(0).type, "ENGINE");
}

TEST_F(RunTest, ARequestThatCannotBeMadeCountsAsFailedAndTheRunGoesOn)
{
    Open(Targets(2));
    const HtmlTree::NodeId entry = Queue();
    // Requests fail to be created during the walk itself, so no reply will follow. The run has to
    // tally the failure and go to the next record at once, which finishes the entry within the
    // click.
    world.factory.SetCreateFails(true);
    Runner().startsubClick();
    EXPECT_EQ(world.Results(), (std::vector<std::string>{std::string(SubmissionRun::kNotStarted),
                                                         std::string(SubmissionRun::kNotStarted)}));
    EXPECT_EQ(world.Line(entry, QueueLine::Failed), "Failed: 2");
    EXPECT_EQ(Buttons(), kAllDone);
}

TEST_F(RunTest, StartWithoutAWaitingEntryChangesNothing)
{
    Open(Targets(1));
    const HtmlTree::NodeId entry = Queue();
    Runner().startsubClick();
    world.factory.ReplyAll();
    // The only entry is complete. The buttons are set by hand so that the press happens in a state
    // where Start is on although nothing waits.
    world.queue->SetButtons({true, false, false, true});
    Runner().startsubClick();
    EXPECT_EQ(Buttons(), (SubmitButtons{true, false, false, true}));
    EXPECT_FALSE(world.timer.IsActive());
    EXPECT_EQ(world.Line(entry, QueueLine::Status), "Status: <b>Submission Complete...</b>");
}

TEST_F(RunTest, ResetEmptiesTheQueueAndTheActivityList)
{
    Open(Targets(1));
    Queue();
    Runner().startsubClick();
    // The entry is finished here, so the reset has a completed count and a filled list to clear.
    world.factory.ReplyAll();
    EXPECT_EQ(Runner().Activity().Size(), 1u);
    Runner().resetsubClick();
    EXPECT_TRUE(world.queue->Entries().empty());
    EXPECT_EQ(Runner().Activity().Size(), 0u);
    EXPECT_EQ(world.queue->Completed(), 0);
    EXPECT_EQ(Buttons(), SubmitButtons{});
}

// A report built on another thread reads a snapshot of the rows: what the list does afterwards
// (a late result, a new entry's rows, emptying) never shows in it.
TEST(ActivityListSnapshot, KeepsTheRowsAsTheyWere)
{
    ActivityList list;
    // Results are written with the list's generation as well as the row's index, so the generation
    // is taken before rows are added.
    const std::uint64_t generation = list.Generation();
    auto row = [](const char* name) {
        ActivityRow made;
        made.engineName = name;
        return made;
    };
    list.Add(row("A"));
    list.Add(row("B"));
    const auto snapshot = list.Snapshot();
    const std::string late = "OK";
    list.Set(generation, 0, &late, ActivityIcon::Ok);
    list.Add(row("C"));
    EXPECT_EQ(list.Row(0).result, "OK");
    EXPECT_EQ(list.Size(), 3u);
    // The snapshot keeps its two rows: the third was added later, and the first one's result was
    // still empty when it was taken.
    ASSERT_EQ(snapshot->size(), 2u);
    EXPECT_EQ((*snapshot)[0].result, "");
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    // The rows can still be read after the list was emptied, so the snapshot does not depend on
    // the list's contents.
    EXPECT_EQ((*snapshot)[1].engineName, "B");
}

TEST_F(RunTest, TheActivityImageStepsThroughSeventeenPictures)
{
    Open(Targets(1));
    Queue();
    Runner().startsubClick();
    EXPECT_TRUE(Runner().ActivityImageShown());
    // One tick is 100 ms, so the seventeen pictures take 1.7 seconds to go round, the same span as
    // between two timeout checks.
    EXPECT_EQ(world.timer.Interval(), 100);
    std::vector<int> frames;
    for (int i = 0; i < 18; ++i) {
        world.timer.Fire();
        frames.push_back(Runner().AnimationFrame());
    }
    // Frames run from 0 to 16. The first tick already shows 1, so 0 comes with the seventeenth
    // tick and the eighteenth shows 1 again.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1}));
}

} // namespace
