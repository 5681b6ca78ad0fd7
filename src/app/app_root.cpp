// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_root.h"

#include "app/restart_program.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/messages.h"
#include "engines/manual_engines.h"
#include "intake/wizards.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/locale_dates.h"
#include "platform/locale_numbers.h"
#include "platform/qt_file_write_queue.h"
#include "platform/qt_timer.h"
#include "scheduler/scheduler.h"
#include "submit/submission.h"
#include "ui/database_page.h"
#include "ui/doorway_page.h"
#include "ui/edit_helpers.h"
#include "ui/help_form.h"
#include "ui/import_monitor.h"
#include "ui/indexnow_panel.h"
#include "ui/led_display.h"
#include "ui/lists_watcher.h"
#include "ui/main_window.h"
#include "ui/manual_engines_view.h"
#include "ui/message_dialog.h"
#include "ui/metatags_page.h"
#include "ui/new_domain_wizard.h"
#include "ui/new_project_wizard.h"
#include "ui/options_form.h"
#include "ui/project_page.h"
#include "ui/qt_dialogs.h"
#include "ui/ranking_page.h"
#include "ui/reports_wiring.h"
#include "ui/schedule_panel.h"
#include "ui/scheduler_page.h"
#include "ui/skin.h"
#include "ui/submit_page.h"
#include "ui/text_codec.h"
#include "ui/tray.h"
#include "ui/update_page.h"
#include "update/software_install.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace halvora::app {

DateTexts AppRoot::LocaleDateTexts()
{
    return halvora::LocaleDateTexts();
}

AppRoot::AppRoot(Options options) : m_options(std::move(options))
{
    m_dialog = std::make_unique<ui::TDialog97>();
    m_dialogs = std::make_unique<ui::QtDialogs>(*m_dialog);
    m_curl = std::make_unique<CurlMulti>();
    m_submitFactory = std::make_unique<CurlHttpClientFactory>(*m_curl);
    Workspace::Services services;
    services.submitFactory = m_submitFactory.get();
    services.newTimer = []() -> std::unique_ptr<Timer> { return std::make_unique<QtTimer>(); };
    services.newStepTimer = []() -> std::unique_ptr<Timer> { return std::make_unique<QtTimer>(); };
    services.newHttpClient = [this]() -> std::unique_ptr<HttpClient> {
        return std::make_unique<CurlHttpClient>(*m_curl);
    };
    services.appDir = ui::ToBytes(m_options.appDir);
    services.clock = m_options.clock ? m_options.clock : &m_systemClock;
    services.dates = &m_options.dates;
    services.secretKey = m_options.secretKey.get();
    services.dialogs = m_dialogs.get();
    services.decimalSeparator = LocaleDecimalSeparator();
    services.autostart = m_options.autostart;
    services.softwareFromPackageManager = m_options.softwareFromPackageManager;
    m_workspace = std::make_unique<Workspace>(std::move(services));
    // The engine tables and the submission's reports write their large files off the window's thread.
    m_writeQueue = std::make_unique<QtFileWriteQueue>();
    m_workspace->Engines().SetWriteQueue(m_writeQueue.get());
    if (SubmissionService* submission = m_workspace->Submission())
        submission->SetReportQueue(m_writeQueue.get());
    m_wizards = std::make_unique<IntakeWizards>(m_workspace->Lists(), *m_dialogs, m_workspace->Secrets(),
                                                m_workspace->Import());
}

AppRoot::~AppRoot()
{
    // The last writes of the engine tables end while the windows that tell a failure still exist.
    if (m_writeQueue)
        m_writeQueue->Wait();
    // Windows before the logic they show, clients before the transfer engine.
    m_tray.reset();
    m_optionsForm.reset();
    m_help.reset();
    m_importMonitor.reset();
    m_newDomain.reset();
    m_newProject.reset();
    m_form1.reset();
    // The tables write what they hold at close; with every change already on disk this is a check.
    try {
        m_workspace->Engines().Close();
    } catch (const PlatformError&) {
    }
    m_workspace.reset();
    m_submitFactory.reset();
    m_curl.reset();
}

