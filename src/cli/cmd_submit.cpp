// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/messages.h"
#include "core/secret.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/locale_dates.h"
#include "platform/qt_timer.h"
#include "platform/user_secret_key.h"
#include "store/project_record.h"
#include "submit/queue.h"
#include "submit/run.h"
#include "submit/record_submission.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>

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
        context.err << "usage: duzuzidur-cli [--appdir DIR] submit DOMAIN PROJECT...\n";
        return 2;
    }
    const std::string domain = context.args.front();
    const std::vector<std::string> projects(context.args.begin() + 1, context.args.end());

    EventLoopApplication application;
    CommandServices shared(context.err);
    TerminalDialogs& dialogs = shared.dialogs;
    // The transfer engine outlives every client; the run's clients go with the run.
    CurlMulti multi;
    CurlHttpClientFactory factory(multi);
    Workspace::Services services = shared.For(context.appDir);
    services.submitFactory = &factory;
    Workspace workspace(std::move(services));

    if (!Contains(workspace.Store().ReadDomainList(), domain)) {
        context.err << "duzuzidur-cli: no domain '" << domain << "'\n";
        return 2;
    }
    const std::vector<std::string> known = workspace.Store().ReadProjectList(domain);
    for (const std::string& project : projects) {
        if (!Contains(known, project)) {
            context.err << "duzuzidur-cli: no project '" << project << "' in domain '" << domain << "'\n";
            return 2;
        }
    }
    workspace.OpenEngines();
    workspace.Connection().LoadProxySettings();

    QtTimer timer;
    SubmissionQueue queue({shared.clock, shared.dates, dialogs, workspace.Store(), workspace.Engines()});
    SubmissionRun run(queue, {shared.clock, shared.dates, dialogs, workspace.GetSettings(), workspace.Store(), workspace.Engines(),
                              workspace.Connection(), factory, timer});

    std::ostream& out = context.out;
    run.Activity().SetListener([&](ActivityList::Change change, std::size_t index) {
        if (change != ActivityList::Change::Changed)
            return;
        const ActivityRow& row = run.Activity().Row(index);
        if (row.icon != ActivityIcon::Sending && row.icon != ActivityIcon::None)
            out << row.engineName << "\t" << row.type << "\t" << row.result << "\n";
    });
    run.SetEntryEndHandler([&](const QueueEntryLines& entry, const std::vector<ActivityRow>& rows, bool scheduled) {
        const SubmissionRun::Tallies tallies = run.CurrentTallies();
        out << entry.domain << " [" << entry.project << "]\tOK " << tallies.ok << "\tFailed " << tallies.failed
            << "\tTimeout " << tallies.timeout << "\n";
        out.flush();
        // Report, history line and last-submission date, as the window records them.
        workspace.RecordSubmission(ToEntryLines(entry), ToReportRows(rows), scheduled);
    });

    queue.AddCheckedProjects(domain, projects);
    if (queue.Entries().empty()) {
        context.err << "Nothing to submit.\n";
        return 0;
    }

    QEventLoop loop;
    const auto finished = [&] { return !run.Active() && run.RequestsInFlight() == 0; };
    const auto quitWhenFinished = [&] {
        if (finished())
            loop.quit();
    };
    queue.SetChangedHandler(quitWhenFinished);
    run.SetChangedHandler(quitWhenFinished);
    run.startsubClick();
    if (!dialogs.Questions().empty())
        return 1; // the start gate: the database was never updated
    if (!finished())
        loop.exec();
    workspace.Engines().Close();

    const std::string complete = MessageText("106");
    for (const HtmlTree::NodeId entry : queue.Entries())
        if (queue.Line(entry, QueueLine::Status) != complete)
            return 1;
    return 0;
}

} // namespace halvora::cli
