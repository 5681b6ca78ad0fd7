// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/files.h"
#include "core/secret.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace halvora;

// Checks how stored passwords are sealed and opened again, and how the key file behind that is
// made, reused and protected. A SecretBox takes its key from a key object: a fixed one where the
// key does not matter, or a FileSecretKey that keeps it in a file. Seal turns plain text into
// marked text. Open and TryOpen reverse that and pass unmarked text through; when a seal cannot be
// opened, TryOpen gives nullopt and OpenFailure tells why.
TEST(SecretBox, SealsAndOpensAndTakesPlainValuesAsTheyAre)
{
    test::FixedSecretKey key;
    SecretBox box(key);
    const std::string sealed = box.Seal("s3cret");
    EXPECT_TRUE(SecretBox::IsSealed(sealed));
    EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
    // As a result, two sealed texts cannot be compared to learn whether the passwords are equal;
    // they have to be opened first.
    EXPECT_NE(box.Seal("s3cret"), sealed) << "a fresh nonce every time";
    EXPECT_EQ(box.Open(sealed), "s3cret");
    EXPECT_EQ(box.Open("plain-old"), "plain-old");
    // An empty password stays empty instead of becoming a sealed text.
    EXPECT_EQ(box.Seal(""), "");
    // Open answers a broken seal with an empty text, which looks like an empty password. TryOpen
    // is the one that tells them apart.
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
    // Just three bytes more are required to overflow; one or two beyond max may still fit.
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
    // The mask drops the file type bits from the mode, leaving read and write for the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second object on the same path has to take up the existing key, or texts sealed before a
    // restart could not be opened.
    FileSecretKey second(path);
    EXPECT_EQ(second.Key(), key);
    SecretBox a(first), b(second);
    EXPECT_EQ(b.Open(a.Seal("x")), "x");
}

// A key file that is there but cannot be used is never replaced: a new key would make every
// stored password unreadable for good. Sealed texts cannot be opened and say why.
TEST(FileSecretKey, AnUnusableKeyFileIsLeftAsItIs)
{
    test::TempDir dir;
    const std::string path = dir.File("key");
    std::string sealed;
    {
        FileSecretKey good(path);
        SecretBox box(good);
        sealed = box.Seal("s3cret");
    }
    const std::string original = dir.Read("key");

    // The key has 32 bytes, so these are one byte short, one byte too long and empty. An empty
    // file counts as damaged, not as missing.
    for (const std::string& damaged : {original.substr(0, 31), original + "x", std::string()}) {
        dir.Write("key", damaged);
        FileSecretKey key(path);
        EXPECT_THROW(key.Key(), PlatformError) << damaged.size();
        // Building the box over an unusable key does not throw; the trouble shows when a seal is
        // to be opened.
        SecretBox box(key);
        EXPECT_EQ(box.TryOpen(sealed), std::nullopt);
        EXPECT_NE(box.OpenFailure().find("bytes instead of 32"), std::string::npos) << box.OpenFailure();
        // Unsealed text needs no key, so it still comes through.
        EXPECT_EQ(box.TryOpen("plain"), std::optional<std::string>("plain"));
        EXPECT_EQ(dir.Read("key"), damaged) << "the key file stays as it was";
    }

    // Puts the good key back, so that the mode set next is the sole reason for the failure.
    dir.Write("key", original);
    ::chmod(path.c_str(), 0200);
    test::OpenFoldersToEveryone(dir.Path());
    const std::string outcome = test::RunUnprivileged([&] {
        FileSecretKey key(path);
        SecretBox box(key);
        return box.TryOpen(sealed) ? std::string("opened") : box.OpenFailure();
    });
    EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
    EXPECT_EQ(dir.Read("key"), original);
}

TEST(SecretBox, ADamagedOrForeignSealCannotBeOpened)
{
    test::FixedSecretKey key;
    SecretBox box(key);
    test::TempDir dir;
    FileSecretKey other(dir.File("other"));
    SecretBox foreign(other);
    // The first text has the marker but no valid content; the second is a well-formed seal made
    // with another key.
    for (const std::string& stored : {std::string(SecretBox::kMarker) + "garbage!", foreign.Seal("x")}) {
        EXPECT_EQ(box.TryOpen(stored), std::nullopt) << stored;
        EXPECT_FALSE(box.OpenFailure().empty());
    }
}
