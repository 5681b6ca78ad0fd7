// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

struct Date {
    int year = 1970;
    int month = 1;
    int day = 1;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker mistakes the defaulted comparison for a 0
    auto operator<=>(const Date&) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker mistakes the defaulted comparison for a 0
    auto operator<=>(const TimeOfDay&) const = default;
};

struct LocalDateTime {
    Date date;
    TimeOfDay time;
    // NOLINTNEXTLINE(modernize-use-nullptr): the checker mistakes the defaulted comparison for a 0
    auto operator<=>(const LocalDateTime&) const = default;
};

bool IsValidDate(const Date& date);
int DaysInMonth(int year, int month);
// Moves by whole calendar months; the day is clipped to the length of the target month.
Date AddMonths(const Date& date, int months);
Date AddDays(const Date& date, int days);
// Days from `from` to `to` (negative when `to` is earlier).
int DaysBetween(const Date& from, const Date& to);

// The short date text and the long time text of the user's locale. Patterns use the letters
// d dd M MM yy yyyy (dates) and h hh H HH m mm s ss AP ap (times); any other character, or text
// in single quotes, is literal. The program pins the year to four digits.
class DateTexts final {
public:
    DateTexts(std::string shortDatePattern = "M/d/yyyy", std::string longTimePattern = "h:mm:ss AP");

    const std::string& DatePattern() const { return m_datePattern; }
    const std::string& TimePattern() const { return m_timePattern; }

    std::string FormatDate(const Date& date) const;
    std::string FormatTime(const TimeOfDay& time) const;
    std::optional<Date> ParseDate(std::string_view text) const;
    std::optional<TimeOfDay> ParseTime(std::string_view text) const;

    // The short date text with every "/" removed, as report file names carry it.
    std::string FileDate(const Date& date) const;

private:
    std::string m_datePattern;
    std::string m_timePattern;
};

} // namespace halvora
