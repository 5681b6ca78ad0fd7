// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace halvora {

// The two lists of programs that the desktop starts when a user logs on.
enum class AutostartList {
    EveryLogon, // started at every logon
    NextLogon,  // started once, at the next logon; the program removes the entry when it starts
};

// Whose lists: the current user's, or those of every user of the machine.
enum class AutostartScope { User, Machine };

// The desktop's autostart lists. An entry is named; it starts the running program's executable,
// without arguments. A list that cannot be opened or written makes the operation a no-op that
// answers false.
class Autostart {
public:
    virtual ~Autostart() = default;
    // Whether the list holds an entry `name` that can be read and is not empty.
    virtual bool IsRegistered(AutostartList list, AutostartScope scope, std::string_view name) const = 0;
    // Writes (or refreshes) the entry; false when the list cannot be opened or written.
    virtual bool Register(AutostartList list, AutostartScope scope, std::string_view name) = 0;
    // Removes the entry, if there is one; errors are ignored.
    virtual void Unregister(AutostartList list, AutostartScope scope, std::string_view name) = 0;
    // The write-access test of a scope: whether its lists may be written at all.
    virtual bool CanWrite(AutostartScope scope) = 0;
};

// Start at logon: registers the program with the desktop's autostart lists under a name. The
// scheduler switches the every-logon entry on when it starts and off when it stops, so that a
// scheduler left running when the computer was shut down comes back by itself.
//
// The first write of the component's life leaves the every-logon registration as it is (it only
// refreshes the executable it names), whatever value was asked for: the program sets the initial
// values at start-up (ApplyStartupValues), and an existing registration survives every start.
class StartAtLogon final {
public:
    static constexpr std::string_view kDefaultAppName = "HalvoraEnt";

    explicit StartAtLogon(Autostart& lists, std::string appName = std::string(kDefaultAppName));
    StartAtLogon(const StartAtLogon&) = delete;
    StartAtLogon& operator=(const StartAtLogon&) = delete;

    const std::string& AppName() const { return m_appName; }
    // A name that differs only in letter case changes nothing; another name moves every existing
    // entry (both lists, both scopes) to it.
    void SetAppName(std::string name);

    // Ask the lists each time; the answer also becomes the property's value.
    bool IsAutostart();
    bool StartNextLogon();
    // Write or remove the entry; the property then holds whether an entry was written.
    void SetAutostart(bool wanted);
    void SetStartNextLogon(bool wanted);

    // Whether the machine-wide lists are used. Asking for them first tests write access there;
    // without it the request counts as false. Existing entries move to the new scope.
    bool Global() const { return m_global; }
    void SetGlobal(bool wanted);

    // What the program sets while its main window is made: the every-logon entry stays as it was
    // (the first write), and any next-logon entry of the user is removed.
    void ApplyStartupValues();

private:
    AutostartScope Scope() const { return m_global ? AutostartScope::Machine : AutostartScope::User; }
    bool IsRegistered(AutostartList list, AutostartScope scope) const;
    // A write of a property: the first one of the component's life keeps the every-logon state.
    bool Write(AutostartList list, AutostartScope scope, bool wanted);
    // Writes or removes an entry; true when one was written. Moves between names and scopes use it
    // directly, so that they never stand in for the first write.
    bool Put(AutostartList list, AutostartScope scope, bool wanted);

    Autostart& m_lists;
    std::string m_appName;
    bool m_autostart = false;
    bool m_startNextLogon = false;
    bool m_global = false;
    bool m_firstWrite = true;
};

} // namespace halvora
