// SPDX-License-Identifier: GPL-3.0-or-later
// Pages served by strangers: the site import reads their title, description, keywords and links
// without fault, and what it reads is text of the page.
#include "fuzz_support.h"

#include "intake/import.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace halvora;

namespace {

void RequireFromPage(std::string_view page, const std::optional<std::string>& value, const char* what)
{
    if (value)
        fuzz::Require(page.find(*value) != std::string_view::npos, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const PageInfo info = ReadPageInfo(page);
    RequireFromPage(page, info.title, "the title is text of the page");
    RequireFromPage(page, info.description, "the description is text of the page");
    RequireFromPage(page, info.keywords, "the keywords are text of the page");
    for (const std::string& link : ExtractLinks(page))
        fuzz::Require(page.find(link) != std::string_view::npos, "a link is text of the page");
    return 0;
}
