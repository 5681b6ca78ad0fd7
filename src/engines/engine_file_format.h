// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engines/engine_record.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// The text format of "data.czc" and "datac.czc": 8-bit text, one record per line, no heading line,
// 36 comma-separated values. A quoted value runs to the next quote that is followed by a comma or
// the end of the line; nothing inside is escaped.
class EngineFileFormat final {
public:
    // Field width of a file without any text.
    static constexpr std::size_t kEmptyWidth = 250;

    // The file's lines: a line ends at CR, LF or CR LF; a break at the very end adds no line.
    static std::vector<std::string_view> SplitLines(std::string_view bytes);

    // Every column's width: the length of the longest line, or kEmptyWidth when no line has any
    // text (an empty file, or one of blank lines only).
    static std::size_t FieldWidth(const std::vector<std::string_view>& lines);

    // Reads one line (without its line break) into the 36 columns; each value is cut to `width`
    // bytes (never inside a UTF-8 sequence) and loses its trailing blanks.
    static EngineRecord DecodeLine(std::string_view line, std::size_t width);

    // The value of one column, as DecodeLine gives it, without decoding the rest. The result
    // points into `line`.
    static std::string_view Column(std::string_view line, EngineColumn column, std::size_t width);

    // Reads the first `count` columns into `out` (views into `line`); the walk over a whole table
    // uses it to read only the columns it needs.
    static void Columns(std::string_view line, std::size_t width, std::size_t count, std::string_view* out);

    // Writes a record as a line (without its line break): each value without leading and trailing
    // blanks and control characters, quoted when it holds a comma or begins with a double quote,
    // joined by commas, trailing commas removed. A line break inside a value would split the
    // record, so it becomes a blank; so would a quote followed by a comma inside a quoted value,
    // which gets a blank between them.
    static std::string EncodeRecord(const EngineRecord& record);
};

} // namespace halvora
