// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"
#include "ui/message_dialog.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace halvora::ui {

// The dialogs of the program on Qt: the message dialog, the error box of the default error
// handler, file choices and the desktop's "open" (a file the desktop cannot open, or that is not
// there, is told with its path). Test hooks script file names and record what
// would have been shown or opened.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(TDialog97& messageDialog) : m_dialog(messageDialog) {}

    void SetParentWindow(QWidget* parent) { m_parent = parent; }

    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int helpContext = 0) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& filter,
                                              const std::string& startPath) override;
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& startPath) override;
    void OpenWithDesktop(const std::string& pathOrUrl) override;

    // Test hooks.
    static void SetQuiet(bool quiet); // errors and desktop opens are recorded, not shown
    static void ScriptFileNames(std::deque<std::optional<std::string>> names);
    static std::vector<std::string>& ShownErrors();
    static std::vector<std::string>& OpenedWithDesktop();
    // What opens a file or address with the desktop (QDesktopServices when none is set); false
    // when it could not.
    static void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

private:
    static std::function<bool(const QUrl&)>& DesktopOpener();

    TDialog97& m_dialog;
    QWidget* m_parent = nullptr;
};

} // namespace halvora::ui