void AppRoot::Start()
{
    // Windows come up in their order; the main window's start-up steps run before the others exist.
    m_form1 = std::make_unique<ui::TForm1>(*m_workspace, *m_dialog, *m_dialogs);
    AddCreateSteps();
    m_form1->FormCreate();
    Settings& settings = m_workspace->Settings();
    m_form1->RestoreWindowState(settings.Get(keys::kWindowGeometry), settings.Get(keys::kWindowState));
    // A window state that cannot be written is not worth a message at close.
    m_form1->SetWindowStateSaver([&settings](const std::string& geometry, const std::string& state) {
        settings.SetIgnoringErrors(keys::kWindowGeometry, geometry);
        settings.SetIgnoringErrors(keys::kWindowState, state);
    });
    m_newProject = std::make_unique<ui::TNewProject>(*m_wizards, *m_dialogs, m_form1.get());
    m_newDomain = std::make_unique<ui::TNewDomain>(*m_wizards, *m_dialogs, m_form1.get());
    m_importMonitor = std::make_unique<ui::TImportProjects>(m_form1.get());
    m_optionsForm = std::make_unique<TOptionsForm>(m_workspace->Connection(), m_form1.get());
    m_help = std::make_unique<ui::THelpForm>(m_workspace->AppDir(), *m_dialogs, m_form1.get());
    Wire();
    if (!m_startedInTray)
        m_form1->show();
    else if (!m_tray || !m_tray->Available())
        m_form1->showMinimized(); // no tray to come back from: the window waits minimised
}

void AppRoot::AddCreateSteps()
{
    ui::TForm1& form = *m_form1;
    Workspace& workspace = *m_workspace;
    // The manual engines grid with its line count.
    form.AddCreateStep([&form, &workspace, this] {
        QWidget* area = form.PanelArea(Page::Submit, 1);
        auto* row = new QHBoxLayout;
        auto* caption = new QLabel(QStringLiteral("Manual Engine Count"), area);
        caption->setObjectName(QStringLiteral("Label14"));
        QLCDNumber* led = ui::MakeLedDisplay(QStringLiteral("ManLED"), 5, area);
        led->setFixedHeight(22);
        row->setSpacing(8);
        row->addWidget(caption);
        row->addWidget(led);
        row->addStretch(1);
        auto* grid = new ManualEnginesView(m_dialogs.get(), area);
        grid->setObjectName(QStringLiteral("ManualEngines"));
        area->layout()->addItem(row);
        area->layout()->addWidget(grid);
        workspace.LoadManualEngines();
        grid->Load(workspace.ManualEngines());
        led->display(grid->LineCount());
    });
    // A scheduler that was running as the program last ended resumes; the program stays in the tray.
    form.AddCreateStep([this] { m_startedInTray = m_workspace->ResumeScheduler(); });
    // Both target databases, then the two database panels over them: each panel is built, also
    // when the other table's file could not be opened; the failure is told afterwards.
    form.AddCreateStep([&form, &workspace, this] {
        std::optional<PlatformError> failure;
        try {
            workspace.OpenEngines();
        } catch (const PlatformError& error) {
            failure = error;
        }
        for (const auto& [panel, kind] : {std::pair{0, EngineTableKind::Main}, std::pair{1, EngineTableKind::Custom}}) {
            auto* page = new DatabasePage(workspace.Engines(), kind, *m_dialogs, form.PanelArea(Page::Database, panel));
            form.PanelArea(Page::Database, panel)->layout()->addWidget(page);
        }
        if (failure)
            throw *failure;
    });
}

void AppRoot::Wire()
{
    ui::TForm1& form = *m_form1;
    const QString skin = ui::FromBytes(AppPath(m_workspace->AppDir(), "\\skin.skn"));
    // A pending software update goes to the restart program; the close request that follows goes
    // through the window's close rule, and the remaining steps still run.
    form.AddShowStep([this, &form] {
        if (!SoftwareUpdatePending(m_workspace->AppDir()))
            return;
        if (m_options.startRestartProgram)
            m_options.startRestartProgram(m_options.appDir);
        else
            StartRestartProgram(m_options.appDir);
        QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    });
    form.AddShowStep([this] { m_workspace->Connection().LoadProxySettings(); });
    form.AddShowStep([skin] { ui::ApplySkin(ui::LoadSkin(skin)); });
    m_optionsForm->SetErrorHandler([this](const QString& message) { m_dialogs->ShowError(ui::ToBytes(message)); });
    form.RegisterAction(Action::OptionsTimeouts,
                        [this] { m_optionsForm->ShowPanel(TOptionsForm::Panel::TimeoutsPorts); });
    form.RegisterAction(Action::OptionsProxy, [this] { m_optionsForm->ShowPanel(TOptionsForm::Panel::ProxySettings); });

    auto showWindow = [](QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
    };
    form.RegisterAction(Action::NewDomain, [this, showWindow] { showWindow(m_newDomain.get()); });
    form.RegisterAction(Action::NewProject, [this, showWindow] {
        if (m_workspace->Lists().MayCreateProject())
            showWindow(m_newProject.get());
    });
    form.RegisterAction(Action::HelpFiles, [this] { m_help->Open(); });
    // Quit ends the program also while the scheduler would keep it in the tray.
    form.RegisterAction(Action::Quit, [this, &form] {
        form.SetSessionEnding(true);
        form.close();
        if (m_options.quit)
            m_options.quit();
        else
            QCoreApplication::quit();
    });
    ui::WireReports(form, *m_workspace);
    WireProjects();
    m_importMonitor->Attach(m_workspace->Import());
    ui::InstallSubmitPage(form, *m_workspace);
    ui::InstallRankingPage(form, *m_workspace);
    ui::InstallMetaTagPages(form, *m_workspace);
    ui::InstallDoorwayPages(form, *m_workspace);
    WireUpdates();
    WireScheduler();
}

