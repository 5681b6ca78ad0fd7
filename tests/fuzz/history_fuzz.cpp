// SPDX-License-Identifier: GPL-3.0-or-later
// History files are plain text that users may edit: any bytes read as a table without fault, and a
// line the program writes reads back as the cells it wrote.
#include "fuzz_support.h"

#include "store/deletion.h"
#include "submit/history.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const HistoryTable table = ParseHistory(input);
    for (const auto& row : table.rows)
        if (row.size() > 3)
            (void)ReportPathOfCell(row[3]);
    // Clear History finds the reports to delete with a reader of its own: it must see the cells the
    // grid shows.
    if (input.find_first_of("\r\n") == std::string_view::npos)
        fuzz::Require(SplitHistoryLine(input) == SplitCsvLine(input), "both history readers see the same cells");

    // A report path (no line break, as the program makes them) written into a line reads back.
    if (input.find_first_of("\r\n") == std::string_view::npos && input.find('"') == std::string_view::npos) {
        const std::string path(input);
        const std::string line = HistoryLine("12/14/2026 10:00:00 PM", (size & 1) != 0, path);
        const std::vector<std::string> cells = SplitCsvLine(line);
        fuzz::Require(cells.size() == 5, "a history line has five cells");
        fuzz::Require(cells[3] == ReportLink(path), "the report cell reads back as written");
        fuzz::Require(ReportPathOfCell(cells[3]) == path, "the report path reads back as written");
    }
    return 0;
}
