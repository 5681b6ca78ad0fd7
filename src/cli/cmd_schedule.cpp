// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/run_output.h"
#include "cli/terminal_text.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/qt_timer.h"
#include "scheduler/schedule_index.h"
#include "scheduler/scheduled_list.h"
#include "scheduler/scheduler.h"
#include "submit/submission.h"
#include "workspace/workspace.h"

#include <ostream>

namespace halvora::cli {

namespace {

// The list as the scheduler makes it when it starts, one row per line: domain, project, next date,
// time and sort key, separated by tabs. Lines that cannot be read are told on the error stream.
int ListSchedule(Context& context)
{
    CommandServices shared(context);
    Workspace workspace(shared.For(context.appDir));
    std::vector<std::string> problems;
    const std::vector<ScheduledRow> rows = BuildScheduledList(
        ScheduleIndex(context.appDir), {workspace.Store(), workspace.Clock(), workspace.Dates()}, problems);
    for (const std::string& problem : problems)
        context.err << TerminalText(problem) << "\n";
    for (const ScheduledRow& row : rows)
        context.out << TerminalText(row.domain) << "\t" << TerminalText(row.project) << "\t" << TerminalText(row.date)
                    << "\t" << TerminalText(row.time) << "\t" << TerminalText(row.sortKey) << "\n";
    return 0;
}

// One due pass for a machine without a desktop: every due row from the top of the list, one after
// the other, each taken as the scheduler's due check takes it on an idle queue.
int RunDue(Context& context)
{
    EventLoopApplication application;
    CommandServices shared(context);
    CurlMulti multi;
    CurlHttpClientFactory factory(multi);
    Workspace::Services services = shared.For(context.appDir);
    services.submitFactory = &factory;
    services.newTimer = []() -> std::unique_ptr<Timer> { return std::make_unique<QtTimer>(); };
    Workspace workspace(std::move(services));
    // The settings, the report options and the proxy, as the window loads them.
    workspace.LoadAtStart();
    workspace.OpenEngines();

    SubmissionService& submission = *workspace.Submission();
    Scheduler& scheduler = *workspace.Scheduler();
    std::ostream& out = context.out;
    const Subscription logged = scheduler.LineLogged().Connect([&out](const std::string& line) {
        out << TerminalText(line) << "\n";
        out.flush();
    });
    const std::vector<Subscription> printing = PrintRun(submission, out);

    scheduler.RebuildScheduledList();
    // Each check takes the first row when it is due (and drops it); a row not yet due ends the pass.
    while (!scheduler.ScheduledList().empty()) {
        const std::size_t rows = scheduler.ScheduledList().size();
        scheduler.CheckScheduledProjects();
        if (!shared.dialogs.Questions().empty())
            return 1; // the start gate: the database was never updated
        WaitForRun(submission);
        if (scheduler.ScheduledList().size() == rows)
            break;
    }
    workspace.Engines().Close();
    // A history, report or project file that could not be written was told: the command failed.
    return shared.dialogs.Errors().empty() ? 0 : 1;
}

} // namespace

int RunSchedule(Context& context)
{
    if (context.args.size() != 1)
        return context.WrongUsage();
    if (context.args.front() == "list")
        return ListSchedule(context);
    if (context.args.front() == "run-due")
        return RunDue(context);
    return context.WrongUsage();
}

} // namespace halvora::cli
