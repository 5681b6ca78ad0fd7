// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options/start_at_logon.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace halvora::test {

// Autostart lists in memory: each entry holds the executable it starts. A scope can refuse writes
// (as the machine's lists do for a user without the rights), and every write is recorded.
class FakeAutostart final : public Autostart {
public:
    using Key = std::tuple<AutostartList, AutostartScope, std::string>;

    bool IsRegistered(AutostartList list, AutostartScope scope, std::string_view name) const override
    {
        const auto found = entries.find({list, scope, std::string(name)});
        return found != entries.end() && !found->second.empty();
    }
    bool Register(AutostartList list, AutostartScope scope, std::string_view name) override
    {
        writes.push_back({list, scope, std::string(name)});
        if (!Writable(scope))
            return false;
        entries[{list, scope, std::string(name)}] = executable;
        return true;
    }
    void Unregister(AutostartList list, AutostartScope scope, std::string_view name) override
    {
        if (Writable(scope))
            entries.erase({list, scope, std::string(name)});
    }
    bool CanWrite(AutostartScope scope) override { return Writable(scope); }

    bool Writable(AutostartScope scope) const { return scope == AutostartScope::User ? userWritable : machineWritable; }
    // The entry's executable, or empty.
    std::string Entry(AutostartList list, AutostartScope scope, const std::string& name) const
    {
        const auto found = entries.find({list, scope, name});
        return found == entries.end() ? std::string() : found->second;
    }

    std::string executable = "/opt/halvora/duzuzidur";
    bool userWritable = true;
    bool machineWritable = false;
    std::map<Key, std::string> entries;
    std::vector<Key> writes;
};

} // namespace halvora::test
