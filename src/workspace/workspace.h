// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"
#include "core/date_texts.h"
#include "core/http_client.h"
#include "core/secret.h"
#include "core/settings.h"
#include "core/signal.h"
#include "engines/engine_database.h"
#include "engines/manual_engines.h"
#include "options/connection_options.h"
#include "reports/report_options.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "submit/history.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvora {

class Autostart;
class Dialogs;
class DoorwayBuilder;
class IndexNowService;
class MetaTagCreator;
class MetaTagEditor;
class RankingCheck;
class ScheduleEditor;
class Scheduler;
class SiteImport;
class StartAtLogon;
class SubmissionService;
class Updater;

// What the main window owned, without any window: the installation folder, the settings, the
// store and the lists, both target databases, the connection options, and the subsystems that work
// on them (submission, site import). It builds them, hands each the services it needs and connects
// them; each subsystem's own flow lives in its own class. Tests, the command line and the window
// all drive it. Accessors are named after what they return.
class Workspace final {
public:
    struct Services {
        std::string appDir;
        const halvora::Clock* clock = nullptr;
        const halvora::DateTexts* dates = nullptr;
        SecretKey* secretKey = nullptr;
        halvora::Dialogs* dialogs = nullptr;
        // The submission run's clients (one per request) and the maker of its 100 ms timer; with
        // both the workspace has a submission subsystem.
        HttpClientFactory* submitFactory = nullptr;
        std::function<std::unique_ptr<Timer>()> newTimer{};
        // Makes a long-lived client (import, ranking, meta tags, updates): it follows relocations
        // and has a transfer time-out of its own. With it the workspace has a site import and a
        // ranking check.
        std::function<std::unique_ptr<HttpClient>()> newHttpClient{};
        // The user's locale's decimal separator: the ranking check reads and prints numbers with it.
        std::string decimalSeparator = ".";
        // The maker of the scheduler's animation timer (100 ms frames); without it newTimer makes
        // it (before the run's timer).
        std::function<std::unique_ptr<Timer>()> newAnimationTimer{};
        // The maker of the submission run's step timer, by which a long walk over the target
        // records goes on after the event loop has run; without it the run walks in one go.
        std::function<std::unique_ptr<Timer>()> newStepTimer{};
        // The desktop's autostart lists; with them the scheduler registers the program to start at
        // logon while it runs.
        Autostart* autostart = nullptr;
        // The program was installed by the package manager, which also brings its updates.
        bool softwareFromPackageManager = false;
    };

    explicit Workspace(Services services);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::string& AppDir() const { return m_appDir; }
    const halvora::Clock& Clock() const { return *m_clock; }
    const halvora::DateTexts& Dates() const { return *m_dates; }
    halvora::Dialogs& Dialogs() { return *m_dialogs; }
    SecretBox& Secrets() { return m_secrets; }
    halvora::Settings& Settings() { return m_settings; }
    ProjectStore& Store() { return m_store; }
    // The domain and project lists with their selection and the project in the editor.
    ProjectLists& Lists() { return m_lists; }
    const ProjectLists& Lists() const { return m_lists; }
    // Both target databases; opened at start-up by OpenEngines().
    EngineDatabase& Engines() { return *m_engines; }
    // Time-out, ports and the proxy of every HTTP client.
    ConnectionOptions& Connection() { return m_connection; }
    // The Reports page's live options.
    ReportOptionsEditor& Reports() { return m_reports; }
    // The history grid's table: the history of the loaded project.
    HistoryView& History() { return m_history; }
    // The queue and the run; null when the workspace was made without submission clients.
    SubmissionService* Submission() { return m_submission.get(); }
    // The site import; null when the workspace was made without a client maker.
    SiteImport* Import() { return m_import.get(); }
    // The ranking check; null when the workspace was made without a client maker.
    RankingCheck* Ranking() { return m_ranking.get(); }
    // The database and software updater of the Database Updates page; null without a client maker.
    halvora::Updater* Updater() { return m_updater.get(); }
    // The manual engines list "\data\datam.czc" as last loaded (start-up, after a data update).
    const ManualEngineList& ManualEngines() const { return m_manualEngines; }
    void LoadManualEngines();
    // The MetaTag Creator panel's logic; it follows the selected project.
    MetaTagCreator& MetaTags() { return *m_metaTags; }
    // The MetaTag Editor panel's logic; "Load URL" needs the client maker.
    MetaTagEditor& MetaEditor() { return *m_metaEditor; }
    // The Doorways tab's logic.
    DoorwayBuilder& Doorway() { return *m_doorway; }
    // The scheduler; null without a submission subsystem.
    halvora::Scheduler* Scheduler() { return m_scheduler.get(); }
    // The editor's schedule fields.
    ScheduleEditor& Schedule() { return *m_schedule; }
    // Start at logon; null when the workspace was made without autostart lists.
    halvora::StartAtLogon* StartAtLogon() { return m_startAtLogon.get(); }
    // IndexNow keys, key files and batch submission; null when the workspace was made without a
    // client maker.
    IndexNowService* IndexNow() { return m_indexNow.get(); }

