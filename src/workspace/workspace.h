// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"
#include "core/date_texts.h"
#include "core/http_client.h"
#include "core/secret.h"
#include "core/settings.h"
#include "engines/engine_database.h"
#include "options/connection_options.h"
#include "reports/report_generator.h"
#include "reports/report_options.h"
#include "store/project_editor.h"
#include "store/project_store.h"
#include "submit/history.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// What a listener of the workspace hears: the lists or selection changed; a project was loaded
// into the editor; a project was deleted (its history is gone, the history view shows the
// template).
enum class WorkspaceEvent { Changed, ProjectLoaded, ProjectDeleted };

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
        std::function<std::unique_ptr<HttpClient>()> newHttpClient {};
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

    // --- Projects added by the wizards and the site import.
    // Whether `domain`'s project list holds `name` (whole line, case-sensitive): the list on screen
    // for the current domain, the stored list for any other.
    bool ProjectListed(std::string_view domain, std::string_view name) const;
    // Puts `values.projectName` into `domain`'s project list in its sorted place and creates the
    // project file (ProjectStore::CreateProjectFile). For the current domain the list on screen gets
    // it and the new project is selected and loaded; the stored list of any other domain is updated
    // without touching the screen, so that a domain chosen meanwhile in the main window never gets
    // another domain's project. Throws PlatformError when a name is refused or a write fails.
    void AddProject(std::string_view domain, const IntakeRecord& values);
    // Selects a listed project, selecting its domain first when it is not the current one. False
    // when the domain or the project is not listed.
    bool SelectProjectByName(std::string_view domain, std::string_view name);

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

    // Reports and submission history: the Reports page's live options, the history grid's table (the
    // history of the loaded project), the end of a queue entry and Clear History.
    ReportOptionsEditor& Reports() { return m_reports; }
    HistoryView& History() { return m_history; }
    // Records a finished or stopped queue entry (report, history line, last submission date; see
    // RecordSubmission). Failures are told to the user; nothing is thrown.
    void RecordSubmission(const EntryLines& entry, const std::vector<ReportRow>& rows, bool scheduledRunActive);
    // The scheduler's list is recomputed after a scheduler entry has been recorded.
    void SetScheduledListRebuilder(std::function<void()> rebuild) { m_rebuildScheduledList = std::move(rebuild); }
    // Clear History of the selected project: its reports and history file are deleted, the grid shows
    // the template. Throws PlatformError when a file cannot be deleted.
    void ClearHistory();

    // Called after every change that a view shows (lists, selection, current project).
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    void NotifyChanged();
    // Further views listen here; the id removes the listener again.
    int AddListener(std::function<void(WorkspaceEvent)> listener);
    void RemoveListener(int id);

    // ---- Adding domains and projects (wizards, import, command line) ----
    // Adds a domain to the sorted domain list, writes the domain list file, makes the domain's
    // project folder, then selects the domain and loads its projects. When a write fails nothing
    // changes in the lists and the PlatformError goes to the caller.
    void AddDomain(const std::string& domain);
    // Adds a project to the current domain: its name into the sorted project list (check marks
    // stay), the project list file and the project file from `values`; then selects and loads it.
    void AddProject(const IntakeRecord& values);

    // ---- Project editor ----
    // Whether a project of the list is selected; without one the editor writes nothing (the
    // fields still show the project loaded last, whose file may be gone).
    bool HasCurrentProject() const;
    // Write-through of one field or option of the current project; true when the file changed.
    // A field's text becomes the editor's value also when the write fails (the field keeps what
    // was typed); an option changes only when its write succeeded. A failed write throws
    // PlatformError.
    bool WriteEditorField(EditorField field, const std::string& text);
    bool WriteEditorOption(EditorOption option, bool checked);
    // The ranking check's keyword list, filled from the keywords while the Ranking page is active.
    void SetRankingKeywordsReceiver(std::function<void(const std::vector<std::string>&)> receiver)
    {
        m_rankingKeywords = std::move(receiver);
    }
    // Hands the list over; false when no ranking check takes it.
    bool HandRankingKeywords(const std::vector<std::string>& keywords);

    // ---- Deletion ----
    // The selected project: its files, its history's report files, its line; the next line (or
    // the previous one when it was the last) becomes current. Tells "noprojectselect" without a
    // selection.
    void DeleteSelectedProject();
    // Every checked project, in list order; nothing checked does nothing.
    void DeleteCheckedProjects();
    // Every project of the current domain; `ask` asks "deleteallpro" first.
    void DeleteAllProjects(bool ask = true);
    // The selected domain with all its projects and its project list file; `ask` asks
    // "deletedomain" first. Tells "nodomainselect" without a selection.
    void DeleteSelectedDomain(bool ask = true);
    // Every domain, after asking "deletedomainall".
    void DeleteAllDomains();

    // Sorting as the domain and project lists sort: without regard to case.
    static void SortNames(std::vector<std::string>& names);

private:
    // Deletes the listed projects one by one, each as Delete Selected does without asking.
    void DeleteProjectsNamed(const std::vector<std::string>& names);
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
    ReportOptionsEditor m_reports;
    HistoryView m_history;
    std::function<void()> m_rebuildScheduledList;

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
    std::vector<std::pair<int, std::function<void(WorkspaceEvent)>>> m_listeners;
    int m_nextListener = 1;
    std::function<void(const std::vector<std::string>&)> m_rankingKeywords;

    void Emit(WorkspaceEvent event);
    std::vector<std::string> ProjectNames() const;
};

} // namespace halvora
