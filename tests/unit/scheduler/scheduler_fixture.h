// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scheduler/schedule_editor.h"
#include "scheduler/scheduler.h"
#include "submit/submission.h"
#include "support/fake_autostart.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halvora::test {

// An installation with one domain, "example.com", and the workspace over fakes: a manual clock
// (Tuesday 31 March 2026, 10:30), manual timers for the run and for the tray animation, FakeHttp
// clients, recording dialogs and autostart lists in memory. Write the files, then Open().
struct SchedulerWorld {
    // Declared first and so destroyed last: the folder outlives everything that works in it.
    TempDir dir;
    ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    FixedSecretKey key;
    RecordingDialogs dialogs;
    FakeHttpFactory factory;
    FakeAutostart autostart;
    // Both timers belong to the workspace. These pointers are null until it asks for a timer, and
    // are good only as long as it keeps that timer.
    ManualTimer* runTimer = nullptr;
    ManualTimer* animation = nullptr;
    // Declared after the services it is given pointers to, so that it is destroyed before them.
    // Null until Open().
    std::unique_ptr<Workspace> workspace;
    // The display names written so far; the domain's list file is written anew from them each
    // time.
    std::vector<std::string> projects;

    SchedulerWorld()
    {
        dir.MakeInstallation();
        // With update=0 a due project would be queued but its run would not start, and a message
        // would be shown instead.
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n");
        // A single engine, so a project that submits to engines makes one request.
        dir.Write("data/data.czc", "1,Ok,ENGINE,,,,1,Daily,All,,http://home.test/,http://target.test/ok,GET,t\r\n");
        dir.Write("data/datac.czc", "");
        dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
    }

    // A project of "example.com" (display name, e.g. "/a.htm") with the given keys; it is listed.
    void WriteProject(const std::string& name, const std::map<std::string, std::string>& values)
    {
        // "/a.htm" becomes "_a.htm", which names both the section and the file; the domain's list
        // keeps the name with its slash.
        std::string file = name;
        for (char& c : file)
            if (c == '/')
                c = '_';
        std::string text = "[" + file + "]\r\nsubmitengines=-1\r\n";
        for (const auto& [k, value] : values)
            text += k + "=" + value + "\r\n";
        dir.Write("data/domains/projects/example.com/" + file + ".zro", text);
        // Must come before the count is taken below. A name written twice replaces its file but is
        // listed twice.
        projects.push_back(name);
        std::string list = "[Session]\r\nCount=" + std::to_string(projects.size()) + "\r\n\r\n[List]\r\n";
        for (const std::string& project : projects)
            list += project + "\r\n";
        dir.Write("data/domains/example.com.zro", list);
    }
    // The schedule index with the given lines of section "scheduled".
    void WriteIndex(const std::vector<std::string>& lines) const
    {
        // Replaces the whole index; lines from an earlier call are lost.
        std::string text = "[scheduled]\r\n";
        for (const std::string& line : lines)
            text += line + "\r\n";
        dir.Write("data/schedule.sch", text);
    }
    // A scheduled project: its project file and its line of the index.
    void Scheduled(const std::string& name, const std::string& start, const std::string& end, const std::string& time,
                   const std::string& days, const std::map<std::string, std::string>& values = {},
                   std::vector<std::string>* index = nullptr)
    {
        WriteProject(name, values);
        // For example "example.com|/a.htm=3/1/2026|12/31/2026|9:00:00 AM|30". The values are not
        // checked, so tests can pass text that is no date.
        const std::string line = "example.com|" + name + "=" + start + "|" + end + "|" + time + "|" + days;
        // With a collecting vector nothing is written yet: the caller has to pass it to WriteIndex
        // once all projects are in. Without one, this project becomes the only line.
        if (index)
            index->push_back(line);
        else
            WriteIndex({line});
    }

    // Call this after the files are written and before Sched(), Queue(), Run() or Ticks(), which
    // follow pointers that are null until then.
    Workspace& Open()
    {
        Workspace::Services services;
        services.appDir = dir.Path();
        services.clock = &clock;
        services.dates = &dates;
        services.secretKey = &key;
        services.dialogs = &dialogs;
        services.submitFactory = &factory;
        services.newTimer = [this]() -> std::unique_ptr<Timer> {
            auto made = std::make_unique<ManualTimer>();
            // Noted before the timer is handed over, so that a test can fire it by hand. A further
            // request would make this point to the newer timer.
            runTimer = made.get();
            return made;
        };
        services.newAnimationTimer = [this]() -> std::unique_ptr<Timer> {
            auto made = std::make_unique<ManualTimer>();
            animation = made.get();
            return made;
        };
        services.autostart = &autostart;
        workspace = std::make_unique<Workspace>(std::move(services));
        workspace->OpenEngines();
        workspace->LoadAtStart();
        return *workspace;
    }

    // The member named Scheduler hides the type inside Workspace's callers here only by
    // qualification, so the return type is spelled with its namespace.
    halvora::Scheduler& Sched() const { return *workspace->Scheduler(); }
    SubmissionQueue& Queue() const { return workspace->Submission()->Queue(); }
    SubmissionRun& Run() const { return workspace->Submission()->Run(); }

    // The animation's frames: each tick is 100 ms.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, so that the handler fired next already sees the new time.
            clock.AdvanceMs(Scheduler::kFrameMs);
            animation->Fire();
        }
    }
    // Each row as project and date, such as "/a.htm 3/1/2026", in list order, so that one
    // comparison checks both the content and the sorting.
    std::vector<std::string> Dates() const
    {
        std::vector<std::string> texts;
        for (const ScheduledRow& row : Sched().ScheduledList())
            texts.push_back(row.project + " " + row.date);
        return texts;
    }
};

} // namespace halvora::test
