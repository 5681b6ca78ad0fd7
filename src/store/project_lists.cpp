// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/project_lists.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/secret.h"
#include "core/text.h"
#include "store/deletion.h"
#include "store/project_store.h"
#include "store/url.h"

#include <algorithm>
#include <exception>
#include <map>
#include <unordered_set>

namespace halvora {

namespace {

// Keeps the sorted domain list and the current domain's projects in step with the list files, and
// tells watchers when they move. An addition or deletion opens a Change, re-reads the stored list,
// edits and writes it, and then replaces the list in memory, ending in a load or an event.
// Selections are plain indexes, -1 for none, so they are worked out again from a name when a list
// is replaced. Reload takes in the stored lists the same way, but waits while a Change is open.
// The editor methods write single values through to the file of the project loaded last.
bool NameBefore(const std::string& a, const std::string& b)
{
    return AsciiLower(a) < AsciiLower(b);
}

// Compares exactly, so "Shop" and "shop" are two entries here although NameBefore sorts them as
// equal.
bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Holds the lists' lock for one change (the first waits for another process to let go) and runs a
// reload that came in meanwhile once the outermost change has ended.
class ProjectLists::Change final {
public:
    // The lock is taken before the depth goes up: if Lock throws, the destructor does not run and
    // the count is still right.
    explicit Change(ProjectLists& lists) : m_lists(lists), m_hold(lists.m_store.Lock()) { ++m_lists.m_changeDepth; }
    ~Change()
    {
        // The depth goes down first, whatever follows. While an exception unwinds no reload is
        // run, but m_reloadPending stays set, so the end of a later change picks it up.
        if (--m_lists.m_changeDepth > 0 || !m_lists.m_reloadPending || std::uncaught_exceptions() > 0)
            return;
        // A destructor is noexcept by default, so an exception from the file reads that got out of
        // here would end the process.
        try {
            m_lists.Reload();
        } catch (const std::exception&) {
            // The next reload takes it in.
        }
    }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    ProjectLists& m_lists;
    // Released after the destructor's body, so a reload run there still reads under the lock.
    ListsLock::Hold m_hold;
};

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
    // Stable, so names that differ only in case keep their file order; reading an unchanged file
    // again then gives the same sequence, and TakeDomains and TakeProjects see no change.
    std::stable_sort(names.begin(), names.end(), NameBefore);
}

int ProjectLists::ClampedIndex(std::size_t index, std::size_t size)
{
    // Tested first because size - 1 would wrap around for an empty list. With size 3, index 1
    // stays 1 and index 3 becomes 2.
    if (size == 0)
        return -1;
    return static_cast<int>(std::min(index, size - 1));
}

void ProjectLists::SelectDomain(int index)
{
    // -1 is accepted and clears the selection; any other index outside the list leaves everything
    // as it was.
    if (index < -1 || index >= static_cast<int>(m_domains.size()))
        return;
    m_selectedDomain = index;
    LoadDomainProjects();
}

void ProjectLists::LoadDomainProjects()
{
    m_projects.clear();
    m_selectedProject = -1;
    // m_currentDomain keeps its old value on this path, which is why other methods test
    // m_selectedDomain before they rely on it.
    if (m_domains.empty() || m_selectedDomain < 0) {
        Emit(ListEvent::Changed);
        return;
    }
    m_currentDomain = m_domains[static_cast<std::size_t>(m_selectedDomain)];
    std::vector<std::string> names = m_store.ReadProjectList(m_currentDomain);
    SortNames(names);
    // The entries are built anew without check marks; only TakeProjects carries marks over.
    for (std::string& name : names)
        m_projects.push_back({std::move(name), false});
    if (!m_projects.empty()) {
        m_selectedProject = 0;
        // LoadProject emits Changed itself, so returning here avoids telling it twice.
        LoadProject();
        return;
    }
    Emit(ListEvent::Changed);
}

void ProjectLists::SelectProject(int index)
{
    // Unlike SelectDomain this refuses -1, so a caller cannot clear the project selection through
    // it.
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
    // Watchers hear of the loaded record first and of the lists second; the password warning
    // follows both, so they are up to date before a dialog opens.
    Emit(ListEvent::ProjectLoaded);
    Emit(ListEvent::Changed);
    if (m_currentProject.passwordUnopened)
        TellUnopenedPassword();
}

void ProjectLists::TellUnopenedPassword()
{
    if (m_toldUnopenedPassword)
        return;
    // Set before the dialog is shown, so a load that happens while it is open does not bring up a
    // second one.
    m_toldUnopenedPassword = true;
    const SecretBox* secrets = m_store.Secrets();
    const std::string reason = secrets ? secrets->OpenFailure() : std::string();
    m_dialogs.Execute(MessageWith(msg::kPasswordUnopened, {reason}), DialogType::Warning, ButtonOk);
}

// ---- Changes made by another process ----

bool ProjectLists::TakeDomains(std::vector<std::string> domains)
{
    // m_domains is kept sorted, so the new names must be sorted too before the comparison means
    // anything.
    SortNames(domains);
    if (domains == m_domains)
        return false;
    const std::string selected =
        m_selectedDomain >= 0 ? m_domains[static_cast<std::size_t>(m_selectedDomain)] : std::string();
    const auto kept = std::find(domains.begin(), domains.end(), selected);
    // A name that is gone hands the selection to the line now in its place. With a, c, d and c
    // removed, lower_bound gives 1, which is d; with d removed it gives 2, clamped to 1, which is
    // c. When nothing was selected, the empty name sorts ahead of the rest and the first line is
    // taken.
    if (kept != domains.end())
        m_selectedDomain = static_cast<int>(kept - domains.begin());
    else
        m_selectedDomain =
            ClampedIndex(static_cast<std::size_t>(
                             std::lower_bound(domains.begin(), domains.end(), selected, NameBefore) - domains.begin()),
                         domains.size());
    m_domains = std::move(domains);
    return true;
}

// Changes only the list and the index. It neither emits nor loads, so the caller has to do
// whichever fits.
bool ProjectLists::TakeProjects(std::vector<std::string> names)
{
    SortNames(names);
    if (names == ProjectNames())
        return false;
    const std::string selected =
        m_selectedProject >= 0 ? m_projects[static_cast<std::size_t>(m_selectedProject)].name : std::string();
    // The check marks stay with their names (a set: a domain may hold thousands of projects).
    std::unordered_set<std::string_view> checked;
    // The set holds views into the names in m_projects, so m_projects may be replaced only after
    // the new entries have been built.
    for (const ProjectListEntry& entry : m_projects)
        if (entry.checked)
            checked.insert(entry.name);
    std::vector<ProjectListEntry> entries;
    entries.reserve(names.size());
    for (std::string& name : names) {
        // Looked up before the name is moved into its entry, since afterwards the string no longer
        // holds it.
        const bool mark = checked.count(name) != 0;
        entries.push_back({std::move(name), mark});
    }
    m_projects = std::move(entries);
    const std::vector<std::string> now = ProjectNames();
    const auto kept = std::find(now.begin(), now.end(), selected);
    // Unlike in TakeDomains, no selection stays no selection here; Reload chooses the first line
    // itself when it needs one.
    if (kept != now.end())
        m_selectedProject = static_cast<int>(kept - now.begin());
    else if (m_selectedProject >= 0)
        m_selectedProject = ClampedIndex(
            static_cast<std::size_t>(std::lower_bound(now.begin(), now.end(), selected, NameBefore) - now.begin()),
            now.size());
    return true;
}

void ProjectLists::Reload()
{
    // Inside a change the files and the lists may disagree for a moment, so the request is only
    // noted and ~Change runs it.
    if (m_changeDepth > 0) {
        m_reloadPending = true;
        return;
    }
    m_reloadPending = false;
    // Taken before TakeDomains, which may move the selection; it names the domain whose projects
    // are in m_projects.
    const std::string domainBefore = m_selectedDomain >= 0 ? m_currentDomain : std::string();
    const bool domainsChanged = TakeDomains(m_store.ReadDomainList());
    if (m_selectedDomain < 0) {
        if (domainsChanged) {
            m_projects.clear();
            m_selectedProject = -1;
            Emit(ListEvent::Changed);
        }
        return;
    }
    // The selection has landed on another domain, so m_projects belongs to the wrong one and is
    // filled from scratch, which also emits.
    if (m_domains[static_cast<std::size_t>(m_selectedDomain)] != domainBefore) {
        LoadDomainProjects();
        return;
    }
    const std::string fileBefore = HasCurrentProject() ? m_currentProjectFile : std::string();
    const bool projectsChanged = TakeProjects(m_store.ReadProjectList(m_currentDomain));
    // A domain that had no projects may have gained some, so the first is selected and, as
    // fileBefore is empty, loaded below.
    if (!HasCurrentProject() && !m_projects.empty())
        m_selectedProject = 0;
    // The loaded project is read again only when the selected file is a different one. As long as
    // it is the same, m_currentProject keeps the values the editor holds, even if its line number
    // moved.
    if (HasCurrentProject() &&
        ProjectFileName(m_projects[static_cast<std::size_t>(m_selectedProject)].name) != fileBefore) {
        LoadProject();
        return;
    }
    if (domainsChanged || projectsChanged)
        Emit(ListEvent::Changed);
}

// ---- Adding ----

bool ProjectLists::ProjectListed(std::string_view domain, std::string_view name) const
{
    // Waiting projects are looked at first; they are in no file yet, so the stored list cannot
    // show them.
    if (std::any_of(m_later.begin(), m_later.end(), [&](const LaterProject& later) {
            return later.domain == domain && later.values.projectName == name;
        }))
        return true;
    if (m_selectedDomain >= 0 && m_currentDomain == domain)
        return std::any_of(m_projects.begin(), m_projects.end(),
                           [&](const ProjectListEntry& entry) { return entry.name == name; });
    return Contains(m_store.ReadProjectList(domain), name);
}

std::string ProjectLists::NewProjectProblem(std::string_view domain, std::string_view name) const
{
    if (std::string problem = CheckDomainName(domain, m_store.AppDir()); !problem.empty())
        return problem;
    if (std::string problem = CheckProjectName(domain, name, m_store.AppDir()); !problem.empty())
        return problem;
    // The stored list, the list on screen and the projects waiting to be written: a domain may hold
    // thousands, so nothing is copied and a file name is made only for a name of the same length.
    const std::string file = ProjectFileName(name);
    std::string problem;
    // Returns true while there is no problem, so each loop can stop at the first clash. The size
    // test compares the other name with the new file name and so depends on ProjectFileName
    // keeping the length: "/a_b" and "/a/b" are both 4 long and pass on to the full comparison. If
    // that function changed lengths, such clashes would be missed.
    auto check = [&](const std::string& other) {
        if (other == name)
            problem = MessageText("duplicateproject");
        else if (other.size() == file.size() && ProjectFileName(other) == file)
            problem = MessageWith(msg::kSameProjectFile, {name, other});
        return problem.empty();
    };
    for (const std::string& other : m_store.ReadProjectList(domain))
        if (!check(other))
            return problem;
    // The list on screen is checked as well as the file, because it can still hold a name that
    // another process has removed from the file.
    if (m_selectedDomain >= 0 && m_currentDomain == domain)
        for (const ProjectListEntry& entry : m_projects)
            if (!check(entry.name))
                return problem;
    for (const LaterProject& later : m_later)
        if (later.domain == domain && !check(later.values.projectName))
            return problem;
    return {};
}

void ProjectLists::AddDomain(const std::string& domain)
{
    const Change change(*this);
    // The list as it is on disk now: what another process added meanwhile stays.
    std::vector<std::string> domains = m_store.ReadDomainList();
    // A domain that is already stored is not an error; it is simply selected and loaded again.
    if (!Contains(domains, domain))
        domains.push_back(domain);
    SortNames(domains);
    // Written before m_domains is touched, so a throw leaves the lists in memory as they were.
    m_store.StoreDomainList(domains, domain);
    m_domains = std::move(domains);
    const auto at = std::find(m_domains.begin(), m_domains.end(), domain);
    m_selectedDomain = static_cast<int>(at - m_domains.begin());
    LoadDomainProjects();
}

void ProjectLists::AddProject(std::string_view domain, const IntakeRecord& values)
{
    // Held over both the check and the write, so another process that takes the lock cannot add
    // the same name in between. The Change inside WriteLaterProjects only raises the depth to 2.
    const Change change(*this);
    if (std::string problem = AddProjectLater(domain, values); !problem.empty())
        throw PlatformError(problem);
    // Writes the whole waiting group, so projects queued earlier go to disk along with this one.
    WriteLaterProjects();
}

std::string ProjectLists::AddProjectLater(std::string_view domain, const IntakeRecord& values)
{
    std::string problem = NewProjectProblem(domain, values.projectName);
    // From here on the entry counts in NewProjectProblem, so a second project of the same name in
    // one import is refused before anything is written.
    if (problem.empty())
        m_later.push_back({std::string(domain), values});
    return problem;
}

void ProjectLists::WriteLaterProjects()
{
    if (m_later.empty())
        return;
    const Change change(*this);
    // Taken out of m_later before the first write, so a throw leaves no group behind and its names
    // stop counting as listed.
    std::vector<LaterProject> group = std::move(m_later);
    m_later.clear();
    // Grouped so that each domain's list is read and written once. Within a domain the values keep
    // the order they were added in, which makes values.back() the last one added.
    std::map<std::string, std::vector<IntakeRecord>, std::less<>> byDomain;
    for (LaterProject& later : group)
        byDomain[later.domain].push_back(std::move(later.values));
    std::string shown; // the last project of the current domain
    for (const auto& [domain, values] : byDomain) {
        // The list as it is on disk now: what another process added meanwhile stays.
        std::vector<std::string> names = m_store.ReadProjectList(domain);
        for (const IntakeRecord& added : values)
            names.push_back(added.projectName);
        SortNames(names);
        m_store.CreateProjectFiles(domain, names, values);
        // Only the current domain's list is on screen. The names may be moved here because the
        // files have already been written from them.
        if (m_selectedDomain >= 0 && m_currentDomain == domain) {
            TakeProjects(std::move(names));
            shown = values.back().projectName;
        }
    }
    if (shown.empty())
        return;
    // The list on screen has the new projects; the last one is selected and loaded.
    const auto selected = std::find_if(m_projects.begin(), m_projects.end(),
                                       [&](const ProjectListEntry& entry) { return entry.name == shown; });
    // The name is found because TakeProjects has just taken in the list that contains it.
    m_selectedProject = static_cast<int>(selected - m_projects.begin());
    LoadProject();
}

bool ProjectLists::SelectProjectByName(std::string_view domain, std::string_view name)
{
    // Changing the domain loads its first project, and the search below then loads the wanted one.
    // If the project is not found, the domain stays changed although the result is false.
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
    // The question is put only when the list is empty; otherwise the result is false without a
    // dialog.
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

void ProjectLists::AddProject(const IntakeRecord& values)
{
    if (m_selectedDomain < 0 || m_domains.empty())
        throw PlatformError("There is no domain to add the project \"" + values.projectName + "\" to.");
    // A copy, because the other overload takes a view and a reload at the end of its change may
    // assign m_currentDomain.
    const std::string domain = m_currentDomain;
    AddProject(domain, values);
}

// ---- Project editor ----

bool ProjectLists::HasCurrentProject() const
{
    return m_selectedProject >= 0 && m_selectedProject < static_cast<int>(m_projects.size());
}

std::string ProjectLists::EditorFieldProblem(EditorField field, std::string_view text)
{
    // Checked before the length, so a bad address is reported as such even when it is also too
    // long.
    if (field == EditorField::Url)
        if (std::string problem = CheckWebAddress(text); !problem.empty())
            return problem;
    const std::size_t room = FieldRoom(field);
    // The limit applies to the text's SingleLine form, and a text of exactly `room` bytes still
    // fits.
    if (SingleLine(text).size() > room)
        return MessageWith(msg::kValueTooLong, {InfoOf(field).key, std::to_string(room)});
    return {};
}

bool ProjectLists::WriteEditorField(EditorField field, const std::string& text)
{
    if (!HasCurrentProject() || !EditorFieldProblem(field, text).empty())
        return false;
    // Set before the write, so the typed text survives in the record when the write throws.
    // WriteEditorOption has the reverse order, so an option keeps its old value then.
    SetFieldValue(m_currentProject, field, text);
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    const bool changed = halvora::WriteEditorField(m_store, m_currentDomain, m_currentProjectFile, field, text);
    // The mark goes only when a new password is entered: true with "abc" becomes false, while true
    // with an empty text stays true.
    if (field == EditorField::Password)
        m_currentProject.passwordUnopened = m_currentProject.passwordUnopened && text.empty();
    return changed;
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
    const Change change(*this);
    // A copy, since TakeProjects below replaces the entry it comes from.
    const std::string name = m_projects[static_cast<std::size_t>(m_selectedProject)].name;

    // The list file first, from what it holds now: when it cannot be written, nothing is deleted
    // and the line stays.
    std::vector<std::string> names = m_store.ReadProjectList(m_currentDomain);
    // Removes each line with this name, so a duplicate in the file does not keep the project
    // listed.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    WriteListAfterDeletion(m_store.ProjectListPath(m_currentDomain), "Session", names);

    DeleteProjectFiles(m_store, m_currentDomain, ProjectFileName(name));
    // The next line (or the previous one when it was the last) becomes current.
    SortNames(names);
    // Needs the sorted list and must come before the move. With a, b, c, deleting b gives 1, now
    // c; deleting c gives 2, which is clamped to 1, b.
    const auto next =
        static_cast<std::size_t>(std::lower_bound(names.begin(), names.end(), name, NameBefore) - names.begin());
    TakeProjects(std::move(names));
    // Replaces the selection TakeProjects made, so the rule for the next line is settled here.
    m_selectedProject = ClampedIndex(next, m_projects.size());
    Emit(ListEvent::ProjectDeleted);
    if (!m_projects.empty()) {
        LoadProject();
        return;
    }
    Emit(ListEvent::Changed);
}

void ProjectLists::DeleteProjectsNamed(const std::vector<std::string>& names)
{
    // Each name is looked up afresh because every deletion shifts the indexes; one that has
    // meanwhile gone is skipped. A throw ends the loop and leaves the remaining projects in place.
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
    // CheckedProjects returns copies, which stay valid while the deletions rebuild m_projects.
    DeleteProjectsNamed(CheckedProjects());
}

void ProjectLists::DeleteAllProjects(bool ask)
{
    if (ask && !m_dialogs.Ask(MessageText("deleteallpro")))
        return;
    // Opened after the question, so no other process waits for the lock while the user decides. It
    // spans the whole run, which keeps a reload from changing the list between two deletions.
    const Change change(*this);
    // Every project the file lists now, also one that another process added meanwhile.
    if (m_selectedDomain >= 0)
        TakeProjects(m_store.ReadProjectList(m_currentDomain));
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
    const Change change(*this);
    const std::string domain = m_domains[static_cast<std::size_t>(m_selectedDomain)];

    // Works on m_currentDomain and m_projects, so the selected domain must be the one whose
    // projects are loaded.
    DeleteAllProjects(false);
    DeleteProjectListFile(m_store, domain);

    // The domain's own line goes last: if an earlier step throws, the domain is still listed and
    // can be deleted again.
    std::vector<std::string> remaining = m_store.ReadDomainList();
    remaining.erase(std::remove(remaining.begin(), remaining.end(), domain), remaining.end());
    WriteListAfterDeletion(m_store.DomainListPath(), "Domains", remaining);
    SortNames(remaining);
    const auto next = std::lower_bound(remaining.begin(), remaining.end(), domain, NameBefore);
    m_selectedDomain = ClampedIndex(static_cast<std::size_t>(next - remaining.begin()), remaining.size());
    m_domains = std::move(remaining);
    if (m_domains.empty()) {
        m_projects.clear();
        m_selectedProject = -1;
        Emit(ListEvent::Changed);
        return;
    }
    LoadDomainProjects();
}

void ProjectLists::DeleteAllDomains()
{
    if (!m_dialogs.Ask(MessageText("deletedomainall")))
        return;
    const Change change(*this);
    TakeDomains(m_store.ReadDomainList());
    // A copy, because m_domains is replaced on each pass of the loop.
    const std::vector<std::string> names = m_domains;
    for (const std::string& name : names) {
        const auto found = std::find(m_domains.begin(), m_domains.end(), name);
        if (found == m_domains.end())
            continue;
        // Loads this domain's projects, which DeleteSelectedDomain then deletes; setting the index
        // alone would leave another domain's list in m_projects.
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
    // Takes over only the one field, so text that was typed but could not be written stays in the
    // record. No event is emitted.
    if (domain == m_currentDomain && projectFile == m_currentProjectFile)
        m_currentProject.lastSub = m_store.ReadProject(m_currentDomain, m_currentProjectFile).lastSub;
}

} // namespace halvora
