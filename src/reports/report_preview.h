// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/report_options.h"
#include "reports/report_template.h"

#include <string>
#include <string_view>

namespace halvora {

class Dialogs;

inline constexpr std::size_t kPreviewRows = 50;
inline constexpr std::string_view kPreviewFile = "\\testreport.htm";

// A sample report: the head filled with the sample texts of the message table (106 to 117) and the
// option values, and 50 rows "Test Engine0" to "Test Engine49" dated `dateTime`.
std::string BuildPreviewText(const ReportTemplate& parts, const ReportOptions& options, std::string_view dateTime);

// Writes the sample report of the template named by the options to "\testreport.htm" under
// `appDir` (replacing it) and opens it with the desktop. Returns the file's path. Throws
// PlatformError when the template cannot be read (nothing is written then) or the file cannot be
// written.
std::string BuildPreview(const std::string& appDir, const ReportOptions& options, std::string_view dateTime,
                         Dialogs& dialogs);

} // namespace halvora
