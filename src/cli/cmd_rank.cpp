// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/terminal_text.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "ranking/ranking_check.h"
#include "workspace/workspace.h"

#include <QCoreApplication>

#include <ostream>
#include <stdexcept>

namespace halvora::cli {

namespace {

} // namespace

// Checks where URL stands for the keyword phrase on the listed engines (those named, or all), as
// the Ranking page does, and prints a line for each engine as it finishes: its name, its final
// status and the positions found, separated by tabs.
int RunRank(Context& context)
{
    std::vector<std::string> args = context.args;
    std::vector<std::string> engines;
    std::string top = "10";
    try {
        for (std::string name; TakeOption(args, "--engine", name);)
            engines.push_back(name);
        TakeOption(args, "--top", top);
    } catch (const std::invalid_argument& error) {
        return context.WrongUsage(TerminalText(error.what()));
    }
    if (args.size() != 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
        return context.WrongUsage();
    }
    if (int depth = 0; !RankingCheck::ParseTop(top, depth)) {
        context.err << "duzuzidur-cli: --top must be a whole number of at least 10\n";
        return 2;
    }

    EventLoopApplication application;
    CommandServices shared(context);
    CurlMulti multi;
    Workspace workspace(shared.WithHttpClients(context.appDir, multi));
    RankingCheck& ranking = *workspace.Ranking();
    workspace.LoadAtStart(); // the proxy and the engine list, as the window loads them
    for (const std::string& name : engines) {
        if (!ranking.CheckEngine(name)) {
            context.err << "duzuzidur-cli: the engine '" << TerminalText(name)
                        << "' is not listed in data/ranking.czc\n";
            return 2;
        }
    }
    if (ranking.Engines().empty()) {
        context.err << "duzuzidur-cli: data/ranking.czc lists no engine\n";
        return 1;
    }
    if (engines.empty())
        ranking.SelectAll1Click();
    ranking.SetRankUrl(args[0]);
    ranking.SetRankKey(args[1]);
    ranking.SetRankPage(top);

    bool allFinished = true;
    const Subscription finished = ranking.EngineFinished().Connect([&](const RankingCheck::Branch& branch) {
        allFinished = allFinished && branch.error.empty();
        context.out << TerminalText(branch.name) << "\t" << TerminalText(RankingCheck::FinalStatus(branch)) << "\t";
        for (std::size_t i = 0; i < branch.positions.size(); ++i)
            context.out << (i == 0 ? "" : " ") << branch.positions[i];
        context.out << std::endl;
    });
    bool ended = false;
    const Subscription end = ranking.Ended().Connect([&ended] {
        ended = true;
        QCoreApplication::quit();
    });
    if (!ranking.StartRankClick())
        return 2;
    if (!ended)
        QCoreApplication::exec();
    for (const RankingCheck::Branch& branch : ranking.Branches())
        allFinished = allFinished && branch.finished;
    return allFinished ? 0 : 1;
}

} // namespace halvora::cli
