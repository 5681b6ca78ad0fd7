// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_preview.h"

#include "core/app_paths.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "reports/report_generator.h"

namespace halvora {

// Builds a sample report without real submission data. The text builder fills a head with message
// texts and the layout options, makes numbered rows that share one date, and hands both to the
// report generator together with the cut template. It touches no files itself; the second function
// wraps it by reading the template, writing the result and opening it.
std::string BuildPreviewText(const ReportTemplate& parts, const ReportOptions& options, std::string_view dateTime)
{
    HeadValues head;
    head.status = MessageText(msg::kStatusComplete);
    head.databases = MessageText(msg::kPreviewDatabases);
    head.total = MessageText(msg::kPreviewTotal);
    head.ok = MessageText(msg::kPreviewOk);
    head.failed = MessageText(msg::kPreviewFailed);
    head.timeout = MessageText(msg::kPreviewTimeout);
    head.domain = MessageText(msg::kPreviewDomain);
    head.border = options.border;
    head.cellpadding = options.cellpadding;
    head.cellspacing = options.cellspacing;
    head.weburl = MessageText(msg::kPreviewUrl);
    head.webtitle = MessageText(msg::kPreviewTitle);
    head.webdesc = MessageText(msg::kPreviewDescription);
    head.webkeys = MessageText(msg::kPreviewKeywords);
    head.webcat = MessageText(msg::kPreviewCategory);

    std::vector<ReportRow> rows;
    rows.reserve(kPreviewRows);
    const std::string engine = MessageText(msg::kPreviewEngine);
    for (std::size_t i = 0; i < kPreviewRows; ++i)
        rows.push_back({engine + std::to_string(i), "", MessageText(msg::kOk), std::string(dateTime),
                        MessageText(msg::kPreviewEngineType), "1"});
    return BuildReportText(parts, head, rows, options.bands);
}

// The template is read before anything is written, so an unreadable template leaves an earlier
// preview file untouched.
std::string BuildPreview(const std::string& appDir, const ReportOptions& options, std::string_view dateTime,
                         Dialogs& dialogs)
{
    const std::optional<ReportTemplate> parts = ReadReportTemplate(options.templateFile);
    if (!parts)
        throw PlatformError("Cannot read the report template \"" + options.templateFile + "\".");
    std::string path = AppPath(appDir, kPreviewFile);
    // Line ends are normalised on the finished text, so breaks inside inserted message texts
    // become CR LF too, and a last line without a break gains one. The file has to exist before
    // the desktop is asked to open it.
    WriteFileAtomic(path, WithCrLf(BuildPreviewText(*parts, options, dateTime)));
    dialogs.OpenWithDesktop(path);
    return path;
}

} // namespace halvora
