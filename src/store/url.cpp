// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/url.h"

#include "core/app_paths.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"

namespace halvora {

namespace {

// Takes URLs apart and derives domain and project names from them, then judges whether such names
// can serve as file names and list lines. SplitUrl recognises the form of the address and leaves
// user, host, port and path to SplitAuthority. The name checks go from characters to list syntax
// to path length and return the first problem as a message, with an empty string meaning that the
// name is usable. Nothing here touches the disk.
bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

void SplitAuthority(std::string_view rest, UrlParts& parts)
{
    const std::size_t end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, end);
    parts.path = end == std::string_view::npos ? std::string() : std::string(rest.substr(end));

    // The last "@" ends the user info and the first colon inside it ends the user name, so a
    // password may hold both: "a:b:c@d@host" gives user "a" and password "b:c@d".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const std::size_t colon = userInfo.find(':');
        parts.user = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            parts.password = std::string(userInfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    // An IPv6 address is written in brackets ("[::1]:8080"): only a colon right after them starts a port.
    const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
    // In "[::1]:8080" the bracket closes at 4 and the port colon is at 5. For a bare "[::1]" the
    // search for the last colon would wrongly cut at 2, so no port is taken.
    const std::size_t colon = bracket == std::string_view::npos                ? authority.rfind(':')
                              : authority.substr(bracket + 1).starts_with(':') ? bracket + 1
                                                                               : std::string_view::npos;
    if (colon != std::string_view::npos) {
        parts.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    parts.host = std::string(authority);
}

} // namespace

// The forms are tried in order and the first match returns, so the specific ones must stay ahead
// of the plain "host/path" reading at the end.
UrlParts SplitUrl(std::string_view url)
{
    UrlParts parts;
    if (url.starts_with("./") || url.starts_with("../")) {
        parts.path = std::string(url);
        return parts;
    }
    const std::size_t sep = url.find("://");
    if (sep != std::string_view::npos) {
        const std::string_view scheme = url.substr(0, sep);
        bool valid = true;
        for (const char c : scheme)
            valid = valid && IsSchemeChar(c);
        if (valid) {
            parts.scheme = std::string(scheme);
            SplitAuthority(url.substr(sep + 3), parts);
            return parts;
        }
    }
    if (url.starts_with("/")) {
        parts.scheme = "http";
        // One slash is a path on an unnamed host; two slashes, as in "//example.com/a", are
        // followed by a host.
        if (url.size() < 2 || url[1] != '/') {
            parts.path = std::string(url);
            return parts;
        }
        SplitAuthority(url.substr(2), parts);
        return parts;
    }
    if (StartsWithNoCase(url, "http:")) {
        parts.path = std::string(url.substr(5));
        return parts;
    }
    if (url.starts_with("mailto:")) {
        parts.scheme = "mailto";
        SplitAuthority(url.substr(7), parts);
        return parts;
    }
    SplitAuthority(url, parts);
    return parts;
}

std::string DomainFromUrl(std::string_view url)
{
    std::string host = SplitUrl(url).host;
    if (host.starts_with("www."))
        host.erase(0, 4);
    return host;
}

std::string ProjectFromUrl(std::string_view url)
{
    std::string path = SplitUrl(url).path;
    if (path.empty() || path == "/")
        return "Index";
    const std::size_t query = path.find('?');
    if (query != std::string::npos)
        path.erase(query);
    return path;
}

// The mapping cannot be reversed: "a/b" and "a_b" both give "a_b" and so share one project file.
std::string ProjectFileName(std::string_view projectName)
{
    return ReplaceAll(projectName, "/", "_");
}

namespace {

constexpr std::size_t kMaxPath = 255;

std::string CheckFileNamePart(std::string_view name, std::string_view what, bool allowEmpty)
{
    if (name.empty() && !allowEmpty)
        return "The " + std::string(what) + " name is empty.";
    if (name == "." || name == "..")
        return "\"" + std::string(name) + "\" cannot be used as a " + std::string(what) + " name.";
    for (const char c : name) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 32; the cast keeps such names usable.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127)
            return "The " + std::string(what) + " name contains a control character.";
        if (c == '/' || c == '\\')
            return "The " + std::string(what) + " name \"" + std::string(name) + "\" contains a path separator.";
    }
    return {};
}

// A name kept as a bare line of a list file must be read back as that line: not a section
// header, not what INI readers take for a comment, not a key.
std::string CheckListLine(std::string_view name)
{
    if (name.starts_with('[') || name.starts_with(';') || name.starts_with('#') ||
        name.find('=') != std::string_view::npos)
        return MessageWith(msg::kListLineName, {name});
    return {};
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    return CheckFileNamePart(name, "file", false).empty();
}

std::string CheckDomainName(std::string_view domain, std::string_view appDir)
{
    if (std::string problem = CheckFileNamePart(domain, "domain", false); !problem.empty())
        return problem;
    if (std::string problem = CheckListLine(domain); !problem.empty())
        return problem;
    // The domain list lives beside the project lists; a name that differs only in letter case is
    // refused too, for file systems that do not tell them apart.
    if (EqualsNoCase(domain, "domains"))
        return MessageWith(msg::kReservedDomain, {domain});
    // These two paths must be put together as ProjectStore::ProjectListPath and ProjectFolder do,
    // or the length check measures something else.
    const std::string listFile =
        AppPath(appDir, std::string(paths::kDomainsFolder) + "\\" + std::string(domain) + ".zro");
    const std::string folder = AppPath(appDir, std::string(paths::kProjectsFolder) + "\\" + std::string(domain));
    if (listFile.size() > kMaxPath || folder.size() > kMaxPath)
        return "The domain name \"" + std::string(domain) + "\" makes a file path longer than 255 characters.";
    return {};
}

// The domain is taken as already checked. Characters are tested on the file form, where "/" has
// become "_", but the list line is tested on the name itself. An empty project name is allowed.
std::string CheckProjectName(std::string_view domain, std::string_view projectName, std::string_view appDir)
{
    const std::string fileName = ProjectFileName(projectName);
    if (std::string problem = CheckFileNamePart(fileName, "project", true); !problem.empty())
        return problem;
    if (std::string problem = CheckListLine(projectName); !problem.empty())
        return problem;
    // The ".hst" path is as long as the ".zro" path of the same project, so one test covers both
    // files.
    const std::string history =
        AppPath(appDir, std::string(paths::kProjectsFolder) + "\\" + std::string(domain) + "\\" + fileName + ".hst");
    if (history.size() > kMaxPath)
        return "The project name \"" + std::string(projectName) + "\" makes a file path longer than 255 characters.";
    return {};
}

std::string CheckWebAddress(std::string_view url)
{
    const UrlParts parts = SplitUrl(url);
    // The scheme alone is not enough: SplitUrl also reports "http" for "/page" and
    // "//example.com", which do not spell it out.
    const bool web = (parts.scheme == "http" || parts.scheme == "https") && url.starts_with(parts.scheme + "://");
    if (web && !HasControlCharacter(url) && !parts.host.empty() && parts.host.find_first_of(" \t") == std::string::npos)
        return {};
    return MessageWith(msg::kBadUrl, {url});
}

} // namespace halvora
