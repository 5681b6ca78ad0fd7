// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/secret.h"
#include "core/settings.h"
#include "engines/engine_database.h"
#include "engines/engine_file_format.h"
#include "options/connection_options.h"
#include "store/project_store.h"
#include "submit/queue.h"
#include "submit/run.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halvora::test {

// Message dialogs with scripted answers; every call and every error is recorded. A hook lets a
// test run events "inside" a dialog, as the nested event loop of a real one does.
struct ScriptedDialogs final : Dialogs {
    struct Call {
        std::string message;
        DialogType type;
        DialogButtons buttons;
    };
    std::vector<Call> calls;
    std::vector<std::string> errors;
    std::deque<int> answers;
    int defaultAnswer = ResultNo;
    std::function<void()> whileShown;

    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int) override
    {
        calls.push_back({message, type, buttons});
        if (whileShown)
            whileShown();
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(const std::string& message) override
    {
        errors.push_back(message);
        if (whileShown)
            whileShown();
    }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void OpenWithDesktop(const std::string&) override {}
};

// A target record: a name, a type, where its form posts to and how; every field column empty but
// the title field "t"; page count 1, "Daily", all pages.
inline EngineRecord Target(const std::string& name, const std::string& type = "ENGINE", const std::string& cgiUrl = "",
                           const std::string& method = "GET")
{
    EngineRecord record;
    record[EngineColumn::Id] = "1";
    record[EngineColumn::EName] = name;
    record[EngineColumn::EngineType] = type;
    record[EngineColumn::ECount] = "1";
    record[EngineColumn::EFreq] = "Daily";
    record[EngineColumn::EIndex] = "All";
    record[EngineColumn::EUrl] = "http://home.test/" + name;
    record[EngineColumn::CgiUrl] = cgiUrl.empty() ? "http://" + name + ".test/add" : cgiUrl;
    record[EngineColumn::Method] = method;
    record[EngineColumn::Title] = "t";
    return record;
}

inline std::string DatabaseFile(const std::vector<EngineRecord>& records)
{
    std::string bytes;
    for (const EngineRecord& record : records)
        bytes += EngineFileFormat::EncodeRecord(record) + "\r\n";
    return bytes;
}

// An installation in a temp folder with the queue and the run over fakes: a manual clock (31 March
// 2026, 10:30), a manual timer, FakeHttp clients, scripted dialogs. Write the files, then Open().
struct SubmitWorld {
    TempDir dir;
    ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    FixedSecretKey key;
    SecretBox box{key};
    ScriptedDialogs dialogs;
    ManualTimer timer;
    // The run's step timer, given to the run when `stepping` is set before Open().
    ManualTimer stepTimer;
    bool stepping = false;
    FakeHttpFactory factory;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<EngineDatabase> engines;
    std::unique_ptr<ConnectionOptions> connection;
    std::unique_ptr<SubmissionQueue> queue;
    std::unique_ptr<SubmissionRun> run;
    // Why a database file could not be opened; empty when both were.
    std::string openError;

    // What the end of each entry was given.
    struct EntryEnd {
        QueueEntryLines lines;
        std::vector<ActivityRow> rows;
        bool scheduled = false;
    };
    std::vector<EntryEnd> ends;
    std::function<void(const EntryEnd&)> onEnd;
    // Every state the timer handler reported.
    std::vector<bool> timerStates;
    Subscription timerWatch;

    SubmitWorld()
    {
        dir.MakeInstallation();
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n");
        dir.Write("data/data.czc", "");
        dir.Write("data/datac.czc", "");
    }

    void WriteMain(const std::vector<EngineRecord>& records) const
    {
        dir.Write("data/data.czc", DatabaseFile(records));
    }
    void WriteCustom(const std::vector<EngineRecord>& records) const
    {
        dir.Write("data/datac.czc", DatabaseFile(records));
    }
    // A project file of domain "example.com" with the given keys in its own section.
    void WriteProject(const std::string& projectFile, const std::map<std::string, std::string>& values,
                      const std::string& domain = "example.com") const
    {
        std::string text = "[" + projectFile + "]\r\n";
        for (const auto& [key, value] : values)
            text += key + "=" + value + "\r\n";
        dir.Write("data/domains/projects/" + domain + "/" + projectFile + ".zro", text);
    }

    // Makes the queue and the run; their clients come from `clients` (the fake factory when null).
    void Open(HttpClientFactory* clients = nullptr)
    {
        settings = std::make_unique<Settings>(dir.Path(), clock, dates, &box);
        store = std::make_unique<ProjectStore>(dir.Path(), dates, clock, &box);
        engines = std::make_unique<EngineDatabase>(dir.Path(), "Halvora Enterprise", "english");
        try {
            engines->Open();
        } catch (const PlatformError& error) {
            openError = error.what();
        }
        connection = std::make_unique<ConnectionOptions>(*settings);
        queue = std::make_unique<SubmissionQueue>(SubmissionQueue::Services{clock, dates, dialogs, *store, *engines});
        run = std::make_unique<SubmissionRun>(
            *queue, SubmissionRun::Services{clock, dates, dialogs, *settings, *store, *engines, *connection,
                                            clients ? *clients : factory, timer, stepping ? &stepTimer : nullptr});
        run->SetEntryEndHandler([this](const QueueEntryLines& lines, const ActivityList& activity, bool scheduled) {
            ends.push_back({lines, {activity.Rows().begin(), activity.Rows().end()}, scheduled});
            if (onEnd)
                onEnd(ends.back());
        });
        timerWatch = run->TimerChanged().Connect([this](bool running) { timerStates.push_back(running); });
    }

    // Lets `ms` pass in ticks of 100 ms, as the run's timer would.
    void Pass(int ms)
    {
        for (int passed = 0; passed < ms; passed += 100) {
            clock.AdvanceMs(100);
            timer.Fire();
        }
    }

    std::string Line(HtmlTree::NodeId entry, QueueLine line) const { return queue->Line(entry, line); }
    std::vector<std::string> Results() const
    {
        std::vector<std::string> results;
        for (const ActivityRow& row : run->Activity().Rows())
            results.push_back(row.result);
        return results;
    }
    std::vector<std::string> RequestedUrls() const
    {
        std::vector<std::string> urls;
        for (const HttpRequest& request : factory.Requests())
            urls.push_back(request.Url());
        return urls;
    }
};

} // namespace halvora::test
