// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_file_format.h"

#include "core/text.h"

#include <algorithm>

namespace halvora {

namespace {

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Cuts a value to the field width without splitting a UTF-8 sequence, then drops trailing blanks.
std::string_view Finish(std::string_view value, std::size_t width)
{
    if (value.size() > width)
        value = value.substr(0, CutBytes(value, width).size());
    while (!value.empty() && IsBlank(value.back()))
        value.remove_suffix(1);
    return value;
}

} // namespace

std::vector<std::string_view> EngineFileFormat::SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t from = 0;
    const std::size_t size = bytes.size();
    while (from < size) {
        std::size_t at = from;
        while (at < size && bytes[at] != '\n' && bytes[at] != '\r')
            ++at;
        lines.push_back(bytes.substr(from, at - from));
        if (at < size && bytes[at] == '\r' && at + 1 < size && bytes[at + 1] == '\n')
            ++at;
        from = at + 1;
    }
    return lines;
}

std::size_t EngineFileFormat::FieldWidth(const std::vector<std::string_view>& lines)
{
    std::size_t width = 0;
    for (const std::string_view line : lines)
        width = std::max(width, line.size());
    return width == 0 ? kEmptyWidth : width;
}

void EngineFileFormat::Columns(std::string_view line, std::size_t width, std::size_t count, std::string_view* out)
{
    std::size_t pos = 0;
    const std::size_t size = line.size();
    std::size_t column = 0;
    for (; column < count; ++column) {
        // Codes 1 to 32 before a value are skipped; at the end of the line every further column
        // is empty.
        while (pos < size && line[pos] != '\0' && IsBlank(line[pos]))
            ++pos;
        if (pos >= size)
            break;
        std::string_view value;
        if (line[pos] == '"') {
            std::size_t close = pos + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos || close + 1 == size || line[close + 1] == ',')
                    break;
                ++close;
            }
            if (close == std::string_view::npos) {
                // No closing quote: the rest of the line, the opening quote included.
                value = line.substr(pos);
                pos = size;
            } else {
                value = line.substr(pos + 1, close - pos - 1);
                pos = close + 1;
            }
        } else {
            const std::size_t comma = line.find(',', pos);
            const std::size_t end = comma == std::string_view::npos ? size : comma;
            value = line.substr(pos, end - pos);
            pos = end;
        }
        out[column] = Finish(value, width);
        // Consume the comma after the value; anything before it is dropped.
        const std::size_t comma = pos < size ? line.find(',', pos) : std::string_view::npos;
        if (comma == std::string_view::npos) {
            ++column;
            break;
        }
        pos = comma + 1;
    }
    for (; column < count; ++column)
        out[column] = {};
}

std::string_view EngineFileFormat::Column(std::string_view line, EngineColumn column, std::size_t width)
{
    std::array<std::string_view, kEngineColumnCount> values;
    const std::size_t count = ColumnIndex(column) + 1;
    Columns(line, width, count, values.data());
    return values[count - 1];
}

EngineRecord EngineFileFormat::DecodeLine(std::string_view line, std::size_t width)
{
    std::array<std::string_view, kEngineColumnCount> views;
    Columns(line, width, kEngineColumnCount, views.data());
    EngineRecord record;
    for (std::size_t i = 0; i < kEngineColumnCount; ++i)
        record.values[i] = views[i];
    return record;
}

std::string EngineFileFormat::EncodeRecord(const EngineRecord& record)
{
    std::string line;
    for (std::size_t i = 0; i < kEngineColumnCount; ++i) {
        if (i > 0)
            line += ',';
        std::string value = TrimBlanks(record.values[i]);
        std::replace(value.begin(), value.end(), '\r', ' ');
        std::replace(value.begin(), value.end(), '\n', ' ');
        // A value with a comma, or one that begins with a quote (which reading would take for
        // an opening quote and run on into the next columns), is enclosed in quotes.
        if (value.find(',') != std::string::npos || (!value.empty() && value.front() == '"')) {
            // Nothing inside quotes is escaped, and a quote followed by a comma would end the
            // value there: such a pair is kept apart by a blank.
            line += '"';
            line += ReplaceAll(value, "\",", "\" ,");
            line += '"';
        } else {
            line += value;
        }
    }
    while (!line.empty() && line.back() == ',')
        line.pop_back();
    return line;
}

} // namespace halvora
