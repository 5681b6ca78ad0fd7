// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace halvora::test {

// Dialogs for logic tests: every message is recorded, answers come from a script (then the
// default, Cancel: as if the close box was pressed).
class RecordingDialogs final : public Dialogs {
public:
    struct Call {
        std::string message;
        DialogType type;
        DialogButtons buttons;
    };

    std::vector<Call> calls;
    std::vector<std::string> errors;
    std::deque<int> answers;
    int defaultAnswer = ResultCancel;

    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int = 0) override
    {
        calls.push_back({message, type, buttons});
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void OpenWithDesktop(const std::string&) override {}
};

} // namespace halvora::test
