// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/record_submission.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/date_texts.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/file_write_queue.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "store/project_record.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/history.h"

namespace halvora {

// The top line is rebuilt from the stored names, not copied from entry.top: ParseTopLine later
// takes it apart for file names, and an escaped "&amp;" in it would lead to another file.
EntryLines ToEntryLines(const QueueEntryLines& entry)
{
    return {entry.domain + " [" + entry.project + "]",
            entry.status,
            entry.targets,
            entry.total,
            entry.ok,
            entry.failed,
            entry.timeout,
            entry.report};
}

// The whole line has to match, so a report line with extra text or markup around these words asks
// for no report.
bool WantsReport(const EntryLines& entry)
{
    return entry.report == MessageText(msg::kGenerateReportYes);
}

std::vector<ReportRow> ToReportRows(const std::deque<ActivityRow>& rows)
{
    std::vector<ReportRow> result;
    result.reserve(rows.size());
    for (const ActivityRow& row : rows)
        result.push_back({row.engineName, row.url, row.result, row.dateTime, row.type, std::to_string(row.pageCount)});
    return result;
}

std::optional<EntryProject> ParseTopLine(std::string_view top)
{
    // In "example.com [Index]" `open` is 11 and `close` is 18, so the name is the 5 characters
    // from 13. In "x []" `close` equals `open` + 2, and the line is refused because the project
    // name would be empty.
    const std::size_t open = top.find(" [");
    const std::size_t close = top.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 2)
        return std::nullopt;
    return EntryProject{std::string(top.substr(0, open)), std::string(top.substr(open + 2, close - open - 2))};
}

RecordResult RecordSubmission(const EntryLines& entry, std::vector<ReportRow> rows, bool scheduledRunActive,
                              const RecordContext& context)
{
    // The maker gives its rows away by moving them, so it is good for one call.
    return RecordSubmissionWithRowsFrom(
        entry, [rows = std::move(rows)]() mutable { return std::move(rows); }, scheduledRunActive, context);
}

RecordResult RecordSubmissionWithRowsFrom(const EntryLines& entry, ReportRowsMaker rows, bool scheduledRunActive,
                                          const RecordContext& context)
{
    RecordResult result;
    const std::optional<EntryProject> names = ParseTopLine(entry.top);
    if (!names) {
        context.dialogs.ShowError("The queue entry \"" + entry.top + "\" names no project; nothing was recorded.");
        return result;
    }
    const std::string& domain = names->domain;
    const std::string projectFile = ProjectFileName(names->project);
    // This comes before paths are built from the names, so a refused name leaves the report, the
    // history and `lastsub` untouched.
    if (const std::string problem = CheckProjectPlace(domain, projectFile, context.store.AppDir()); !problem.empty()) {
        context.dialogs.ShowError(problem);
        return result;
    }
    const Date today = context.clock.Today();
    const std::string todayText = context.dates.FormatDate(today);

    // The history line links the report only when one was written, and the history grid shows it.
    auto writeHistory = [historyFile = context.store.HistoryFilePath(domain, projectFile),
                         templateFile = AppPath(context.store.AppDir(), paths::kDefaultHistory), todayText,
                         scheduledRunActive, &dialogs = context.dialogs, view = context.view, domain,
                         projectFile](const std::optional<std::string>& reportPath) {
        // With a report queue this can run after the function has returned. The names and paths
        // are therefore captured by value, while the dialogs and the view are reached by reference
        // and pointer and must outlive the queued write.
        bool written = false;
        try {
            AppendHistoryLine(historyFile, templateFile, HistoryLine(todayText, scheduledRunActive, reportPath));
            written = true;
        } catch (const PlatformError& error) {
            dialogs.ShowError(error.what());
        }
        // The test is made when the line is written, not when the entry ended, because the grid
        // may have moved to another project in between.
        if (view && view->IsShowing(domain, projectFile))
            view->Reload();
        return written;
    };

    // The report, when the entry asks for one.
    bool historyWaits = false;
    if (WantsReport(entry)) {
        const std::string path = ReportPath(context.store, domain, projectFile, context.dates, today);
        try {
            // If this throws, reportPath stays empty and historyWaits stays false, so the history
            // line is written below with "No" in place of the link.
            PreparedReport report =
                PrepareReport(context.reportOptions, entry, context.store.ReadProject(domain, projectFile));
            if (context.reportQueue) {
                // The template and the project were read here, so that what cannot be read is told at
                // once; the rows are built into the file on the queue's thread, and the history line
                // follows when the file is written.
                context.reportQueue->Write(
                    path, [report = std::move(report), rows = std::move(rows)] { return report.FileText(rows()); },
                    [writeHistory, path, &dialogs = context.dialogs](const std::optional<std::string>& error) {
                        if (error)
                            dialogs.ShowError(*error);
                        // A failed report still gets its history line, so the submission itself is
                        // not lost from the history.
                        writeHistory(error ? std::nullopt : std::optional<std::string>(path));
                    });
                // Set once Write has returned: if handing over the job throws a PlatformError, the
                // history line is still written below.
                historyWaits = true;
            } else {
                WriteFileAtomic(path, report.FileText(rows()));
            }
            result.reportPath = path;
        } catch (const PlatformError& error) {
            context.dialogs.ShowError(error.what());
        }
    }
    if (!historyWaits)
        result.historyWritten = writeHistory(result.reportPath);

    // Today as the last submission: the queue's same-day test and the due tests read it.
    try {
        // This runs even when the report or the history failed, so the project still counts as
        // submitted today. With a queued report the date may be stored before the history line is.
        context.store.WriteProjectField(domain, projectFile, projectFile, todayText, projectkeys::kLastSub);
        result.lastSubmissionWritten = true;
    } catch (const PlatformError& error) {
        context.dialogs.ShowError(error.what());
    }

    // The rebuild has to follow the `lastsub` write, or the list would be worked out from the
    // previous date.
    if (scheduledRunActive && context.rebuildScheduledList)
        context.rebuildScheduledList();
    return result;
}

} // namespace halvora
