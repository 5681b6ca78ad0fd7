// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace halvora {

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// The buttons a message dialog may show, in their fixed order of placement.
enum DialogButton : unsigned {
    ButtonYes = 1u << 0,
    ButtonNo = 1u << 1,
    ButtonOk = 1u << 2,
    ButtonCancel = 1u << 3,
    ButtonAbort = 1u << 4,
    ButtonRetry = 1u << 5,
    ButtonIgnore = 1u << 6,
    ButtonAll = 1u << 7,
    ButtonNoToAll = 1u << 8,
    ButtonYesToAll = 1u << 9,
    ButtonHelp = 1u << 10,
};
using DialogButtons = unsigned;

// Result codes of the message dialog.
enum DialogResult : int {
    ResultOk = 1,
    ResultCancel = 2,
    ResultAbort = 3,
    ResultRetry = 4,
    ResultIgnore = 5,
    ResultYes = 6,
    ResultNo = 7,
    ResultAll = 8,
};

// What the logic asks of the user: the modal message dialog, file choices, and opening a file or
// web address with the desktop's default handler.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual int Execute(const std::string& message, DialogType type, DialogButtons buttons, int helpContext = 0) = 0;
    // Shows an unexpected error (the default error handler).
    virtual void ShowError(const std::string& message) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& filter,
                                                      const std::string& startPath) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter,
                                                      const std::string& startPath) = 0;
    virtual void OpenWithDesktop(const std::string& pathOrUrl) = 0;

    // A Yes/No question goes on only on Yes.
    bool Ask(const std::string& message, DialogType type = DialogType::Confirmation)
    {
        return Execute(message, type, ButtonYes | ButtonNo) == ResultYes;
    }
};

} // namespace halvora
