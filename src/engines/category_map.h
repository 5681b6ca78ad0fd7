// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// The category maps of "\data\category.zro": section "Sub" + a record's `cat_type` ("SubCat1" to
// "SubCat40"), key a project category, value the text that targets of that type expect. The file
// is read anew at every lookup, so an update applies at once.
class CategoryMap final {
public:
    static constexpr std::string_view kDefault = "Business";

    // `appDir` is the installation folder.
    explicit CategoryMap(std::string_view appDir);

    // The target's text for a project category; "Business" when the file, the section or the key
    // is missing.
    std::string Lookup(std::string_view catType, std::string_view category) const;

private:
    std::string m_path;
};

} // namespace halvora
