// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/workspace.h"

#include "core/dialogs.h"
#include "core/messages.h"
#include "core/errors.h"
#include "core/text.h"
#include "engines/engine_editor.h"
#include "store/deletion.h"
#include "store/url.h"
#include "submit/record_submission.h"

#include <algorithm>
#include <stdexcept>

namespace halvora {

namespace {
// A service the workspace cannot do without.
template <typename T>
T* Required(T* service, const char* what)
{
    if (!service)
        throw std::invalid_argument(std::string("Workspace needs ") + what);
    return service;
}
} // namespace

Workspace::Workspace(Services services)
    : m_appDir(std::move(services.appDir)), m_clock(Required(services.clock, "a clock")),
      m_dates(Required(services.dates, "date texts")), m_dialogs(Required(services.dialogs, "dialogs")),
      m_secrets(*Required(services.secretKey, "a secret key")), m_settings(m_appDir, *m_clock, *m_dates, &m_secrets),
      m_store(m_appDir, *m_dates, *m_clock, &m_secrets),
      m_engines(std::make_unique<EngineDatabase>(m_appDir, m_settings.Get(keys::kApp), m_settings.Get(keys::kLang))),
      m_connection(m_settings), m_submitFactory(services.submitFactory), m_newHttpClient(std::move(services.newHttpClient)),
      m_reports(m_settings, m_appDir, *m_dialogs, *m_clock, *m_dates), m_history(m_store)
{
    if (m_submitFactory)
        m_connection.Register(*m_submitFactory);
}

std::unique_ptr<HttpClient, std::function<void(HttpClient*)>> Workspace::NewHttpClient()
{
    if (!m_newHttpClient)
        return {nullptr, [](HttpClient*) {}};
    HttpClient* client = m_newHttpClient().release();
    client->SetProxy(m_connection.ProxyInEffect());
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

Workspace::~Workspace()
{
    if (m_submitFactory)
        m_connection.Unregister(*m_submitFactory);
}

void Workspace::SortNames(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return AsciiLower(a) < AsciiLower(b);
    });
}

void Workspace::LoadAtStart()
{
    m_domains = m_store.ReadDomainList();
    SortNames(m_domains);
    m_selectedDomain = m_domains.empty() ? -1 : 0;
    LoadDomainProjects();

    m_schedulerAtStart = m_settings.Get(keys::kSchedule);
    m_language = m_settings.Get(keys::kLang);
    m_appTitle = m_settings.Get(keys::kApp);
    m_reports.Load();
    NotifyChanged();
}

void Workspace::SelectDomain(int index)
{
    if (index < -1 || index >= static_cast<int>(m_domains.size()))
        return;
    m_selectedDomain = index;
    LoadDomainProjects();
}

void Workspace::LoadDomainProjects()
{
    m_projects.clear();
    m_selectedProject = -1;
    if (m_domains.empty() || m_selectedDomain < 0) {
        m_history.ShowNone();
        NotifyChanged();
        return;
    }
    m_currentDomain = m_domains[static_cast<std::size_t>(m_selectedDomain)];
    std::vector<std::string> names = m_store.ReadProjectList(m_currentDomain);
    SortNames(names);
    for (std::string& name : names)
        m_projects.push_back({std::move(name), false});
    if (!m_projects.empty()) {
        m_selectedProject = 0;
        LoadProject();
        return;
    }
    m_history.ShowNone();
    NotifyChanged();
}

void Workspace::SelectProject(int index)
{
    if (index < 0 || index >= static_cast<int>(m_projects.size()))
        return;
    m_selectedProject = index;
    LoadProject();
}

void Workspace::SetProjectChecked(int index, bool checked)
{
    if (index >= 0 && index < static_cast<int>(m_projects.size()))
        m_projects[static_cast<std::size_t>(index)].checked = checked;
}

void Workspace::LoadProject()
{
    if (m_selectedProject < 0 || m_selectedProject >= static_cast<int>(m_projects.size()))
        return;
    m_currentProjectFile = ProjectFileName(m_projects[static_cast<std::size_t>(m_selectedProject)].name);
    m_currentProject = m_store.ReadProject(m_currentDomain, m_currentProjectFile);
    m_history.Show(m_currentDomain, m_currentProjectFile);
    Emit(WorkspaceEvent::ProjectLoaded);
    NotifyChanged();
}

namespace {
bool NameBefore(const std::string& a, const std::string& b)
{
    return AsciiLower(a) < AsciiLower(b);
}
} // namespace

