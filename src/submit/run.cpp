// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/run.h"

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "engines/engine_database.h"
#include "options/connection_options.h"

#include <algorithm>
#include <exception>

namespace halvora {

namespace {

// Drives the queue through its target tables as a state machine on timers and HTTP callbacks.
// Start leads to NextEntry, which rewinds the table walkers, and RunStep then sends requests until
// the ports are full, the step's share is used up or the records run out. A request that ends is
// tallied and asks for another step, and the step that finds no records and no requests left
// finishes the entry and begins the next. The queue's buttons hold the run state, so they must be
// set before a step is asked for.
constexpr std::string_view kCustomMark = "Custom";
// A stopped request carries 404 so that Tally files it under failed: it lies above kLastOkStatus
// and differs from kTimeoutStatus.
constexpr int kStoppedStatus = 404;
constexpr int kTimeoutStatus = 408;
constexpr int kLastOkStatus = 302;

std::string Message(std::string_view key)
{
    return MessageText(key);
}

} // namespace

// The walkers are tied to their tables once, here; NextEntry rewinds them for each entry.
SubmissionRun::SubmissionRun(SubmissionQueue& queue, Services services)
    : m_queue(queue), m_services(services), m_mainWalker(services.engines.EnginesTable()),
      m_customWalker(services.engines.CustomTable())
{
}

SubmissionRun::~SubmissionRun()
{
    // Clients go without any further event.
    m_inFlight.clear();
    // The callbacks of both timers capture this object, so neither timer may still be running once
    // it is gone.
    if (m_services.timer.IsActive())
        m_services.timer.Stop();
    StopStepTimer();
}

// There is no separate running flag. Changing the queue's buttons is what lets the walk go on or
// halts it, since RunStepPass asks here before each record.
bool SubmissionRun::Active() const
{
    const SubmitButtons& buttons = m_queue.Buttons();
    return !buttons.start && buttons.pause;
}

bool SubmissionRun::TimerRunning() const
{
    return m_services.timer.IsActive();
}

// The entry is looked up by serial at each call instead of keeping its node. RunStepPass gives up
// the walk when the answer is kNone.
HtmlTree::NodeId SubmissionRun::CurrentEntry() const
{
    return m_current ? m_queue.EntryOfSerial(m_current->serial) : HtmlTree::kNone;
}

SubmissionRun::Tallies SubmissionRun::CurrentTallies() const
{
    return m_current ? m_current->tallies : Tallies{};
}

// --- Buttons.

void SubmissionRun::startsubClick()
{
    // The target database must have been updated once.
    if (m_services.settings.Get(keys::kUpdate) == "0") {
        // Either answer ends this click without starting a run; after the update Start has to be
        // pressed again.
        if (m_services.dialogs.Ask(Message(msg::kAskUpdateDatabase)) && m_databaseUpdate)
            m_databaseUpdate();
        return;
    }
    const SubmitButtons running{false, true, true, false};
    if (m_queue.Buttons().stop) {
        // A paused run goes on.
        m_queue.SetButtons(running);
        m_queue.SetLine(CurrentEntry(), QueueLine::Status, Message(msg::kStatusUnderPromotion));
        SetTimer(true);
        SetImage(true);
        // Requests that ended during the pause found the run inactive and sent nothing after them,
        // so the walk has to be set going again here.
        RunStep();
        return;
    }
    // Nothing starts without a waiting entry.
    if (m_queue.FindWaiting() == HtmlTree::kNone)
        return;
    if (const std::string problem = ClosedTableProblem(); !problem.empty()) {
        m_services.dialogs.Execute(problem, DialogType::Error, ButtonOk);
        return;
    }
    // Must come before NextEntry, which takes no entry unless the run is active.
    m_queue.SetButtons(running);
    NextEntry();
}

// The main table is needed by any run, the custom one only when a waiting entry's targets name it.
// The test for the mark is the same one RunStepPass uses to choose its walker.
std::string SubmissionRun::ClosedTableProblem() const
{
    const EngineTable& main = m_services.engines.EnginesTable();
    if (!main.IsOpen())
        return MessageWith(msg::kEngineFileClosed, {main.Path()});
    const EngineTable& custom = m_services.engines.CustomTable();
    if (custom.IsOpen())
        return {};
    for (const HtmlTree::NodeId entry : m_queue.Entries())
        if (m_queue.IsWaiting(entry) && m_queue.Lines(entry).targets.find(kCustomMark) != std::string::npos)
            return MessageWith(msg::kEngineFileClosed, {custom.Path()});
    return {};
}

// Requests in flight are not aborted; their replies are still tallied. With the tick stopped no
// time-out is tested, but sentMs stays as it was, so the length of the pause counts towards the
// limit after the run resumes.
void SubmissionRun::pausesubClick()
{
    if (!m_queue.Buttons().pause)
        return;
    m_queue.SetButtons({true, false, true, false});
    m_queue.SetLine(CurrentEntry(), QueueLine::Status, Message(msg::kStatusPaused));
    SetTimer(false);
    StopStepTimer();
}

void SubmissionRun::stopsubClick()
{
    if (!m_queue.Buttons().stop)
        return;
    SetTray(false);
    SetTimer(false);
    SetImage(false);
    StopStepTimer();
    // No request starts while the end-of-entry work runs (it may show a dialog); Stop stays on so
    // that nothing takes the queue meanwhile.
    m_queue.SetButtons({false, false, true, false});

    if (const HtmlTree::NodeId entry = CurrentEntry(); entry != HtmlTree::kNone) {
        // A stopped entry counts as completed just like a finished one, which the comparison with
        // the total below relies on.
        m_queue.SetCompleted(m_queue.Completed() + 1);
        m_queue.SetLine(entry, QueueLine::Status, Message(msg::kStatusStopped));
        CallEntryEnd(entry);
    }

    // Start stays on only while entries remain: with 3 of 5 completed another run can begin, with
    // 5 of 5 only the last button is left.
    SubmitButtons stopped{true, false, false, true};
    if (m_queue.Total() == m_queue.Completed())
        stopped.start = false;
    m_queue.SetButtons(stopped);

    // The requests still in flight end as stopped and count as failed when their end arrives.
    // Requests already judged (their end is on its way) keep their judgement.
    for (const auto& request : m_inFlight)
        if (!request->ended)
            EndRequest(*request, kStoppedStatus, Message(msg::kSubmissionStopped));
    // Requests still in flight share ownership of their EntryProgress, so their late results can
    // be tallied after this pointer is dropped.
    m_current.reset();
    NotifyChanged();
}

void SubmissionRun::resetsubClick()
{
    m_queue.Reset();
    m_activity.Clear();
    m_current.reset();
    SetTimer(false);
    SetImage(false);
    StopStepTimer();
}

// --- The walk.

void SubmissionRun::NextEntry()
{
    m_current.reset();
    const HtmlTree::NodeId entry = m_queue.FindWaiting();
    if (entry == HtmlTree::kNone || !Active()) {
        // After the last entry FinishEntry has already switched the buttons off, so this block is
        // passed over and only m_current has been dropped.
        if (Active()) {
            // Nothing is left to take although the counts say otherwise: the run is over.
            m_queue.SetButtons({false, false, false, true});
            SetTimer(false);
            SetImage(false);
        }
        return;
    }
    // A new object rather than a cleared one: requests left over from a stopped entry may still be
    // adding to the old tallies.
    m_current = std::make_shared<EntryProgress>();
    m_current->serial = m_queue.Serial(entry);
    const QueueEntryLines lines = m_queue.Lines(entry);
    m_current->targets = lines.targets;
    m_current->domain = lines.domain;
    m_current->projectFile = lines.projectFile;
    if (m_queue.IsScheduled(entry)) {
        m_scheduledRunActive = true;
        SetTray(true);
        m_queue.SetLine(entry, QueueLine::Status, Message(msg::kStatusUnderPromotionScheduled));
    } else {
        m_scheduledRunActive = false;
        SetTray(false);
        m_queue.SetLine(entry, QueueLine::Status, Message(msg::kStatusUnderPromotion));
    }
    m_queue.Expand(entry);
    m_activity.Clear();
    SetTimer(true);
    SetImage(true);
    // Both walkers go back to the first record before the step. When FinishEntry led here a pass
    // is still running, so RunStep only notes the wish and the outer loop walks the new entry.
    m_mainWalker.First();
    m_customWalker.First();
    RunStep();
}

void SubmissionRun::RunStep()
{
    // Asked for again while a pass runs (a request ended inside a dialog's event loop, or the next
    // entry begins): the running loop makes another pass instead.
    if (m_inRunStep) {
        m_runStepAgain = true;
        return;
    }
    // Clears the flag on an exception too. If it stayed set, later calls would only ask for
    // another pass that no loop makes.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_inRunStep};
    m_inRunStep = true;
    // The share is set once for the whole step, so repeated passes draw on the same 256 records
    // and 20 ms.
    m_stepRecords = 0;
    m_stepStartMs = m_services.clock.MonotonicMs();
    // The request for another pass is cleared before the pass, not after it, so one that arrives
    // while the pass works is kept.
    do {
        m_runStepAgain = false;
        RunStepPass();
    } while (m_runStepAgain);
}

void SubmissionRun::RunStepPass()
{
    while (Active() && static_cast<int>(m_inFlight.size()) < m_services.connection.Ports()) {
        if (!m_current || CurrentEntry() == HtmlTree::kNone)
            return;
        // Held for this record: whatever happens meanwhile, its request belongs to this entry.
        const std::shared_ptr<EntryProgress> current = m_current;
        const EntryProgress& entry = *current;

        // The main table is walked to its end before the custom one is touched, and the custom one
        // only for entries whose targets name it.
        EngineWalker* walker = nullptr;
        if (!m_mainWalker.Eof())
            walker = &m_mainWalker;
        else if (entry.targets.find(kCustomMark) != std::string::npos && !m_customWalker.Eof())
            walker = &m_customWalker;
        if (!walker) {
            // The entry's records are exhausted; it ends once its last request has.
            if (!m_inFlight.empty())
                return;
            FinishEntry();
            return;
        }
        // Tested before a record is taken from the walker, so the next step resumes at exactly
        // this record and none is lost.
        if (StepSpent()) {
            ContinueLater();
            return;
        }
        ++m_stepRecords;

        const EngineRecord record = walker->Record();
        const bool mainDatabase = walker == &m_mainWalker;
        // The walker moves on before the record is used. Should building the request throw, or a
        // dialog's event loop intervene, the same record is not taken twice.
        walker->Next();

        const RequestVerdict verdict =
            BuildEngineRequest(record, RequestEntry{entry.targets, entry.domain, entry.projectFile}, mainDatabase,
                               RequestSources{m_services.store, m_services.dates, m_services.clock});
        // Unselected records leave no row in the activity list, unlike skipped ones, which get a
        // row but do not touch the tallies.
        if (verdict.kind == RequestVerdict::Kind::NotSelected)
            continue;

        const LocalDateTime now = m_services.clock.Now();
        ActivityRow row;
        row.engineName = record[EngineColumn::EName];
        row.url = record[EngineColumn::EUrl];
        row.type = record[EngineColumn::EngineType];
        row.pageCount = ParsePageCount(record[EngineColumn::ECount]);
        row.added = now.time;
        row.dateTime = m_services.dates.FormatDate(now.date) + " " + m_services.dates.FormatTime(now.time);
        // Read out now because the row is moved into the list on the next line.
        const long long pageCount = row.pageCount;
        const std::size_t index = m_activity.Add(std::move(row));

        if (verdict.kind == RequestVerdict::Kind::Skipped) {
            const std::string skipped = Message(msg::kSkipped);
            m_activity.Set(m_activity.Generation(), index, &skipped, ActivityIcon::Skipped);
            continue;
        }
        SendRequest(current, index, pageCount, verdict.request);
    }
}

bool SubmissionRun::StepSpent()
{
    // Without a step timer nothing could resume the walk, so the step then has no limit.
    if (!m_services.stepTimer)
        return false;
    return m_stepRecords >= kRecordsPerStep || m_services.clock.MonotonicMs() - m_stepStartMs >= kStepBudgetMs;
}

void SubmissionRun::ContinueLater()
{
    Timer& step = *m_services.stepTimer;
    // A request that ends before the tick may run a step of its own and use up its share again;
    // the tick already ordered serves both.
    if (step.IsActive())
        return;
    step.Start(0, [this] {
        // One step per tick: the timer goes on only when the step leaves records again.
        m_services.stepTimer->Stop();
        RunStep();
    });
}

void SubmissionRun::StopStepTimer()
{
    if (m_services.stepTimer && m_services.stepTimer->IsActive())
        m_services.stepTimer->Stop();
}

// Reached from RunStepPass only when no record and no request of the entry is left. The
// end-of-entry handler runs while m_current and the scheduled flag are still set, because the
// handler is given that flag; both are cleared afterwards.
void SubmissionRun::FinishEntry()
{
    const HtmlTree::NodeId entry = CurrentEntry();
    m_queue.SetCompleted(m_queue.Completed() + 1);
    m_queue.SetLine(entry, QueueLine::Status, Message(msg::kStatusComplete));
    CallEntryEnd(entry);
    m_scheduledRunActive = false;
    SetTray(false);
    // With the buttons off the run is no longer active, so the NextEntry call below takes nothing
    // more.
    if (m_queue.Total() == m_queue.Completed()) {
        m_queue.SetButtons({false, false, false, true});
        SetTimer(false);
        SetImage(false);
    }
    NextEntry();
}

// --- Requests.

void SubmissionRun::SendRequest(const std::shared_ptr<EntryProgress>& entry, std::size_t row, long long pageCount,
                                const EngineRequest& spec)
{
    const std::uint64_t generation = m_activity.Generation();
    std::unique_ptr<HttpClient> client = m_services.factory.Create();
    // No request exists yet, so no request-done will come: the row is tallied here with status 0,
    // which counts as failed, and the pass simply goes on to the next record.
    if (!client) {
        Tally(*entry, generation, row, 0, std::string(kNotStarted), pageCount);
        return;
    }
    auto request = std::make_unique<Request>();
    request->id = m_nextRequestId++;
    request->entry = entry;
    request->generation = generation;
    request->row = row;
    request->pageCount = pageCount;
    request->sentMs = m_services.clock.MonotonicMs();

    client->Request().SetUrl(spec.url).SetReference(spec.reference);
    if (spec.method == HttpMethod::Post)
        client->Request().SetBody(spec.body);
    // The callbacks carry the id instead of a pointer, so a call for a request no longer in the
    // list finds nothing and returns.
    const std::uint64_t id = request->id;
    client->SetOnHeaderEnd([this, id] { OnHeaderEnd(id); });
    client->SetOnRequestDone([this, id] { OnRequestDone(id); });
    request->client = std::move(client);
    m_activity.Set(generation, row, nullptr, ActivityIcon::Sending);

    // Taken before the request is moved into the list. The move passes on ownership only, so the
    // client stays where it is and the reference remains good.
    HttpClient& started = *request->client;
    m_inFlight.push_back(std::move(request));
    const HttpStartResult result = spec.method == HttpMethod::Post ? started.Post() : started.Get();
    if (!result) {
        // The last element is still this request, because clients do not call back from inside
        // Post or Get.
        m_inFlight.pop_back();
        Tally(*entry, generation, row, 0, result.reason.empty() ? std::string(kNotStarted) : result.reason, pageCount);
        return;
    }
    NotifyChanged();
}

void SubmissionRun::OnHeaderEnd(std::uint64_t id)
{
    const auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(), [id](const auto& r) { return r->id == id; });
    // A request that was stopped or timed out keeps that judgement even if its header completes
    // before the abort takes effect.
    if (it == m_inFlight.end() || (*it)->ended)
        return;
    Request& request = **it;
    int status = request.client->StatusCode();
    std::string result;
    if (status == 0) {
        result = Message(msg::kCouldNotResolve);
    } else if (status == kLastOkStatus) {
        result = Message(msg::kOk);
    } else {
        result = request.client->ReasonPhrase();
        if (result.empty()) {
            result = Message(msg::kOk);
            status = 200;
        }
    }
    // The status line is the whole answer: the body is never read.
    EndRequest(request, status, std::move(result));
}

