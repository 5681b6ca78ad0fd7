// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/command_services.h"
#include "cli/terminal_text.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "update/updater.h"
#include "workspace/workspace.h"

#include <QEventLoop>

#include <ostream>
#include <string>

namespace halvora::cli {

namespace {

// One node per line, its children below it indented by two more blanks.
void PrintNode(std::ostream& out, const HtmlTree& tree, HtmlTree::NodeId node, int depth)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << TerminalText(tree.Text(node)) << "\n";
    for (const HtmlTree::NodeId child : tree.Children(node))
        PrintNode(out, tree, child, depth + 1);
}

} // namespace

// Runs the update as "Update" on the Database Updates page does, on the same files, and prints
// the status tree. Exit status 0 when no failure line was added.
int RunUpdate(Context& context)
{
    if (!context.args.empty()) {
        return context.WrongUsage();
    }
    EventLoopApplication application;
    CommandServices shared(context);
    CurlMulti multi;
    Workspace workspace(shared.WithHttpClients(context.appDir, multi));
    // The settings and the proxy as the window loads them; the tables are not opened first: an
    // update may bring a missing data file.
    workspace.LoadAtStart();

    Updater& updater = *workspace.Updater();
    QEventLoop loop;
    bool ended = false;
    const Subscription watch = updater.Ended().Connect([&] {
        ended = true;
        loop.quit();
    });
    updater.dbupdateClick();
    if (!ended)
        loop.exec();
    workspace.Engines().Close();

    const HtmlTree& tree = updater.UpdateView();
    for (const HtmlTree::NodeId root : tree.Roots())
        PrintNode(context.out, tree, root, 0);
    return updater.ErrorLineCount() == 0 ? 0 : 1;
}

} // namespace halvora::cli
