// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/category_map.h"

#include "core/app_paths.h"
#include "core/ini_file.h"

namespace halvora {

// Fixes the path of the map file once from the installation folder, then answers each lookup by
// reading one key, with a default.
CategoryMap::CategoryMap(std::string_view appDir) : m_path(AppPath(appDir, paths::kCategories))
{
}

std::string CategoryMap::Lookup(std::string_view catType, std::string_view category) const
{
    const IniFile file(m_path);
    return file.ReadString("Sub" + std::string(catType), category, kDefault);
}

} // namespace halvora
