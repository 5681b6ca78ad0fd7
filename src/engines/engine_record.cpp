// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_record.h"

#include "core/text.h"

#include <stdexcept>
#include <utility>

namespace halvora {

namespace {
// Links the columns of a target record to their names and supplies the values a new record starts
// with and the reading of its page count. The position in kNames is the link: entry 1, "e_name",
// belongs to EName with enum value 1, so a column moved in one list must move in the other.
// EngineColumnByName builds on FindEngineColumn and turns its empty result into an exception.
constexpr std::array<std::string_view, kEngineColumnCount> kNames = {
    "id",         "e_name", "enginetype", "db_type", "trial",    "e_country", "e_count",   "e_freq",  "e_index",
    "e_specific", "e_url",  "cgi_url",    "method",  "title",    "url",       "descr",     "cat",     "cat_type",
    "fname",      "lname",  "company",    "add1",    "add2",     "email",     "city",      "state",   "zip",
    "country",    "phone",  "fax",        "key1",    "username", "password",  "password2", "confirm", "hidden",
};
} // namespace

std::string_view EngineColumnName(EngineColumn column)
{
    return kNames[ColumnIndex(column)];
}

std::optional<EngineColumn> FindEngineColumn(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<EngineColumn>(i);
    return std::nullopt;
}

EngineColumn EngineColumnByName(std::string_view name)
{
    if (const auto column = FindEngineColumn(name))
        return *column;
    throw std::invalid_argument("Field '" + std::string(name) + "' not found");
}

EngineRecord NewEngineRecord(std::string_view language)
{
    const std::pair<EngineColumn, std::string_view> defaults[] = {
        {EngineColumn::EngineType, kTypeFfa}, {EngineColumn::DbType, language}, {EngineColumn::ECount, "1"},
        {EngineColumn::EFreq, "Monthly"},     {EngineColumn::EIndex, "All"},    {EngineColumn::Method, "POST"},
        {EngineColumn::Confirm, "NO"},
    };
    EngineRecord record;
    // Copies the text, so the record does not depend on the caller's `language` buffer.
    for (const auto& [column, value] : defaults)
        record[column] = std::string(value);
    return record;
}

long long ParsePageCount(std::string_view text)
{
    // Read only once parsing has succeeded. " 12 " gives 12, while "0", "-5" and "2147483648" each
    // give 1.
    long long value = 0;
    // A count below 1 would take pages away from the tallies and the totals.
    if (!ParseDecimal(TrimBlanks(text), value) || value < 1 || value > 2147483647LL)
        return 1;
    return value;
}

} // namespace halvora
