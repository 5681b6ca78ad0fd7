// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The lines of a text, broken at CR, LF or CR LF; a break at the very end opens no further line.
std::vector<std::string> SplitTextLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);
// The text as it is written to a file: its lines, each ending in CR LF.
inline std::string WithCrLf(std::string_view text)
{
    return JoinTextLines(SplitTextLines(text));
}

inline constexpr std::string_view kBandStart = "<!--STARTDATA-->";
inline constexpr std::string_view kBandEnd = "<!--ENDDATA-->";

// A report template cut into the head, the band repeated once per row, and the tail.
//
// With both markers, the cut overlaps on purpose: the band runs from the character before the start
// marker to the second character after the end marker, while the head stops before the start marker
// and the tail begins right after the end marker. With CR LF line ends the band thus brings its own
// line breaks, and head + tail alone (no rows) leaves out both markers.
//
// Without a start marker, or without an end marker after it, the whole text is the head: there is
// no band and no tail.
struct ReportTemplate {
    std::string head;
    std::string band;
    std::string tail;
    bool hasBand = false;
};

ReportTemplate SplitReportTemplate(std::string_view text);

// Reads a template file as lines joined with CR LF and cuts it; nullopt when it cannot be read.
std::optional<ReportTemplate> ReadReportTemplate(const std::string& path);

} // namespace halvora