// Records the judgement only. The request stays in the list and keeps its port until the abort
// brings OnRequestDone, which tallies it once. The list is therefore unchanged here, and callers
// may loop over it.
void SubmissionRun::EndRequest(Request& request, int status, std::string result)
{
    request.status = status;
    request.result = std::move(result);
    request.ended = true;
    request.client->Abort();
}

void SubmissionRun::OnRequestDone(std::uint64_t id)
{
    const auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(), [id](const auto& r) { return r->id == id; });
    if (it == m_inFlight.end())
        return;
    // The client goes at the end of this call, inside its own request-done, which it allows.
    std::unique_ptr<Request> request = std::move(*it);
    // Taken out before the tally and the step, so its port is free when RunStep looks for room or
    // checks whether the entry has ended.
    m_inFlight.erase(it);
    Tally(*request->entry, request->generation, request->row, request->status, std::move(request->result),
          request->pageCount);
    NotifyChanged();
    // Fills the free port with the next record or, when this was the entry's last request,
    // finishes the entry.
    RunStep();
}

// Adds the record's page count, not 1: a reply worth 5 pages takes a tally of 10 to 15. The sums
// belong to the entry the request was sent for, which need not be the current one after a stop.
void SubmissionRun::Tally(EntryProgress& entry, std::uint64_t generation, std::size_t row, int status,
                          std::string result, long long pageCount)
{
    const HtmlTree::NodeId node = m_queue.EntryOfSerial(entry.serial);
    ActivityIcon icon;
    // Status 302 is the last to count as OK; 303 and above fail, except 408, which is a time-out
    // whether the run or the server set it. Status 0 means no answer and fails.
    if (status >= 1 && status <= kLastOkStatus) {
        icon = ActivityIcon::Ok;
        entry.tallies.ok += pageCount;
        m_queue.SetLine(node, QueueLine::Ok, Message(msg::kOk) + " " + std::to_string(entry.tallies.ok));
    } else if (status == kTimeoutStatus) {
        icon = ActivityIcon::Timeout;
        entry.tallies.timeout += pageCount;
        m_queue.SetLine(node, QueueLine::Timeout,
                        Message(msg::kTimeoutTally) + " " + std::to_string(entry.tallies.timeout));
    } else {
        icon = ActivityIcon::Failed;
        entry.tallies.failed += pageCount;
        m_queue.SetLine(node, QueueLine::Failed,
                        Message(msg::kFailedTally) + " " + std::to_string(entry.tallies.failed));
    }
    // A request that ended without a status line arrives with neither status nor text, so it gets
    // a reason here.
    if (status == 0 && result.empty())
        result = Message(msg::kCouldNotResolve);
    m_activity.Set(generation, row, &result, icon);
}

