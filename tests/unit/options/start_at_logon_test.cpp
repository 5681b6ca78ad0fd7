// SPDX-License-Identifier: GPL-3.0-or-later
// Start at logon over lists in memory: the first write, renaming, and moving between scopes.
#include "options/start_at_logon.h"
#include "support/fake_autostart.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Runs the logon component against lists held in memory, where an entry is found by list, scope
// and name and holds the path of a program. The first write of a component is special: it keeps
// the every-logon state it finds, refreshes the path and removes a next-logon entry.
// ApplyStartupValues normally uses up that first write, so most tests call it before they switch
// anything. After that the setters change the entries directly, and renaming or changing the scope
// moves them.
constexpr auto kEvery = AutostartList::EveryLogon;
constexpr auto kNext = AutostartList::NextLogon;
constexpr auto kUser = AutostartScope::User;
constexpr auto kMachine = AutostartScope::Machine;

struct StartAtLogonTest : ::testing::Test {
    test::FakeAutostart lists;

    // Enters a registration without going through the component. The default path differs from
    // that of the running program, so a refreshed entry can be told from an untouched one.
    void Put(AutostartList list, AutostartScope scope, const std::string& name, const std::string& exe = "/old/exe")
    {
        lists.entries[{list, scope, name}] = exe;
    }
};

TEST_F(StartAtLogonTest, TheSchedulerSwitchesTheUsersEveryLogonEntryOnAndOff)
{
    StartAtLogon component(lists);
    component.ApplyStartupValues();
    component.SetAutostart(true);
    EXPECT_EQ(lists.Entry(kEvery, kUser, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    EXPECT_TRUE(component.IsAutostart());
    component.SetAutostart(false);
    EXPECT_TRUE(lists.entries.empty());
    EXPECT_FALSE(component.IsAutostart());
}

TEST_F(StartAtLogonTest, TheFirstWriteKeepsTheEveryLogonStateAndRefreshesItsPath)
{
    for (const bool registered : {false, true}) {
        lists.entries.clear();
        if (registered)
            Put(kEvery, kUser, "HalvoraEnt");
        Put(kNext, kUser, "HalvoraEnt");
        // A new component for each pass, since the special first write happens once per component.
        StartAtLogon component(lists);
        component.ApplyStartupValues();
        // The program started: an existing entry now names the executable running; none is made.
        EXPECT_EQ(lists.Entry(kEvery, kUser, "HalvoraEnt"), registered ? "/opt/halvora/duzuzidur" : "") << registered;
        EXPECT_EQ(component.IsAutostart(), registered);
        // A next-logon entry has done its work.
        EXPECT_EQ(lists.Entry(kNext, kUser, "HalvoraEnt"), "");
        EXPECT_FALSE(component.Global());
    }
}

TEST_F(StartAtLogonTest, OnlyTheFirstWriteIsReplaced)
{
    StartAtLogon component(lists);
    component.SetAutostart(true); // the first write: nothing was registered, so nothing is
    EXPECT_FALSE(component.IsAutostart());
    // The same call now takes effect, because the first write is used up.
    component.SetAutostart(true);
    EXPECT_TRUE(component.IsAutostart());
}

TEST_F(StartAtLogonTest, RenamingMovesEveryEntryButALetterCaseChangeDoesNothing)
{
    StartAtLogon component(lists, "A");
    component.ApplyStartupValues();
    // The machine's entries can only be renamed with write access to its lists.
    lists.machineWritable = true;
    Put(kEvery, kUser, "A");
    Put(kNext, kUser, "A");
    Put(kEvery, kMachine, "A");
    Put(kNext, kMachine, "A");
    // Forgets the writes made so far, so that the check below sees those of the renaming alone.
    lists.writes.clear();

    component.SetAppName("a");
    EXPECT_EQ(component.AppName(), "A");
    EXPECT_TRUE(lists.writes.empty());

    component.SetAppName("B");
    EXPECT_EQ(component.AppName(), "B");
    for (const auto list : {kEvery, kNext}) {
        for (const auto scope : {kUser, kMachine}) {
            // The new entries name the running program; the old path "/old/exe" is not carried
            // over.
            EXPECT_EQ(lists.Entry(list, scope, "B"), "/opt/halvora/duzuzidur");
            EXPECT_EQ(lists.Entry(list, scope, "A"), "");
        }
    }
    EXPECT_TRUE(component.IsAutostart());
    EXPECT_TRUE(component.StartNextLogon());
}

TEST_F(StartAtLogonTest, GlobalNeedsWriteAccessToTheMachinesLists)
{
    StartAtLogon component(lists);
    component.ApplyStartupValues();
    component.SetAutostart(true);
    component.SetStartNextLogon(true);

    // Without the rights: the request counts as false and the entries stay with the user.
    component.SetGlobal(true);
    EXPECT_FALSE(component.Global());
    EXPECT_EQ(lists.Entry(kEvery, kUser, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    EXPECT_EQ(lists.Entry(kNext, kUser, "HalvoraEnt"), "/opt/halvora/duzuzidur");

    // With them, both entries move.
    lists.machineWritable = true;
    // Gaining the rights moves nothing by itself; the refused request counted as false and has to
    // be made again.
    component.SetGlobal(true);
    EXPECT_TRUE(component.Global());
    EXPECT_EQ(lists.Entry(kEvery, kMachine, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    EXPECT_EQ(lists.Entry(kNext, kMachine, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    EXPECT_EQ(lists.Entry(kEvery, kUser, "HalvoraEnt"), "");
    EXPECT_TRUE(component.IsAutostart());

    // And back.
    component.SetGlobal(false);
    EXPECT_EQ(lists.Entry(kEvery, kUser, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    EXPECT_EQ(lists.Entry(kEvery, kMachine, "HalvoraEnt"), "");
}

TEST_F(StartAtLogonTest, AnEntryThatCannotBeWrittenInTheNewScopeStaysInTheOldOne)
{
    lists.machineWritable = true;
    StartAtLogon component(lists);
    component.ApplyStartupValues();
    component.SetGlobal(true);
    component.SetAutostart(true);
    ASSERT_EQ(lists.Entry(kEvery, kMachine, "HalvoraEnt"), "/opt/halvora/duzuzidur");
    // The move back now fails at writing the user's entry. The machine's entry must survive that,
    // or the program would no longer be registered anywhere.
    lists.userWritable = false;
    component.SetGlobal(false);
    EXPECT_EQ(lists.Entry(kEvery, kMachine, "HalvoraEnt"), "/opt/halvora/duzuzidur");
}

TEST_F(StartAtLogonTest, WithoutANameNothingIsRegistered)
{
    StartAtLogon component(lists, "");
    component.ApplyStartupValues();
    component.SetAutostart(true);
    EXPECT_FALSE(component.IsAutostart());
    // An empty name stops the startup write as well, so the lists are never touched.
    EXPECT_TRUE(lists.writes.empty());
}

} // namespace
