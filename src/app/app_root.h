// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"
#include "core/date_texts.h"
#include "core/secret.h"
#include "core/signal.h"

#include <QString>
#include <functional>
#include <memory>

namespace halvora {
class Autostart;
class Workspace;
class CurlMulti;
class CurlHttpClientFactory;
class QtFileWriteQueue;
class TOptionsForm;
class IntakeWizards;
} // namespace halvora

namespace halvora::ui {
class TForm1;
class TDialog97;
class QtDialogs;
class TNewProject;
class TNewDomain;
class TImportProjects;
class THelpForm;
class ProjectPage;
class TrayIcon;
} // namespace halvora::ui

namespace halvora::app {

// The composition root: builds the logic with its platform parts, creates the windows in their
// order and wires the commands.
class AppRoot final {
public:
    struct Options {
        QString appDir;
        DateTexts dates;
        std::unique_ptr<SecretKey> secretKey;
        const Clock* clock = nullptr; // the system clock when null
        // Hands a pending software update to the restart program (StartRestartProgram when empty).
        std::function<void(const QString& appDir)> startRestartProgram;
        // The desktop's autostart lists (none: the scheduler does not register the program).
        Autostart* autostart = nullptr;
        // Whether the desktop shows tray icons (null: ask Qt).
        std::function<bool()> trayAvailable;
        // The program was installed by the package manager, which also brings its updates.
        bool softwareFromPackageManager = false;
        // Ends the program after Projects > Quit closed the main window (QCoreApplication::quit
        // when empty).
        std::function<void()> quit;
    };

    explicit AppRoot(Options options);
    ~AppRoot();

    // Creates the windows (main window first, its start-up steps at once) and, unless the program
    // starts in the tray, shows the main window.
    void Start();

    Workspace& GetWorkspace() { return *m_workspace; }
    ui::TForm1& MainWindow() { return *m_form1; }
    ui::TDialog97& MessageDialog() { return *m_dialog; }
    ui::QtDialogs& GetDialogs() { return *m_dialogs; }
    ui::TNewDomain& NewDomainWizard() { return *m_newDomain; }
    ui::TNewProject& NewProjectWizard() { return *m_newProject; }
    IntakeWizards& Wizards() { return *m_wizards; }
    ui::ProjectPage& ProjectEditor() { return *m_projectPage; }
    // The tray icon; null without a scheduler.
    ui::TrayIcon* Tray() { return m_tray.get(); }

    // The date texts of the user's locale, with a four-digit year and no time zone.
    static DateTexts LocaleDateTexts();

private:
    void AddCreateSteps();
    void Wire();
    void WireProjects();
    void WireUpdates();
    void WireScheduler();

    Options m_options;
    SystemClock m_systemClock;
    std::unique_ptr<CurlMulti> m_curl;
    std::unique_ptr<CurlHttpClientFactory> m_submitFactory;
    std::unique_ptr<QtFileWriteQueue> m_writeQueue; // outlives the workspace, whose tables use it
    std::unique_ptr<ui::TDialog97> m_dialog;
    std::unique_ptr<ui::QtDialogs> m_dialogs;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<IntakeWizards> m_wizards;
    std::unique_ptr<ui::TForm1> m_form1;
    std::unique_ptr<ui::TNewProject> m_newProject;
    std::unique_ptr<ui::TNewDomain> m_newDomain;
    std::unique_ptr<ui::TImportProjects> m_importMonitor;
    std::unique_ptr<TOptionsForm> m_optionsForm;
    std::unique_ptr<ui::THelpForm> m_help;
    ui::ProjectPage* m_projectPage = nullptr; // owned by the main window
    Subscription m_dataReloaded;
    std::unique_ptr<ui::TrayIcon> m_tray;
    bool m_startedInTray = false;
};

} // namespace halvora::app
