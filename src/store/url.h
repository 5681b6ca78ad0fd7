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
// character) and paths longer than 255 bytes are refused.
std::string CheckDomainName(std::string_view domain, std::string_view appDir);
std::string CheckProjectName(std::string_view domain, std::string_view projectName, std::string_view appDir);

} // namespace halvora
