// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/terminal_text.h"
#include "core/errors.h"
#include "indexnow/indexnow_service.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace halvora::cli {

namespace {

// The comparison is exact, including case.
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns the status so that callers can tell the problem and leave in one statement. The text is
// passed through TerminalText here, so callers hand over names as they are.
int Fail(Context& context, const std::string& problem)
{
    context.err << "duzuzidur-cli: " << TerminalText(problem) << "\n";
    return 1;
}

// Turns the check, which answers through a signal, into a call that waits for its result.
int CheckKeyFile(Context& context, IndexNowService& indexNow, const std::string& domain)
{
    // Declared before the subscription, whose handler writes to it. Being empty means that no
    // answer has come yet.
    std::optional<indexnow::KeyFileCheck> result;
    const Subscription done = indexNow.KeyFileChecked().Connect([&result](const indexnow::KeyFileCheck& check) {
        result = check;
        QCoreApplication::quit();
    });
    // A problem returned here means there is no answer to wait for, so the function leaves before
    // the event loop.
    if (const std::string problem = indexNow.CheckKeyFile(domain); !problem.empty())
        return Fail(context, problem);
    // The answer may have come during the call; its quit would then be lost and the loop would not
    // end.
    if (!result)
        QCoreApplication::exec();
    if (result->ok) {
        context.out << "ok\n";
        return 0;
    }
    // A negative result is still the answer asked for, so it goes to standard output, while a
    // check that could not start is told on the error stream.
    context.out << TerminalText(result->message) << "\n";
    return 1;
}

// Waits in the same way as CheckKeyFile: connect, start, then run the loop only if no result has
// come.
int SubmitBatch(Context& context, IndexNowService& indexNow, const std::string& domain,
                const std::vector<std::string>& projects, const std::string& endpoint)
{
    std::optional<IndexNowOutcome> result;
    const Subscription done = indexNow.Submitted().Connect([&result](const IndexNowOutcome& outcome) {
        result = outcome;
        QCoreApplication::quit();
    });
    if (const std::string problem = indexNow.Submit(domain, projects, endpoint); !problem.empty())
        return Fail(context, problem);
    if (!result)
        QCoreApplication::exec();
    // One line with three fields separated by tabs. Code 200, reason OK and 3 addresses sent begin
    // it as "200 OK", then "3 URLs", then the meaning.
    context.out << result->statusCode << " " << TerminalText(result->reason) << "\t" << result->urlsSent << " URLs\t"
                << TerminalText(result->meaning) << "\n";
    // Addresses left out or not sent go to the error stream, so standard output keeps its single
    // line.
    for (const std::string& url : result->leftOut)
        context.err << "left out, not on " << TerminalText(result->host) << ": " << TerminalText(url) << "\n";
    if (result->urlsUnsent > 0)
        context.err << "not sent: " << result->urlsUnsent << " URLs\n";
    // Only the acceptance decides the status; addresses left out or unsent do not change it.
    return result->accepted ? 0 : 1;
}

} // namespace

// IndexNow from the terminal: a domain's key, the check of its key file on the site, and the batch
// submission of its projects' addresses, with the same files and settings as the window.
int RunIndexNow(Context& context)
{
    std::vector<std::string> args = context.args;
    std::string endpoint;
    try {
        TakeOption(args, "--endpoint", endpoint);
    } catch (const std::invalid_argument& error) {
        return context.WrongUsage(error.what());
    }
    // The size is tested first, which makes reading args[0] valid. "key" and "check" take exactly
    // a domain, while "submit" may be followed by projects: "submit D" passes with none, "key D P"
    // is refused.
    if (args.size() < 2 || (args[0] != "submit" && args.size() != 2) ||
        (args[0] != "key" && args[0] != "check" && args[0] != "submit")) {
        return context.WrongUsage();
    }
    const std::string action = args[0];
    const std::string domain = args[1];
    const std::vector<std::string> projects(args.begin() + 2, args.end());

    EventLoopApplication application;
    CommandServices shared(context);
    CurlMulti multi;
    Workspace workspace(shared.WithHttpClients(context.appDir, multi));
    workspace.LoadAtStart();
    // The names are checked against the stored lists before any action, so one unknown project
    // stops the whole batch before anything is sent.
    if (!Contains(workspace.Store().ReadDomainList(), domain))
        return Fail(context, "no domain '" + domain + "'");
    const std::vector<std::string> known = workspace.Store().ReadProjectList(domain);
    for (const std::string& project : projects)
        if (!Contains(known, project))
            return Fail(context, "no project '" + project + "' in domain '" + domain + "'");

    IndexNowService& indexNow = *workspace.IndexNow();
    // The key is printed without entering the event loop; the other two actions wait for an
    // answer.
    if (action == "key") {
        try {
            context.out << indexNow.Key(domain) << "\n";
        } catch (const PlatformError& error) {
            return Fail(context, error.what());
        }
        return 0;
    }
    if (action == "check")
        return CheckKeyFile(context, indexNow, domain);
    // With no projects named, the list passed on is empty, and so is the endpoint without
    // --endpoint.
    return SubmitBatch(context, indexNow, domain, projects, endpoint);
}

} // namespace halvora::cli
