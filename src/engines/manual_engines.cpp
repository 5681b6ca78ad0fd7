// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/manual_engines.h"

#include "core/files.h"
#include "core/text.h"
#include "engines/engine_file_format.h"

namespace halvora {

namespace {

// Splits one line into exactly three values: missing ones stay empty, and anything after the third
// is ignored. For example, a,"b ""x"", c" gives a, then b "x", c with its comma kept, then an
// empty value.
ManualEngineList::Row ParseRow(std::string_view line)
{
    ManualEngineList::Row row;
    std::size_t pos = 0;
    // A position equal to the line's size is still a value, the empty one after a final comma. The
    // steps to end + 1 go past the size when no comma is left, which ends the loop.
    for (std::size_t column = 0; column < ManualEngineList::kColumns && pos <= line.size(); ++column) {
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    // A doubled quote is tested before a closing one, or the value would end at
                    // its first inner quote. Without a closing quote the value runs to the end of
                    // the line.
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        value += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += line[pos++];
            }
            // Anything between the closing quote and the next comma belongs to the value.
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            value.append(line.substr(pos, end - pos));
            pos = end + 1;
        } else {
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            value.assign(line.substr(pos, end - pos));
            pos = end + 1;
        }
        row[column] = std::move(value);
    }
    return row;
}

} // namespace

ManualEngineList ParseManualEngines(std::string_view bytes)
{
    ManualEngineList list;
    const std::vector<std::string_view> lines = EngineFileFormat::SplitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) {
            list.heading = ParseRow(lines[i]);
            list.hasHeading = true;
        } else {
            list.rows.push_back(ParseRow(lines[i]));
        }
    }
    return list;
}

ManualEngineList ReadManualEngines(const std::string& path)
{
    const std::optional<std::string> bytes = ReadFileBytes(path);
    // A failed read gives the same result as an empty file: no heading and no rows.
    return bytes ? ParseManualEngines(*bytes) : ManualEngineList{};
}

bool IsWebLink(std::string_view target)
{
    // Blanks are trimmed for the test only; the caller's text is not changed.
    const std::string trimmed = TrimBlanks(target);
    return StartsWithNoCase(trimmed, "http://") || StartsWithNoCase(trimmed, "https://");
}

} // namespace halvora
