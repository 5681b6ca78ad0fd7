// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_fixture.h"

#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"

#include <filesystem>

namespace halvora::test {

// Prepares a temporary installation and starts the whole program on it with test doubles for its
// surroundings. The recorded dialogs and errors are static, so building a fixture clears those of
// an earlier one. Files that the program reads at start must be written between construction and
// Start().
void CopyInstallation(const std::string& target)
{
    std::filesystem::copy(HALVORA_APP_DATA, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

UiFixture::UiFixture(bool withData)
{
    if (withData)
        CopyInstallation(dir.Path());
    ui::QtDialogs::SetQuiet(true);
    ui::QtDialogs::ShownErrors().clear();
    ui::QtDialogs::OpenedWithDesktop().clear();
    ui::TDialog97::ClearCalls();
    ui::TDialog97::ScriptAnswers({});
    ui::TDialog97::SetDefaultAnswer(ResultCancel);
}

UiFixture::~UiFixture()
{
    // Needed although root is a smart pointer: restartStarts and quits are declared after it and
    // would be destroyed first, while the program's callbacks still refer to them.
    root.reset();
}

app::AppRoot& UiFixture::Start()
{
    app::AppRoot::Options options;
    options.appDir = AppDir();
    options.dates = DateTexts("M/d/yyyy", "h:mm:ss AP");
    options.secretKey = std::make_unique<FixedSecretKey>();
    options.clock = &clock;
    options.startRestartProgram = [this](const QString& appDir) { restartStarts.append(appDir); };
    options.autostart = &autostart;
    options.trayAvailable = [this] { return trayAvailable; };
    // Copied here, so a test has to set it before Start(). trayAvailable is read at each call
    // instead.
    options.softwareFromPackageManager = softwareFromPackageManager;
    options.quit = [this] { ++quits; };
    root = std::make_unique<app::AppRoot>(std::move(options));
    root->Start();
    return *root;
}

} // namespace halvora::test
