// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// A web address taken apart: the scheme in lower case ("http" or "https"), the authority as
// written, the rest (path, query, fragment) as written, and the host the authority names (without
// user information, with its port when one is written, as written).
struct WebAddress {
    std::string scheme;
    std::string authority;
    std::string rest;
    std::string host;
};

// nullopt for anything but an http:// or https:// address (scheme in any letter case) that names
// a host.
std::optional<WebAddress> SplitWebAddress(std::string_view url);

// Whether two addresses are web addresses of exactly the same host, over http or https alike.
bool SameSite(std::string_view a, std::string_view b);

// Makes `link`, as written on the page at `base`, into the absolute address the spider follows:
// relative paths are taken against the page's directory ("../" against the site root), index and
// default pages become their directory, and the page's scheme and host are put in front. An
// absolute link is kept as written when it is an http or https address (scheme in lower case) of
// the page's own host; any other (another host, "file:", "ftp:", "data:", "mailto:"...) is refused
// (nullopt), and so is a link that holds a control character. A "#" or a query is kept.
std::optional<std::string> NormalizeLink(std::string_view base, std::string_view link);

} // namespace halvora
