// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace halvora {

class EngineTable;

// The five counts of a table, over its visible records.
struct EngineCounts {
    long long all = 0;          // engines + FFA + network total - networks
    long long engines = 0;      // records of type "ENGINE"
    long long ffa = 0;          // records of type "FFA"
    long long networks = 0;     // records of type "NETWORKS"
    long long networkTotal = 0; // sum of `e_count` over the "NETWORKS" records

    bool operator==(const EngineCounts&) const = default;
};

// The marker that a record named "KESTRA" needs in the application title to stay in the main table.
inline constexpr std::string_view kKestraName = "KESTRA";
inline constexpr std::string_view kKestraTitleMark = "KES";

// Counts the visible records of a table by type. For the main table (`mainTable`), when the
// application title does not contain "KES", every visible record named "KESTRA" is removed from
// the table instead of being counted; the table is then left modified and the caller writes it
// with EngineTable::Flush(). `e_count` is read by ParsePageCount. The cursor ends on the first
// visible record. The walk reads only the columns it needs, straight from the lines.
EngineCounts CountEngines(EngineTable& table, std::string_view appTitle, bool mainTable);

// Brings `counts`, made by CountEngines (or this) over the table as it was before its last post or
// delete (EngineTable::LastChange) with the same filter, to what CountEngines gives now, without
// walking the table: the changed record's old line is taken out, its new line added. A new
// visible record that CountEngines would remove is removed the same way, and the cursor ends on
// the first visible record as there.
void AdjustEngineCounts(EngineCounts& counts, EngineTable& table, std::string_view appTitle, bool mainTable);

} // namespace halvora
