// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "cli/terminal_text.h"
#include "platform/locale_numbers.h"
#include "ranking/z_parser.h"

#include <iostream>
#include <string>

namespace halvora::cli {

// Prints the value of each expression, as the ranking check computes its page values, on a line of
// its own, with the decimal separator of the user's locale. "-" reads the expressions from
// standard input, one a line.
int RunEval(Context& context)
{
    if (context.args.empty()) {
        return context.WrongUsage();
    }
    const std::string separator = LocaleDecimalSeparator();
    if (context.args.size() == 1 && context.args.front() == "-") {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            context.out << TerminalText(EvaluateText(line, separator)) << "\n";
        }
        return 0;
    }
    for (const std::string& expression : context.args)
        context.out << TerminalText(EvaluateText(expression, separator)) << "\n";
    return 0;
}

} // namespace halvora::cli
