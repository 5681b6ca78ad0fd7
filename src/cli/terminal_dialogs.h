// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace halvora::cli {

// The message dialog on a terminal: every message goes to the error stream as one line; a Yes/No
// question is answered No (and says so), any other dialog OK; nothing is chosen or opened.
class TerminalDialogs final : public Dialogs {
public:
    explicit TerminalDialogs(std::ostream& err) : m_err(err) {}

    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int helpContext = 0) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override;
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override;
    void OpenWithDesktop(const std::string&) override {}

    // The questions answered No, in order.
    const std::vector<std::string>& Questions() const { return m_questions; }
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    std::ostream& m_err;
    std::vector<std::string> m_questions;
    std::vector<std::string> m_errors;
};

} // namespace halvora::cli
