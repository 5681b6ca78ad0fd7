// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/project_lists.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "store/deletion.h"
#include "store/project_store.h"
#include "store/url.h"

#include <algorithm>

namespace halvora {

ProjectLists::ProjectLists(ProjectStore& store, Dialogs& dialogs) : m_store(store), m_dialogs(dialogs)
{
}

void ProjectLists::Load()
{
    m_domains = m_store.ReadDomainList();
    SortNames(m_domains);
    m_selectedDomain = m_domains.empty() ? -1 : 0;
    LoadDomainProjects();
}

void ProjectLists::SortNames(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return AsciiLower(a) < AsciiLower(b); });
}

void ProjectLists::SelectDomain(int index)
{
    if (index < -1 || index >= static_cast<int>(m_domains.size()))
        return;
    m_selectedDomain = index;
    LoadDomainProjects();
}

void ProjectLists::LoadDomainProjects()
{
    m_projects.clear();
    m_selectedProject = -1;
    if (m_domains.empty() || m_selectedDomain < 0) {
        Emit(ListEvent::Changed);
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
    Emit(ListEvent::Changed);
}

void ProjectLists::SelectProject(int index)
{
    if (index < 0 || index >= static_cast<int>(m_projects.size()))
        return;
    m_selectedProject = index;
    LoadProject();
}

void ProjectLists::SetProjectChecked(int index, bool checked)
{
    if (index >= 0 && index < static_cast<int>(m_projects.size()))
        m_projects[static_cast<std::size_t>(index)].checked = checked;
}

void ProjectLists::LoadProject()
{
    if (m_selectedProject < 0 || m_selectedProject >= static_cast<int>(m_projects.size()))
        return;
    m_currentProjectFile = ProjectFileName(m_projects[static_cast<std::size_t>(m_selectedProject)].name);
    m_currentProject = m_store.ReadProject(m_currentDomain, m_currentProjectFile);
    Emit(ListEvent::ProjectLoaded);
    Emit(ListEvent::Changed);
}

namespace {
bool NameBefore(const std::string& a, const std::string& b)
{
    return AsciiLower(a) < AsciiLower(b);
}
} // namespace

bool ProjectLists::ProjectListed(std::string_view domain, std::string_view name) const
{
    if (m_selectedDomain >= 0 && m_currentDomain == domain)
        return std::any_of(m_projects.begin(), m_projects.end(),
                           [&](const ProjectListEntry& entry) { return entry.name == name; });
    const std::vector<std::string> stored = m_store.ReadProjectList(domain);
    return std::find(stored.begin(), stored.end(), name) != stored.end();
}

void ProjectLists::AddProject(std::string_view domain, const IntakeRecord& values)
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

bool ProjectLists::SelectProjectByName(std::string_view domain, std::string_view name)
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

bool ProjectLists::AskForFirstDomain()
{
    return m_domains.empty() && m_dialogs.Ask(MessageText(msg::kAskFirstDomain));
}

bool ProjectLists::MayCreateProject()
{
    if (!m_domains.empty())
        return true;
    m_dialogs.Execute(MessageText(msg::kNeedDomainForProject), DialogType::Error, ButtonOk);
    return false;
}

std::vector<std::string> ProjectLists::ProjectNames() const
{
    std::vector<std::string> names;
    names.reserve(m_projects.size());
    for (const ProjectListEntry& entry : m_projects)
        names.push_back(entry.name);
    return names;
}

// ---- Adding ----

void ProjectLists::AddDomain(const std::string& domain)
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

void ProjectLists::AddProject(const IntakeRecord& values)
{
    if (m_selectedDomain < 0 || m_domains.empty())
        throw PlatformError("There is no domain to add the project \"" + values.projectName + "\" to.");
    const std::string domain = m_currentDomain;
    AddProject(domain, values);
}

// ---- Project editor ----

bool ProjectLists::HasCurrentProject() const
{
    return m_selectedProject >= 0 && m_selectedProject < static_cast<int>(m_projects.size());
}

bool ProjectLists::WriteEditorField(EditorField field, const std::string& text)
{
    if (!HasCurrentProject())
        return false;
    SetFieldValue(m_currentProject, field, text);
    return halvora::WriteEditorField(m_store, m_currentDomain, m_currentProjectFile, field, text);
}

bool ProjectLists::WriteEditorOption(EditorOption option, bool checked)
{
    if (!HasCurrentProject())
        return false;
    const bool changed = halvora::WriteEditorOption(m_store, m_currentDomain, m_currentProjectFile, option, checked);
    SetOptionValue(m_currentProject, option, checked);
    return changed;
}

// ---- Deletion ----

void ProjectLists::DeleteSelectedProject()
{
    if (!HasCurrentProject()) {
        m_dialogs.Execute(MessageText("noprojectselect"), DialogType::Error, ButtonOk);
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
    names.reserve(remaining.size());
    for (const ProjectListEntry& entry : remaining)
        names.push_back(entry.name);
    WriteListAfterDeletion(m_store.ProjectListPath(m_currentDomain), "Session", names);

    DeleteProjectFiles(m_store, m_currentDomain, projectFile);
    m_projects = std::move(remaining);
    m_selectedProject = m_projects.empty() ? -1 : next;
    Emit(ListEvent::ProjectDeleted);
    if (!m_projects.empty()) {
        LoadProject();
        return;
    }
    Emit(ListEvent::Changed);
}

void ProjectLists::DeleteProjectsNamed(const std::vector<std::string>& names)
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

void ProjectLists::DeleteCheckedProjects()
{
    std::vector<std::string> checked;
    for (const ProjectListEntry& entry : m_projects)
        if (entry.checked)
            checked.push_back(entry.name);
    DeleteProjectsNamed(checked);
}

void ProjectLists::DeleteAllProjects(bool ask)
{
    if (ask && !m_dialogs.Ask(MessageText("deleteallpro")))
        return;
    DeleteProjectsNamed(ProjectNames());
}

void ProjectLists::DeleteSelectedDomain(bool ask)
{
    if (m_selectedDomain < 0 || m_selectedDomain >= static_cast<int>(m_domains.size())) {
        m_dialogs.Execute(MessageText("nodomainselect"), DialogType::Error, ButtonOk);
        return;
    }
    if (ask && !m_dialogs.Ask(MessageText("deletedomain")))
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
        Emit(ListEvent::Changed);
        return;
    }
    m_selectedDomain = static_cast<int>(index == m_domains.size() ? index - 1 : index);
    LoadDomainProjects();
}

void ProjectLists::DeleteAllDomains()
{
    if (!m_dialogs.Ask(MessageText("deletedomainall")))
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

std::vector<std::string> ProjectLists::CheckedProjects() const
{
    std::vector<std::string> checked;
    for (const ProjectListEntry& entry : m_projects)
        if (entry.checked)
            checked.push_back(entry.name);
    return checked;
}

void ProjectLists::RefreshLastSubmission(std::string_view domain, std::string_view projectFile)
{
    if (domain == m_currentDomain && projectFile == m_currentProjectFile)
        m_currentProject.lastSub = m_store.ReadProject(m_currentDomain, m_currentProjectFile).lastSub;
}

} // namespace halvora
