// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/schedule_index.h"

#include "core/app_paths.h"
#include "core/errors.h"
#include "core/ini_file.h"
#include "store/url.h"

#include <algorithm>

namespace halvora {

// Converts between project file names, index keys and index lines, and edits the index file. A key
// joins the domain and the display name, and a value joins four parts with bars; parsing undoes
// both. The index class holds just the path and opens the file anew for each call, so no contents
// are kept between calls.
std::string ScheduleDisplayName(std::string_view projectFile)
{
    std::string name(projectFile);
    std::replace(name.begin(), name.end(), '_', '/');
    return name;
}

std::string ScheduleKey(std::string_view domain, std::string_view projectFile)
{
    return std::string(domain) + "|" + ScheduleDisplayName(projectFile);
}

// Turns the display form back into a file name, so "a/b" gives "a_b".
std::string ScheduleLine::ProjectFile() const
{
    return ProjectFileName(project);
}

std::optional<ScheduleLine> ParseScheduleLine(std::string_view line)
{
    const std::size_t bar = line.find('|');
    const std::size_t eq = line.find('=');
    // A line such as "a=b|c" is refused, because its first "=" comes before the first bar and the
    // key would have no domain.
    if (bar == std::string_view::npos || eq == std::string_view::npos || eq < bar)
        return std::nullopt;
    ScheduleLine parsed;
    parsed.domain = std::string(line.substr(0, bar));
    parsed.project = std::string(line.substr(bar + 1, eq - bar - 1));
    std::string_view rest = line.substr(eq + 1);
    std::string* fields[] = {&parsed.startDate, &parsed.endDate, &parsed.bestTime};
    // Each of the three fields must end in a bar. For "site|a/b=s|e|t|30" the loop takes "s", "e"
    // and "t" and leaves "30" as the days.
    for (std::string* field : fields) {
        const std::size_t next = rest.find('|');
        if (next == std::string_view::npos)
            return std::nullopt;
        *field = std::string(rest.substr(0, next));
        rest.remove_prefix(next + 1);
    }
    // Kept as raw text without a check; the reader of the line decides what an odd number means.
    parsed.days = std::string(rest);
    return parsed;
}

std::string ScheduleValue(std::string_view startDate, std::string_view endDate, std::string_view bestTime, int days)
{
    return std::string(startDate) + "|" + std::string(endDate) + "|" + std::string(bestTime) + "|" +
           std::to_string(days);
}

ScheduleIndex::ScheduleIndex(const std::string& appDir) : m_path(AppPath(appDir, paths::kSchedule))
{
}

std::vector<std::string> ScheduleIndex::Lines() const
{
    std::vector<std::string> lines;
    const IniFile file(m_path);
    file.ReadSectionValues(kScheduleSection, lines);
    return lines;
}

void ScheduleIndex::Write(std::string_view key, std::string_view value) const
{
    IniFile file(m_path);
    file.WriteString(kScheduleSection, key, value);
    file.UpdateFile();
}

// Swallowing the error lets a list rebuild go on when the index cannot be changed.
void ScheduleIndex::Delete(std::string_view key) const
{
    try {
        IniFile file(m_path);
        file.DeleteKey(kScheduleSection, key);
        file.UpdateFile();
    } catch (const PlatformError&) {
        // The line stays; the next rebuild tries again.
    }
}

} // namespace halvora
