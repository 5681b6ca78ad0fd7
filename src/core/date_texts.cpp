// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/date_texts.h"

#include "core/text.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace halvora {

namespace {

using namespace std::chrono;

// Turns dates and times into text and back, driven by the two patterns a DateTexts holds, and does
// the calendar arithmetic beside it. A pattern is cut into tokens by Tokenize; the format
// functions print token by token, while ParseWith walks the same tokens over typed text and fills
// a Fields. Parsing only collects numbers: ParseDate and ParseTime check the ranges afterwards and
// return nullopt for anything that does not fit. Day arithmetic goes through sys_days, month
// arithmetic through a plain month count.
sys_days ToDays(const Date& date)
{
    return sys_days(year(date.year) / month(static_cast<unsigned>(date.month)) / day(static_cast<unsigned>(date.day)));
}

Date FromDays(sys_days days)
{
    const year_month_day ymd(days);
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// One element of a pattern: a field letter run or a literal text.
struct Token {
    char letter = 0; // 0 for a literal
    // Length of the letter run. Formatting takes it as the minimum number of digits; parsing
    // ignores it, so "d" also reads "05".
    int count = 0;
    std::string literal;
};

// Splits a pattern into field runs and literals. For example, "h:mm AP" gives h(1), ":", m(2), "
// ", A(1).
std::vector<Token> Tokenize(std::string_view pattern)
{
    std::vector<Token> tokens;
    // Neighbouring literal characters are merged into one token, so two literal tokens never stand
    // side by side.
    auto addLiteral = [&](std::string_view text) {
        if (!tokens.empty() && tokens.back().letter == 0)
            tokens.back().literal += text;
        else
            tokens.push_back({0, 0, std::string(text)});
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t close = pattern.find('\'', i + 1);
            // Two quotes in a row stand for one quote character.
            if (close == i + 1) {
                addLiteral("'");
                i += 2;
            } else if (close == std::string_view::npos) {
                // An unclosed quote makes the rest of the pattern literal.
                addLiteral(pattern.substr(i + 1));
                i = pattern.size();
            } else {
                addLiteral(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
            }
            continue;
        }
        if (c == 'A' || c == 'a') {
            // "AP" / "ap", or a single "A"/"a": the day half.
            std::size_t n = (i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) ? 2 : 1;
            // The case of the first letter is kept in the token, because it decides between "AM"
            // and "am" when formatting.
            tokens.push_back({c, 1, {}});
            i += n;
            continue;
        }
        if (c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's') {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c)
                ++j;
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        if (c == 't') { // time zone: not part of the texts this program writes
            ++i;
            continue;
        }
        addLiteral(std::string_view(&pattern[i], 1));
        ++i;
    }
    // A time zone removed at the end leaves a trailing blank behind.
    while (!tokens.empty() && tokens.back().letter == 0) {
        std::string trimmed = TrimRightBlanks(tokens.back().literal);
        if (!trimmed.empty()) {
            tokens.back().literal = trimmed;
            break;
        }
        tokens.pop_back();
    }
    return tokens;
}

// Pads with zeros up to the width but does not shorten a longer number: 7 at width 2 is "07", 12
// at width 1 is "12".
std::string Number(int value, int width)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The values read so far. -1 means the field was not met, which the callers test; minute and
// second start at 0, so a pattern without them still gives a complete time.
struct Fields {
    int year = -1, month = -1, day = -1;
    int hour = -1, minute = 0, second = 0;
    int half = -1; // 0 AM, 1 PM
    bool twelveHour = false;
};

// Matches the whole text against the tokens from left to right and returns false at the first
// mismatch. Fields may be partly filled by then, so it counts only after a true result.
bool ParseWith(const std::vector<Token>& tokens, std::string_view text, Fields& f)
{
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    };
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.letter == 0) {
            // Blanks around a literal are optional in the text: "9:05PM" and "9:05 PM" both match
            // a pattern with a blank before the day half.
            const std::string lit = TrimBlanks(token.literal);
            skipBlanks();
            if (!lit.empty()) {
                if (text.substr(pos, lit.size()) != lit)
                    return false;
                pos += lit.size();
            }
            skipBlanks();
            continue;
        }
        if (token.letter == 'A' || token.letter == 'a') {
            skipBlanks();
            if (StartsWithNoCase(text.substr(pos), "AM"))
                f.half = 0;
            else if (StartsWithNoCase(text.substr(pos), "PM"))
                f.half = 1;
            else
                return false;
            pos += 2;
            continue;
        }
        // The digit limit also separates fields without a literal between them: under "yyyyMMdd",
        // "20240305" splits into 2024, 03 and 05. It keeps the value far from overflow as well.
        const int maxDigits = token.letter == 'y' ? 4 : 2;
        std::size_t start = pos;
        while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' &&
               text[pos] <= '9')
            ++pos;
        if (pos == start)
            return false;
        int value = 0;
        for (std::size_t i = start; i < pos; ++i)
            value = value * 10 + (text[i] - '0');
        switch (token.letter) {
        case 'd': f.day = value; break;
        case 'M': f.month = value; break;
        // One or two digits count from 2000, so "24" is 2024; three or four digits are taken as
        // typed.
        case 'y': f.year = (pos - start <= 2) ? 2000 + value : value; break;
        case 'h':
            f.hour = value;
            f.twelveHour = true;
            break;
        case 'H': f.hour = value; break;
        case 'm': f.minute = value; break;
        case 's': f.second = value; break;
        default: return false;
        }
    }
    skipBlanks();
    // Text left over after the last token makes the match fail.
    return pos == text.size();
}

} // namespace

int DaysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A length of 0 for an impossible month lets IsValidDate refuse every day in it.
    if (m < 1 || m > 12)
        return 0;
    if (m == 2 && year(y).is_leap())
        return 29;
    return days[m - 1];
}

bool IsValidDate(const Date& date)
{
    return date.year >= 1 && date.year <= 9999 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

Date AddMonths(const Date& date, int months)
{
    // Counts months from year 0, with January as 0, so that the year carries by itself. 31 January
    // 2024 plus 1 gives 24289, which is year 2024, month 2, and the day is cut to 29. The split
    // below relies on the index not being negative.
    const int index = date.year * 12 + (date.month - 1) + months;
    Date result{index / 12, index % 12 + 1, date.day};
    const int last = DaysInMonth(result.year, result.month);
    if (result.day > last)
        result.day = last;
    return result;
}

Date AddDays(const Date& date, int days)
{
    return FromDays(ToDays(date) + std::chrono::days(days));
}

int DaysBetween(const Date& from, const Date& to)
{
    return static_cast<int>((ToDays(to) - ToDays(from)).count());
}

DateTexts::DateTexts(std::string shortDatePattern, std::string longTimePattern)
    : m_datePattern(std::move(shortDatePattern)), m_timePattern(std::move(longTimePattern))
{
}

// Letters that belong to times add nothing here. With "M/d/yyyy", 5 March 2024 becomes "3/5/2024";
// a year run of one or two letters prints the last two digits.
std::string DateTexts::FormatDate(const Date& date) const
{
    std::string text;
    for (const Token& token : Tokenize(m_datePattern)) {
        switch (token.letter) {
        case 0: text += token.literal; break;
        case 'd': text += Number(date.day, token.count); break;
        case 'M': text += Number(date.month, token.count); break;
        case 'y': text += token.count <= 2 ? Number(date.year % 100, 2) : Number(date.year, 4); break;
        default: break;
        }
    }
    return text;
}

std::string DateTexts::FormatTime(const TimeOfDay& time) const
{
    const auto tokens = Tokenize(m_timePattern);
    // The day half usually follows the hour, so all tokens are searched before the hour is
    // printed. It alone selects the twelve-hour clock: "h" without it prints 13 as 13.
    bool twelveHour = false;
    for (const Token& token : tokens)
        if (token.letter == 'A' || token.letter == 'a')
            twelveHour = true;
    std::string text;
    for (const Token& token : tokens) {
        switch (token.letter) {
        case 0: text += token.literal; break;
        case 'h':
        case 'H': {
            int hour = time.hour;
            if (twelveHour) {
                // Hours 0 and 12 both print as 12, and 13 prints as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            text += Number(hour, token.count);
            break;
        }
        case 'm': text += Number(time.minute, token.count); break;
        case 's': text += Number(time.second, token.count); break;
        case 'A': text += time.hour < 12 ? "AM" : "PM"; break;
        case 'a': text += time.hour < 12 ? "am" : "pm"; break;
        default: break;
        }
    }
    return text;
}

std::optional<Date> DateTexts::ParseDate(std::string_view text) const
{
    Fields f;
    // All three fields must have been read; a pattern that lacks one parses no date.
    if (!ParseWith(Tokenize(m_datePattern), TrimBlanks(text), f) || f.year < 0 || f.month < 0 || f.day < 0)
        return std::nullopt;
    const Date date{f.year, f.month, f.day};
    if (!IsValidDate(date))
        return std::nullopt;
    return date;
}

std::optional<TimeOfDay> DateTexts::ParseTime(std::string_view text) const
{
    Fields f;
    if (!ParseWith(Tokenize(m_timePattern), TrimBlanks(text), f) || f.hour < 0)
        return std::nullopt;
    int hour = f.hour;
    if (f.half >= 0) {
        // With a day half, only 1 to 12 is an hour. The remainder turns 12 into 0 first, so 12 AM
        // is 0, 12 PM is 12 and 1 PM is 13.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (f.half == 1 ? 12 : 0);
    }
    if (hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    return TimeOfDay{hour, f.minute, f.second};
}

std::string DateTexts::FileDate(const Date& date) const
{
    // Other separators stay, so a pattern with dashes keeps them in the name.
    return ReplaceAll(FormatDate(date), "/", "");
}

} // namespace halvora
