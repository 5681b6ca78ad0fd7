// SPDX-License-Identifier: GPL-3.0-or-later
// Report templates are edited by users: any text is cut into head, band and tail without fault.
#include "fuzz_support.h"

#include "reports/report_template.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReportTemplate cut = SplitReportTemplate(text);
    fuzz::Require(text.starts_with(cut.head), "the head is the start of the template");
    if (!cut.hasBand)
        fuzz::Require(cut.head == text && cut.band.empty() && cut.tail.empty(), "without a band all is head");
    else
        fuzz::Require(text.ends_with(cut.tail), "the tail is the end of the template");
    fuzz::Require(JoinTextLines(SplitTextLines(WithCrLf(text))) == WithCrLf(text), "CR LF lines stay as they are");
    return 0;
}
