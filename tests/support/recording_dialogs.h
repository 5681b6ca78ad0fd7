// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace halvora::test {

// Dialogs for logic tests: every call is recorded; answers and file names come from a script, then
// the defaults (Cancel, as if the close box was pressed; no file chosen).
class RecordingDialogs final : public Dialogs {
public:
    // One call of Execute; its last argument is not kept.
    struct Call {
        std::string message;
        DialogType type;
        DialogButtons buttons;
    };
    struct FileChoice {
        std::string title, filter, startPath;
    };

    // Records first, then answers from the front of the script. With answers {1, 2}, three calls
    // return 1, 2 and `defaultAnswer`.
    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int = 0) override
    {
        calls.push_back({message, type, buttons});
        messages.push_back(message);
        if (answers.empty())
            return defaultAnswer;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Goes to `errors` alone, so it uses up no scripted answer and does not appear in `calls`.
    void ShowError(const std::string& message) override { errors.push_back(message); }
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& filter,
                                              const std::string& startPath) override
    {
        return Choose({title, filter, startPath});
    }
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& startPath) override
    {
        return Choose({title, filter, startPath});
    }
    void OpenWithDesktop(const std::string& pathOrUrl) override { opened.push_back(pathOrUrl); }

    std::vector<Call> calls;
    // The text of each entry in `calls`, at the same index.
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::deque<int> answers;
    int defaultAnswer = ResultCancel;
    // One queue serves both the open and the save chooser, so names must be listed in the order in
    // which the choosers are called.
    std::deque<std::optional<std::string>> fileNames; // nullopt: the user cancels
    std::vector<FileChoice> fileChoices;
    std::vector<std::string> opened;

private:
    // Records the request even when no name is left. A scripted nullopt and an empty script look
    // the same to the caller, but the scripted one is used up, so the next call gets the name
    // after it.
    std::optional<std::string> Choose(FileChoice choice)
    {
        fileChoices.push_back(std::move(choice));
        if (fileNames.empty())
            return std::nullopt;
        auto name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

} // namespace halvora::test
