// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking engines' page expressions come from data files: any text evaluates to a value or an
// error text, without fault and without exhausting the stack.
#include "fuzz_support.h"

#include "ranking/z_parser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the user's decimal separator.
    const std::string_view separator = (data[0] & 1) ? "," : ".";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string normalized = NormalizeExpression(text);
    const std::string result = EvaluateText(normalized, separator);
    fuzz::Require(!result.empty(), "an expression has a value or an error text");
    (void)EvaluateText(text, separator);
    return 0;
}