// The Database Updates panel, the views that follow a data update, and the hand-over of a pending
// software update to the restart program when the window is shown.
void AppRoot::WireUpdates()
{
    ui::TForm1& form = *m_form1;
    ui::InstallUpdatePage(form, *m_workspace);
    m_dataReloaded = m_workspace->DataReloaded().Connect([&form, this] {
        if (auto* grid = form.findChild<ManualEnginesView*>(QStringLiteral("ManualEngines"))) {
            grid->Load(m_workspace->ManualEngines());
            if (auto* led = form.findChild<QLCDNumber*>(QStringLiteral("ManLED")))
                led->display(grid->LineCount());
        }
        for (DatabasePage* page : form.findChildren<DatabasePage*>())
            page->Refresh();
    });
}

// The project editor, the deletions and the hand-over between the wizards.
void AppRoot::WireProjects()
{
    ui::TForm1& form = *m_form1;
    m_projectPage = new ui::ProjectPage(*m_workspace, form, *m_dialogs);
    auto* indexNow = new ui::IndexNowPanel(*m_workspace, *m_dialogs, form.PanelArea(Page::Projects, 1));
    form.RegisterAction(Action::IndexNowSubmit, [indexNow] { indexNow->SubmitCheckedProjects(); });
    auto guarded = [this](void (ProjectLists::*deletion)()) {
        return [this, deletion] { ui::ReportingErrors(*m_dialogs, [&] { (m_workspace->Lists().*deletion)(); }); };
    };
    form.RegisterAction(Action::DeleteSelectedProject, guarded(&ProjectLists::DeleteSelectedProject));
    form.RegisterAction(Action::DeleteCheckedProjects, guarded(&ProjectLists::DeleteCheckedProjects));
    form.RegisterAction(Action::DeleteAllDomains, guarded(&ProjectLists::DeleteAllDomains));
    form.RegisterAction(Action::DeleteAllProjects, [this] {
        ui::ReportingErrors(*m_dialogs, [this] { m_workspace->Lists().DeleteAllProjects(); });
    });
    form.RegisterAction(Action::DeleteSelectedDomain, [this] {
        ui::ReportingErrors(*m_dialogs, [this] { m_workspace->Lists().DeleteSelectedDomain(); });
    });
    // What the command line changes in the lists meanwhile shows in the window.
    new ui::ListsWatcher(m_workspace->Lists(), ui::FromBytes(AppPath(m_workspace->AppDir(), paths::kDomainsFolder)),
                         &form);
    // The New Project wizard hands its contact data to the New Domain wizard's fields.
    QObject::connect(m_newProject.get(), &ui::WizardWindow::added, m_newDomain.get(), &ui::WizardWindow::ReloadFields);
}

// The editor's schedule fields, the "Scheduled Submissions" page and the tray icon.
void AppRoot::WireScheduler()
{
    ui::TForm1& form = *m_form1;
    new ui::SchedulePanel(*m_workspace, form, *m_dialogs);
    ui::InstallSchedulerPage(form, *m_workspace);
    Scheduler* scheduler = m_workspace->Scheduler();
    if (!scheduler)
        return;
    m_tray = std::make_unique<ui::TrayIcon>(*scheduler, m_options.trayAvailable);
    // While the scheduler runs, closing the window puts it away instead of ending the program.
    form.SetTrayEnabledQuery([scheduler] { return scheduler->Running(); });
    form.SetPutAway([this] { m_tray->PutAway(*m_form1); });
    form.RegisterAction(Action::OpenFromTray, [&form] {
        form.showNormal();
        form.raise();
        form.activateWindow();
    });
    QObject::connect(m_tray.get(), &ui::TrayIcon::openRequested, &form,
                     [&form] { form.Command(QStringLiteral("Maximize1")); });
}

} // namespace halvora::app
