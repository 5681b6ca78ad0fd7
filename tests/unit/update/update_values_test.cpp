// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's name=value texts, versions and addresses.
#include "update/update_values.h"

#include <gtest/gtest.h>

using namespace halvora;

// Covers the path from a server's reply to a version number, and the addresses requested from it.
// FindNameValue picks a line's text, ReadIntegerValue accepts it only as a whole integer, and
// VersionOf reads a stored version, with zero for anything unusable.
TEST(UpdateValues, FindsTheFirstLineOfANameWithoutRegardToCase)
{
    // Lines end at CR LF, LF or a lone CR, and blanks around name and value are dropped. The first
    // "update" wins, giving 7 and not 8. An empty value is found as "", unlike a missing name.
    const std::string text = "Update=7\r\nsoftware = 3 \nupdate=8\rrank=\n";
    EXPECT_EQ(FindNameValue(text, "update"), "7");
    EXPECT_EQ(FindNameValue(text, "SOFTWARE"), "3");
    EXPECT_EQ(FindNameValue(text, "rank"), "");
    EXPECT_EQ(FindNameValue(text, "db"), std::nullopt);
    EXPECT_EQ(FindNameValue("", "db"), std::nullopt);
}

TEST(UpdateValues, IntegersAreDecimalWithAnOptionalSign)
{
    // Values are 64-bit: 9000000000 fits, while twenty nines overflow and give no value instead of
    // a clipped one.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"v=12", 12},
        {"v=-3", -3},
        {"v=+4", 4},
        {"v= 5 ", 5},
        {"v=", {}},
        {"v=5a", {}},
        {"v=0x10", {}},
        {"v=1.5", {}},
        {"w=1", {}},
        {"v=99999999999999999999", {}},
        {"v=9000000000", 9000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIntegerValue(c.text, "v"), c.value) << c.text;
}

TEST(UpdateValues, StoredVersionsReadAnythingButAnIntegerAsZero)
{
    EXPECT_EQ(VersionOf("5"), 5);
    EXPECT_EQ(VersionOf(" 6 "), 6);
    EXPECT_EQ(VersionOf(""), 0);
    EXPECT_EQ(VersionOf("five"), 0);
}

TEST(UpdateValues, AddressesJoinTheBaseAndThePathsWithEncodedSettings)
{
    EXPECT_EQ(UpdateCheckAddress("http://up.test", "english", "3"),
              "http://up.test/enterprise/softup.php?db_type=english&rg=3");
    // The base may end in a slash or not; exactly one joins it to the path. Encoding "&" and "="
    // keeps a setting from adding a query parameter.
    EXPECT_EQ(UpdateCheckAddress("http://up.test/base/", "en&x=1", "0"),
              "http://up.test/base/enterprise/softup.php?db_type=en%26x%3D1&rg=0");
    EXPECT_EQ(CabinetAddress("http://files.test/", "english", "data"), "http://files.test/enterprise/english-data.cab");
    // The encoded slash keeps "../x" a single path segment.
    EXPECT_EQ(CabinetAddress("http://files.test", "../x", "software"),
              "http://files.test/enterprise/..%2Fx-software.cab");
    EXPECT_EQ(SignatureAddress("http://f.test/enterprise/english-data.cab"),
              "http://f.test/enterprise/english-data.cab.sig");
}
