// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/files.h"
#include "store/lists_lock.h"
#include "store/project_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The on-disk store of domains and projects under "\data\domains" of the installation folder.
// Every operation opens its files, changes them and writes them before it returns; a write that
// fails throws PlatformError.
class ProjectStore final {
public:
    ProjectStore(std::string appDir, const DateTexts& dates, const Clock& clock, SecretBox* secrets);

    const std::string& AppDir() const { return m_appDir; }
    // The protected texts' box; null when the store has none.
    SecretBox* Secrets() const { return m_secrets; }

    std::string DomainListPath() const;
    std::string ProjectListPath(std::string_view domain) const;
    std::string ProjectFolder(std::string_view domain) const;
    std::string ProjectFilePath(std::string_view domain, std::string_view projectFile) const;
    std::string HistoryFilePath(std::string_view domain, std::string_view projectFile) const;
    // The lock under which the domain and project lists are read, changed and written.
    ListsLock& Lock() { return m_lock; }

    // The domain list in file order; a missing file is an empty list.
    std::vector<std::string> ReadDomainList() const;
    // A domain's project names in file order; a missing file is an empty list.
    std::vector<std::string> ReadProjectList(std::string_view domain) const;
    // A project's fields with defaults for missing keys; a missing file gives all defaults.
    ProjectRecord ReadProject(std::string_view domain, std::string_view projectFile) const;

    // Writes the domain list file from `domains` (already holding the new name) and creates the
    // project folder of `newDomain`. Refuses an unusable name before writing anything.
    void StoreDomainList(const std::vector<std::string>& domains, std::string_view newDomain);

    // Creates or updates the project file with the creation keys of `values`, then writes the
    // domain's project list file from `projects` (already holding the new name): the list never
    // names a project whose file is not there. A password too long for its line is refused
    // (PlatformError) before anything is written.
    void CreateProjectFile(std::string_view domain, const std::vector<std::string>& projects,
                           const IntakeRecord& values);
    // The same for several new projects of `domain` (`projects` holds all their names): the
    // project files reach the disk together with one flush, each whole or as it was, before the
    // list is written once.
    void CreateProjectFiles(std::string_view domain, const std::vector<std::string>& projects,
                            const std::vector<IntakeRecord>& values);

    // Writes one key of one section of a project file of `domain`. Nothing is written when the
    // value is unchanged. Returns whether the file changed.
    bool WriteProjectField(std::string_view domain, std::string_view projectFile, std::string_view section,
                           std::string_view value, std::string_view key);
    // The password key, stored protected; an unchanged password does not rewrite the file. A
    // stored password that cannot be opened is never replaced by an empty one (false is
    // returned); a password too long for its line throws PlatformError.
    bool WriteProjectPassword(std::string_view domain, std::string_view projectFile, std::string_view plain);

private:
    // The path and the text of a new project's file with the creation keys of `values`.
    FileContents NewProjectFile(std::string_view domain, const IntakeRecord& values) const;

    // The text to store for a project password: its sealed form (the stored one when it seals the
    // same password), the empty text, or nullopt when the stored value must stay.
    std::optional<std::string> PasswordToStore(const std::string& path, std::string_view section,
                                               std::string_view plain) const;

    std::string m_appDir;
    const DateTexts& m_dates;
    const Clock& m_clock;
    SecretBox* m_secrets;
    ListsLock m_lock;
};

// Writes a list section ([List] with a count key in `countSection`) as the domain and project
// lists are written: a missing section is created, a section of the same length is updated line by
// line, any other is replaced.
void WriteListFile(const std::string& path, std::string_view countSection, const std::vector<std::string>& names);

} // namespace halvora
