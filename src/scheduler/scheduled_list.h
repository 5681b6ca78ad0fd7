// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Clock;
class ProjectStore;
class ScheduleIndex;

// One row of the `ScheduledList`: the project's next submission.
struct ScheduledRow {
    std::string domain;
    std::string project; // display form
    std::string date;    // the next date, short date text
    std::string time;    // the best time, as stored
    std::string sortKey; // `sortdate`
    bool operator==(const ScheduledRow&) const = default;
};

// What the schedule rules read besides the files.
struct ScheduleSources {
    const ProjectStore& store;
    const Clock& clock;
    const DateTexts& dates;
};

// The text of the day one year before today: what an absent or empty `lastsub` reads as, and the
// text that counts as never submitted.
std::string NeverSubmittedText(const Clock& clock, const DateTexts& dates);

// The `lastsub` text of a project as the scheduler reads it: absent or empty gives the
// never-submitted text.
std::string ReadLastSubmission(const ScheduleSources& sources, std::string_view domain, std::string_view projectFile);

// The days between submissions as a line of the index holds them: a decimal integer; a text that
// is no number reads as 30. Values are kept within a few thousand years.
int ScheduleDays(std::string_view text);

// The sort key: the year of the next date (four digits), month + 10, day + 10, the hour of the
// best time on the 24-hour clock + 10, the minutes and the seconds (two digits each), so that the
// text order of keys is the order of date and time.
std::string ScheduleSortKey(const Date& next, const TimeOfDay& bestTime);

// The next submission date: the start date when `lastSub` is the never-submitted text, otherwise
// the last submission plus `days`; a last submission after that date gives today.
Date NextSubmissionDate(std::string_view lastSubText, const Date& lastSub, const Date& start, int days,
                        const ScheduleSources& sources);

// RebuildScheduledList: the rows of every line of the index whose project is listed (its end date
// is not earlier than its last submission), sorted by their keys. A line whose project file is
// gone is deleted from the index; a line that cannot be read (its dates, its time, or the
// project's `lastsub`) is passed over with a line in `log` naming it.
std::vector<ScheduledRow> BuildScheduledList(const ScheduleIndex& index, const ScheduleSources& sources,
                                             std::vector<std::string>& log);

// The log line of a schedule line or project that was passed over because `text` cannot be read.
std::string UnreadableScheduleText(std::string_view entry, std::string_view text);

} // namespace halvora
