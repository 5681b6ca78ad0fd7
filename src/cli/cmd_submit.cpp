// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/run_output.h"
#include "cli/terminal_text.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/qt_timer.h"
#include "submit/submission.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <ostream>

namespace halvora::cli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Queues the named projects of a domain as "Add Checked Projects" does and submits them as Start
// does, with the same files; prints every activity row as it ends and each entry's tallies.
int RunSubmit(Context& context)
{
    if (context.args.size() < 2) {
        return context.WrongUsage();
    }
    const std::string domain = context.args.front();
    const std::vector<std::string> projects(context.args.begin() + 1, context.args.end());

    EventLoopApplication application;
    CommandServices shared(context);
    TerminalDialogs& dialogs = shared.dialogs;
    // The transfer engine outlives every client; the run's clients go with the workspace.
    CurlMulti multi;
    CurlHttpClientFactory factory(multi);
    Workspace::Services services = shared.For(context.appDir);
    services.submitFactory = &factory;
    services.newTimer = []() -> std::unique_ptr<Timer> { return std::make_unique<QtTimer>(); };
    Workspace workspace(std::move(services));

    // The settings, the report options and the proxy, as the window loads them.
    workspace.LoadAtStart();
    if (!Contains(workspace.Store().ReadDomainList(), domain)) {
        context.err << "duzuzidur-cli: no domain '" << TerminalText(domain) << "'\n";
        return 1;
    }
    const std::vector<std::string> known = workspace.Store().ReadProjectList(domain);
    for (const std::string& project : projects) {
        if (!Contains(known, project)) {
            context.err << "duzuzidur-cli: no project '" << TerminalText(project) << "' in domain '"
                        << TerminalText(domain) << "'\n";
            return 1;
        }
    }
    workspace.OpenEngines();

    SubmissionService& submission = *workspace.Submission();
    SubmissionQueue& queue = submission.Queue();
    SubmissionRun& run = submission.Run();
    const std::vector<Subscription> printing = PrintRun(submission, context.out);

    submission.AddCheckedProjects(domain, projects);
    if (queue.Entries().empty()) {
        context.err << "Nothing to submit.\n";
        return 0;
    }

    run.startsubClick();
    if (!dialogs.Questions().empty())
        return 1; // the start gate: the database was never updated
    WaitForRun(submission);
    workspace.Engines().Close();

    const std::string complete = MessageText(msg::kStatusComplete);
    for (const HtmlTree::NodeId entry : queue.Entries())
        if (queue.Line(entry, QueueLine::Status) != complete)
            return 1;
    // A history, report or project file that could not be written was told: the command failed.
    return dialogs.Errors().empty() ? 0 : 1;
}

} // namespace halvora::cli
