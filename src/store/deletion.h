// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class ProjectStore;

// The report file named by the report cell of a history row: the text after "<a href=" and the
// double quote that follows it, up to the next double quote. Empty when the cell holds no link.
std::string ReportPathOfCell(std::string_view cell);

// The cells of one line of a history file: comma-separated, a value may be enclosed in double
// quotes (a doubled quote inside stands for one).
std::vector<std::string> SplitHistoryLine(std::string_view line);

// The report files that a project's history lists (every row below the heading), as paths of this
// platform. Only report files (".htm") directly inside `projectFolder` are returned: a history line that names a
// file anywhere else is passed over, so that a damaged or hand-edited history cannot delete files
// outside the project's folder.
std::vector<std::string> ReportFilesOfHistory(std::string_view historyBytes, std::string_view appDir,
                                              const std::string& projectFolder);

// Deletes a project's files: the project file, the report files its history lists and the history
// file. A file that is missing or cannot be deleted is passed over silently. A name that is no
// plain file name (IsPlainFileName: "..", a separator) deletes nothing: it names no file here.
void DeleteProjectFiles(const ProjectStore& store, std::string_view domain, std::string_view projectFile);

// Deletes a domain's project list file; a file that cannot be deleted stays, silently. A domain
// name that the store refuses (CheckDomainName: "..", "domains") deletes nothing.
void DeleteProjectListFile(const ProjectStore& store, std::string_view domain);

// Rewrites a list file after lines were removed: its [List] section is erased, the count written
// into `countSection`, and the remaining names written as the new [List] (no section when none is
// left). Throws PlatformError when the file cannot be written.
void WriteListAfterDeletion(const std::string& path, std::string_view countSection,
                            const std::vector<std::string>& names);

} // namespace halvora
