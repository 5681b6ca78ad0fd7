// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/start_at_logon.h"

#include "core/text.h"

#include <array>
#include <utility>

namespace halvora {

namespace {
// Keeps the program's autostart entries in line with the wanted state, name and scope. The
// property setters go through Write, which treats the first call specially, and end in Put, the
// one place that registers an entry. Changes of name or scope visit both lists and call Put
// directly, removing an old entry only after the new one is written.
constexpr std::array<AutostartList, 2> kLists = {AutostartList::EveryLogon, AutostartList::NextLogon};
constexpr std::array<AutostartScope, 2> kScopes = {AutostartScope::User, AutostartScope::Machine};
} // namespace

StartAtLogon::StartAtLogon(Autostart& lists, std::string appName) : m_lists(lists), m_appName(std::move(appName))
{
}

bool StartAtLogon::IsRegistered(AutostartList list, AutostartScope scope) const
{
    return !m_appName.empty() && m_lists.IsRegistered(list, scope, m_appName);
}

bool StartAtLogon::Write(AutostartList list, AutostartScope scope, bool wanted)
{
    // The request is replaced by the every-logon state even when `list` is the next-logon list, so
    // the first call should be one for the every-logon list.
    if (m_firstWrite) {
        wanted = IsRegistered(AutostartList::EveryLogon, Scope());
        m_firstWrite = false;
    }
    return Put(list, scope, wanted);
}

// False means that no entry was written, be it after a removal, a failed write or an empty name.
bool StartAtLogon::Put(AutostartList list, AutostartScope scope, bool wanted)
{
    if (m_appName.empty())
        return false;
    if (!wanted) {
        m_lists.Unregister(list, scope, m_appName);
        return false;
    }
    return m_lists.Register(list, scope, m_appName);
}

bool StartAtLogon::IsAutostart()
{
    m_autostart = IsRegistered(AutostartList::EveryLogon, Scope());
    return m_autostart;
}

bool StartAtLogon::StartNextLogon()
{
    m_startNextLogon = IsRegistered(AutostartList::NextLogon, Scope());
    return m_startNextLogon;
}

void StartAtLogon::SetAutostart(bool wanted)
{
    m_autostart = Write(AutostartList::EveryLogon, Scope(), wanted);
}

void StartAtLogon::SetStartNextLogon(bool wanted)
{
    m_startNextLogon = Write(AutostartList::NextLogon, Scope(), wanted);
}

void StartAtLogon::SetAppName(std::string name)
{
    // If the lists ignore letter case, a move between such names would remove the very entry it
    // had just written.
    if (EqualsNoCase(name, m_appName))
        return;
    // Every entry under the old name moves to the new one; an entry whose new form cannot be
    // written stays where it is rather than being lost.
    const std::string old = std::exchange(m_appName, std::move(name));
    for (const AutostartList list : kLists) {
        for (const AutostartScope scope : kScopes) {
            if (old.empty() || !m_lists.IsRegistered(list, scope, old))
                continue;
            // Put writes under m_appName, which already holds the new name. An empty new name
            // makes it fail, and the old entries stay.
            if (Put(list, scope, true))
                m_lists.Unregister(list, scope, old);
        }
    }
    // Both properties are read again, since a failed move leaves nothing under the new name.
    IsAutostart();
    StartNextLogon();
}

void StartAtLogon::SetGlobal(bool wanted)
{
    if (wanted && !m_lists.CanWrite(AutostartScope::Machine))
        wanted = false;
    if (wanted == m_global)
        return;
    // Both scopes are fixed before the loop because Scope() follows m_global, which changes only
    // after the entries have moved.
    const AutostartScope from = Scope();
    const AutostartScope to = wanted ? AutostartScope::Machine : AutostartScope::User;
    for (const AutostartList list : kLists) {
        if (IsRegistered(list, from)) {
            // Removed from the old scope only once the new one holds it.
            if (Put(list, to, true))
                Put(list, from, false);
        }
    }
    m_global = wanted;
}

void StartAtLogon::ApplyStartupValues()
{
    // Must come first: it uses up the first write, so `false` removes nothing here, while the next
    // call really removes its entry.
    SetAutostart(false);
    SetStartNextLogon(false);
    SetGlobal(false);
}

} // namespace halvora
