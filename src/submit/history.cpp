// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/history.h"

#include "store/deletion.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "reports/report_template.h"
#include "store/project_store.h"
#include "store/url.h"

#include <filesystem>

namespace halvora {

namespace {

// Handles a project's submission history, a text file of comma-separated lines whose first line is
// the heading. HistoryLine builds a line that SplitCsvLine can take apart again, and
// AppendHistoryLine adds it by rewriting the whole file. A project without a history starts from
// the default template, both for display and for the first append. HistoryView remembers which
// project is shown, reads its table again on Reload and signals its followers after each change.
constexpr std::string_view kLinkOpen = "<a href=\"";

} // namespace

// The domain goes first because CheckProjectName uses it for the path length without checking it.
std::string CheckProjectPlace(std::string_view domain, std::string_view projectFile, std::string_view appDir)
{
    if (std::string problem = CheckDomainName(domain, appDir); !problem.empty())
        return problem;
    return CheckProjectName(domain, projectFile, appDir);
}

// Quoted cells may hold commas, and a doubled quote stands for one: a,"b ""c"", d", gives the
// three cells a, then b "c", d, and an empty one. An empty line gives one empty cell.
std::vector<std::string> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t pos = 0;
    for (;;) {
        std::string cell;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            // A quote that is never closed takes the rest of the line into the cell; pos then
            // equals the line length, which find and substr still accept.
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        cell += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                cell += line[pos++];
            }
            // Anything between the closing quote and the comma belongs to the cell as well.
            const std::size_t comma = line.find(',', pos);
            cell += line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
            pos = comma;
        } else {
            const std::size_t comma = line.find(',', pos);
            cell =
                std::string(line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
            pos = comma;
        }
        cells.push_back(std::move(cell));
        if (pos == std::string_view::npos)
            break;
        ++pos; // past the comma: another cell follows, possibly empty
    }
    return cells;
}

// Rows keep as many cells as their line has, so a row can be shorter or longer than the heading.
HistoryTable ParseHistory(std::string_view bytes)
{
    HistoryTable table;
    const std::vector<std::string> lines = SplitTextLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0)
            table.heading = SplitCsvLine(lines[i]);
        else
            table.rows.push_back(SplitCsvLine(lines[i]));
    }
    return table;
}

// Meant for display, so it is lenient: a history that gives no bytes is shown as the template, and
// without a template the table is empty. AppendHistoryLine must not be that lenient, as it writes
// back what it read.
HistoryTable ReadHistory(const std::string& historyPath, const std::string& templatePath)
{
    std::optional<std::string> bytes = FileExists(historyPath) ? ReadFileBytes(historyPath) : std::nullopt;
    if (!bytes && FileExists(templatePath))
        bytes = ReadFileBytes(templatePath);
    return bytes ? ParseHistory(*bytes) : HistoryTable{};
}

std::string ReportLink(std::string_view reportPath)
{
    return std::string(kLinkOpen) + std::string(reportPath) + "\">" + MessageText(msg::kViewReport) + "</a>";
}

// The date is written without quoting, so it must not hold a comma.
std::string HistoryLine(std::string_view date, bool scheduled, const std::optional<std::string>& reportPath)
{
    std::string report = reportPath ? ReportLink(*reportPath) : MessageText(msg::kNo);
    // Quoting is needed just for a comma. A link without one starts with "<", so the quotes around
    // its path are read back as ordinary characters.
    if (report.find(',') != std::string::npos)
        report = "\"" + ReplaceAll(report, "\"", "\"\"") + "\"";
    // The closing comma makes the line read back as five cells, the last one empty.
    return std::string(date) + "," + MessageText(scheduled ? msg::kYes : msg::kNo) + "," +
           MessageText(msg::kHistoryCompleted) + "," + report + ",";
}

void AppendHistoryLine(const std::string& historyPath, const std::string& templatePath, std::string_view line)
{
    // A history that is there but cannot be read throws: the template would take its lines' place.
    std::optional<std::string> bytes = ReadExistingFile(historyPath);
    if (!bytes && FileExists(templatePath))
        bytes = ReadFileBytes(templatePath);
    std::vector<std::string> lines = bytes ? SplitTextLines(*bytes) : std::vector<std::string>{};
    lines.emplace_back(line);
    WriteFileAtomic(historyPath, JoinTextLines(lines));
}

void DeleteHistoryFiles(const std::string& historyPath, std::string_view appDir, const std::string& projectFolder)
{
    // A history that cannot be read still names reports: it stays, and the user is told.
    if (const std::optional<std::string> bytes = ReadExistingFile(historyPath)) {
        // The reports are found through the history's own text, so they are deleted before it;
        // once it is gone, nothing here could name them.
        for (const std::string& report : ReportFilesOfHistory(*bytes, appDir, projectFolder))
            if (FileExists(report))
                DeleteFile(report);
    }
    DeleteFile(historyPath);
}

HistoryView::HistoryView(const ProjectStore& store) : m_store(store)
{
}

std::string HistoryView::HistoryTemplatePath() const
{
    return AppPath(m_store.AppDir(), paths::kDefaultHistory);
}

void HistoryView::Show(std::string_view domain, std::string_view projectFile)
{
    m_domain = std::string(domain);
    m_projectFile = std::string(projectFile);
    m_showing = true;
    Reload();
}

// A separate flag marks that nothing is shown, because an empty project name is a valid one and
// cannot stand for "none".
void HistoryView::ShowNone()
{
    m_domain.clear();
    m_projectFile.clear();
    m_showing = false;
    m_table = {};
    NotifyChanged();
}

// With no project shown this does nothing and sends no signal.
void HistoryView::Reload()
{
    if (!m_showing)
        return;
    m_table = ReadHistory(m_store.HistoryFilePath(m_domain, m_projectFile), HistoryTemplatePath());
    NotifyChanged();
}

bool HistoryView::IsShowing(std::string_view domain, std::string_view projectFile) const
{
    return m_showing && m_domain == domain && m_projectFile == projectFile;
}

void HistoryView::Clear(std::string_view domain, std::string_view projectFile)
{
    // The names become paths of files to delete, so they are checked before any path is built.
    if (const std::string problem = CheckProjectPlace(domain, projectFile, m_store.AppDir()); !problem.empty())
        throw PlatformError(problem);
    DeleteHistoryFiles(m_store.HistoryFilePath(domain, projectFile), m_store.AppDir(), m_store.ProjectFolder(domain));
    // Another project's view is left alone. For the shown one the history file is now gone, so the
    // reload brings up the template, or an empty table without one.
    if (IsShowing(domain, projectFile))
        Reload();
}

void HistoryView::NotifyChanged()
{
    m_changed.Emit();
}

} // namespace halvora
