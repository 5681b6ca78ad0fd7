// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_generator.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/html_tree.h"
#include "core/text.h"
#include "store/project_record.h"
#include "store/project_store.h"

namespace halvora {

// The result points at string literals, so it stays valid after the call.
std::string_view BandClass(std::size_t index, bool bands)
{
    if (!bands)
        return {};
    return index % 2 == 1 ? "band1" : "band2";
}

// Each step searches the text left by the one before, so a row value that holds a later
// placeholder is filled as well, and changing the order can change the output. Values are escaped
// before they are inserted, which leaves the template's own markup alone.
std::string FillBand(std::string_view band, const ReportRow& row, std::size_t index, bool bands)
{
    std::string text = ReplaceAll(band, "$engname", EscapeHtml(row.name));
    text = ReplaceAll(text, "$engurl", EscapeHtml(row.url));
    text = ReplaceAll(text, "$engresult", EscapeHtml(row.result));
    text = ReplaceAll(text, "$engdatetime", EscapeHtml(row.dateTime));
    text = ReplaceAll(text, "$engtype", EscapeHtml(row.type));
    text = ReplaceAll(text, "$engcount", EscapeHtml(row.count));
    // Row numbers start at 0, in step with the index that picks the band class.
    text = ReplaceAll(text, "$id", std::to_string(index));
    return ReplaceAll(text, "$band", BandClass(index, bands));
}

// Only the plain-text values pass through EscapeHtml. Escaping the entry lines too would show
// their tags as text in the report.
std::string FillHead(std::string_view head, const HeadValues& values)
{
    std::string text = ReplaceAll(head, "$status", values.status);
    text = ReplaceAll(text, "$databases", values.databases);
    text = ReplaceAll(text, "$total", values.total);
    text = ReplaceAll(text, "$ok", values.ok);
    text = ReplaceAll(text, "$failed", values.failed);
    text = ReplaceAll(text, "$timeout", values.timeout);
    text = ReplaceAll(text, "$domain", EscapeHtml(values.domain));
    text = ReplaceAll(text, "$border", std::to_string(values.border));
    text = ReplaceAll(text, "$cellpadding", std::to_string(values.cellpadding));
    text = ReplaceAll(text, "$cellspacing", std::to_string(values.cellspacing));
    text = ReplaceAll(text, "$weburl", EscapeHtml(values.weburl));
    text = ReplaceAll(text, "$webtitle", EscapeHtml(values.webtitle));
    text = ReplaceAll(text, "$webdesc", EscapeHtml(values.webdesc));
    text = ReplaceAll(text, "$webkeys", EscapeHtml(values.webkeys));
    return ReplaceAll(text, "$webcat", EscapeHtml(values.webcat));
}

std::string BuildReportText(const ReportTemplate& parts, const HeadValues& head, const std::vector<ReportRow>& rows,
                            bool bands)
{
    std::string text = FillHead(parts.head, head);
    // A template without a band gives head and tail only, whatever rows are passed.
    if (parts.hasBand)
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += FillBand(parts.band, rows[i], i, bands);
    text += parts.tail;
    return text;
}

// Gathers the values from their three sources under the names FillHead uses. The entry's `report`
// line is not carried over.
HeadValues ReportHeadValues(const EntryLines& entry, const ReportOptions& options, const ProjectRecord& project)
{
    HeadValues values;
    values.status = entry.status;
    values.databases = entry.targets;
    values.total = entry.total;
    values.ok = entry.ok;
    values.failed = entry.failed;
    values.timeout = entry.timeout;
    // The "$domain" placeholder receives the entry's whole top line, so the project in brackets
    // appears with the domain.
    values.domain = entry.top;
    values.border = options.border;
    values.cellpadding = options.cellpadding;
    values.cellspacing = options.cellspacing;
    values.weburl = project.url;
    values.webtitle = project.title;
    values.webdesc = project.description;
    values.webkeys = project.keywords;
    values.webcat = project.category;
    return values;
}

// The name depends on nothing finer than the day, so two reports of one project on the same day
// share a path. File name and date are joined without a separator.
std::string ReportPath(const ProjectStore& store, std::string_view domain, std::string_view projectFile,
                       const DateTexts& dates, const Date& day)
{
    return store.ProjectFolder(domain) + "/" + std::string(projectFile) + dates.FileDate(day) + ".htm";
}

// Line ends are converted last, so those from the template and from inserted values come out
// alike.
std::string PreparedReport::FileText(const std::vector<ReportRow>& rows) const
{
    return WithCrLf(BuildReportText(parts, head, rows, bands));
}

// Splits the work so that template errors show up before the rows are needed; FileText can then be
// called with any list of rows, and more than once.
PreparedReport PrepareReport(const ReportOptions& options, const EntryLines& entry, const ProjectRecord& project)
{
    std::optional<ReportTemplate> parts = ReadReportTemplate(options.templateFile);
    if (!parts)
        throw PlatformError("Cannot read the report template \"" + options.templateFile +
                            "\"; the report was not written.");
    return {std::move(*parts), ReportHeadValues(entry, options, project), options.bands};
}

// The complete text is built before the write begins, so a template error leaves a file already at
// that path as it was.
void GenerateReport(const std::string& reportPath, const ReportOptions& options, const EntryLines& entry,
                    const std::vector<ReportRow>& rows, const ProjectRecord& project)
{
    WriteFileAtomic(reportPath, PrepareReport(options, entry, project).FileText(rows));
}

} // namespace halvora
