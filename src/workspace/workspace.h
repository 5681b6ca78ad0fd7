// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"
#include "core/date_texts.h"
#include "core/http_client.h"
#include "core/secret.h"
#include "core/settings.h"
#include "engines/engine_database.h"
#include "options/connection_options.h"
#include "store/project_store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvora {

class Dialogs;
class SubmissionQueue;
class SubmissionRun;

// What the wizards hand to the site import: the start URL, the import mode ("addspidered" or
// "justspider"), the spider options as the user typed them, and the contact fields for the projects
// it adds.
struct ImportRequest {
    std::string startUrl;
    std::string mode;
    std::string maxPages = "1";
    std::string levelsDeep = "2";
    std::string extensions = "All";
    IntakeRecord contact;
};

// One line of the project list: its name and the check mark the user set (check marks are not
// stored).
struct ProjectListEntry {
    std::string name;
    bool checked = false;
};

// What the main window owned: the installation folder, the domain and project lists with their
// selection, the current domain and project, and the services the subsystems share. Tests drive it
// without any window.
class Workspace {
public:
    struct Services {
        std::string appDir;
        const Clock* clock = nullptr;
        const DateTexts* dates = nullptr;
        SecretKey* secretKey = nullptr;
        Dialogs* dialogs = nullptr;
        // The submission run's clients (one per request).
        HttpClientFactory* submitFactory = nullptr;
        // Makes a long-lived client (import, ranking, meta tags, updates): it follows relocations
        // and has a transfer time-out of its own.
        std::function<std::unique_ptr<HttpClient>()> newHttpClient;
    };

    explicit Workspace(Services services);
    ~Workspace();

    const std::string& AppDir() const { return m_appDir; }
    const Clock& GetClock() const { return *m_clock; }
    const DateTexts& Dates() const { return *m_dates; }
    SecretBox& Secrets() { return m_secrets; }
    Settings& GetSettings() { return m_settings; }
    ProjectStore& Store() { return m_store; }
    Dialogs& GetDialogs() { return *m_dialogs; }

    // Time-out, ports and the proxy of every HTTP client.
    ConnectionOptions& Connection() { return m_connection; }
    HttpClientFactory* SubmitFactory() { return m_submitFactory; }
    // A new long-lived client with the proxy in effect, registered with the connection options
    // until it is destroyed.
    std::unique_ptr<HttpClient, std::function<void(HttpClient*)>> NewHttpClient();

    // Both target databases; opened at start-up by OpenEngines().
    EngineDatabase& Engines() { return *m_engines; }
    // Opens the main and custom tables and counts them. Throws PlatformError naming a missing file.
    void OpenEngines();

    // Values read once at start-up.
    const std::string& AppTitle() const { return m_appTitle; }
    const std::string& Language() const { return m_language; }
    bool SchedulerAtStart() const { return m_schedulerAtStart; }

    // The start-up loading of the lists and settings: the domain list in sorted order with the first
    // domain selected and its projects loaded, then the [Application] values.
    void LoadAtStart();

    // Domain list, sorted without regard to case, and the selected line (-1 for none).
    const std::vector<std::string>& DomainList() const { return m_domains; }
    int SelectedDomain() const { return m_selectedDomain; }
    void SelectDomain(int index);
    // Fills the project list for the selected domain and loads its first project.
    void LoadDomainProjects();

    const std::vector<ProjectListEntry>& ProjectList() const { return m_projects; }
    int SelectedProject() const { return m_selectedProject; }
    void SelectProject(int index);
    void SetProjectChecked(int index, bool checked);
    // Loads the selected project: sets CurrentProjectFile and reads its fields. Writes nothing.
    void LoadProject();

    const std::string& CurrentDomain() const { return m_currentDomain; }
    const std::string& CurrentProjectFile() const { return m_currentProjectFile; }
    // The fields of the project loaded last.
    const ProjectRecord& CurrentProject() const { return m_currentProject; }

    // Whether a submission run is active (its 100 ms timer runs); the database commands are refused
    // then. The run sets it.
    bool SubmissionActive() const { return m_submissionActive; }
    void SetSubmissionActive(bool active);

    // The submission queue and run of the "Auto Submission" page, once the composition root has
    // made them (null until then): the scheduler appends its entries and presses Start through
    // them, and reads the run's ScheduledRunActive.
    void SetSubmission(SubmissionQueue* queue, SubmissionRun* run)
    {
        m_submissionQueue = queue;
        m_submissionRun = run;
    }
    SubmissionQueue* Queue() const { return m_submissionQueue; }
    SubmissionRun* Run() const { return m_submissionRun; }

    // Navigation rules that ask or tell the user.
    // The database commands are refused with "nodbedit" while a run is active; true when refused.
    bool RefuseDatabaseEdit();
    // The Projects tab with no domain: asks 175; true when the user wants the new-domain wizard.
    bool AskForFirstDomain();
    // Create New Project needs a domain: tells 174 and returns false when there is none.
    bool MayCreateProject();

    // The site import, once it is wired: starts an import (the monitor shows it). Returns false
    // when no import is available.
    void SetImportStarter(std::function<void(const ImportRequest&)> starter) { m_importStarter = std::move(starter); }
    bool StartImport(const ImportRequest& request)
    {
        if (!m_importStarter)
            return false;
        m_importStarter(request);
        return true;
    }

    // Called after every change that a view shows (lists, selection, current project).
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    void NotifyChanged();

    // Sorting as the domain and project lists sort: without regard to case.
    static void SortNames(std::vector<std::string>& names);

private:
    std::string m_appDir;
    const Clock* m_clock;
    const DateTexts* m_dates;
    Dialogs* m_dialogs;
    SecretBox m_secrets;
    Settings m_settings;
    ProjectStore m_store;
    std::unique_ptr<EngineDatabase> m_engines;
    ConnectionOptions m_connection;
    HttpClientFactory* m_submitFactory = nullptr;
    std::function<std::unique_ptr<HttpClient>()> m_newHttpClient;

    std::string m_appTitle = "Halvora Enterprise";
    std::string m_language = "english";
    bool m_schedulerAtStart = false;

    std::vector<std::string> m_domains;
    int m_selectedDomain = -1;
    std::vector<ProjectListEntry> m_projects;
    int m_selectedProject = -1;
    std::string m_currentDomain;
    std::string m_currentProjectFile;
    ProjectRecord m_currentProject;
    bool m_submissionActive = false;
    SubmissionQueue* m_submissionQueue = nullptr;
    SubmissionRun* m_submissionRun = nullptr;
    std::function<void()> m_changed;
    std::function<void(const ImportRequest&)> m_importStarter;
};

} // namespace halvora
