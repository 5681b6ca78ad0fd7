// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app_paths.h"
#include "core/text.h"

#include <gtest/gtest.h>

using namespace halvora;

TEST(ReplaceAll, Cases)
{
    struct Case {
        const char *text, *pattern, *replacement, *expected;
    };
    const Case cases[] = {
        {"$url$url", "$url", "X", "XX"},
        {"aaa", "aa", "b", "ba"},             // non-overlapping, left to right
        {"$URL $url", "$url", "x", "$URL x"}, // case-sensitive
        {"abc", "", "x", "abc"},
        {"/dir/page.htm", "/", "_", "_dir_page.htm"},
        {"a$b", "$b", "$b$b", "a$b$b"}, // the replacement is not scanned again
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected) << c.text;
}

TEST(CutBytes, KeepsWholeUtf8Sequences)
{
    EXPECT_EQ(CutBytes("abcdef", 3), "abc");
    EXPECT_EQ(CutBytes("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(CutBytes("a\xE2\x82\xAC", 3), "a");
    EXPECT_EQ(CutBytes("a\xE2\x82\xAC", 4), "a\xE2\x82\xAC");
    // Latin-1 bytes are not UTF-8 sequences and are cut where the limit falls.
    EXPECT_EQ(CutBytes("ab\xE9\xE9", 3), "ab\xE9");
}

TEST(AppPath, MapsStoredPathsUnderTheInstallationFolder)
{
    EXPECT_EQ(AppPath("/opt/halvora", "\\data\\domains\\domains.zro"), "/opt/halvora/data/domains/domains.zro");
    EXPECT_EQ(AppPath("/opt/halvora", paths::kSettings), "/opt/halvora/zaz.ini");
    EXPECT_EQ(AppPath("/a", "x.txt"), "/a/x.txt");
}

TEST(CharacterCount, CharactersAsTheyAreShown)
{
    struct Case {
        const char* text;
        std::size_t characters;
        bool utf8;
    };
    const Case cases[] = {
        {"", 0, true},
        {"Caf\xc3\xa9", 4, true},       // "Café"
        {"\xe2\x82\xac 5", 3, true},    // "€ 5"
        {"\xf0\x9f\x98\x80!", 2, true}, // an emoji and "!"
        {"Caf\xe9", 4, false},          // Latin-1: one character per byte
        {"\xc0\xaf", 2, false},         // an overlong "/"
        {"\xed\xa0\x80", 3, false},     // a surrogate
        {"\xe2\x82", 2, false},         // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.text;
    }
}
