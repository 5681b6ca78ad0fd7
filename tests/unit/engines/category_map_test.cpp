// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files.h"
#include "engines/category_map.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

TEST(CategoryMap, LooksUpTheTargetsCategoryWithBusinessAsDefault)
{
    test::TempDir dir;
    const CategoryMap map(dir.Path());
    EXPECT_EQ(map.Lookup("Cat1", "Computers"), "Business"); // no file yet

    dir.Write("data/category.zro", *ReadFileBytes(std::string(HALVORA_FIXTURES) + "/engines/category.zro"));
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Cat1", "Computers", "Computers & Internet"},
        {"Cat1", "computers", "Computers & Internet"}, // INI keys match without regard to case
        {"Cat3", "Business", "biz"},
        {"Cat3", "Computers", "Business"}, // key missing
        {"Cat7", "Travel", "Business"},    // section missing
    };
    for (const auto& [type, category, expected] : cases)
        EXPECT_EQ(map.Lookup(type, category), expected) << type << " " << category;

    // Read anew at every lookup.
    dir.Write("data/category.zro", "[SubCat3]\r\nBusiness=company\r\n");
    EXPECT_EQ(map.Lookup("Cat3", "Business"), "company");
}

} // namespace
