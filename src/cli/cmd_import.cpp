// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/terminal_text.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/secret.h"
#include "core/text.h"
#include "intake/import.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/user_secret_key.h"
#include "store/url.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <ostream>

namespace halvora::cli {

namespace {

// The text of a tree line without its markup.
std::string PlainText(std::string_view line)
{
    // Tags are dropped before the entities are decoded, otherwise a decoded "<" would be taken for
    // the start of a tag. "<b>a &lt; b</b>" first becomes "a &lt; b", then "a < b". A "<" that is
    // never closed drops the rest of the line.
    std::string text;
    bool inTag = false;
    for (const char c : line) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    // "&amp;" comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;", where
    // decoding the ampersand first would turn it into "<".
    for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                            std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        text = ReplaceAll(text, entity, character);
    return text;
}

// Zero passes; a negative number or text that ParseDecimal refuses does not.
bool IsWholeNumber(const std::string& text)
{
    long long value = 0;
    return ParseDecimal(text, value) && value >= 0;
}

} // namespace

// Imports a site as the New Domain wizard does with "Add Project and Import all pages": the
// domain is added first when it is not listed, then the import runs to its end. Prints every
// entry's address and final status line.
int RunImport(Context& context)
{
    std::vector<std::string> args = context.args;
    ImportRequest request;
    // The mode used when --mode is not given, so it is set before the options are read.
    request.mode = importmode::kAddSpidered;
    // A reference into the request, so the contact options below fill the request itself.
    IntakeRecord& contact = request.contact;
    try {
        TakeOption(args, "--max-pages", request.maxPages);
        TakeOption(args, "--levels", request.levelsDeep);
        TakeOption(args, "--extensions", request.extensions);
        TakeOption(args, "--mode", request.mode);
        // Each option is paired with the address of its field in the request, which must therefore
        // stay in place while the loop runs.
        const std::pair<const char*, std::string*> fields[] = {
            {"--category", &contact.category},
            {"--first", &contact.firstName},
            {"--last", &contact.lastName},
            {"--email", &contact.email},
            {"--alt-email", &contact.altEmail},
            {"--company", &contact.company},
            {"--address1", &contact.address1},
            {"--address2", &contact.address2},
            {"--city", &contact.city},
            {"--state", &contact.state},
            {"--zip", &contact.zip},
            {"--country", &contact.country},
            {"--phone", &contact.phone},
            {"--fax", &contact.fax},
            {"--password", &contact.password},
        };
        for (const auto& [name, field] : fields)
            TakeOption(args, name, *field);
    } catch (const std::invalid_argument& error) {
        return context.WrongUsage(error.what());
    }
    // Only the start address may be left once the options are out; an unknown option is refused
    // here.
    if (args.size() != 1 || args.front().starts_with("--")) {
        return context.WrongUsage();
    }
    if (request.mode != importmode::kAddSpidered && request.mode != importmode::kJustSpider) {
        context.err << "duzuzidur-cli: --mode must be addspidered or justspider\n";
        return 2;
    }
    // The defaults of the request pass through this check too when the options are absent.
    if (!IsWholeNumber(request.maxPages) || !IsWholeNumber(request.levelsDeep)) {
        context.err << "duzuzidur-cli: --max-pages and --levels take a whole number\n";
        return 2;
    }
    request.startUrl = args.front();
    const std::string domain = DomainFromUrl(request.startUrl);
    // Both checks return an empty text when all is well. They both run before the loop starts, and
    // the first problem in this order is the one told, so nothing is opened or added for a bad
    // address.
    for (const std::string& problem : {CheckWebAddress(request.startUrl), CheckDomainName(domain, context.appDir)}) {
        if (!problem.empty()) {
            context.err << "duzuzidur-cli: " << TerminalText(problem) << "\n";
            return 1;
        }
    }

    // The application must exist before the event loop is entered. Locals are destroyed in reverse
    // order, so the workspace goes before the CurlMulti its clients use.
    EventLoopApplication application;
    CommandServices shared(context);
    CurlMulti multi;
    Workspace workspace(shared.WithHttpClients(context.appDir, multi));

    workspace.LoadAtStart();
    ProjectLists& lists = workspace.Lists();
    const auto listed = std::find(lists.DomainList().begin(), lists.DomainList().end(), domain);
    if (listed == lists.DomainList().end())
        lists.AddDomain(domain);
    else
        lists.SelectDomain(static_cast<int>(listed - lists.DomainList().begin()));

    // By now the domain is in the list, either added or selected.
    SiteImport& import = *workspace.Import();
    std::optional<SiteImport::Outcome> outcome;
    // Connected before Start, so an import that ends inside Start is still noticed. The
    // subscription is held in a local to keep the handler connected while the loop runs.
    const Subscription ended = import.Ended().Connect([&outcome](SiteImport::Outcome how) {
        outcome = how;
        QCoreApplication::quit();
    });
    import.Start(request);
    // A quit made before exec has no effect, so entering the loop after the import has already
    // ended would wait forever.
    if (!outcome)
        QCoreApplication::exec();

    // The entries are printed before the outcome is judged, so an import that broke off still
    // shows what it reached.
    for (const ImportEntry& entry : import.Entries())
        context.out << TerminalText(entry.url) << "\n  " << TerminalText(PlainText(import.Tree().Text(entry.status)))
                    << "\n";
    // An outcome that was never set also differs from Finished and fails here.
    if (outcome != SiteImport::Outcome::Finished) {
        context.err << "duzuzidur-cli: the import did not finish\n";
        return 1;
    }
    // A site whose start page could not be fetched was not imported.
    const ImportEntry& start = import.Entries().front();
    // Only the first entry decides the status; a failure on a later page shows in its printed line
    // but leaves the status at 0.
    if (start.reason != "OK") {
        context.err << "duzuzidur-cli: the start page could not be fetched: " << TerminalText(start.reason) << "\n";
        return 1;
    }
    return 0;
}

} // namespace halvora::cli