void SubmissionRun::Timer1Timer()
{
    // The counter takes 17 values at 100 ms each, so time-outs are tested about every 1.7 seconds.
    if (m_tick == kLastTick) {
        m_tick = 0;
        CheckTimeouts();
    } else {
        ++m_tick;
    }
    NotifyChanged();
}

void SubmissionRun::CheckTimeouts()
{
    const std::int64_t now = m_services.clock.MonotonicMs();
    const std::int64_t limit = static_cast<std::int64_t>(m_services.connection.TimeoutSeconds()) * 1000;
    for (const auto& request : m_inFlight) {
        // The limit itself is still allowed: with 30 seconds, 30000 ms passes and 30001 ms does
        // not. Requests already ended are passed over, or one waiting for its request-done would
        // use up the single ending each test makes.
        if (request->ended || now - request->sentMs <= limit)
            continue;
        EndRequest(*request, kTimeoutStatus, Message(msg::kRequestTimeout));
        return;
    }
}

// --- Helpers.

void SubmissionRun::CallEntryEnd(HtmlTree::NodeId entry)
{
    // The entry may have left the queue by now; there are then no lines to hand over.
    if (!m_entryEnd || !m_queue.Contains(entry))
        return;
    const QueueEntryLines lines = m_queue.Lines(entry);
    try {
        m_entryEnd(lines, m_activity, m_scheduledRunActive);
    } catch (const std::exception& error) {
        // A history or report that cannot be written: told, and the run goes on.
        m_services.dialogs.ShowError(error.what());
    }
}

// Asking for the state the timer already has changes nothing, but the signal goes out all the
// same, with what the timer really does.
void SubmissionRun::SetTimer(bool running)
{
    if (running && !m_services.timer.IsActive())
        m_services.timer.Start(kTickMs, [this] { Timer1Timer(); });
    else if (!running && m_services.timer.IsActive())
        m_services.timer.Stop();
    m_timerChanged.Emit(m_services.timer.IsActive());
}

void SubmissionRun::SetImage(bool shown)
{
    // Only a real change is announced, so repeated calls, such as one per entry, cause no needless
    // redraw.
    if (m_imageShown != shown) {
        m_imageShown = shown;
        NotifyChanged();
    }
}

void SubmissionRun::SetTray(bool scheduled)
{
    if (m_trayAnimation)
        m_trayAnimation(scheduled);
}

void SubmissionRun::NotifyChanged()
{
    m_changed.Emit();
}

} // namespace halvora
