// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "submit/queue.h"
#include "submit/run.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class ConnectionOptions;
class DateTexts;
class Dialogs;
class EngineDatabase;
class FileWriteQueue;
class HistoryView;
class HttpClientFactory;
class ProjectStore;
class ReportOptionsEditor;
class Settings;
class Timer;

// The submission subsystem as the program holds it: the queue, the run with its 100 ms timer, and
// the end of every entry (report, history line, last submission). The window, the command line and
// the scheduler all drive these same objects.
class SubmissionService final {
public:
    struct Services {
        const Clock& clock;
        const DateTexts& dates;
        Dialogs& dialogs;
        const Settings& settings;
        ProjectStore& store;
        EngineDatabase& engines;
        const ConnectionOptions& connection;
        HttpClientFactory& factory;
        // The report options as the Reports page holds them, saved or not.
        const ReportOptionsEditor& reports;
        // The history grid's model, reloaded when it shows a recorded project.
        HistoryView& history;
    };

    // `stepTimer` (optional) lets the run hand control back to the event loop during long walks.
    SubmissionService(Services services, std::unique_ptr<Timer> timer, std::unique_ptr<Timer> stepTimer = nullptr);
    ~SubmissionService();
    SubmissionService(const SubmissionService&) = delete;
    SubmissionService& operator=(const SubmissionService&) = delete;

    SubmissionQueue& Queue() { return m_queue; }
    const SubmissionQueue& Queue() const { return m_queue; }
    SubmissionRun& Run() { return m_run; }
    const SubmissionRun& Run() const { return m_run; }

    // "Add Checked Projects" for `domain`.
    void AddCheckedProjects(std::string_view domain, const std::vector<std::string>& checked);

    // Whether a run is active (its timer runs); the database commands are refused then.
    bool Active() const { return m_active; }
    Signal<bool>& ActiveChanged() { return m_activeChanged; }

    // An entry ended and was recorded: its lines, its page tallies and whether the scheduler
    // queued it.
    Signal<const QueueEntryLines&, const SubmissionRun::Tallies&, bool>& EntryRecorded() { return m_entryRecorded; }

    // The scheduler's list is recomputed after a scheduler entry has been recorded.
    void SetScheduledListRebuilder(std::function<void()> rebuild) { m_rebuildScheduledList = std::move(rebuild); }

    // Reports are built and written on `queue` (see RecordContext::reportQueue); it must outlive
    // this service or be waited for before it ends.
    void SetReportQueue(FileWriteQueue* queue) { m_reportQueue = queue; }

private:
    void RecordEntry(const QueueEntryLines& entry, const ActivityList& activity, bool scheduled);

    Services m_services;
    std::unique_ptr<Timer> m_timer;
    std::unique_ptr<Timer> m_stepTimer;
    SubmissionQueue m_queue;
    SubmissionRun m_run;
    bool m_active = false;
    Signal<bool> m_activeChanged;
    Signal<const QueueEntryLines&, const SubmissionRun::Tallies&, bool> m_entryRecorded;
    std::function<void()> m_rebuildScheduledList;
    FileWriteQueue* m_reportQueue = nullptr;
    Subscription m_timerWatch;
};

} // namespace halvora
