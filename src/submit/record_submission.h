// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/report_generator.h"
#include "reports/report_options.h"
#include "submit/activity.h"
#include "submit/queue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class DateTexts;
class Dialogs;
class FileWriteQueue;
class HistoryView;
class ProjectStore;

// The queue entry and the run's activity rows as the report and the history take them: the top
// line as plain text (the queue's line escapes the names for its markup), the page counts as text.
EntryLines ToEntryLines(const QueueEntryLines& entry);
std::vector<ReportRow> ToReportRows(const std::deque<ActivityRow>& rows);
// Whether the entry asks for a report.
bool WantsReport(const EntryLines& entry);

// The domain and the project name of a queue entry's top line, domain + " [" + project + "]".
struct EntryProject {
    std::string domain;
    std::string project;
};
// nullopt when the line has no " [" ... "]" frame. The project name runs to the last "]", so a
// project name holding "]" stays whole.
std::optional<EntryProject> ParseTopLine(std::string_view top);

// What the end of an entry needs besides the entry.
struct RecordContext {
    ProjectStore& store;
    const Clock& clock;
    const DateTexts& dates;
    Dialogs& dialogs;
    // The report options as the Reports page holds them, saved or not.
    const ReportOptions& reportOptions;
    // The history grid's model: reloaded when it shows the entry's project.
    HistoryView* view = nullptr;
    // Recomputes the scheduler's list after a scheduler entry; may be empty.
    std::function<void()> rebuildScheduledList;
    // Where the report is built and written off the caller's thread (a run over a large database
    // makes a report of tens of megabytes), the history line following when it is written; without
    // it both are written before the call returns.
    FileWriteQueue* reportQueue = nullptr;
};

// What RecordSubmission did, for the caller and for tests.
struct RecordResult {
    // Set when a report was written, or handed to the report queue. A queued report's history line
    // is written when the report's write ends (linking it only when it was written; a write that
    // failed is told through Dialogs::ShowError), so `historyWritten` stays false then.
    std::optional<std::string> reportPath;
    bool historyWritten = false;
    bool lastSubmissionWritten = false;
};

// The end of a finished or stopped queue entry: the report when the entry asks for one, the history
// line, today as the project's last submission (`lastsub`), the scheduler's list after a scheduler
// entry, and the history grid when it shows this project. A report, history or project file that
// cannot be written is told through Dialogs::ShowError and the remaining steps still run, so the
// run can go on with its next entry; nothing is thrown.
RecordResult RecordSubmission(const EntryLines& entry, std::vector<ReportRow> rows, bool scheduledRunActive,
                              const RecordContext& context);
// The same, with the report's rows made by `rows` only when the entry asks for a report, on the
// report queue's thread when there is one: the run's activity list can hold a row per target of a
// large database.
using ReportRowsMaker = std::function<std::vector<ReportRow>()>;
RecordResult RecordSubmissionWithRowsFrom(const EntryLines& entry, ReportRowsMaker rows, bool scheduledRunActive,
                                          const RecordContext& context);

} // namespace halvora
