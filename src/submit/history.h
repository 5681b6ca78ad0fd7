// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class ProjectStore;

// A history file as its grid shows it: the first line is the heading row, every further line one
// submission, oldest first. Columns: date, scheduled ("Yes"/"No"), "Completed", and the report link
// or "No".
struct HistoryTable {
    std::vector<std::string> heading;
    std::vector<std::vector<std::string>> rows;
    bool operator==(const HistoryTable&) const = default;
};

// Why the files of a project cannot be touched (a domain or project file name that would leave the
// data folder), or empty when they can.
std::string CheckProjectPlace(std::string_view domain, std::string_view projectFile, std::string_view appDir);

// The cells of one comma-separated line. A cell that begins with a double quote runs to the next
// lone double quote ("" stands for one) and may hold commas; any other cell runs to the next comma,
// quotes included. A trailing comma closes an empty last cell.
std::vector<std::string> SplitCsvLine(std::string_view line);
HistoryTable ParseHistory(std::string_view bytes);

// The project's history file, or the template when the project has none; an empty table when
// neither exists.
HistoryTable ReadHistory(const std::string& historyPath, const std::string& templatePath);

// The fourth cell of a reported submission: <a href="path">View Report</a>.
std::string ReportLink(std::string_view reportPath);

// One history line: the date, "Yes" for a scheduler entry and "No" otherwise, "Completed", the link
// to the report or "No" when none was written, and a closing comma. A link holding a comma is
// quoted so that it stays one cell.
std::string HistoryLine(std::string_view date, bool scheduled, const std::optional<std::string>& reportPath);

// Appends `line` to the history file; a project without one starts from the template's lines (no
// template: the line alone). Lines end in CR LF. Throws PlatformError when the file cannot be
// written, or when it exists but cannot be read (it is then left as it is).
void AppendHistoryLine(const std::string& historyPath, const std::string& templatePath, std::string_view line);

// The work of Clear History on the files: deletes the report file of every data row of the history
// that still exists, then the history file. Only report files (".htm") in the project's own folder
// are deleted; a row naming any other file deletes nothing. Throws PlatformError when a file cannot
// be deleted.
void DeleteHistoryFiles(const std::string& historyPath, std::string_view appDir, const std::string& projectFolder);

// What the history grid shows: the history of the project open in the editor.
class HistoryView final {
public:
    explicit HistoryView(const ProjectStore& store);

    // Loads the history of a project (the template when it has none) and tells the view.
    void Show(std::string_view domain, std::string_view projectFile);
    // No project is open: an empty table.
    void ShowNone();
    // Loads the shown project's history again.
    void Reload();
    bool IsShowing(std::string_view domain, std::string_view projectFile) const;

    const HistoryTable& Table() const { return m_table; }
    const std::string& Domain() const { return m_domain; }
    const std::string& ProjectFile() const { return m_projectFile; }

    // Clear History: deletes the project's reports and history file; if it is the shown project the
    // view shows the template. Throws PlatformError when a file cannot be deleted.
    void Clear(std::string_view domain, std::string_view projectFile);

    // The table changed.
    Signal<>& Changed() { return m_changed; }

    std::string HistoryTemplatePath() const;

private:
    void NotifyChanged();

    const ProjectStore& m_store;
    std::string m_domain;
    std::string m_projectFile;
    bool m_showing = false;
    HistoryTable m_table;
    Signal<> m_changed;
};

} // namespace halvora
