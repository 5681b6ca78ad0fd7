// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_dialogs.h"

#include "cli/terminal_text.h"

#include <ostream>

namespace halvora::cli {

// Answers the program's dialogs without waiting for input, so that a command can run from a
// script. Messages are escaped for the error stream, while questions and errors are also kept
// unescaped and in order.
int TerminalDialogs::Execute(const std::string& message, DialogType, DialogButtons buttons, int)
{
    m_err << TerminalText(message) << "\n";
    // Both buttons must be offered to make it a question; Yes alone returns ResultOk.
    if ((buttons & ButtonYes) && (buttons & ButtonNo)) {
        m_err << "(answered No)\n";
        m_questions.push_back(message);
        return ResultNo;
    }
    return ResultOk;
}

void TerminalDialogs::ShowError(const std::string& message)
{
    m_errors.push_back(message);
    m_err << "duzuzidur-cli: " << TerminalText(message) << "\n";
}

std::optional<std::string> TerminalDialogs::ChooseOpenFile(const std::string&, const std::string&, const std::string&)
{
    // An empty optional stands for no file chosen.
    return std::nullopt;
}

std::optional<std::string> TerminalDialogs::ChooseSaveFile(const std::string&, const std::string&, const std::string&)
{
    return std::nullopt;
}

} // namespace halvora::cli
