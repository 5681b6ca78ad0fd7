// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app_paths.h"

#include "core/text.h"

namespace halvora {

// Joins folder and stored path, adding a slash only where the path lacks one: "/opt/x" and
// "\data\a.hst" give "/opt/x/data/a.hst". An empty path returns the folder unchanged.
std::string AppPath(std::string_view appDir, std::string_view storedPath)
{
    std::string path(appDir);
    std::string relative = ReplaceAll(storedPath, "\\", "/");
    if (!relative.empty() && relative.front() != '/')
        path += '/';
    path += relative;
    return path;
}

} // namespace halvora
