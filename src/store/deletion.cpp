// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/deletion.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/text.h"
#include "store/project_store.h"
#include "store/url.h"

#include <filesystem>
#include <system_error>

namespace halvora {

namespace {

// Removes the files of deleted projects and domains, and rewrites a list once names have left it.
// For a project, the history is cut into lines and cells, the fourth cell yields a link, the link
// becomes a path, and a report is deleted only if that path passes the folder test. The history
// must be read before it is deleted itself, because the report paths come from it. Deletion
// swallows PlatformError so that one stubborn file does not stop the rest, whereas rewriting a
// list lets errors reach the caller.
constexpr std::string_view kLinkOpening = "<a href=";

void DeleteQuietly(const std::string& path)
{
    try {
        DeleteFile(path);
    } catch (const PlatformError&) {
        // A file that is in use or protected stays; deletion goes on with the next one.
    }
}

// A report path as the history stores it: either a path of this platform, or the installation
// folder followed by the stored form with "\" separators.
std::string PlatformPath(std::string_view stored, std::string_view appDir)
{
    // The size test makes the index after the folder valid, and the separator test keeps a sibling
    // folder from matching. With "/opt/app" as the folder, "/opt/app\data\r.htm" becomes
    // "/opt/app/data/r.htm", while "/opt/app2/r.htm" is returned unchanged.
    if (!appDir.empty() && stored.size() > appDir.size() && stored.substr(0, appDir.size()) == appDir &&
        (stored[appDir.size()] == '\\' || stored[appDir.size()] == '/'))
        return ReplaceAll(stored, "\\", "/");
    return std::string(stored);
}

bool DirectlyInside(const std::string& path, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file(path);
    // The comparison below looks at the parent alone, so a last component that is empty, "." or
    // ".." has to be refused here: it would name a folder, not a file in one.
    if (!file.is_absolute() || !file.has_filename() || file.filename() == "." || file.filename() == "..")
        return false;
    // Resolving symbolic links and ".." on both sides makes different spellings of one folder
    // compare equal, even when the folder no longer exists. A file in a subfolder has another
    // parent and fails.
    const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
    if (error)
        return false;
    const fs::path home = fs::weakly_canonical(fs::path(folder), error);
    return !error && parent == home;
}

} // namespace

std::string ReportPathOfCell(std::string_view cell)
{
    const std::size_t at = cell.find(kLinkOpening);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = cell.substr(at + kLinkOpening.size());
    if (!rest.empty() && rest.front() == '"')
        rest.remove_prefix(1);
    // Without a closing quote `end` is npos, and substr then takes the whole rest of the cell.
    const std::size_t end = rest.find('"');
    return std::string(rest.substr(0, end));
}

std::vector<std::string> SplitHistoryLine(std::string_view line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::size_t i = 0;
    for (;;) {
        cell.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            // Commas are plain text in here, and a quote is judged by the character after it:
            // "a,""b""" gives a,"b". If the closing quote is missing, the value runs to the end of
            // the line.
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += line[i++];
            }
            // Anything between the closing quote and the comma belongs to the value as well.
            while (i < line.size() && line[i] != ',')
                cell += line[i++];
        } else {
            while (i < line.size() && line[i] != ',')
                cell += line[i++];
        }
        cells.push_back(cell);
        // Testing for the end after the push keeps a trailing empty cell: a line of "a," gives "a"
        // and "", and an empty line gives one empty cell.
        if (i >= line.size())
            break;
        ++i; // the comma
    }
    return cells;
}

std::vector<std::string> ReportFilesOfHistory(std::string_view historyBytes, std::string_view appDir,
                                              const std::string& projectFolder)
{
    std::vector<std::string> files;
    bool heading = true;
    for (std::string line : Split(historyBytes, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (heading) {
            heading = false;
            continue;
        }
        const std::vector<std::string> cells = SplitHistoryLine(line);
        if (cells.size() < 4)
            continue;
        const std::string stored = ReportPathOfCell(cells[3]);
        if (stored.empty())
            continue;
        const std::string path = PlatformPath(stored, appDir);
        if (path.ends_with(".htm") && DirectlyInside(path, projectFolder))
            files.push_back(path);
    }
    return files;
}

void DeleteProjectFiles(const ProjectStore& store, std::string_view domain, std::string_view projectFile)
{
    // A name edited by hand into a list ("../../x") must not reach a file outside its place.
    if (!IsPlainFileName(domain) || !IsPlainFileName(projectFile))
        return;
    DeleteQuietly(store.ProjectFilePath(domain, projectFile));
    const std::string history = store.HistoryFilePath(domain, projectFile);
    if (const auto bytes = ReadFileBytes(history)) {
        for (const std::string& report : ReportFilesOfHistory(*bytes, store.AppDir(), store.ProjectFolder(domain)))
            if (FileExists(report))
                DeleteQuietly(report);
    }
    DeleteQuietly(history);
}

void DeleteProjectListFile(const ProjectStore& store, std::string_view domain)
{
    // The domain list is no project list, whatever a hand-edited line says.
    if (!CheckDomainName(domain, store.AppDir()).empty())
        return;
    DeleteQuietly(store.ProjectListPath(domain));
}

void WriteListAfterDeletion(const std::string& path, std::string_view countSection,
                            const std::vector<std::string>& names)
{
    IniFile file(path);
    // Other sections stay in the file, such as the [IndexNow] section of a project list with the
    // domain's key. Erasing first keeps removed names from surviving beside the new, shorter list.
    file.EraseSection("List");
    file.WriteInteger(countSection, "Count", static_cast<int>(names.size()));
    if (!names.empty())
        file.WriteSectionValues("List", names);
    file.UpdateFile();
}

} // namespace halvora
