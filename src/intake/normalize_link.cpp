// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/normalize_link.h"

#include "core/text.h"

namespace halvora {

namespace {

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The scheme a link begins with ("mailto" of "mailto:a@b"), or empty when it has none: letters,
// digits, "+", "-" and "." before the first ":", which comes before any "/", "?" or "#".
std::string_view SchemeOf(std::string_view link)
{
    const std::size_t colon = link.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon > link.find_first_of("/?#"))
        return {};
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(link.front()))
        return {};
    for (const char c : link.substr(0, colon))
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    return link.substr(0, colon);
}

} // namespace

std::optional<WebAddress> SplitWebAddress(std::string_view url)
{
    const std::string scheme = AsciiLower(SchemeOf(url));
    if ((scheme != "http" && scheme != "https") || url.substr(scheme.size(), 3) != "://")
        return std::nullopt;
    WebAddress address;
    address.scheme = scheme;
    const std::string_view rest = url.substr(scheme.size() + 3);
    const std::size_t end = rest.find_first_of("/?#");
    address.authority = std::string(rest.substr(0, end));
    if (end != std::string_view::npos)
        address.rest = std::string(rest.substr(end));
    // The host is what the authority names after any user information, as written: the store
    // takes a domain name as written too.
    address.host = address.authority.substr(address.authority.rfind('@') + 1);
    if (address.host.empty())
        return std::nullopt;
    return address;
}

bool SameSite(std::string_view a, std::string_view b)
{
    const std::optional<WebAddress> first = SplitWebAddress(a);
    const std::optional<WebAddress> second = SplitWebAddress(b);
    return first && second && first->host == second->host;
}

std::optional<std::string> NormalizeLink(std::string_view base, std::string_view link)
{
    // A link is taken as written or not at all: a NUL or a line break would cut or change it.
    if (HasControlCharacter(link))
        return std::nullopt;
    const std::optional<WebAddress> page = SplitWebAddress(base);
    if (!page)
        return std::nullopt;

    // An absolute link: only a web address of the page's own host, as written.
    if (link.starts_with("//")) {
        std::string absolute = page->scheme + ":" + std::string(link);
        if (!SameSite(base, absolute))
            return std::nullopt;
        return absolute;
    }
    if (const std::string_view scheme = SchemeOf(link); !scheme.empty()) {
        // As the store splits addresses: a scheme in capitals names no host.
        if ((scheme != "http" && scheme != "https") || !SameSite(base, link))
            return std::nullopt;
        return std::string(link);
    }

    // The page's directory.
    std::string directory = page->rest;
    if (!directory.empty() && directory.front() != '/')
        directory.clear();
    if (Contains(directory, "."))
        directory.erase(directory.rfind('/') + 1);
    if (directory.empty() || directory.back() != '/')
        directory += '/';

    // The link's path: "../" goes to the site root, "./" to the page's directory, any other
    // relative path is taken against the directory.
    std::string path(link.empty() ? std::string_view("/") : link);
    if (const std::size_t up = path.find("../"); up != std::string::npos)
        path = "/" + path.substr(up + 3);
    if (const std::size_t here = path.find("./"); here != std::string::npos)
        path = directory + path.substr(here + 2);
    if (path.front() != '/')
        path = directory + path;

    // Split off the file name; the path keeps a final "/".
    path.erase(0, path.find('/'));
    std::string file;
    if (Contains(path, ".")) {
        const std::size_t last = path.rfind('/');
        file = path.substr(last + 1);
        path.erase(last + 1);
    }
    if (path.back() != '/')
        path += '/';
    if (Contains(path, "//")) {
        const std::size_t here = path.find("./");
        path = here != std::string::npos ? directory + path.substr(here + 2) : path.substr(1);
    }
    // An index or default page is its directory.
    if (Contains(file, "index.") || Contains(file, "default."))
        file.clear();

    std::string result = page->authority + path + file;
    if (const std::size_t twice = result.find("//"); twice != std::string::npos)
        result.erase(twice, 1);
    result.insert(0, page->scheme + "://");
    // A path that runs into the host ("a//b.htm") makes another host of it.
    if (!SameSite(base, result))
        return std::nullopt;
    return result;
}

} // namespace halvora
