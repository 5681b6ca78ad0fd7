// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/normalize_link.h"

#include "core/text.h"

namespace halvora {

namespace {

constexpr std::string_view kHttp = "http://";

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The base address after its scheme.
std::string_view AfterScheme(std::string_view base)
{
    const std::size_t at = AsciiLower(base).find(kHttp);
    return at == std::string::npos ? base : base.substr(at + kHttp.size());
}

} // namespace

std::string LinkHost(std::string_view base)
{
    const std::string_view rest = AfterScheme(base);
    return std::string(rest.substr(0, rest.find('/')));
}

std::optional<std::string> NormalizeLink(std::string_view base, std::string_view link)
{
    // The page's host and directory.
    const std::string_view rest = AfterScheme(base);
    const std::size_t slash = rest.find('/');
    const std::string host(rest.substr(0, slash));
    std::string directory;
    if (slash != std::string_view::npos) {
        directory = rest.substr(slash);
        if (Contains(directory, "."))
            directory.erase(directory.rfind('/') + 1);
    }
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

    std::string result;
    if (Contains(link, "://")) {
        result = link;
    } else {
        result = host + path + file;
        if (const std::size_t twice = result.find("//"); twice != std::string::npos)
            result.erase(twice, 1);
        result.insert(0, kHttp);
    }
    if (!Contains(result, kHttp) || !Contains(result, host))
        return std::nullopt;
    return result;
}

} // namespace halvora
