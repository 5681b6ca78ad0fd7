// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/scheduler.h"

#include "core/clock.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "options/start_at_logon.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/submission.h"

namespace halvora {

// Runs the schedule from the tray animation's timer. Starting resets the log and animation, starts
// the timer and builds the list; each tick shows a frame, and after enough full passes the first
// row is checked. A due project goes into the submission queue and the run is started. The list is
// sorted, so looking at the front row is enough, and one check handles at most one row. Changes
// are announced through signals after the state is set.
Scheduler::Scheduler(Services services, std::unique_ptr<Timer> animationTimer)
    : m_services(services), m_timer(std::move(animationTimer)), m_index(services.store.AppDir())
{
}

// The timer callback holds a pointer to this object, so the timer must stop before the members go
// away.
Scheduler::~Scheduler()
{
    if (m_timer->IsActive())
        m_timer->Stop();
}

std::string Scheduler::StatusLine() const
{
    return MessageText(m_running ? msg::kSchedulerStatusRunning : msg::kSchedulerStatusDisabled);
}

void Scheduler::StartSchClick(StartKind kind)
{
    if (m_running)
        return;
    m_log.clear();
    m_logCleared.Emit();

    // The tray icon: the normal animation from its first frame, one frame every 100 ms.
    m_scheduledAnimation = false;
    m_nextFrame = 0;
    m_shownFrame = 0;
    // Set ahead of the signals below, so listeners asking for the status line get the running
    // text.
    m_running = true;
    m_timer->Start(kFrameMs, [this] { Tick(); });

    // The autostart service is optional; without it the scheduler runs the same way.
    if (m_services.startAtLogon)
        m_services.startAtLogon->SetAutostart(true);
    m_services.settings.SetIgnoringErrors(keys::kSchedule, true);
    m_changed.Emit();
    m_frameShown.Emit();

    if (kind == StartKind::Resumed) {
        LogLine(msg::kSchedulerShutdownDetected);
        LogLine(msg::kSchedulerRestarting);
    } else {
        LogLine(msg::kSchedulerStarting);
    }
    RebuildScheduledList();
    LogLine(msg::kSchedulerIsRunning);
    LogLine(msg::kSchedulerHint);
    LogLine(msg::kSchedulerTrayHint);
}

void Scheduler::StopSchClick()
{
    if (!m_running)
        return;
    // Cleared first, so a rebuild requested by a listener during the stop does nothing.
    m_running = false;
    m_timer->Stop();
    if (m_services.startAtLogon)
        m_services.startAtLogon->SetAutostart(false);
    m_services.settings.SetIgnoringErrors(keys::kSchedule, false);
    LogLine(msg::kSchedulerDisabled);
    // Here the list and its count are emptied together, unlike in DropFirstRow, where the count
    // stays.
    m_list.clear();
    m_count = 0;
    m_changed.Emit();
}

void Scheduler::ClearLogClick()
{
    m_log.clear();
    m_logCleared.Emit();
}

void Scheduler::Tick()
{
    const int frame = m_nextFrame;
    // Advanced before the frame is shown and wraps to 0 after kFrames - 1.
    m_nextFrame = (m_nextFrame + 1) % kFrames;
    TrayIcon1Cycle(frame);
}

void Scheduler::TrayIcon1Cycle(int frame)
{
    m_shownFrame = frame;
    m_frameShown.Emit();
    // Just the last frame of a pass goes on to the counting below.
    if (frame != kFrames - 1)
        return;
    // From 0, kLastLoop passes only count up and the pass after them runs the check, so checks are
    // kLastLoop + 1 passes apart.
    if (m_loopCounter < kLastLoop) {
        ++m_loopCounter;
        return;
    }
    m_loopCounter = 0;
    CheckScheduledProjects();
}

void Scheduler::SetScheduledAnimation(bool scheduled)
{
    if (scheduled == m_scheduledAnimation)
        return;
    m_scheduledAnimation = scheduled;
    m_frameShown.Emit();
}

void Scheduler::RebuildScheduledList()
{
    std::vector<std::string> problems;
    m_list = BuildScheduledList(m_index, {m_services.store, m_services.clock, m_services.dates}, problems);
    m_count = static_cast<int>(m_list.size());
    m_changed.Emit();
    // Problems are logged after the new list is in place and announced, so a log listener sees the
    // finished list.
    for (const std::string& problem : problems)
        LogText(problem);
}

void Scheduler::RebuildAfterScheduledEntry()
{
    // The list exists only while the scheduler runs; a run that goes on after a stop leaves it empty.
    if (m_running)
        RebuildScheduledList();
}

void Scheduler::CheckScheduledProjects()
{
    SubmissionQueue& queue = m_services.submission.Queue();
    SubmissionRun& run = m_services.submission.Run();
    const SubmitButtons& buttons = queue.Buttons();
    // Nothing is taken while the user has queued projects, or a run goes on or is paused.
    if (buttons.stop || buttons.start || buttons.pause || m_list.empty())
        return;
    // Runs on each check that gets this far, before it is known whether the first row is due.
    run.resetsubClick();

    // A copy, because DropFirstRow erases the front element while the row is still needed for the
    // log and the queue.
    const ScheduledRow row = m_list.front();
    const std::string key = row.domain + "|" + row.project;
    const std::optional<Date> date = m_services.dates.ParseDate(row.date);
    const std::optional<TimeOfDay> time = m_services.dates.ParseTime(row.time);
    if (!date || !time) {
        LogText(UnreadableScheduleText(key, !date ? row.date : row.time));
        DropFirstRow();
        return;
    }
    // The exact moment counts as due: a row for 09:00:00 waits at 08:59:59 and goes on at
    // 09:00:00. A row that is not due stays in front for the next check.
    if (m_services.clock.Now() < LocalDateTime{*date, *time})
        return;
    LogLine(msg::kSchedulerProjectDetected);

    // A project deleted since the list was made is not submitted (that would make its file anew).
    const std::string projectFile = ProjectFileName(row.project);
    if (!FileExists(m_services.store.ProjectFilePath(row.domain, projectFile))) {
        LogLine(msg::kSchedulerProjectGone);
        DropFirstRow();
        return;
    }
    // Read again from the project file, because the project may have been submitted since the list
    // was built.
    const std::string lastSubText =
        ReadLastSubmission({m_services.store, m_services.clock, m_services.dates}, row.domain, projectFile);
    const std::optional<Date> lastSub = m_services.dates.ParseDate(lastSubText);
    if (!lastSub) {
        LogText(UnreadableScheduleText(key, lastSubText));
        DropFirstRow();
        return;
    }
    // Compares dates without times, so any submission dated today stops a second one on the same
    // day.
    const bool submittedToday = *lastSub == m_services.clock.Today();
    if (!submittedToday) {
        queue.AppendEntry(row.domain, row.project, true);
        LogLine(msg::kSchedulerAddingProject);
    }
    // Dropped before the run starts, so later checks do not take the same row again. It comes back
    // only if a rebuild lists the project.
    DropFirstRow();
    queue.ShowTotal();
    if (submittedToday)
        LogLine(msg::kSchedulerAlreadySubmitted);
    else
        run.startsubClick();
}

void Scheduler::DropFirstRow()
{
    // The "Scheduled:" count stays until the next rebuild.
    if (!m_list.empty())
        m_list.erase(m_list.begin());
    m_changed.Emit();
}

void Scheduler::LogLine(std::string_view key)
{
    LogText(MessageText(key));
}

void Scheduler::LogText(const std::string& text)
{
    // Stored before the signal, so a listener reading the whole log finds the new line in it.
    m_log.push_back(text);
    m_lineLogged.Emit(text);
}

} // namespace halvora
