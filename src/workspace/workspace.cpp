// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/workspace.h"

#include "core/app_paths.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "doorway/doorway_builder.h"
#include "engines/engine_editor.h"
#include "indexnow/indexnow_service.h"
#include "intake/import.h"
#include "metatags/meta_tag_creator.h"
#include "metatags/meta_tag_editor.h"
#include "options/start_at_logon.h"
#include "ranking/ranking_check.h"
#include "scheduler/schedule_editor.h"
#include "scheduler/scheduler.h"
#include "submit/submission.h"
#include "update/updater.h"

#include <exception>
#include <stdexcept>

namespace halvora {

namespace {
// A service the workspace cannot do without.
template <typename T>
T* Required(T* service, const char* what)
{
    // Runs inside the constructor's initialisers, so a null service ends construction with an
    // exception naming it, before the returned pointer is dereferenced there.
    if (!service)
        throw std::invalid_argument(std::string("Workspace needs ") + what);
    return service;
}
} // namespace

// Builds the services in order of dependence and connects them. The clock, date texts, dialogs and
// secret key are mandatory; the rest is optional. Without a submit factory and a timer source
// there is no submission and no scheduler, and without an HTTP client source there is no import,
// ranking check, updater or IndexNow service. Those members then stay null, which is why other
// methods test them before use.
Workspace::Workspace(Services services)
    : m_appDir(std::move(services.appDir)), m_clock(Required(services.clock, "a clock")),
      m_dates(Required(services.dates, "date texts")), m_dialogs(Required(services.dialogs, "dialogs")),
      m_secrets(*Required(services.secretKey, "a secret key")), m_settings(m_appDir, *m_clock, *m_dates, &m_secrets),
      m_store(m_appDir, *m_dates, *m_clock, &m_secrets), m_lists(m_store, *m_dialogs),
      m_engines(std::make_unique<EngineDatabase>(m_appDir, m_settings.Get(keys::kApp), m_settings.Get(keys::kLang))),
      m_connection(m_settings), m_submitFactory(services.submitFactory),
      m_newHttpClient(std::move(services.newHttpClient)),
      m_reports(m_settings, m_appDir, *m_dialogs, *m_clock, *m_dates), m_history(m_store)
{
    // The history grid follows the project in the editor.
    m_wiring.push_back(m_lists.Events().Connect([this](ListEvent event) { ShowHistoryOfLists(event); }));
    // Must exist before WireScheduler runs, which sets a handler on it.
    m_schedule = std::make_unique<ScheduleEditor>(m_lists, *m_dates, *m_clock);
    if (services.autostart)
        m_startAtLogon = std::make_unique<halvora::StartAtLogon>(*services.autostart);

    // Both are needed: the factory makes submission possible and the timer drives it. The
    // scheduler is created only in this branch, so a scheduler implies a submission.
    if (m_submitFactory && services.newTimer) {
        // Falls back to an ordinary timer when no separate animation timer source is given.
        std::unique_ptr<Timer> animation =
            services.newAnimationTimer ? services.newAnimationTimer() : services.newTimer();
        m_connection.Register(*m_submitFactory);
        m_submission = std::make_unique<SubmissionService>(
            SubmissionService::Services{*m_clock, *m_dates, *m_dialogs, m_settings, m_store, *m_engines, m_connection,
                                        *m_submitFactory, m_reports, m_history},
            services.newTimer(), services.newStepTimer ? services.newStepTimer() : nullptr);
        // The editor's record takes the last submission that an entry stored.
        m_wiring.push_back(m_submission->EntryRecorded().Connect(
            [this](const QueueEntryLines& entry, const SubmissionRun::Tallies&, bool) {
                m_lists.RefreshLastSubmission(entry.domain, entry.projectFile);
            }));
        WireScheduler(std::move(animation));
    }
    // Each service gets a client of its own. The client is created first because the service takes
    // a reference to it.
    if (m_newHttpClient) {
        m_importClient = NewHttpClient();
        m_import = std::make_unique<SiteImport>(m_lists, *m_importClient, *m_dialogs, *m_clock);
        m_rankingClient = NewHttpClient();
        m_ranking = std::make_unique<RankingCheck>(m_appDir, m_settings, *m_rankingClient, *m_dialogs,
                                                   std::move(services.decimalSeparator));
        m_updateClient = NewHttpClient();
        m_updater = std::make_unique<halvora::Updater>(halvora::Updater::Services{
            m_appDir, m_settings, *m_updateClient, *m_clock, *m_dates, services.softwareFromPackageManager});
        // The main table is closed before the updater replaces the data files, and ReloadData
        // opens it again afterwards.
        m_updater->SetCloseDataHandler([this] { m_engines->CloseMain(); });
        m_updater->SetReloadDataHandler([this] { ReloadData(); });
        m_indexNowClient = NewHttpClient();
        m_indexNow = std::make_unique<IndexNowService>(
            IndexNowService::Services{m_store, m_settings, *m_clock, *m_dates, *m_dialogs, m_reports, m_history},
            *m_indexNowClient);
        m_wiring.push_back(
            m_indexNow->ProjectRecorded().Connect([this](std::string_view domain, std::string_view projectFile) {
                m_lists.RefreshLastSubmission(domain, projectFile);
            }));
    }

    // The meta tag panels and the doorway builder work on the selected project.
    m_metaTags = std::make_unique<MetaTagCreator>(m_lists, m_appDir);
    // Null when there is no client source; the editor is still created and receives the null
    // pointer.
    m_metaClient = NewHttpClient();
    m_metaEditor = std::make_unique<MetaTagEditor>(*m_metaTags, *m_dialogs, m_metaClient.get());
    m_doorway = std::make_unique<DoorwayBuilder>(m_settings, m_lists, *m_metaTags, *m_dialogs, m_appDir);
    m_wiring.push_back(m_lists.Events().Connect([this](ListEvent event) { FollowProjectWithMetaTags(event); }));
}

// Expects m_submission and m_schedule to exist already. The logon entry is optional and is passed
// as a pointer that may be null.
void Workspace::WireScheduler(std::unique_ptr<Timer> animationTimer)
{
    m_scheduler = std::make_unique<halvora::Scheduler>(
        halvora::Scheduler::Services{*m_clock, *m_dates, m_settings, m_store, *m_submission, m_startAtLogon.get()},
        std::move(animationTimer));
    // The run picks the tray animation and recomputes the list after a scheduler entry; a change of
    // the editor's schedule fields recomputes it too, while the scheduler runs.
    m_submission->Run().SetTrayAnimationHandler(
        [this](bool scheduled) { m_scheduler->SetScheduledAnimation(scheduled); });
    // These handlers use m_scheduler without testing it, so the destructor has to remove them
    // before it destroys the scheduler.
    m_submission->SetScheduledListRebuilder([this] { m_scheduler->RebuildAfterScheduledEntry(); });
    m_schedule->SetRebuildHandler([this] { m_scheduler->RebuildAfterScheduledEntry(); });
}

// Takes the services down by hand, users before what they use: each service goes before its HTTP
// client, and the clients go while m_connection still exists, because their deleter unregisters
// them there.
Workspace::~Workspace()
{
    // Connections go first, so that no event raised during the teardown reaches a lambda whose
    // service is already gone.
    m_wiring.clear();
    m_indexNow.reset();
    m_indexNowClient.reset();
    m_doorway.reset();
    m_metaEditor.reset();
    m_metaClient.reset();
    m_metaTags.reset();
    m_ranking.reset();
    m_rankingClient.reset();
    m_updater.reset();
    m_updateClient.reset();
    m_import.reset();
    m_importClient.reset();
    // The schedule editor outlives the scheduler here, so its handler is emptied first. It is set
    // only when a scheduler was wired, but emptying it is harmless otherwise.
    m_schedule->SetRebuildHandler({});
    if (m_scheduler) {
        m_submission->Run().SetTrayAnimationHandler({});
        m_submission->SetScheduledListRebuilder({});
        m_scheduler.reset();
    }
    // The submission holds a reference to the factory and is destroyed before the factory is
    // unregistered. This mirrors the constructor, which registers the factory and then creates the
    // submission.
    if (m_submission) {
        m_submission.reset();
        m_connection.Unregister(*m_submitFactory);
    }
}

// Gives a client the proxy and deadline now in effect and registers it with the connection.
// Ownership passes to the holder, whose deleter unregisters the client before deleting it. The
// deleter captures this workspace, so a holder must not outlive it.
Workspace::ClientHolder Workspace::NewHttpClient()
{
    // Without a source the holder is empty and its deleter does nothing.
    if (!m_newHttpClient)
        return {nullptr, [](HttpClient*) {}};
    HttpClient* client = m_newHttpClient().release();
    client->SetProxy(m_connection.ProxyInEffect());
    client->Request().SetDeadlineSeconds(m_connection.DeadlineSeconds());
    m_connection.Register(*client);
    return {client, [this](HttpClient* c) {
                m_connection.Unregister(*c);
                delete c;
            }};
}

void Workspace::OpenEngines()
{
    m_engines->Open();
}

void Workspace::LoadManualEngines()
{
    // The list is assigned only after the read has returned, so an exception while reading leaves
    // the former list in place.
    m_manualEngines = ReadManualEngines(AppPath(m_appDir, paths::kManualDatabase));
}

// Serves as the updater's reload handler, and so also runs after an unpacking that failed
// half-way.
void Workspace::ReloadData()
{
    LoadManualEngines();
    // Every list is read again even when the main table cannot be opened; its error comes last.
    std::exception_ptr failure;
    try {
        // Only a PlatformError is held back; another exception leaves at once and skips the steps
        // below.
        m_engines->ReopenMain();
    } catch (const PlatformError&) {
        failure = std::current_exception();
    }
    if (m_ranking)
        m_ranking->ReloadEngines();
    // Emitted after a failed reopening too, so listeners can't take an open main table for
    // granted.
    m_dataReloaded.Emit();
    if (failure)
        std::rethrow_exception(failure);
}

void Workspace::LoadAtStart()
{
    // Writes that a crash or a kill interrupted leave their temporary files behind.
    RemoveLeftoverTemporaries(m_appDir);
    // Remembered here because ResumeScheduler decides by the value found at start, not by a later
    // change of the setting.
    m_schedulerAtStart = m_settings.Get(keys::kSchedule);
    m_language = m_settings.Get(keys::kLang);
    m_appTitle = m_settings.Get(keys::kApp);
    m_reports.Load();
    m_metaTags->LoadMetaTagList();
    if (m_updater)
        m_updater->LoadDates();
    // Comes after the meta tag list, since events of the lists are passed on to the meta tags and
    // the history.
    m_lists.Load();
    // The proxy of every client, as the window has it when it is shown; the command line too.
    if (m_connection.LoadProxySettings().passwordUnopened)
        m_dialogs->Execute(MessageWith(msg::kPasswordUnopened, {m_secrets.OpenFailure()}), DialogType::Warning,
                           ButtonOk);
    if (m_ranking)
        m_ranking->ReloadEngines();
    // The every-logon entry stays as it was; a next-logon entry has done its work.
    if (m_startAtLogon)
        m_startAtLogon->ApplyStartupValues();
    // Last: a colour in [Doorway] that is not hexadecimal throws.
    m_doorway->LoadAtStart();
}

// Call after LoadAtStart, which sets the flag tested here. False means nothing was started; true
// means the start was requested as a resumed one.
bool Workspace::ResumeScheduler()
{
    if (!m_schedulerAtStart || !m_scheduler)
        return false;
    // The result is ignored here; the warning about a password that could not be opened is shown
    // in LoadAtStart.
    m_connection.LoadProxySettings();
    m_scheduler->StartSchClick(halvora::Scheduler::StartKind::Resumed);
    return true;
}

void Workspace::ShowHistoryOfLists(ListEvent event)
{
    // A change while a project is still current leaves the grid as it is; only losing the project
    // empties it.
    if (event == ListEvent::ProjectLoaded)
        m_history.Show(m_lists.CurrentDomain(), m_lists.CurrentProjectFile());
    else if (event == ListEvent::Changed && !m_lists.HasCurrentProject())
        m_history.ShowNone();
}

void Workspace::FollowProjectWithMetaTags(ListEvent event)
{
    // Same cases as for the history: a loaded project is selected, and a change that leaves no
    // current project reloads the flags.
    if (event == ListEvent::ProjectLoaded)
        m_metaTags->ProjectSelected();
    else if (event == ListEvent::Changed && !m_lists.HasCurrentProject())
        m_metaTags->LoadProjectMetaFlags();
}

bool Workspace::SubmissionActive() const
{
    // A workspace without a submission service counts as idle.
    return m_submission && m_submission->Active();
}

bool Workspace::RefuseDatabaseEdit()
{
    // The answer is inverted: true means that the edit must not go ahead.
    return !MayOpenDatabasePage(SubmissionActive(), *m_dialogs);
}

void Workspace::ClearHistory()
{
    // Without a current project there is no history to name, so the command does nothing.
    if (m_lists.HasCurrentProject())
        m_history.Clear(m_lists.CurrentDomain(), m_lists.CurrentProjectFile());
}

bool Workspace::HandRankingKeywords(const std::vector<std::string>& keywords)
{
    // False tells the caller that there is no ranking check and the keywords were not taken.
    if (!m_ranking)
        return false;
    m_ranking->SetRankKeyList(keywords);
    return true;
}

bool Workspace::HandRankingUrl(const std::string& url)
{
    if (!m_ranking)
        return false;
    m_ranking->SetRankUrl(url);
    return true;
}

} // namespace halvora
