// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/terminal_text.h"
#include "core/clock.h"
#include "store/project_store.h"

#include <ostream>

namespace halvora::cli {

// Every domain in file order, and under each its projects indented by two spaces.
int RunList(Context& context)
{
    if (!context.args.empty()) {
        return context.WrongUsage();
    }
    const SystemClock clock;
    const DateTexts dates;
    const ProjectStore store(context.appDir, dates, clock, nullptr);
    for (const std::string& domain : store.ReadDomainList()) {
        context.out << TerminalText(domain) << "\n";
        for (const std::string& project : store.ReadProjectList(domain))
            context.out << "  " << TerminalText(project) << "\n";
    }
    return 0;
}

} // namespace halvora::cli
