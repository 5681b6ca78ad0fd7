// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "reports/report_options.h"
#include "reports/report_template.h"

#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class ProjectStore;
struct ProjectRecord;

// The eight lines of a queue entry as the queue shows them. `top` is plain text, domain + " [" +
// project + "]"; the other lines are the queue's own markup ("Status: <b>...</b>") and go into a
// report as they are.
struct EntryLines {
    std::string top;
    std::string status;
    std::string targets; // "Submits to: ..."
    std::string total;
    std::string ok;
    std::string failed;
    std::string timeout;
    std::string report; // "Generate Report: Yes" or "Generate Report: No"
};

// One row of a report: an engine of the run's activity list, in list order.
struct ReportRow {
    std::string name;
    std::string url;
    std::string result;
    std::string dateTime;
    std::string type;
    std::string count;
};

// The values of the entry and project placeholders of a report's head. Entry lines are markup and
// are inserted as they are; `domain` and the web values are plain text and are escaped.
struct HeadValues {
    std::string status, databases, total, ok, failed, timeout;
    std::string domain;
    int border = 0;
    int cellpadding = 0;
    int cellspacing = 0;
    std::string weburl, webtitle, webdesc, webkeys, webcat;
};

// "band1" for odd rows and "band2" for even ones (the first row is row 0), empty without bands.
std::string_view BandClass(std::size_t index, bool bands);

// A copy of the band with the row placeholders filled, in their fixed order: "$engname", "$engurl",
// "$engresult", "$engdatetime", "$engtype", "$engcount", "$id", "$band". Row values come from the
// engine databases and from remote servers, so they are escaped.
std::string FillBand(std::string_view band, const ReportRow& row, std::size_t index, bool bands);

// The head with the entry and project placeholders filled, in their fixed order: "$status",
// "$databases", "$total", "$ok", "$failed", "$timeout", "$domain", "$border", "$cellpadding",
// "$cellspacing", "$weburl", "$webtitle", "$webdesc", "$webkeys", "$webcat". A value holding a
// placeholder later in the order is filled too.
std::string FillHead(std::string_view head, const HeadValues& values);

// Head + one filled band per row + tail; the tail is left as it is.
std::string BuildReportText(const ReportTemplate& parts, const HeadValues& head, const std::vector<ReportRow>& rows,
                            bool bands);

// The head values of a finished entry of a project.
HeadValues ReportHeadValues(const EntryLines& entry, const ReportOptions& options, const ProjectRecord& project);

// Where the report of a project submitted on `day` goes: the project folder, the project file
// name, the short date text without its "/" characters, ".htm".
std::string ReportPath(const ProjectStore& store, std::string_view domain, std::string_view projectFile,
                       const DateTexts& dates, const Date& day);

// Writes the report of a finished entry to `reportPath` from the template named by the options.
// Throws PlatformError when the template cannot be read (nothing is written then) or the report
// cannot be written.
void GenerateReport(const std::string& reportPath, const ReportOptions& options, const EntryLines& entry,
                    const std::vector<ReportRow>& rows, const ProjectRecord& project);

// A finished entry's report before its rows: the template read and the head values filled in.
struct PreparedReport {
    ReportTemplate parts;
    HeadValues head;
    bool bands = false;
    // The bytes of the report file with these rows: BuildReportText with CR LF line ends.
    std::string FileText(const std::vector<ReportRow>& rows) const;
};

// Throws PlatformError when the template named by the options cannot be read.
PreparedReport PrepareReport(const ReportOptions& options, const EntryLines& entry, const ProjectRecord& project);

} // namespace halvora
