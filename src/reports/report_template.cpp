// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_template.h"

#include "core/files.h"

#include <algorithm>

namespace halvora {

// Breaks text into lines, joins lines with CR LF, and cuts a report template at its two markers.
// Reading a template runs all three: the bytes are split and rejoined first, and the cut is made
// on the result. That order matters because the cut counts single characters around the markers
// and relies on two-character line ends.
std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        // CR LF counts as one break: "a\r\n\r\nb" gives "a", "" and "b", not extra empty lines.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

ReportTemplate SplitReportTemplate(std::string_view text)
{
    ReportTemplate parts;
    const std::size_t start = text.find(kBandStart);
    // The end marker is searched for behind the start marker, so one standing earlier is ignored.
    // A missing start marker passes npos on, and one test covers both cases.
    const std::size_t end = start == std::string_view::npos ? start : text.find(kBandEnd, start + kBandStart.size());
    if (end == std::string_view::npos) {
        parts.head = std::string(text);
        return parts;
    }
    parts.hasBand = true;
    parts.head = std::string(text.substr(0, start));
    // One character before the start marker (none when the marker opens the text) through two after
    // the end marker.
    const std::size_t bandBegin = start == 0 ? 0 : start - 1;
    // The limit covers an end marker with fewer than two characters after it.
    const std::size_t bandEnd = std::min(end + kBandEnd.size() + 2, text.size());
    parts.band = std::string(text.substr(bandBegin, bandEnd - bandBegin));
    parts.tail = std::string(text.substr(end + kBandEnd.size()));
    return parts;
}

std::optional<ReportTemplate> ReadReportTemplate(const std::string& path)
{
    if (!FileExists(path))
        return std::nullopt;
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return SplitReportTemplate(WithCrLf(*bytes));
}

} // namespace halvora
