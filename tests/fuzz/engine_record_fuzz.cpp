// SPDX-License-Identifier: GPL-3.0-or-later
// Target database files ("data.czc", "datac.czc") are edited by hand and downloaded: any bytes read
// as records without fault, one column reads as the whole record does, and a record written reads
// back as the same line.
#include "fuzz_support.h"

#include "engines/engine_file_format.h"
#include "engines/engine_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = EngineFileFormat::SplitLines(input);
    const std::size_t width = EngineFileFormat::FieldWidth(lines);
    for (const std::string_view line : lines) {
        const EngineRecord record = EngineFileFormat::DecodeLine(line, width);
        for (std::size_t i = 0; i < kEngineColumnCount; ++i)
            fuzz::Require(EngineFileFormat::Column(line, static_cast<EngineColumn>(i), width) == record.values[i],
                          "one column reads as the whole record gives it");

        const std::string written = EngineFileFormat::EncodeRecord(record);
        fuzz::Require(EngineFileFormat::SplitLines(written).size() <= 1, "a written record is one line");
        const std::size_t wide = written.size() + 1;
        const EngineRecord reread = EngineFileFormat::DecodeLine(written, wide);
        fuzz::Require(EngineFileFormat::EncodeRecord(reread) == written, "a written record reads back the same");
    }
    return 0;
}
