// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses typed by users and links found on strangers' pages: splitting never faults, a followed
// link stays on the page's own host, and names accepted for files are plain names.
#include "fuzz_support.h"

#include "intake/normalize_link.h"
#include "store/url.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace halvora;

namespace {

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Input: the page's address, a newline, the link as written on the page.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view base = input.substr(0, newline);
    const std::string_view link = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const UrlParts parts = SplitUrl(input);
    (void)parts;
    const std::string domain = DomainFromUrl(base);
    const std::string project = ProjectFromUrl(base);
    const std::string appDir = fuzz::ScratchFolder();
    if (CheckDomainName(domain, appDir).empty())
        fuzz::Require(IsPlainFileName(domain), "an accepted domain name is a plain file name");
    if (CheckDomainName(domain, appDir).empty() && CheckProjectName(domain, project, appDir).empty())
        fuzz::Require(project.empty() || IsPlainFileName(ProjectFileName(project)),
                      "an accepted project name makes a plain file name");
    const bool acceptedBase = CheckWebAddress(base).empty();
    if (acceptedBase)
        fuzz::Require(!HasControlCharacter(base), "an accepted address holds no control character");

    (void)SplitWebAddress(link);
    // The spider starts at an accepted address and goes on from the links it followed.
    if (const auto followed = NormalizeLink(base, link); followed && acceptedBase) {
        fuzz::Require(SplitWebAddress(*followed).has_value(), "a followed link is a web address");
        fuzz::Require(SameSite(base, *followed), "a followed link stays on the page's host");
        fuzz::Require(!HasControlCharacter(*followed), "a followed link holds no control character");
    }
    return 0;
}
