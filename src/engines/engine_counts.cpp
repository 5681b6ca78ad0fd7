// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_counts.h"

#include "engines/engine_file_format.h"
#include "engines/engine_table.h"

#include <array>
#include <vector>

namespace halvora {

EngineCounts CountEngines(EngineTable& table, std::string_view appTitle, bool mainTable)
{
    const bool prune = mainTable && appTitle.find(kKestraTitleMark) == std::string_view::npos;
    const std::string_view filter = table.Filter();
    const std::size_t width = table.Width();
    constexpr std::size_t kRead = ColumnIndex(EngineColumn::ECount) + 1;
    std::array<std::string_view, kRead> columns;

    EngineCounts counts;
    std::vector<std::size_t> pruned;
    const std::size_t lineCount = table.LineCount();
    for (std::size_t index = 0; index < lineCount; ++index) {
        EngineFileFormat::Columns(table.Line(index), width, kRead, columns.data());
        const std::string_view type = columns[ColumnIndex(EngineColumn::EngineType)];
        if (!filter.empty() && type != filter)
            continue;
        if (prune && columns[ColumnIndex(EngineColumn::EName)] == kKestraName) {
            pruned.push_back(index);
            continue;
        }
        if (type == kTypeEngine) {
            ++counts.engines;
        } else if (type == kTypeFfa) {
            ++counts.ffa;
        } else if (type == kTypeNetworks) {
            ++counts.networks;
            counts.networkTotal += ParsePageCount(columns[ColumnIndex(EngineColumn::ECount)]);
        }
    }
    if (!pruned.empty())
        table.RemoveLines(pruned);
    counts.all = counts.engines + counts.ffa + counts.networkTotal - counts.networks;
    if (table.State() == EngineTableState::Browse)
        table.First();
    return counts;
}

} // namespace halvora
