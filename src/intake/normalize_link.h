// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// The host of a page address as the spider sees it: the text after the first "http://" (found
// without regard to case; the whole address when there is none) up to the first "/".
std::string LinkHost(std::string_view base);

// Makes `link`, as written on the page at `base`, into the absolute address the spider follows:
// relative paths are taken against the page's directory ("../" against the site root), index and
// default pages become their directory, and an address that is not plain http on the page's host
// is refused (nullopt). A "#" or a query is kept.
std::optional<std::string> NormalizeLink(std::string_view base, std::string_view link);

} // namespace halvora
