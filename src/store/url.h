// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

struct UrlParts {
    std::string scheme, user, password, host, port, path;
};

// Splits a URL into its parts. The path keeps a query ("?...") that follows it.
UrlParts SplitUrl(std::string_view url);

// The host without a leading "www." (case-sensitive); nothing else is changed.
std::string DomainFromUrl(std::string_view url);

// The path without its query, or "Index" for the site root.
std::string ProjectFromUrl(std::string_view url);

// The project name with every "/" replaced by "_".
std::string ProjectFileName(std::string_view projectName);

// Why a domain or project name cannot be used for file names, or empty when it can: names that
// would leave the data folder or cannot be a file name (".", "..", a separator, a control
// character), paths longer than 255 bytes, names that a list file would not read back as the
// same line (a leading "[", ";" or "#", an "="), and a domain whose list file would be the domain
// list ("domains.zro") are refused.
std::string CheckDomainName(std::string_view domain, std::string_view appDir);
std::string CheckProjectName(std::string_view domain, std::string_view projectName, std::string_view appDir);

// Whether a name can be one level of a path under the data folder: not empty, not "." or "..", no
// separator and no control character. Every path made from a stored name passes this first.
bool IsPlainFileName(std::string_view name);

// Why a URL cannot be a project's address, or empty when it can: only http:// and https://
// addresses (the scheme in any letter case) that name a host and hold no control character are
// taken.
std::string CheckWebAddress(std::string_view url);

} // namespace halvora
