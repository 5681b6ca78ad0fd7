// SPDX-License-Identifier: GPL-3.0-or-later
// A domain's IndexNow key: its form, where it is kept, and that it goes with the domain.
#include "core/errors.h"
#include "core/files.h"
#include "core/secret.h"
#include "store/indexnow_key.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace halvora;

namespace {

// Checks the form of an IndexNow key and its life inside the domain's list file: absent until
// first needed, made once, kept through restarts and project changes, gone with the domain. The
// fixture adds and deletes through ProjectLists, while the key functions go to the store directly,
// so both sides must respect what the other has written to the same file. Rebuilding store and
// lists over that file shows that a key comes from disk and not from memory.
TEST(IndexNowKey, FormOfAKey)
{
    struct Case {
        std::string key;
        bool valid;
    };
    // Lengths from 8 to 128 pass, so both ends are tried together with one step beyond. Letters,
    // digits and the hyphen are accepted. The non-ASCII literal is split in two because a hex
    // escape would otherwise take in the "abcdef" that follows.
    const Case cases[] = {
        {"abcdef12", true},
        {"ABC-def-0123456789", true},
        {std::string(128, 'a'), true},
        {"abcdef1", false}, // 7 characters
        {std::string(129, 'a'), false},
        {"abcdef12_", false},
        {"abc def12", false},
        {"abcdef12\n", false},
        {"", false},
        {"\xC3\xA9"
         "abcdefgh",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIndexNowKey(c.key), c.valid) << c.key;

    const std::string made = MakeIndexNowKey();
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos) << made;
    EXPECT_TRUE(IsIndexNowKey(made));
    // Two calls must differ, so a made key cannot be a constant.
    EXPECT_NE(MakeIndexNowKey(), made);
}

struct KeyStore : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates;
    test::FixedSecretKey secretKey;
    SecretBox secrets{secretKey};
    test::RecordingDialogs dialogs;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<ProjectLists> lists;

    KeyStore()
    {
        dir.MakeInstallation();
        Restart();
        lists->AddDomain("example.com");
        IntakeRecord project;
        project.projectName = "Index";
        project.url = "https://example.com/";
        lists->AddProject(project);
    }

    // New objects over the same files, as after a restart of the program.
    void Restart()
    {
        // The lists go first, since they were built on the store that the next line replaces.
        lists.reset();
        store = std::make_unique<ProjectStore>(dir.Path(), dates, clock, &secrets);
        lists = std::make_unique<ProjectLists>(*store, dialogs);
        lists->Load();
    }
};

TEST_F(KeyStore, MadeOnFirstNeedKeptWithTheDomainAndGoneWithIt)
{
    // Reading alone makes no key; that is left to EnsureIndexNowKey.
    EXPECT_EQ(ReadIndexNowKey(*store, "example.com"), std::nullopt);
    const std::string listBefore = dir.Read("data/domains/example.com.zro");

    const std::string key = EnsureIndexNowKey(*store, "example.com");
    EXPECT_TRUE(IsIndexNowKey(key));
    // The project list stays as it was, the key beside it.
    const std::string listAfter = dir.Read("data/domains/example.com.zro");
    EXPECT_EQ(listAfter, listBefore + "[IndexNow]\r\nkey=" + key + "\r\n\r\n");

    Restart();
    EXPECT_EQ(ReadIndexNowKey(*store, "example.com"), key);
    // With a key stored, the call returns it and does not make another.
    EXPECT_EQ(EnsureIndexNowKey(*store, "example.com"), key);
    // The [IndexNow] section must not be taken for a project line.
    EXPECT_EQ(lists->ProjectList().size(), 1u);

    // A project added afterwards keeps the key; so does deleting every project.
    IntakeRecord more;
    more.projectName = "/a.htm";
    more.url = "https://example.com/a.htm";
    lists->AddProject(more);
    EXPECT_EQ(ReadIndexNowKey(*store, "example.com"), key);
    lists->DeleteAllProjects(false);
    EXPECT_EQ(ReadIndexNowKey(*store, "example.com"), key);

    // The domain goes, and its key with it: made again, the domain gets another one.
    lists->DeleteSelectedDomain(false);
    EXPECT_FALSE(FileExists(dir.File("data/domains/example.com.zro")));
    lists->AddDomain("example.com");
    EXPECT_EQ(ReadIndexNowKey(*store, "example.com"), std::nullopt);
    EXPECT_NE(EnsureIndexNowKey(*store, "example.com"), key);
}

TEST_F(KeyStore, RefusesUnlistedDomainsAndKeepsAStoredTextThatIsNoKey)
{
    // The key would live in the domain's list file, so a domain outside the list must be refused
    // before such a file comes into being.
    EXPECT_THROW(EnsureIndexNowKey(*store, "other.com"), PlatformError);
    EXPECT_FALSE(FileExists(dir.File("data/domains/other.com.zro")));
    EXPECT_THROW(EnsureIndexNowKey(*store, "../x"), PlatformError);

    dir.Write("data/domains/example.com.zro",
              "[Projects]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n\r\n[IndexNow]\r\nkey=bad key\r\n");
    // The space makes "bad key" invalid. Both calls throw, where nullopt would suggest that no key
    // is stored and a new one would overwrite the text; the file stays as it was, byte for byte.
    EXPECT_THROW(ReadIndexNowKey(*store, "example.com"), PlatformError);
    EXPECT_THROW(EnsureIndexNowKey(*store, "example.com"), PlatformError);
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"),
              "[Projects]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n\r\n[IndexNow]\r\nkey=bad key\r\n");
}

} // namespace
