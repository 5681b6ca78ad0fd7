// SPDX-License-Identifier: GPL-3.0-or-later
#include "scheduler/scheduled_list.h"

#include "core/clock.h"
#include "core/files.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"
#include "scheduler/schedule_index.h"
#include "store/project_record.h"
#include "store/project_store.h"
#include "submit/history.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace halvora {

namespace {

// Turns the lines of the schedule index into a sorted list of next submissions. For each line it
// reads the project's last submission, parses the dates and the time, works out the next date and
// builds a text key to sort by. Lines of missing projects are removed from the index, unreadable
// ones are logged, and ended ones are skipped. The never-submitted text links the steps: reading
// supplies it as the default, and the date rule recognises it.
constexpr int kDefaultDays = 30;
// About 5,000 years: any further and the dates leave what a date text can hold.
constexpr long long kMaxDays = 2'000'000;
// Keeps the year at four digits, which the sort key needs for its fixed width.
constexpr Date kLastDate{9999, 12, 31};

} // namespace

std::string NeverSubmittedText(const Clock& clock, const DateTexts& dates)
{
    return dates.FormatDate(AddMonths(clock.Today(), -12));
}

std::string ReadLastSubmission(const ScheduleSources& sources, std::string_view domain, std::string_view projectFile)
{
    const std::string never = NeverSubmittedText(sources.clock, sources.dates);
    const IniFile file(sources.store.ProjectFilePath(domain, projectFile));
    std::string text = file.ReadString(projectFile, projectkeys::kLastSub, never);
    // The default above covers an absent key; this covers one that is present but empty.
    return text.empty() ? never : text;
}

int ScheduleDays(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    long long days = 0;
    const char* first = trimmed.data();
    const char* last = trimmed.data() + trimmed.size();
    const auto [end, error] = std::from_chars(first, last, days);
    // Blanks around the number are dropped, but other extra text is not: " 14 " gives 14, "14
    // days" gives 30.
    if (trimmed.empty() || error != std::errc() || end != last)
        return kDefaultDays;
    // Negative values are kept; NextSubmissionDate deals with the earlier date they produce.
    return static_cast<int>(std::clamp(days, -kMaxDays, kMaxDays));
}

std::string ScheduleSortKey(const Date& next, const TimeOfDay& bestTime)
{
    char key[80];
    // Adding 10 keeps month, day and hour at two digits. 5 March 2024 at 14:07:09 gives
    // "20241315240709".
    std::snprintf(key, sizeof key, "%04d%02d%02d%02d%02d%02d", next.year, next.month + 10, next.day + 10,
                  bestTime.hour + 10, bestTime.minute, bestTime.second);
    return key;
}

Date NextSubmissionDate(std::string_view lastSubText, const Date& lastSub, const Date& start, int days,
                        const ScheduleSources& sources)
{
    // The texts are compared, not the dates, so both must come from the same date format. A last
    // submission on 10 May plus 30 days gives 9 June.
    Date next = lastSubText == NeverSubmittedText(sources.clock, sources.dates) ? start : AddDays(lastSub, days);
    // Reached with negative days, or when a never-submitted project has a start date more than a
    // year back; both give today instead of a past date.
    if (lastSub > next)
        next = sources.clock.Today();
    return std::min(next, kLastDate);
}

std::string UnreadableScheduleText(std::string_view entry, std::string_view text)
{
    // One pass from left to right, so that a "$" in the names stays as it is.
    const std::string pattern = MessageText(msg::kScheduleUnreadable);
    std::string result;
    for (std::size_t pos = 0; pos < pattern.size();) {
        // Text already inserted is not scanned again, so an entry containing "$text" is copied
        // literally.
        if (pattern.compare(pos, 6, "$entry") == 0) {
            result += entry;
            pos += 6;
        } else if (pattern.compare(pos, 5, "$text") == 0) {
            result += text;
            pos += 5;
        } else {
            result += pattern[pos++];
        }
    }
    return result;
}

std::vector<ScheduledRow> BuildScheduledList(const ScheduleIndex& index, const ScheduleSources& sources,
                                             std::vector<std::string>& log)
{
    std::vector<ScheduledRow> rows;
    const DateTexts& dates = sources.dates;
    // Lines() returns a copy, so deleting from the index inside the loop does not disturb the
    // iteration.
    for (const std::string& text : index.Lines()) {
        const std::optional<ScheduleLine> line = ParseScheduleLine(text);
        if (!line) {
            log.push_back(UnreadableScheduleText(text, text));
            continue;
        }
        const std::string projectFile = line->ProjectFile();
        const std::string& appDir = sources.store.AppDir();
        // The place is checked before the path is used to look for the file. A line failing either
        // test is deleted by its own key and is not logged.
        if (!CheckProjectPlace(line->domain, projectFile, appDir).empty() ||
            !FileExists(sources.store.ProjectFilePath(line->domain, projectFile))) {
            index.Delete(line->Key());
            continue;
        }
        const std::string lastSubText = ReadLastSubmission(sources, line->domain, projectFile);
        const std::optional<Date> lastSub = dates.ParseDate(lastSubText);
        const std::optional<Date> start = dates.ParseDate(line->startDate);
        const std::optional<Date> end = dates.ParseDate(line->endDate);
        const std::optional<TimeOfDay> best = dates.ParseTime(line->bestTime);
        const std::string key = line->Key();
        if (!lastSub || !start || !end || !best) {
            // Picks the first unreadable value in this order, so a line with several bad values
            // still gets a single log entry.
            const std::string& bad = !lastSub ? lastSubText
                                     : !start ? line->startDate
                                     : !end   ? line->endDate
                                              : line->bestTime;
            log.push_back(UnreadableScheduleText(key, bad));
            continue;
        }
        // The end date is compared with the last submission, not with the next date.
        if (*end < *lastSub)
            continue;
        // Reached when the end date is on or after the last submission. The next date itself may
        // lie past the end date, and the row is still listed.
        const Date next = NextSubmissionDate(lastSubText, *lastSub, *start, ScheduleDays(line->days), sources);
        rows.push_back(
            {line->domain, line->project, dates.FormatDate(next), line->bestTime, ScheduleSortKey(next, *best)});
    }
    // A stable sort keeps rows with the same date and time in index order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScheduledRow& a, const ScheduledRow& b) { return a.sortKey < b.sortKey; });
    return rows;
}

} // namespace halvora