    // A new long-lived client with the proxy in effect, registered with the connection options
    // until it is destroyed; null without a client maker.
    using ClientHolder = std::unique_ptr<HttpClient, std::function<void(HttpClient*)>>;
    ClientHolder NewHttpClient();

    // Opens the main and custom tables and counts them. Throws PlatformError naming a missing file.
    void OpenEngines();

    // After a database update replaced the data files: the manual engines list, the main table and
    // its counts, and the ranking engine list are read again; then DataReloaded() tells the views.
    void ReloadData();
    Signal<>& DataReloaded() { return m_dataReloaded; }
    // The start-up loading: the [Application] values and report options, the dates of the last
    // updates, the meta tag list, then the domain list in sorted order with the first domain
    // selected and its projects loaded, then the proxy of every client and the ranking engines, and
    // last the doorway options and texts (a colour that is not hexadecimal throws PlatformError).
    // Every command of the command line loads the same.
    void LoadAtStart();
    // Values read once at start-up.
    const std::string& AppTitle() const { return m_appTitle; }
    const std::string& Language() const { return m_language; }
    bool SchedulerAtStart() const { return m_schedulerAtStart; }
    // When the scheduler was running as the program last ended: gives the clients the stored proxy
    // and resumes the scheduler. Returns whether it did.
    bool ResumeScheduler();

    // Whether a submission run is active (its 100 ms timer runs).
    bool SubmissionActive() const;
    // The database commands are refused with "nodbedit" while a run is active; true when refused.
    bool RefuseDatabaseEdit();
    // Clear History of the selected project: its reports and history file are deleted, the grid
    // shows the template. Throws PlatformError when a file cannot be deleted.
    void ClearHistory();

    // The project editor's hand-over while the Ranking page is active: its keywords become the
    // ranking check's keyword list, its URL the URL to look for. False when there is no check.
    bool HandRankingKeywords(const std::vector<std::string>& keywords);
    bool HandRankingUrl(const std::string& url);

private:
    void ShowHistoryOfLists(ListEvent event);
    void FollowProjectWithMetaTags(ListEvent event);
    void WireScheduler(std::unique_ptr<Timer> animationTimer);

    std::string m_appDir;
    const halvora::Clock* m_clock;
    const halvora::DateTexts* m_dates;
    halvora::Dialogs* m_dialogs;
    SecretBox m_secrets;
    halvora::Settings m_settings;
    ProjectStore m_store;
    ProjectLists m_lists;
    std::unique_ptr<EngineDatabase> m_engines;
    ConnectionOptions m_connection;
    HttpClientFactory* m_submitFactory = nullptr;
    std::function<std::unique_ptr<HttpClient>()> m_newHttpClient;
    ReportOptionsEditor m_reports;
    HistoryView m_history;
    std::unique_ptr<SubmissionService> m_submission;
    std::unique_ptr<halvora::StartAtLogon> m_startAtLogon;
    std::unique_ptr<halvora::Scheduler> m_scheduler;
    std::unique_ptr<ScheduleEditor> m_schedule;
    ClientHolder m_importClient;
    std::unique_ptr<SiteImport> m_import;
    ClientHolder m_rankingClient;
    std::unique_ptr<RankingCheck> m_ranking;
    ClientHolder m_updateClient;
    std::unique_ptr<halvora::Updater> m_updater;
    ManualEngineList m_manualEngines;
    Signal<> m_dataReloaded;
    std::unique_ptr<MetaTagCreator> m_metaTags;
    ClientHolder m_metaClient;
    std::unique_ptr<MetaTagEditor> m_metaEditor;
    std::unique_ptr<DoorwayBuilder> m_doorway;
    ClientHolder m_indexNowClient;
    std::unique_ptr<IndexNowService> m_indexNow;

    std::string m_appTitle{keys::kApp.def};
    std::string m_language = "english";
    bool m_schedulerAtStart = false;
    std::vector<Subscription> m_wiring;
};

} // namespace halvora
