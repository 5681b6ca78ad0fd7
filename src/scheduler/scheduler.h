// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "scheduler/schedule_index.h"
#include "scheduler/scheduled_list.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class DateTexts;
class ProjectStore;
class Settings;
class StartAtLogon;
class SubmissionService;
class Timer;

// The scheduler: while it runs, the tray icon's animation (16 frames of 100 ms) paces it, and on
// every 31st loop (49.6 seconds) it looks at the first row of the `ScheduledList`; when that
// project's time has come, it is queued with a "(Scheduled)" status and the submission run is
// started, exactly as if the user had added it and pressed Start. It keeps the page's state: the
// Start and Stop buttons, the status line, the "Scheduled:" count and the activity log. Starting it
// switches start at logon on and records `schedule`=1 in the settings; only stopping it undoes both.
class Scheduler final {
public:
    struct Services {
        const Clock& clock;
        const DateTexts& dates;
        Settings& settings;
        const ProjectStore& store;
        SubmissionService& submission;
        StartAtLogon* startAtLogon = nullptr; // none: the program is not registered
    };

    static constexpr int kFrames = 16;
    static constexpr int kFrameMs = 100;
    // The due check runs when the loop counter, after 30 counted loops, comes round again.
    static constexpr int kLastLoop = 30;

    // How the scheduler was started: by the user, or resumed at program start because it was
    // running when the program last ended.
    enum class StartKind { User, Resumed };

    Scheduler(Services services, std::unique_ptr<Timer> animationTimer);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // --- The page's commands.
    // Start (a no-op while running).
    void StartSchClick(StartKind kind);
    // Stop (a no-op while stopped). A run in progress goes on.
    void StopSchClick();
    void ClearLogClick();

    // --- The flow.
    // The animation step for the frame the tray icon is showing.
    void TrayIcon1Cycle(int frame);
    // Recomputes the list from the index and the project files, and the "Scheduled:" count.
    void RebuildScheduledList();
    // The due check (see the class comment); the animation step calls it.
    void CheckScheduledProjects();
    // After a scheduler entry has been recorded: the list is recomputed while the scheduler runs.
    void RebuildAfterScheduledEntry();
    // The submission run tells which tray animation to show.
    void SetScheduledAnimation(bool scheduled);

    // --- State.
    bool Running() const { return m_running; }
    int LoopCounter() const { return m_loopCounter; }
    // The frame shown and whether it is one of the animation of scheduled submissions.
    int Frame() const { return m_shownFrame; }
    bool ScheduledAnimation() const { return m_scheduledAnimation; }
    bool StartEnabled() const { return !m_running; }
    bool StopEnabled() const { return m_running; }
    // "Status: Running" or "Status: Disabled".
    std::string StatusLine() const;
    const std::vector<ScheduledRow>& ScheduledList() const { return m_list; }
    // The "Scheduled:" display: the row count of the last rebuild (0 after a stop).
    int ScheduledCount() const { return m_count; }
    const std::vector<std::string>& Log() const { return m_log; }

    // The buttons, the status, the list or the count changed.
    Signal<>& Changed() { return m_changed; }
    // A line was added to the activity log.
    Signal<const std::string&>& LineLogged() { return m_lineLogged; }
    // The activity log was emptied.
    Signal<>& LogCleared() { return m_logCleared; }
    // The tray icon shows another frame (also when the animation changes).
    Signal<>& FrameShown() { return m_frameShown; }

private:
    void Tick();
    void LogLine(std::string_view key);
    void LogText(const std::string& text);
    void DropFirstRow();

    Services m_services;
    std::unique_ptr<Timer> m_timer;
    ScheduleIndex m_index;
    bool m_running = false;
    int m_loopCounter = 0;
    int m_nextFrame = 0;
    int m_shownFrame = 0;
    bool m_scheduledAnimation = false;
    std::vector<ScheduledRow> m_list;
    int m_count = 0;
    std::vector<std::string> m_log;

    Signal<> m_changed;
    Signal<const std::string&> m_lineLogged;
    Signal<> m_logCleared;
    Signal<> m_frameShown;
};

} // namespace halvora
