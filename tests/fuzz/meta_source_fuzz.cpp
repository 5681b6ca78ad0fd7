// SPDX-License-Identifier: GPL-3.0-or-later
// The meta tag editor works on pages from files and downloads: deleting, injecting and pasting
// tags never faults, and what it inserts is there afterwards.
#include "fuzz_support.h"

#include "metatags/meta_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace halvora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes place a caret; the rest is the page.
    const std::size_t line = data[0] % 16;
    const std::size_t column = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    constexpr std::string_view block = "<meta name=\"keywords\" content=\"fuzz\">\r\n";

    const std::string deleted = DeleteMetaTags(text);
    fuzz::Require(deleted.size() <= text.size(), "deleting tags adds nothing");
    if (const std::optional<std::string> injected = InjectMetaTags(text, block))
        fuzz::Require(injected->find(block) != std::string::npos && injected->size() == text.size() + block.size() + 1,
                      "injected tags are in the page");
    const std::size_t offset = SourceOffset(text, line, column);
    fuzz::Require(offset <= text.size(), "a caret lies within the page");
    const std::string pasted = PasteMetaTags(text, offset, block);
    fuzz::Require(pasted.substr(offset, block.size()) == block, "pasted tags are at the caret");
    const std::string saved = SaveAsText(text);
    fuzz::Require(SaveAsText(saved) == saved, "a saved text saves again the same");
    fuzz::Require(NormalizeLineBreaks(NormalizeLineBreaks(text)) == NormalizeLineBreaks(text),
                  "line breaks normalise once");
    return 0;
}
