// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_folder.h"
#include "core/errors.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace halvora;

namespace {

namespace fs = std::filesystem;

// A machine in a temp folder: an installed program (usr/bin beside usr/share/halvora-enterprise),
// a portable one (portable/) and a home folder.
class DataFolderTest : public ::testing::Test {
protected:
    // The path strings below are built from `dir`, and members are initialised in the order they
    // are declared, so `dir` has to stay first.
    test::TempDir dir;
    std::string bin = dir.File("usr/bin");
    std::string shipped = dir.File("usr/share/halvora-enterprise");
    std::string portable = dir.File("portable");
    std::string home = dir.File("home/ann");

    // Runs before each test. The home folder is created empty, so whatever a test finds under
    // `.local/share` was put there by the test itself or by SeedDataFolder.
    void SetUp() override
    {
        dir.Write("usr/bin/duzuzidur", "program");
        dir.Write("usr/share/halvora-enterprise/zaz.ini", "[Application]\r\n");
        dir.Write("usr/share/halvora-enterprise/data/data.czc", "shipped engines");
        dir.Write("usr/share/halvora-enterprise/data/help/dompro.html", "new help");
        dir.Write("usr/share/halvora-enterprise/data/help/images/projects.png", "new picture");
        dir.Write("portable/zaz.ini", "[Application]\r\n");
        fs::create_directories(home);
    }
    // The first value is XDG_DATA_HOME, left empty here, which makes the data home fall back to
    // `.local/share` under the home folder.
    DataFolderEnvironment Home() const { return {"", home}; }
};

TEST_F(DataFolderTest, WhereTheProgramKeepsItsData)
{
    const std::string userData = home + "/.local/share/halvora-enterprise";
    struct Case {
        const char* what;
        std::string exeDir;
        DataFolderEnvironment environment;
        DataFolder expected;
    };
    // The program in `usr/bin` finds its installation data in `usr/share/halvora-enterprise` next
    // to it, while `portable` holds its own zaz.ini and is used directly. A relative XDG_DATA_HOME
    // such as "xdg" counts as unset. Without a home folder, or without installation data, the
    // program's own folder is the answer and the shipped folder is empty, even for `bin`, whose
    // installation exists.
    const Case cases[] = {
        {"a writable portable installation", portable, Home(), {portable, ""}},
        {"its folder with a trailing slash", portable + "/", Home(), {portable, ""}},
        {"installed under usr/bin", bin, Home(), {userData, shipped}},
        {"XDG_DATA_HOME set", bin, {dir.File("xdg"), home}, {dir.File("xdg") + "/halvora-enterprise", shipped}},
        {"XDG_DATA_HOME not absolute", bin, {"xdg", home}, {userData, shipped}},
        {"no home folder", bin, {"", ""}, {bin, ""}},
        {"no installation data anywhere", dir.File("elsewhere"), Home(), {dir.File("elsewhere"), ""}},
    };
    for (const Case& c : cases) {
        const DataFolder chosen = ChooseDataFolder(c.exeDir, c.environment);
        EXPECT_EQ(chosen.appDir, c.expected.appDir) << c.what;
        EXPECT_EQ(chosen.shippedDir, c.expected.shippedDir) << c.what;
    }
    // The write test leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(portable), fs::directory_iterator()), 1);
}

// A portable installation in a folder the user may not write (copied to /opt by root) is used as
// installation data, and the user works in the data home.
TEST_F(DataFolderTest, AReadOnlyPortableInstallationIsShippedData)
{
    // This comes before the modes of `portable` are narrowed, so that opening the folders cannot
    // undo the read-only state the test depends on.
    test::OpenFoldersToEveryone(dir.Path());
    // Mode 0555: the folder can be listed and entered, but no file can be created in it, so the
    // write test has to fail there.
    fs::permissions(portable, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root may write regardless of modes, so the choice is made without privileges. Both folders
    // come back joined by "|" in one string.
    const std::string outcome = test::RunUnprivileged([this] {
        const DataFolder chosen = ChooseDataFolder(portable, {dir.File("xdg"), home});
        return chosen.appDir + "|" + chosen.shippedDir;
    });
    // Without write permission on the folder an ordinary user could not delete zaz.ini from it, so
    // the mode is restored before the temp folder is done with.
    fs::permissions(portable, fs::perms::all);
    EXPECT_EQ(outcome, dir.File("xdg") + "/halvora-enterprise|" + portable);
}

TEST_F(DataFolderTest, TheFirstStartFillsTheUserFolder)
{
    const DataFolder folder = ChooseDataFolder(bin, Home());
    SeedDataFolder(folder);
    const std::string user = "home/ann/.local/share/halvora-enterprise/";
    EXPECT_EQ(dir.Read(user + "zaz.ini"), "[Application]\r\n");
    EXPECT_EQ(dir.Read(user + "data/data.czc"), "shipped engines");
    EXPECT_EQ(dir.Read(user + "data/help/images/projects.png"), "new picture");
    // The shipped tree has no `domains` folder, so this one is made by the seeding and not copied.
    EXPECT_TRUE(fs::is_directory(folder.appDir + "/data/domains/projects"));
}

// What the user has is never replaced; the help pages follow the installed version; files the
// installation gained since are added.
TEST_F(DataFolderTest, ALaterStartKeepsTheUserData)
{
    // The user folder is filled by hand before seeding, so that each kind of file meets a copy
    // that is already there.
    const DataFolder folder = ChooseDataFolder(bin, Home());
    const std::string user = "home/ann/.local/share/halvora-enterprise/";
    dir.Write(user + "zaz.ini", "[Application]\r\ntimeout=30\r\n");
    dir.Write(user + "data/data.czc", "updated engines");
    dir.Write(user + "data/domains/domains.zro", "[Domains]\r\nCount=1\r\n");
    dir.Write(user + "data/help/dompro.html", "old help");
    // The same bytes as the shipped picture, so a needless rewrite would show in the modification
    // time and not in the content.
    dir.Write(user + "data/help/images/projects.png", "new picture");
    const fs::file_time_type pictureTime = fs::last_write_time(dir.File(user + "data/help/images/projects.png"));
    dir.Write("usr/share/halvora-enterprise/data/ranking.czc", "added later");
    // A name with the temporary mark is not installation data and must not be copied, unlike
    // ranking.czc, which is equally new.
    dir.Write("usr/share/halvora-enterprise/data/metatags.czc.tmp-123", "an interrupted write");

    SeedDataFolder(folder);
    EXPECT_EQ(dir.Read(user + "zaz.ini"), "[Application]\r\ntimeout=30\r\n");
    EXPECT_EQ(dir.Read(user + "data/data.czc"), "updated engines");
    EXPECT_EQ(dir.Read(user + "data/domains/domains.zro"), "[Domains]\r\nCount=1\r\n");
    // Both this page and data.czc differ from the shipped copies, yet just the page is replaced:
    // what lies under `data/help` belongs to the installation.
    EXPECT_EQ(dir.Read(user + "data/help/dompro.html"), "new help");
    EXPECT_EQ(fs::last_write_time(dir.File(user + "data/help/images/projects.png")), pictureTime)
        << "an unchanged page is not rewritten";
    EXPECT_EQ(dir.Read(user + "data/ranking.czc"), "added later");
    EXPECT_FALSE(dir.Exists(user + "data/metatags.czc.tmp-123"));
}

// The shipped folder is empty for a portable installation, so seeding has no source and does not
// even create `data`.
TEST_F(DataFolderTest, APortableInstallationIsNotSeeded)
{
    SeedDataFolder(ChooseDataFolder(portable, Home()));
    EXPECT_FALSE(dir.Exists("portable/data"));
}

TEST_F(DataFolderTest, AUserFolderThatCannotBeMadeIsAnError)
{
    // A regular file stands where a parent folder is needed, so the folders below it cannot be
    // created, and this must surface as PlatformError.
    dir.Write("home/ann/.local/share", "a file where the folder should be");
    EXPECT_THROW(SeedDataFolder(ChooseDataFolder(bin, Home())), PlatformError);
}

} // namespace
