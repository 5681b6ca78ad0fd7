// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace halvora;

TEST(SecretBox, SealsAndOpensAndTakesPlainValuesAsTheyAre)
{
    test::FixedSecretKey key;
    SecretBox box(key);
    const std::string sealed = box.Seal("s3cret");
    EXPECT_TRUE(SecretBox::IsSealed(sealed));
    EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
    EXPECT_NE(box.Seal("s3cret"), sealed) << "a fresh nonce every time";
    EXPECT_EQ(box.Open(sealed), "s3cret");
    EXPECT_EQ(box.Open("plain-old"), "plain-old");
    EXPECT_EQ(box.Seal(""), "");
    EXPECT_EQ(box.Open(std::string(SecretBox::kMarker) + "garbage!"), "");
}

TEST(SecretBox, TheLongestPasswordFitsOnItsLine)
{
    test::FixedSecretKey key;
    SecretBox box(key);
    const std::size_t room = 255 - 9;
    const std::size_t max = SecretBox::MaxPlainBytes(room);
    EXPECT_GE(max, 100u);
    EXPECT_LE(box.Seal(std::string(max, 'p')).size(), room);
    EXPECT_GT(box.Seal(std::string(max + 3, 'p')).size(), room);
}

TEST(FileSecretKey, MadeOnceWithOwnerOnlyAccess)
{
    test::TempDir dir;
    const std::string path = dir.File("key");
    FileSecretKey first(path);
    const auto key = first.Key();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    FileSecretKey second(path);
    EXPECT_EQ(second.Key(), key);
    SecretBox a(first), b(second);
    EXPECT_EQ(b.Open(a.Seal("x")), "x");
}
