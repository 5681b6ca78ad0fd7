// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of the schedule index ("schedule.sch") may be edited by hand: any line splits without
// fault, and a split line written again splits the same.
#include "fuzz_support.h"

#include "scheduler/schedule_index.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::optional<ScheduleLine> parsed = ParseScheduleLine(line);
    if (!parsed)
        return 0;
    (void)parsed->ProjectFile();
    const std::string again =
        parsed->Key() + "=" + parsed->startDate + "|" + parsed->endDate + "|" + parsed->bestTime + "|" + parsed->days;
    const std::optional<ScheduleLine> reparsed = ParseScheduleLine(again);
    fuzz::Require(reparsed.has_value(), "a split line written again splits");
    fuzz::Require(reparsed->Key() == parsed->Key() && reparsed->startDate == parsed->startDate &&
                      reparsed->endDate == parsed->endDate && reparsed->bestTime == parsed->bestTime &&
                      reparsed->days == parsed->days,
                  "a split line written again splits the same");
    return 0;
}
