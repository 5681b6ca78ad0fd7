// SPDX-License-Identifier: GPL-3.0-or-later
// Start at logon as XDG autostart entries, in a temporary configuration folder.
#include "options/start_at_logon.h"
#include "platform/xdg_autostart.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace halvora;

namespace {

// Checks autostart entries kept as .desktop files, with temporary folders standing in for the
// user's and the machine's lists. The first tests drive XdgAutostart directly: the text it writes,
// how it escapes the executable's path, which files it accepts as entries and which names it
// refuses. Later ones put StartAtLogon on top of the same lists and follow its calls to the files
// they leave on disk. The last test takes the lists from ForThisUser, with the environment pointed
// at a temporary folder.
constexpr auto kEvery = AutostartList::EveryLogon;
constexpr auto kNext = AutostartList::NextLogon;
constexpr auto kUser = AutostartScope::User;
constexpr auto kMachine = AutostartScope::Machine;

struct XdgAutostartTest : ::testing::Test {
    test::TempDir dir;
    // The user's folder comes first and the machine's second. The space in the executable's path
    // makes a missing quote show up in the Exec line.
    XdgAutostart lists{{dir.File("config/autostart"), dir.File("etc/xdg/autostart")}, "/opt/My Apps/duzuzidur"};

    std::string UserEntry(const std::string& file = "HalvoraEnt.desktop") const
    {
        return dir.Read("config/autostart/" + file);
    }
};

TEST_F(XdgAutostartTest, AnEntryStartsTheQuotedExecutableWithoutArguments)
{
    ASSERT_TRUE(lists.Register(kEvery, kUser, "HalvoraEnt"));
    EXPECT_EQ(UserEntry(), "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=HalvoraEnt\n"
                           "Comment=Halvora Enterprise\n"
                           "Exec=\"/opt/My Apps/duzuzidur\"\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(lists.IsRegistered(kEvery, kUser, "HalvoraEnt"));
    // One registration must answer for its own list and scope only, so both neighbours are asked
    // as well.
    EXPECT_FALSE(lists.IsRegistered(kNext, kUser, "HalvoraEnt"));
    EXPECT_FALSE(lists.IsRegistered(kEvery, kMachine, "HalvoraEnt"));

    // The next-logon entry has a file of its own with the suffix "-nextlogon", so removing the
    // every-logon entry below leaves it in place.
    ASSERT_TRUE(lists.Register(kNext, kUser, "HalvoraEnt"));
    EXPECT_TRUE(dir.Exists("config/autostart/HalvoraEnt-nextlogon.desktop"));
    lists.Unregister(kEvery, kUser, "HalvoraEnt");
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
    EXPECT_TRUE(lists.IsRegistered(kNext, kUser, "HalvoraEnt"));
}

TEST_F(XdgAutostartTest, ThePathIsQuotedAndEscapedForTheDesktop)
{
    // Two layers of escaping add up. Inside the quotes a backslash goes before each quote,
    // backtick, dollar sign and backslash, and then the desktop file's string rules double every
    // backslash. So $ becomes \$ and then \\$, while a single backslash becomes two and then four.
    // A percent sign is doubled because a single one starts a field code.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/duzuzidur", R"("/usr/bin/duzuzidur")"},
        {"/opt/a b/duzuzidur", R"("/opt/a b/duzuzidur")"},
        {"/opt/$HOME/d", R"("/opt/\\$HOME/d")"},
        {"/opt/`x`/d", R"("/opt/\\`x\\`/d")"},
        {"/opt/say \"hi\"/d", R"("/opt/say \\"hi\\"/d")"},
        {"/opt/back\\slash/d", R"("/opt/back\\\\slash/d")"},
        {"/opt/100%/d", R"("/opt/100%%/d")"},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(XdgAutostart::ExecValue(path), exec) << path;
    // A path with a line break cannot be an entry.
    XdgAutostart broken({dir.File("config/autostart"), ""}, "/opt/a\nb");
    // The line break would end the Exec line early and turn the rest of the path into a line of
    // its own, so nothing may be written.
    EXPECT_FALSE(broken.Register(kEvery, kUser, "HalvoraEnt"));
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
}

TEST_F(XdgAutostartTest, OnlyAnEntryThatStartsSomethingCountsAsPresent)
{
    // Windows line ends and spaces around the equals sign are accepted. An empty Exec,
    // Hidden=true, or an Exec in another group makes the entry count as absent.
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nExec=/bin/true\n", true},
        {"[Desktop Entry]\r\nType=Application\r\nExec = \"/x y\" \r\n", true},
        {"[Desktop Entry]\nExec=\n", false},
        {"[Desktop Entry]\nExec=/bin/true\nHidden=true\n", false},
        {"[Other Group]\nExec=/bin/true\n", false},
        {"", false},
    };
    for (const auto& [text, present] : cases) {
        // Each round overwrites the same file while lists stays the same object, so an answer
        // remembered from the round before would fail.
        dir.Write("config/autostart/HalvoraEnt.desktop", text);
        EXPECT_EQ(lists.IsRegistered(kEvery, kUser, "HalvoraEnt"), present) << text;
    }
}

TEST_F(XdgAutostartTest, NamesThatAreNoFileNamesAreRefused)
{
    // The name becomes part of a file name, so an empty name, the dot names, a slash and a control
    // character (a tab in the last one) are refused. EntryPath shows the refusal as an empty path.
    for (const char* name : {"", ".", "..", "../HalvoraEnt", "a/b", "tab\there"}) {
        EXPECT_EQ(lists.EntryPath(kEvery, kUser, name), "") << name;
        EXPECT_FALSE(lists.Register(kEvery, kUser, name)) << name;
        EXPECT_FALSE(lists.IsRegistered(kEvery, kUser, name)) << name;
    }
    // A refused Register must not even create the folder it would have written to.
    EXPECT_FALSE(dir.Exists("config"));
}

TEST_F(XdgAutostartTest, AnUnchangedEntryIsNotRewritten)
{
    ASSERT_TRUE(lists.Register(kEvery, kUser, "HalvoraEnt"));
    const auto path = std::filesystem::path(dir.File("config/autostart/HalvoraEnt.desktop"));
    // Set back a whole day, so that a rewrite shows up however coarse the file system's time
    // stamps are.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, old);
    ASSERT_TRUE(lists.Register(kEvery, kUser, "HalvoraEnt"));
    EXPECT_EQ(std::filesystem::last_write_time(path), old);
}

TEST_F(XdgAutostartTest, TheMachineScopeNeedsAFolderThatTakesFiles)
{
    // Asking is enough to create the folder, which did not exist until now.
    EXPECT_TRUE(lists.CanWrite(kMachine));
    EXPECT_TRUE(dir.Exists("etc/xdg/autostart"));
    // The write test leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("etc/xdg/autostart")));

    // A folder that cannot be made (a file stands where it should be).
    dir.Write("blocked", "");
    // A path below a regular file cannot be created whatever rights the test runs with, which
    // makes this steadier than taking permissions away.
    XdgAutostart blocked({dir.File("config/autostart"), dir.File("blocked/autostart")}, "/opt/duzuzidur");
    EXPECT_FALSE(blocked.CanWrite(kMachine));
    EXPECT_FALSE(blocked.Register(kEvery, kMachine, "HalvoraEnt"));

    // Start at logon over these lists: Global is refused and the entry stays with the user.
    StartAtLogon component(blocked);
    component.ApplyStartupValues();
    // The user's entry has to exist before Global is tried, to show that the refused move does not
    // lose it.
    component.SetAutostart(true);
    component.SetGlobal(true);
    EXPECT_FALSE(component.Global());
    EXPECT_TRUE(component.IsAutostart());
    EXPECT_TRUE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
}

TEST_F(XdgAutostartTest, AStartKeepsTheEveryLogonEntryWithTheRunningExecutableAndRemovesTheNextLogonOne)
{
    // Both entries name an executable that has since moved, as after the program was installed
    // elsewhere.
    dir.Write("config/autostart/HalvoraEnt.desktop", "[Desktop Entry]\nExec=\"/old/place/duzuzidur\"\n");
    dir.Write("config/autostart/HalvoraEnt-nextlogon.desktop", "[Desktop Entry]\nExec=\"/old/place/duzuzidur\"\n");
    StartAtLogon component(lists);
    component.ApplyStartupValues();
    EXPECT_NE(UserEntry().find("Exec=\"/opt/My Apps/duzuzidur\"\n"), std::string::npos);
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt-nextlogon.desktop"));

    // Stopping the scheduler removes it; a later program start does not bring it back.
    component.SetAutostart(false);
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
    // A second component over the same folder plays the next program start. It finds no entry and
    // must take that as the user's choice.
    StartAtLogon next(lists);
    next.ApplyStartupValues();
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
    next.SetAutostart(true);
    EXPECT_TRUE(dir.Exists("config/autostart/HalvoraEnt.desktop"));

    // Renamed, the entry moves.
    next.SetAppName("Other");
    EXPECT_FALSE(dir.Exists("config/autostart/HalvoraEnt.desktop"));
    EXPECT_NE(UserEntry("Other.desktop").find("Name=Other\n"), std::string::npos);
}

TEST(XdgAutostartForThisUser, UsesTheUsersConfigurationFolderAndTheRunningExecutable)
{
    // Made first because XDG_CONFIG_HOME is pointed at it before ForThisUser runs, which keeps the
    // entry out of the real configuration folder.
    test::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    int argc = 1;
    char name[] = "test_platform";
    char* argv[] = {name, nullptr};
    // applicationFilePath needs an application object to exist.
    QCoreApplication application(argc, argv);
    const auto lists = XdgAutostart::ForThisUser();
    EXPECT_EQ(lists->EntryPath(kEvery, kUser, "HalvoraEnt"), dir.Path() + "/autostart/HalvoraEnt.desktop");
    // The machine's path is only compared and nothing is registered there, so the test leaves the
    // system folder alone.
    EXPECT_EQ(lists->EntryPath(kEvery, kMachine, "HalvoraEnt"), "/etc/xdg/autostart/HalvoraEnt.desktop");
    ASSERT_TRUE(lists->Register(kEvery, kUser, "HalvoraEnt"));
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    EXPECT_NE(dir.Read("autostart/HalvoraEnt.desktop").find("Exec=\"" + exe + "\"\n"), std::string::npos);
}

} // namespace
