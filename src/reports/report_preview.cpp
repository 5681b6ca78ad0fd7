// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_preview.h"

#include "core/app_paths.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/messages.h"
#include "reports/report_generator.h"

namespace halvora {

std::string BuildPreviewText(const ReportTemplate& parts, const ReportOptions& options, std::string_view dateTime)
{
    HeadValues head;
    head.status = MessageText("106");
    head.databases = MessageText("107");
    head.total = MessageText("108");
    head.ok = MessageText("109");
    head.failed = MessageText("110");
    head.timeout = MessageText("111");
    head.domain = MessageText("112");
    head.border = options.border;
    head.cellpadding = options.cellpadding;
    head.cellspacing = options.cellspacing;
    head.weburl = MessageText("113");
    head.webtitle = MessageText("114");
    head.webdesc = MessageText("115");
    head.webkeys = MessageText("116");
    head.webcat = MessageText("117");

    std::vector<ReportRow> rows;
    rows.reserve(kPreviewRows);
    const std::string engine = MessageText("118");
    for (std::size_t i = 0; i < kPreviewRows; ++i)
        rows.push_back(
            {engine + std::to_string(i), "", MessageText("119"), std::string(dateTime), MessageText("120"), "1"});
    return BuildReportText(parts, head, rows, options.bands);
}

std::string BuildPreview(
    const std::string& appDir, const ReportOptions& options, std::string_view dateTime, Dialogs& dialogs)
{
    const std::optional<ReportTemplate> parts = ReadReportTemplate(options.templateFile);
    if (!parts)
        throw PlatformError("Cannot read the report template \"" + options.templateFile + "\".");
    const std::string path = AppPath(appDir, kPreviewFile);
    WriteFileAtomic(path, WithCrLf(BuildPreviewText(*parts, options, dateTime)));
    dialogs.OpenWithDesktop(path);
    return path;
}

} // namespace halvora
