// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_counts.h"

#include "engines/engine_file_format.h"
#include "engines/engine_table.h"

#include <array>
#include <vector>

namespace halvora {

namespace {

// Counts the lines of the engine table by type, either in a full pass or by applying the table's
// last change to counts already held. Both ways use the same tally of one line, which adds or
// subtracts by its sign, so adjusting relies on the filter, title and table flag being those of
// the first count. Records with one particular name are taken out of the main table unless the
// title carries a mark. Both ways end by working out the total and, in the browse state, going to
// the first record.
enum class Tally { Hidden, Pruned, Counted };

// Adds one line to the counts (`sign` 1) or takes it out (`sign` -1): nothing when the filter
// hides it, and nothing for a record the count removes.
Tally TallyLine(std::string_view line, const EngineTable& table, bool prune, EngineCounts& counts, int sign)
{
    // Only the columns up to this one are split off, so a column read below must not lie behind
    // it.
    constexpr std::size_t kRead = ColumnIndex(EngineColumn::ECount) + 1;
    std::array<std::string_view, kRead> columns;
    EngineFileFormat::Columns(line, table.Width(), kRead, columns.data());
    const std::string_view type = columns[ColumnIndex(EngineColumn::EngineType)];
    // Comes before the removal test, so a record hidden by the filter is neither counted nor
    // removed.
    if (!table.Filter().empty() && type != table.Filter())
        return Tally::Hidden;
    if (prune && columns[ColumnIndex(EngineColumn::EName)] == kKestraName)
        return Tally::Pruned;
    if (type == kTypeEngine) {
        counts.engines += sign;
    } else if (type == kTypeFfa) {
        counts.ffa += sign;
    } else if (type == kTypeNetworks) {
        counts.networks += sign;
        counts.networkTotal += sign * ParsePageCount(columns[ColumnIndex(EngineColumn::ECount)]);
    }
    return Tally::Counted;
}

bool Prunes(std::string_view appTitle, bool mainTable)
{
    return mainTable && appTitle.find(kKestraTitleMark) == std::string_view::npos;
}

void Finish(EngineCounts& counts, EngineTable& table)
{
    // Each network counts with its pages instead of as one entry: 2 engines, 3 ffa and 1 network
    // of 50 pages give 2 + 3 + 50 - 1 = 54.
    counts.all = counts.engines + counts.ffa + counts.networkTotal - counts.networks;
    if (table.State() == EngineTableState::Browse)
        table.First();
}

} // namespace

EngineCounts CountEngines(EngineTable& table, std::string_view appTitle, bool mainTable)
{
    const bool prune = Prunes(appTitle, mainTable);
    EngineCounts counts;
    std::vector<std::size_t> pruned;
    const std::size_t lineCount = table.LineCount();
    for (std::size_t index = 0; index < lineCount; ++index)
        if (TallyLine(table.Line(index), table, prune, counts, 1) == Tally::Pruned)
            pruned.push_back(index);
    // Removal waits until the loop is over, because taking lines out during it would shift the
    // indexes still to be visited.
    if (!pruned.empty())
        table.RemoveLines(pruned);
    Finish(counts, table);
    return counts;
}

void AdjustEngineCounts(EngineCounts& counts, EngineTable& table, std::string_view appTitle, bool mainTable)
{
    const bool prune = Prunes(appTitle, mainTable);
    const EngineTableChange& change = table.LastChange();
    // The old line comes out before the new one goes in, so an edit that changes the type moves
    // the record between counts. Either side may be absent.
    if (change.before)
        TallyLine(*change.before, table, prune, counts, -1);
    if (change.after && TallyLine(*change.after, table, prune, counts, 1) == Tally::Pruned)
        table.RemoveLines({change.index});
    Finish(counts, table);
}

} // namespace halvora
