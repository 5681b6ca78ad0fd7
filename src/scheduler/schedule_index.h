// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The schedule index "\data\schedule.sch": section "scheduled" with one line per project whose
// schedule is active,
//     domain|project=start date|end date|best time|days between
// where the project is in its display form (the file name with every "_" turned into "/"), the
// dates are short date texts, the time the long time text, the days a decimal integer.
inline constexpr std::string_view kScheduleSection = "scheduled";

// The project name as the index and the list show it: every "_" of the file name turned into "/".
std::string ScheduleDisplayName(std::string_view projectFile);
// The key of a project's line: domain + "|" + display name.
std::string ScheduleKey(std::string_view domain, std::string_view projectFile);

// One line of the index, split as the rebuild splits it.
struct ScheduleLine {
    std::string domain;  // text before the first "|"
    std::string project; // display form: from there up to the first "="
    std::string startDate, endDate, bestTime;
    std::string days; // the rest of the line
    // The project file's name (every "/" of the project turned into "_").
    std::string ProjectFile() const;
    // The line's key as it stands in the file.
    std::string Key() const { return domain + "|" + project; }
};
// nullopt when the line has no "|" before its "=", or fewer than four values.
std::optional<ScheduleLine> ParseScheduleLine(std::string_view line);

// The index file of an installation.
class ScheduleIndex final {
public:
    explicit ScheduleIndex(const std::string& appDir);

    const std::string& Path() const { return m_path; }

    // Every line of the section, whole; a missing file is empty.
    std::vector<std::string> Lines() const;
    // Writes (or replaces) the line of `key`. Throws PlatformError when the file cannot be written.
    void Write(std::string_view key, std::string_view value) const;
    // Deletes the line of `key`; errors are ignored (the line then stays).
    void Delete(std::string_view key) const;

private:
    std::string m_path;
};

// The value of a line: start date + "|" + end date + "|" + best time + "|" + days.
std::string ScheduleValue(std::string_view startDate, std::string_view endDate, std::string_view bestTime, int days);

} // namespace halvora
