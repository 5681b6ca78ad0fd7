// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/project_store.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/secret.h"
#include "core/text.h"
#include "store/url.h"

namespace halvora {

namespace {
// Keeps domains and projects as INI files: one list of domains, one list of projects for each
// domain, and one file for each project, with a section that carries the file's own name. Creating
// projects runs in a fixed order: names are checked, passwords sealed and texts built in memory,
// then the project files are written together, and the project list comes last. Later edits change
// one key of one file. These methods do not take the list lock themselves, so a caller that reads
// a list, changes it and stores it must hold Lock() over the whole sequence.
constexpr std::string_view kList = "List";
constexpr std::string_view kCount = "Count";
} // namespace

void WriteListFile(const std::string& path, std::string_view countSection, const std::vector<std::string>& names)
{
    // The count and the names are both changed in memory first and go to disk in the same
    // UpdateFile.
    IniFile file(path);
    file.WriteInteger(countSection, kCount, static_cast<int>(names.size()));
    file.WriteSectionValues(kList, names);
    file.UpdateFile();
}

// The lock path is built from m_appDir because the parameter has been moved from by then; this
// relies on m_appDir being declared before m_lock. The references and the secrets pointer are
// borrowed and must outlive the store.
ProjectStore::ProjectStore(std::string appDir, const DateTexts& dates, const Clock& clock, SecretBox* secrets)
    : m_appDir(std::move(appDir)), m_dates(dates), m_clock(clock), m_secrets(secrets),
      m_lock(AppPath(m_appDir, paths::kDomainsFolder) + "/" + std::string(kListsLockName))
{
}

std::string ProjectStore::DomainListPath() const
{
    return AppPath(m_appDir, paths::kDomainList);
}

std::string ProjectStore::ProjectListPath(std::string_view domain) const
{
    return AppPath(m_appDir, std::string(paths::kDomainsFolder) + "\\" + std::string(domain) + ".zro");
}

std::string ProjectStore::ProjectFolder(std::string_view domain) const
{
    return AppPath(m_appDir, std::string(paths::kProjectsFolder) + "\\" + std::string(domain));
}

// Expects the file form of a project name, as ProjectFileName returns it: "/shop/cart" must arrive
// as "_shop_cart", since a slash left in it would lead into another folder.
std::string ProjectStore::ProjectFilePath(std::string_view domain, std::string_view projectFile) const
{
    return ProjectFolder(domain) + "/" + std::string(projectFile) + ".zro";
}

std::string ProjectStore::HistoryFilePath(std::string_view domain, std::string_view projectFile) const
{
    return ProjectFolder(domain) + "/" + std::string(projectFile) + ".hst";
}

std::vector<std::string> ProjectStore::ReadDomainList() const
{
    std::vector<std::string> domains;
    IniFile(DomainListPath()).ReadSectionValues(kList, domains);
    return domains;
}

std::vector<std::string> ProjectStore::ReadProjectList(std::string_view domain) const
{
    std::vector<std::string> projects;
    // No path is made from an unusable name. It reads as an empty list here, while the storing
    // methods throw for it.
    if (!CheckDomainName(domain, m_appDir).empty())
        return projects;
    IniFile(ProjectListPath(domain)).ReadSectionValues(kList, projects);
    return projects;
}

ProjectRecord ProjectStore::ReadProject(std::string_view domain, std::string_view projectFile) const
{
    const IniFile file(ProjectFilePath(domain, projectFile));
    // The file name doubles as the section name, matching the section NewProjectFile writes; the
    // two must stay the same.
    return ReadProjectRecord(file, projectFile, m_dates, m_clock, m_secrets);
}

void ProjectStore::StoreDomainList(const std::vector<std::string>& domains, std::string_view newDomain)
{
    if (const std::string problem = CheckDomainName(newDomain, m_appDir); !problem.empty())
        throw PlatformError(problem);
    IniFile file(DomainListPath());
    file.WriteInteger("Domains", kCount, static_cast<int>(domains.size()));
    file.WriteSectionValues(kList, domains);
    file.UpdateFile();
    CreateFolder(ProjectFolder(newDomain));
}

void ProjectStore::CreateProjectFile(std::string_view domain, const std::vector<std::string>& projects,
                                     const IntakeRecord& v)
{
    CreateProjectFiles(domain, projects, {v});
}

void ProjectStore::CreateProjectFiles(std::string_view domain, const std::vector<std::string>& projects,
                                      const std::vector<IntakeRecord>& values)
{
    if (const std::string problem = CheckDomainName(domain, m_appDir); !problem.empty())
        throw PlatformError(problem);
    // Every text is built before the first write: if the third of three records has a refused name
    // or a password that is too long, the exception keeps the first two off the disk as well.
    std::vector<FileContents> files;
    files.reserve(values.size());
    for (const IntakeRecord& v : values)
        files.push_back(NewProjectFile(domain, v));
    WriteFilesAtomic(files);
    WriteListFile(ProjectListPath(domain), "Session", projects);
}

FileContents ProjectStore::NewProjectFile(std::string_view domain, const IntakeRecord& v) const
{
    if (const std::string problem = CheckProjectName(domain, v.projectName, m_appDir); !problem.empty())
        throw PlatformError(problem);
    using namespace projectkeys;
    const std::string section = ProjectFileName(v.projectName);
    const std::string projectPath = ProjectFilePath(domain, section);
    // The password is sealed before anything is written, so that a missing key leaves no half-made
    // project behind.
    const std::optional<std::string> password = PasswordToStore(projectPath, section, SingleLine(v.password));

    // A file already at this path is the starting point, so keys not set below, such as the
    // schedule, stay in the returned text.
    IniFile file(projectPath);
    // Without this stop the text would hold just the new keys, and writing it would replace the
    // file that could not be read.
    if (!file.ReadError().empty())
        throw PlatformError(file.ReadError() + " It was left as it is.");
    // Each value is one line of the file: a line break in it must not start another key.
    auto put = [&](std::string_view key, std::string_view value) { file.WriteString(section, key, SingleLine(value)); };
    put(kUrl, v.url);
    put(kTitle, v.title);
    put(kEmail, v.email);
    put(kAltEmail, v.altEmail);
    put(kDescription, v.description);
    put(kCategory, v.category);
    put(kFirstName, v.firstName);
    put(kLastName, v.lastName);
    put(kCompany, v.company);
    put(kAddress1, v.address1);
    put(kAddress2, v.address2);
    put(kCountry, v.country);
    put(kCity, v.city);
    put(kState, v.state);
    put(kPhone, v.phone);
    put(kFax, v.fax);
    put(kZip, v.zip);
    put(kKeywords, v.keywords);
    // No value means that no password was given and the stored sealed one cannot be opened;
    // leaving the key out of the update keeps it.
    if (password)
        put(kPassword, *password);
    // These match the defaults ProjectRecord has for missing keys. On an existing file they reset
    // the choices made there.
    put(kSubmitCustom, kProjectFalse);
    put(kSubmitEngines, kProjectTrue);
    put(kSubmitFfa, kProjectTrue);
    put(kSubmitNetworks, kProjectTrue);
    put(kGenReport, kProjectTrue);
    return {projectPath, file.TakeText()};
}

// The value comes before the key here, while IniFile::WriteString takes the key first. Both are
// string views, so swapped arguments still compile.
bool ProjectStore::WriteProjectField(std::string_view domain, std::string_view projectFile, std::string_view section,
                                     std::string_view value, std::string_view key)
{
    if (const std::string problem = CheckDomainName(domain, m_appDir); !problem.empty())
        throw PlatformError(problem);
    IniFile file(ProjectFilePath(domain, projectFile));
    file.WriteString(section, key, value);
    const bool changed = file.Changed();
    file.UpdateFile();
    return changed;
}

std::optional<std::string> ProjectStore::PasswordToStore(const std::string& path, std::string_view section,
                                                         std::string_view plain) const
{
    const std::string stored = IniFile(path).ReadString(section, projectkeys::kPassword, "");
    if (plain.empty()) {
        // What cannot be opened is kept: an empty password must not take its place.
        if (SecretBox::IsSealed(stored) && (!m_secrets || !m_secrets->TryOpen(stored)))
            return std::nullopt;
        return std::string();
    }
    // The limit counts bytes of the plain text, not characters, and is tested before the key, so a
    // long password is reported even when the store has no box.
    if (plain.size() > MaxProjectPasswordBytes())
        throw PlatformError(MessageWith(msg::kPasswordTooLong, {std::to_string(MaxProjectPasswordBytes())}));
    if (!m_secrets)
        throw PlatformError("No key is available to protect the project password");
    // Sealing makes a new text each time: keep the stored one while the password is the same.
    if (SecretBox::IsSealed(stored) && m_secrets->TryOpen(stored) == plain)
        return stored;
    // Reached for a changed password, for a stored text that is not sealed, and for a sealed one
    // that cannot be opened: TryOpen then gives no value, which never equals a text.
    return m_secrets->Seal(plain);
}

// False covers two cases: the stored password had to stay, or the text to store was already there.
bool ProjectStore::WriteProjectPassword(std::string_view domain, std::string_view projectFile, std::string_view plain)
{
    const std::optional<std::string> value = PasswordToStore(ProjectFilePath(domain, projectFile), projectFile, plain);
    if (!value)
        return false;
    return WriteProjectField(domain, projectFile, projectFile, *value, projectkeys::kPassword);
}

} // namespace halvora
