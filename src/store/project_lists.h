// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "store/project_editor.h"
#include "store/project_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Dialogs;
class ProjectStore;

// What a watcher of the lists hears: the lists or the selection changed; a project was loaded into
// the editor; a project was deleted (its history is gone).
enum class ListEvent { Changed, ProjectLoaded, ProjectDeleted };

// One line of the project list: its name and the check mark the user set (check marks are not
// stored).
struct ProjectListEntry {
    std::string name;
    bool checked = false;
};

// The domain list and the current domain's project list with their selection, the project loaded
// into the editor, and the flows that change them: adding (wizards, import, command line), the
// editor's write-through and deletion. Every change is on disk before the lists show it.
//
// The window and the command line may change the same lists at the same time. Every change is a
// read-modify-write of the list files under the store's lock (ListsLock): the lists on screen are
// never written back as they are, so what another process added or removed meanwhile stays.
// Reload() takes in what another process changed.
class ProjectLists final {
public:
    ProjectLists(ProjectStore& store, Dialogs& dialogs);
    ProjectLists(const ProjectLists&) = delete;
    ProjectLists& operator=(const ProjectLists&) = delete;

    ProjectStore& Store() { return m_store; }
    const ProjectStore& Store() const { return m_store; }
    Signal<ListEvent>& Events() { return m_events; }

    // The domain list in sorted order with the first domain selected and its projects loaded.
    void Load();
    // The list files may have been changed by another process: reads them again. The selection
    // and the check marks stay with their names; the editor loads another project only when its
    // own is gone. Nothing is told when nothing changed.
    void Reload();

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
    // The names of the checked projects, in list order.
    std::vector<std::string> CheckedProjects() const;
    // Loads the selected project: sets CurrentProjectFile and reads its fields. Writes nothing.
    void LoadProject();

    const std::string& CurrentDomain() const { return m_currentDomain; }
    const std::string& CurrentProjectFile() const { return m_currentProjectFile; }
    // The fields of the project loaded last.
    const ProjectRecord& CurrentProject() const { return m_currentProject; }
    // Whether a project of the list is selected; without one the editor writes nothing (the
    // fields still show the project loaded last, whose file may be gone).
    bool HasCurrentProject() const;
    // A project's last submission was stored: the editor's record takes it when it is that project.
    void RefreshLastSubmission(std::string_view domain, std::string_view projectFile);

    // --- Adding domains and projects.
    // Whether `domain`'s project list holds `name` (whole line, case-sensitive): the list on screen
    // for the current domain, the stored list for any other.
    bool ProjectListed(std::string_view domain, std::string_view name) const;
    // Why `name` cannot be added to `domain`'s project list, or empty when it can: a name that
    // cannot be stored (CheckDomainName, CheckProjectName), one that is listed already, or one
    // whose file name is that of another project of the domain ("/a_b" and "/a/b").
    std::string NewProjectProblem(std::string_view domain, std::string_view name) const;
    // Adds a domain to the sorted domain list, writes the domain list file, makes the domain's
    // project folder, then selects the domain and loads its projects. When a write fails nothing
    // changes in the lists and the PlatformError goes to the caller.
    void AddDomain(const std::string& domain);
    // Puts `values.projectName` into `domain`'s project list in its sorted place and creates the
    // project file (ProjectStore::CreateProjectFile). For the current domain the list on screen gets
    // it and the new project is selected and loaded; the stored list of any other domain is updated
    // without touching the screen, so that a domain chosen meanwhile in the main window never gets
    // another domain's project. Throws PlatformError when a name is refused (NewProjectProblem)
    // or a write fails.
    void AddProject(std::string_view domain, const IntakeRecord& values);
    // The same for the current domain.
    void AddProject(const IntakeRecord& values);
    // Adding many projects (the site import): a project added later waits in a group and counts as
    // listed for ProjectListed and NewProjectProblem; WriteLaterProjects writes the group, so that
    // a whole group reaches the disk with one flush. Returns why the project cannot be added
    // (NewProjectProblem; nothing waits then), or empty.
    [[nodiscard]] std::string AddProjectLater(std::string_view domain, const IntakeRecord& values);
    std::size_t LaterProjects() const { return m_later.size(); }
    // Writes the waiting projects as AddProject would one by one: each project file whole, all of
    // them flushed to disk together before each domain's list is written once to name them. The
    // last one of the current domain is selected and loaded. When a write fails the waiting group
    // is dropped and the PlatformError goes to the caller; the files name no project half-way.
    void WriteLaterProjects();
    // Selects a listed project, selecting its domain first when it is not the current one. False
    // when the domain or the project is not listed.
    bool SelectProjectByName(std::string_view domain, std::string_view name);

    // --- Rules that ask or tell the user.
    // The Projects tab with no domain: asks 175; true when the user wants the new-domain wizard.
    bool AskForFirstDomain();
    // Create New Project needs a domain: tells 174 and returns false when there is none.
    bool MayCreateProject();

    // --- Project editor: write-through of one field or option of the current project; true when
    // the file changed. A field's text becomes the editor's value also when the write fails (the
    // field keeps what was typed); an option changes only when its write succeeded. A failed write
    // throws PlatformError. A text that EditorFieldProblem refuses is not written (false).
    bool WriteEditorField(EditorField field, const std::string& text);
    // Why a field's text cannot be stored, or empty: a URL that is no web address, a text longer
    // than the field's line holds.
    static std::string EditorFieldProblem(EditorField field, std::string_view text);
    bool WriteEditorOption(EditorOption option, bool checked);

    // --- Deletion.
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
    // A change of the lists: holds the store's lock, and keeps Reload() for its end.
    class Change;

    // Deletes the listed projects one by one, each as Delete Selected does without asking.
    void DeleteProjectsNamed(const std::vector<std::string>& names);
    std::vector<std::string> ProjectNames() const;
    // The domain list and the current domain's project list as the files hold them now, sorted;
    // the check marks stay with their names. Returns whether the lists changed.
    bool TakeDomains(std::vector<std::string> domains);
    bool TakeProjects(std::vector<std::string> names);
    // Selects the line at `index` of the list, or the last one when it is past the end.
    static int ClampedIndex(std::size_t index, std::size_t size);
    // A stored password that cannot be opened is told once.
    void TellUnopenedPassword();
    void Emit(ListEvent event) { m_events.Emit(event); }

    ProjectStore& m_store;
    Dialogs& m_dialogs;
    Signal<ListEvent> m_events;

    std::vector<std::string> m_domains;
    int m_selectedDomain = -1;
    std::vector<ProjectListEntry> m_projects;
    int m_selectedProject = -1;
    std::string m_currentDomain;
    std::string m_currentProjectFile;
    ProjectRecord m_currentProject;
    int m_changeDepth = 0;
    bool m_reloadPending = false;
    bool m_toldUnopenedPassword = false;
    struct LaterProject {
        std::string domain;
        IntakeRecord values;
    };
    std::vector<LaterProject> m_later;
};

} // namespace halvora
