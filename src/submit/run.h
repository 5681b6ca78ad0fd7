// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/http_client.h"
#include "core/signal.h"
#include "engines/engine_table.h"
#include "submit/activity.h"
#include "submit/queue.h"
#include "submit/request_builder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvora {

class Clock;
class ConnectionOptions;
class DateTexts;
class Dialogs;
class EngineDatabase;
class ProjectStore;
class Settings;
class Timer;

// The submission run: takes the waiting entries of the queue one after another, walks the main
// target table (and then the custom one when the entry selects it), sends each record's request
// with up to "Ports:" requests in flight, judges every reply by its status line as soon as its
// header is complete and aborts it there, tallies the results by the records' page counts, ends
// requests that pass the time-out, and hands every finished or stopped entry to the end-of-entry
// work (history and report).
//
// Everything happens on the user-interface thread. The HTTP clients never call back inside a call,
// but the message dialog runs a nested event loop, so the run's step may be asked for while it is
// working: it then only notes that another pass is due, and the loop never exceeds "Ports:".
//
// A step walks a bounded number of records (kRecordsPerStep, and no longer than kStepBudgetMs):
// when records that are skipped or not selected follow each other by the thousand, the walk hands
// control back to the event loop and goes on from its step timer, so that the window keeps
// answering. Without a step timer a step walks until the ports are full or the records run out.
class SubmissionRun final {
public:
    struct Services {
        const Clock& clock;
        const DateTexts& dates;
        Dialogs& dialogs;
        const Settings& settings;
        ProjectStore& store; // a record that asks for the IndexNow key may store a new one
        EngineDatabase& engines;
        const ConnectionOptions& connection; // "Ports:" and "Timeout:", read when needed
        HttpClientFactory& factory;
        Timer& timer; // the 100 ms tick; runs exactly while a run is active
        // Goes on with a walk that handed control back (started with interval 0); optional.
        Timer* stepTimer = nullptr;
    };

    // The end of an entry (finished or stopped): the entry's lines, the activity list as it
    // stands (read it during the call only), and whether the entry came from the scheduler. It may throw PlatformError
    // (a history or report that cannot be written): the user is told and the run goes on.
    using EntryEndHandler =
        std::function<void(const QueueEntryLines& entry, const ActivityList& activity, bool scheduled)>;

    static constexpr int kTickMs = 100;
    // The tick counter steps 0 to 16; the time-outs are tested when it goes back to 0.
    static constexpr int kLastTick = 16;
    // The most records one step walks, and the longest it walks, before it hands control back.
    static constexpr int kRecordsPerStep = 256;
    static constexpr std::int64_t kStepBudgetMs = 20;

    SubmissionRun(SubmissionQueue& queue, Services services);
    ~SubmissionRun();
    SubmissionRun(const SubmissionRun&) = delete;
    SubmissionRun& operator=(const SubmissionRun&) = delete;

    // --- The buttons (the scheduler presses Start and Reset too).
    void startsubClick();
    void pausesubClick();
    void stopsubClick();
    void resetsubClick();

    // The 100 ms tick: the next picture of the activity image, and every 17th tick the time-out
    // test, which ends at most one request.
    void Timer1Timer();

    // --- State.
    // A run is active while Start is off and Pause is on.
    bool Active() const;
    bool TimerRunning() const;
    // The entry being submitted came from the scheduler.
    bool ScheduledRunActive() const { return m_scheduledRunActive; }
    // The entry being submitted (or paused), or kNone.
    HtmlTree::NodeId CurrentEntry() const;
    struct Tallies {
        long long ok = 0;
        long long failed = 0;
        long long timeout = 0;
    };
    // The page tallies of the current entry.
    Tallies CurrentTallies() const;
    std::size_t RequestsInFlight() const { return m_inFlight.size(); }
    ActivityList& Activity() { return m_activity; }
    const ActivityList& Activity() const { return m_activity; }
    bool ActivityImageShown() const { return m_imageShown; }
    // The picture of the activity image: the tick counter, 0 to 16.
    int AnimationFrame() const { return m_tick; }

    // --- Hooks of the composition root.
    void SetEntryEndHandler(EntryEndHandler handler) { m_entryEnd = std::move(handler); }
    // Told whenever the timer may have started or stopped, with whether it runs (the database
    // commands are refused while it runs).
    Signal<bool>& TimerChanged() { return m_timerChanged; }
    // The tray animation to show: the scheduled one or the normal one.
    void SetTrayAnimationHandler(std::function<void(bool scheduled)> handler) { m_trayAnimation = std::move(handler); }
    // The start gate's "Yes": open the database updates and start the update.
    void SetDatabaseUpdateHandler(std::function<void()> handler) { m_databaseUpdate = std::move(handler); }
    // A change of the run's own state (activity image, picture, requests in flight).
    Signal<>& Changed() { return m_changed; }

    // Result text of a request that could not be made or started.
    static constexpr std::string_view kNotStarted = "Request could not be started";

private:
    struct EntryProgress {
        std::uint64_t serial = 0;
        Tallies tallies;
        // The lines and names the walk needs; they do not change during the entry.
        std::string targets;
        std::string domain;
        std::string projectFile;
    };
    struct Request {
        std::uint64_t id = 0;
        std::unique_ptr<HttpClient> client;
        std::shared_ptr<EntryProgress> entry;
        std::uint64_t generation = 0;
        std::size_t row = 0;
        long long pageCount = 1;
        std::int64_t sentMs = 0;
        int status = 0;     // S
        std::string result; // T
        bool ended = false; // aborted by the run; its request-done is still to come
    };

    // Why the run cannot start: a table that a waiting entry would walk is not open (its file
    // failed to load). Empty when it can.
    std::string ClosedTableProblem() const;
    void NextEntry();
    void RunStep();
    void RunStepPass();
    // Whether this step has walked its share; then the walk goes on from the step timer.
    bool StepSpent();
    void ContinueLater();
    void StopStepTimer();
    void FinishEntry();
    void SendRequest(const std::shared_ptr<EntryProgress>& entry, std::size_t row, long long pageCount,
                     const EngineRequest& request);
    void OnHeaderEnd(std::uint64_t id);
    void OnRequestDone(std::uint64_t id);
    void Tally(EntryProgress& entry, std::uint64_t generation, std::size_t row, int status, std::string result,
               long long pageCount);
    void CheckTimeouts();
    void EndRequest(Request& request, int status, std::string result);
    void CallEntryEnd(HtmlTree::NodeId entry);
    void SetTimer(bool running);
    void SetImage(bool shown);
    void SetTray(bool scheduled);
    void NotifyChanged();

    SubmissionQueue& m_queue;
    Services m_services;
    ActivityList m_activity;
    EngineWalker m_mainWalker;
    EngineWalker m_customWalker;

    std::shared_ptr<EntryProgress> m_current;         // the entry being submitted, while there is one
    std::vector<std::unique_ptr<Request>> m_inFlight; // in sending order
    std::uint64_t m_nextRequestId = 1;
    bool m_scheduledRunActive = false;
    bool m_imageShown = false;
    int m_tick = 0;
    bool m_inRunStep = false;
    bool m_runStepAgain = false;
    int m_stepRecords = 0;
    std::int64_t m_stepStartMs = 0;

    EntryEndHandler m_entryEnd;
    Signal<bool> m_timerChanged;
    std::function<void(bool)> m_trayAnimation;
    std::function<void()> m_databaseUpdate;
    Signal<> m_changed;
};

} // namespace halvora
