// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/workspace.h"

#include "core/dialogs.h"
#include "core/messages.h"
#include "core/text.h"
#include "engines/engine_editor.h"
#include "store/url.h"

#include <algorithm>

namespace halvora {

Workspace::Workspace(Services services)
    : m_appDir(std::move(services.appDir)), m_clock(services.clock), m_dates(services.dates),
      m_dialogs(services.dialogs), m_secrets(*services.secretKey), m_settings(m_appDir, *m_clock, *m_dates, &m_secrets),
      m_store(m_appDir, *m_dates, *m_clock, &m_secrets),
      m_engines(std::make_unique<EngineDatabase>(m_appDir, m_settings.Get(keys::kApp), m_settings.Get(keys::kLang))),
      m_connection(m_settings), m_submitFactory(services.submitFactory), m_newHttpClient(std::move(services.newHttpClient))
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

void Workspace::NotifyChanged()
{
    if (m_changed)
        m_changed();
}

} // namespace halvora
