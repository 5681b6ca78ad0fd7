// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/date_texts.h"

#include <gtest/gtest.h>

using namespace halvora;

// Checks the conversion of dates and times to text and back under a date pattern and a time
// pattern, and the calendar arithmetic beside it. The table here runs in both directions, so a
// text that is formatted must also parse to the value it came from. The later tests cover refused
// input, the date form for file names, and month and day steps across month ends.
TEST(DateTexts, FormatsAndParsesUnderSeveralPatterns)
{
    struct Case {
        const char *datePattern, *timePattern;
        Date date;
        TimeOfDay time;
        const char *dateText, *timeText;
    };
    // Single letters give no leading zero, doubled ones do. Under "h" with "AP", hour 0 is written
    // as 12 AM and hour 13 as 1 PM. The "t" adds nothing to the text, not even the blank before
    // it.
    const Case cases[] = {
        {"M/d/yyyy", "h:mm:ss AP", {2026, 3, 5}, {0, 7, 9}, "3/5/2026", "12:07:09 AM"},
        {"M/d/yyyy", "h:mm:ss AP", {2026, 12, 31}, {13, 0, 0}, "12/31/2026", "1:00:00 PM"},
        {"dd.MM.yyyy", "HH:mm:ss", {2026, 3, 5}, {9, 5, 0}, "05.03.2026", "09:05:00"},
        {"yyyy-MM-dd", "HH:mm:ss t", {2024, 2, 29}, {23, 59, 59}, "2024-02-29", "23:59:59"},
    };
    for (const Case& c : cases) {
        const DateTexts texts(c.datePattern, c.timePattern);
        EXPECT_EQ(texts.FormatDate(c.date), c.dateText);
        EXPECT_EQ(texts.FormatTime(c.time), c.timeText);
        EXPECT_EQ(texts.ParseDate(c.dateText), c.date) << c.dateText;
        EXPECT_EQ(texts.ParseTime(c.timeText), c.time) << c.timeText;
    }
}

TEST(DateTexts, RejectsTextThatIsNoDateOrTime)
{
    const DateTexts texts("M/d/yyyy", "h:mm:ss AP");
    // The parts must form a real day (2/30 does not), all be present, and use up the whole text,
    // so a trailing "x" is refused.
    for (const char* bad : {"", "2/30/2026", "13/1/2026", "1/1", "1/1/2026x", "tomorrow"})
        EXPECT_FALSE(texts.ParseDate(bad).has_value()) << bad;
    // On the twelve-hour clock 13 is out of range, and a time without its AM or PM mark is
    // refused.
    for (const char* bad : {"", "13:00:00 PM", "1:60:00 AM", "noon", "1:00:00"})
        EXPECT_FALSE(texts.ParseTime(bad).has_value()) << bad;
    // Blanks around the text are ignored, and the PM mark may be in lower case: 9 pm becomes 9 +
    // 12 = 21.
    EXPECT_EQ(texts.ParseDate(" 1/2/2026 "), (Date{2026, 1, 2}));
    EXPECT_EQ(texts.ParseTime("9:05:00 pm"), (TimeOfDay{21, 5, 0}));
}

TEST(DateTexts, FileDateDropsSlashes)
{
    EXPECT_EQ(DateTexts("M/d/yyyy").FileDate({2026, 12, 14}), "12142026");
    EXPECT_EQ(DateTexts("dd.MM.yyyy").FileDate({2026, 12, 14}), "14.12.2026");
}

TEST(CalendarArithmetic, MonthsClipTheDay)
{
    struct Case {
        Date from;
        int months;
        Date expected;
    };
    // The day is cut to the last one of the target month: 31 March less one month is 28 February
    // in 2026 and 29 in the leap year 2024. Steps across a year end change the year too.
    const Case cases[] = {
        {{2026, 3, 31}, -1, {2026, 2, 28}}, {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2026, 1, 15}, -1, {2025, 12, 15}},
        {{2026, 1, 31}, 1, {2026, 2, 28}},  {{2026, 12, 31}, 1, {2027, 1, 31}}, {{2026, 5, 31}, 1, {2026, 6, 30}},
        {{2026, 8, 31}, 12, {2027, 8, 31}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonths(c.from, c.months), c.expected);
    EXPECT_EQ(AddDays({2026, 3, 1}, -1), (Date{2026, 2, 28}));
    EXPECT_EQ(DaysBetween({2026, 2, 1}, {2026, 3, 1}), 28);
}
