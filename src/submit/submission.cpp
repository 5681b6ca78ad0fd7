// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/submission.h"

#include "core/clock.h"
#include "reports/report_options.h"
#include "submit/history.h"
#include "submit/record_submission.h"

namespace halvora {

SubmissionService::SubmissionService(Services services, std::unique_ptr<Timer> timer, std::unique_ptr<Timer> stepTimer)
    : m_services(services), m_timer(std::move(timer)), m_stepTimer(std::move(stepTimer)),
      m_queue({services.clock, services.dates, services.dialogs, services.store, services.engines}),
      m_run(m_queue, {services.clock, services.dates, services.dialogs, services.settings, services.store,
                      services.engines, services.connection, services.factory, *m_timer, m_stepTimer.get()})
{
    m_run.SetEntryEndHandler([this](const QueueEntryLines& entry, const ActivityList& activity, bool scheduled) {
        RecordEntry(entry, activity, scheduled);
    });
    // The database commands are refused exactly while the run's timer runs.
    m_timerWatch = m_run.TimerChanged().Connect([this](bool running) {
        if (m_active == running)
            return;
        m_active = running;
        m_activeChanged.Emit(running);
    });
}

SubmissionService::~SubmissionService() = default;

void SubmissionService::AddCheckedProjects(std::string_view domain, const std::vector<std::string>& checked)
{
    m_queue.AddCheckedProjects(domain, checked);
}

void SubmissionService::RecordEntry(const QueueEntryLines& entry, const ActivityList& activity, bool scheduled)
{
    const RecordContext context{
        m_services.store,    m_services.clock,       m_services.dates, m_services.dialogs, m_services.reports.Options(),
        &m_services.history, m_rebuildScheduledList, m_reportQueue};
    const EntryLines lines = ToEntryLines(entry);
    // A run over a large database has a row per record: the report takes them as they stand, and
    // the list copies them only if it changes before the report is built.
    RecordSubmissionWithRowsFrom(
        lines, [rows = activity.Snapshot()] { return ToReportRows(*rows); }, scheduled, context);
    m_entryRecorded.Emit(entry, m_run.CurrentTallies(), scheduled);
}

} // namespace halvora
