// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// The 36 columns of a target record, in file order.
enum class EngineColumn : int {
    Id,
    EName,
    EngineType,
    DbType,
    Trial,
    ECountry,
    ECount,
    EFreq,
    EIndex,
    ESpecific,
    EUrl,
    CgiUrl,
    Method,
    Title,
    Url,
    Descr,
    Cat,
    CatType,
    FName,
    LName,
    Company,
    Add1,
    Add2,
    Email,
    City,
    State,
    Zip,
    Country,
    Phone,
    Fax,
    Key1,
    Username,
    Password,
    Password2,
    Confirm,
    Hidden,
};

inline constexpr std::size_t kEngineColumnCount = 36;

constexpr std::size_t ColumnIndex(EngineColumn column)
{
    return static_cast<std::size_t>(column);
}

// The column's name as the files and the submission run know it: "id", "e_name", ... "hidden".
std::string_view EngineColumnName(EngineColumn column);
// The column of that name (exact, case-sensitive); nullopt for an unknown name.
std::optional<EngineColumn> FindEngineColumn(std::string_view name);
// The column of that name; throws std::invalid_argument for an unknown name.
EngineColumn EngineColumnByName(std::string_view name);

// The three target kinds that the counts and the type filter know.
inline constexpr std::string_view kTypeEngine = "ENGINE";
inline constexpr std::string_view kTypeFfa = "FFA";
inline constexpr std::string_view kTypeNetworks = "NETWORKS";

// One line of a target database: 36 text columns.
struct EngineRecord {
    std::array<std::string, kEngineColumnCount> values;

    const std::string& operator[](EngineColumn column) const { return values[ColumnIndex(column)]; }
    std::string& operator[](EngineColumn column) { return values[ColumnIndex(column)]; }
    const std::string& Get(std::string_view name) const { return (*this)[EngineColumnByName(name)]; }

    bool operator==(const EngineRecord&) const = default;
};

// A new record as the editor's Insert starts it: "FFA", the language, "1", "Monthly", "All",
// "POST", "NO"; every other column empty, `id` included.
EngineRecord NewEngineRecord(std::string_view language);

// `e_count` as the counts and the tallies use it: a decimal integer (surrounding blanks allowed)
// from 1 to the largest 32-bit integer; anything else (empty text, 0 and negative numbers
// included) counts as 1, the column's default, so that a damaged value neither stops a count, nor
// hides the target, nor takes pages away from a tally.
long long ParsePageCount(std::string_view text);

} // namespace halvora
