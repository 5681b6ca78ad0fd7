// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/app_root.h"
#include "support/fake_autostart.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace halvora::test {

// A copy of the shipped installation in a temp folder, and the program started on it through the
// composition root (no second-instance check). Message dialogs and errors are scripted and recorded.
class UiFixture {
public:
    // `withData`: copy the shipped installation data; otherwise an empty folder.
    explicit UiFixture(bool withData = true);
    ~UiFixture();

    TempDir dir;
    ManualClock clock;
    // Start at logon writes here, never into the user's own autostart folder.
    FakeAutostart autostart;
    // Whether the desktop shows tray icons.
    bool trayAvailable = true;
    // Whether the program counts as installed by the package manager.
    bool softwareFromPackageManager = false;
    std::unique_ptr<app::AppRoot> root;
    // The folders for which the program handed a pending software update to the restart program
    // (tests start no restart program).
    QStringList restartStarts;
    // How often Projects > Quit ended the program (tests end no event loop).
    int quits = 0;

    // Creates the AppRoot and starts the program (windows created, main window shown).
    app::AppRoot& Start();
    QString AppDir() const { return QString::fromStdString(dir.Path()); }
};

// Copies the shipped installation files into `target`.
void CopyInstallation(const std::string& target);

} // namespace halvora::test