bool Workspace::ProjectListed(std::string_view domain, std::string_view name) const
{
    if (m_selectedDomain >= 0 && m_currentDomain == domain)
        return std::any_of(m_projects.begin(), m_projects.end(),
                           [&](const ProjectListEntry& entry) { return entry.name == name; });
    const std::vector<std::string> stored = m_store.ReadProjectList(domain);
    return std::find(stored.begin(), stored.end(), name) != stored.end();
}

void Workspace::AddProject(std::string_view domain, const IntakeRecord& values)
{
    const std::string& name = values.projectName;
    if (m_selectedDomain >= 0 && m_currentDomain == domain) {
        std::vector<std::string> names;
        names.reserve(m_projects.size() + 1);
        for (const ProjectListEntry& entry : m_projects)
            names.push_back(entry.name);
        const auto at = std::upper_bound(names.begin(), names.end(), name, NameBefore);
        const auto index = at - names.begin();
        names.insert(at, name);
        m_store.CreateProjectFile(domain, names, values);
        m_projects.insert(m_projects.begin() + index, ProjectListEntry{name, false});
        m_selectedProject = static_cast<int>(index);
        LoadProject();
        return;
    }
    std::vector<std::string> names = m_store.ReadProjectList(domain);
    names.insert(std::upper_bound(names.begin(), names.end(), name, NameBefore), name);
    m_store.CreateProjectFile(domain, names, values);
}

