// SPDX-License-Identifier: GPL-3.0-or-later
#include "submit/record_submission.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/date_texts.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/file_write_queue.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "store/project_record.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/history.h"

namespace halvora {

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
    const std::size_t open = top.find(" [");
    const std::size_t close = top.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 2)
        return std::nullopt;
    return EntryProject{std::string(top.substr(0, open)), std::string(top.substr(open + 2, close - open - 2))};
}

RecordResult RecordSubmission(const EntryLines& entry, std::vector<ReportRow> rows, bool scheduledRunActive,
                              const RecordContext& context)
{
    return RecordSubmissionWithRowsFrom(
        entry, [rows = std::move(rows)] { return rows; }, scheduledRunActive, context);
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
    if (const std::string problem = CheckProjectPlace(domain, projectFile, context.store.AppDir()); !problem.empty()) {
        context.dialogs.ShowError(problem);
        return result;
    }
    const Date today = context.clock.Today();

    // The report, when the entry asks for one.
    if (WantsReport(entry)) {
        const std::string path = ReportPath(context.store, domain, projectFile, context.dates, today);
        try {
            const ProjectRecord project = context.store.ReadProject(domain, projectFile);
            if (context.reportQueue) {
                // The template and the project are read here, so that what cannot be read is told at
                // once and no report is linked; the rows are built into the file on the queue's thread.
                std::optional<ReportTemplate> parts = ReadReportTemplate(context.reportOptions.templateFile);
                if (!parts)
                    throw PlatformError(ReportTemplateUnreadable(context.reportOptions.templateFile));
                context.reportQueue->Write(
                    path,
                    [parts = std::move(*parts), head = ReportHeadValues(entry, context.reportOptions, project),
                     rows = std::move(rows),
                     bands = context.reportOptions.bands] { return ReportFileText(parts, head, rows(), bands); },
                    [&dialogs = context.dialogs](const std::optional<std::string>& error) {
                        if (error)
                            dialogs.ShowError(*error);
                    });
            } else {
                GenerateReport(path, context.reportOptions, entry, rows(), project);
            }
            result.reportPath = path;
        } catch (const PlatformError& error) {
            context.dialogs.ShowError(error.what());
        }
    }

    // The history line; it links the report only when one was written.
    const std::string todayText = context.dates.FormatDate(today);
    try {
        AppendHistoryLine(context.store.HistoryFilePath(domain, projectFile),
                          AppPath(context.store.AppDir(), paths::kDefaultHistory),
                          HistoryLine(todayText, scheduledRunActive, result.reportPath));
        result.historyWritten = true;
    } catch (const PlatformError& error) {
        context.dialogs.ShowError(error.what());
    }

    // Today as the last submission: the queue's same-day test and the due tests read it.
    try {
        context.store.WriteProjectField(domain, projectFile, projectFile, todayText, projectkeys::kLastSub);
        result.lastSubmissionWritten = true;
    } catch (const PlatformError& error) {
        context.dialogs.ShowError(error.what());
    }

    if (scheduledRunActive && context.rebuildScheduledList)
        context.rebuildScheduledList();

    if (context.view && context.view->IsShowing(domain, projectFile))
        context.view->Reload();
    return result;
}

} // namespace halvora