bool Workspace::SelectProjectByName(std::string_view domain, std::string_view name)
{
    if (m_selectedDomain < 0 || m_currentDomain != domain) {
        const auto listed = std::find(m_domains.begin(), m_domains.end(), domain);
        if (listed == m_domains.end())
            return false;
        SelectDomain(static_cast<int>(listed - m_domains.begin()));
    }
    for (std::size_t i = 0; i < m_projects.size(); ++i) {
        if (m_projects[i].name == name) {
            SelectProject(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void Workspace::SetSubmissionActive(bool active)
{
    m_submissionActive = active;
}

bool Workspace::RefuseDatabaseEdit()
{
    return !MayOpenDatabasePage(m_submissionActive, *m_dialogs);
}

bool Workspace::AskForFirstDomain()
{
    return m_domains.empty() && m_dialogs->Ask(MessageText("175"));
}

bool Workspace::MayCreateProject()
{
    if (!m_domains.empty())
        return true;
    m_dialogs->Execute(MessageText("174"), DialogType::Error, ButtonOk);
    return false;
}

void Workspace::RecordSubmission(const EntryLines& entry, const std::vector<ReportRow>& rows, bool scheduledRunActive)
{
    const RecordContext context {m_store,   *m_clock, *m_dates, *m_dialogs, m_reports.Options(),
                                 &m_history, m_rebuildScheduledList};
    halvora::RecordSubmission(entry, rows, scheduledRunActive, context);
    // The open project's last submission is what the editor's record now holds too.
    if (const auto project = ParseTopLine(entry.top);
        project && project->domain == m_currentDomain && ProjectFileName(project->project) == m_currentProjectFile)
        m_currentProject.lastSub = m_store.ReadProject(m_currentDomain, m_currentProjectFile).lastSub;
}

void Workspace::ClearHistory()
{
    if (m_selectedProject < 0 || m_selectedProject >= static_cast<int>(m_projects.size()))
        return;
    const std::string file = ProjectFileName(m_projects[static_cast<std::size_t>(m_selectedProject)].name);
    m_history.Clear(m_currentDomain, file);
}

void Workspace::NotifyChanged()
{
    if (m_changed)
        m_changed();
    Emit(WorkspaceEvent::Changed);
}

int Workspace::AddListener(std::function<void(WorkspaceEvent)> listener)
{
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void Workspace::RemoveListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void Workspace::Emit(WorkspaceEvent event)
{
    // A listener may remove itself or others while it runs: call a copy.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        if (listener)
            listener(event);
}

std::vector<std::string> Workspace::ProjectNames() const
{
    std::vector<std::string> names;
    names.reserve(m_projects.size());
    for (const ProjectListEntry& entry : m_projects)
        names.push_back(entry.name);
    return names;
}

// ---- Adding ----

void Workspace::AddDomain(const std::string& domain)
{
    std::vector<std::string> domains = m_domains;
    domains.push_back(domain);
    SortNames(domains);
    m_store.StoreDomainList(domains, domain);
    m_domains = std::move(domains);
    const auto at = std::find(m_domains.begin(), m_domains.end(), domain);
    m_selectedDomain = static_cast<int>(at - m_domains.begin());
    LoadDomainProjects();
}

void Workspace::AddProject(const IntakeRecord& values)
{
    if (m_selectedDomain < 0 || m_domains.empty())
        throw PlatformError("There is no domain to add the project \"" + values.projectName + "\" to.");
    const std::string domain = m_currentDomain;
    AddProject(domain, values);
}

// ---- Project editor ----

bool Workspace::HasCurrentProject() const
{
    return m_selectedProject >= 0 && m_selectedProject < static_cast<int>(m_projects.size());
}

bool Workspace::WriteEditorField(EditorField field, const std::string& text)
{
    if (!HasCurrentProject())
        return false;
    SetFieldValue(m_currentProject, field, text);
    return halvora::WriteEditorField(m_store, m_currentDomain, m_currentProjectFile, field, text);
}

bool Workspace::WriteEditorOption(EditorOption option, bool checked)
{
    if (!HasCurrentProject())
        return false;
    const bool changed = halvora::WriteEditorOption(m_store, m_currentDomain, m_currentProjectFile, option, checked);
    SetOptionValue(m_currentProject, option, checked);
    return changed;
}

bool Workspace::HandRankingKeywords(const std::vector<std::string>& keywords)
{
    if (!m_rankingKeywords)
        return false;
    m_rankingKeywords(keywords);
    return true;
}

// ---- Deletion ----

void Workspace::DeleteSelectedProject()
{
    if (!HasCurrentProject()) {
        m_dialogs->Execute(MessageText("noprojectselect"), DialogType::Error, ButtonOk);
        return;
    }
    const auto index = static_cast<std::size_t>(m_selectedProject);
    int next = m_selectedProject;
    if (index + 1 == m_projects.size())
        --next;
    const std::string projectFile = ProjectFileName(m_projects[index].name);

    // The list file first: when it cannot be written, nothing is deleted and the line stays.
    std::vector<ProjectListEntry> remaining = m_projects;
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<std::string> names;
    for (const ProjectListEntry& entry : remaining)
        names.push_back(entry.name);
    WriteListAfterDeletion(m_store.ProjectListPath(m_currentDomain), "Session", names);

    DeleteProjectFiles(m_store, m_currentDomain, projectFile);
    m_projects = std::move(remaining);
    m_selectedProject = m_projects.empty() ? -1 : next;
    Emit(WorkspaceEvent::ProjectDeleted);
    if (!m_projects.empty()) {
        LoadProject();
        return;
    }
    NotifyChanged();
}

void Workspace::DeleteProjectsNamed(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const auto found = std::find_if(m_projects.begin(), m_projects.end(),
                                        [&name](const ProjectListEntry& entry) { return entry.name == name; });
        if (found == m_projects.end())
            continue;
        m_selectedProject = static_cast<int>(found - m_projects.begin());
        DeleteSelectedProject();
    }
}

void Workspace::DeleteCheckedProjects()
{
    std::vector<std::string> checked;
    for (const ProjectListEntry& entry : m_projects)
        if (entry.checked)
            checked.push_back(entry.name);
    DeleteProjectsNamed(checked);
}

void Workspace::DeleteAllProjects(bool ask)
{
    if (ask && !m_dialogs->Ask(MessageText("deleteallpro")))
        return;
    DeleteProjectsNamed(ProjectNames());
}

void Workspace::DeleteSelectedDomain(bool ask)
{
    if (m_selectedDomain < 0 || m_selectedDomain >= static_cast<int>(m_domains.size())) {
        m_dialogs->Execute(MessageText("nodomainselect"), DialogType::Error, ButtonOk);
        return;
    }
    if (ask && !m_dialogs->Ask(MessageText("deletedomain")))
        return;
    const auto index = static_cast<std::size_t>(m_selectedDomain);
    const std::string domain = m_domains[index];

    DeleteAllProjects(false);
    DeleteProjectListFile(m_store, domain);

    std::vector<std::string> remaining = m_domains;
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    WriteListAfterDeletion(m_store.DomainListPath(), "Domains", remaining);
    m_domains = std::move(remaining);
    if (m_domains.empty()) {
        m_selectedDomain = -1;
        NotifyChanged();
        return;
    }
    m_selectedDomain = static_cast<int>(index == m_domains.size() ? index - 1 : index);
    LoadDomainProjects();
}

void Workspace::DeleteAllDomains()
{
    if (!m_dialogs->Ask(MessageText("deletedomainall")))
        return;
    const std::vector<std::string> names = m_domains;
    for (const std::string& name : names) {
        const auto found = std::find(m_domains.begin(), m_domains.end(), name);
        if (found == m_domains.end())
            continue;
        SelectDomain(static_cast<int>(found - m_domains.begin()));
        DeleteSelectedDomain(false);
    }
}

} // namespace halvora
