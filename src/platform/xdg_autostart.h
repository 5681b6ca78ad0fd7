// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options/start_at_logon.h"

#include <memory>
#include <string>
#include <string_view>

namespace halvora {

// The desktop's autostart lists as XDG autostart entries: a ".desktop" file per entry in the
// user's folder ("$XDG_CONFIG_HOME/autostart", by default "~/.config/autostart") or in the
// machine's ("/etc/xdg/autostart"). The every-logon entry of "HalvoraEnt" is "HalvoraEnt.desktop";
// the next-logon entry is a second file, "HalvoraEnt-nextlogon.desktop", which the program removes
// when it starts. An entry's `Exec=` is the quoted path of the running executable, without
// arguments. An entry counts as present when its file can be read and has a non-empty `Exec=`
// and is not marked `Hidden=true`.
class XdgAutostart final : public Autostart {
public:
    struct Folders {
        std::string user;    // empty: the user has no configuration folder
        std::string machine; // empty: no machine-wide lists
    };

    XdgAutostart(Folders folders, std::string executable);

    // The folders of the user running the program and the path of its executable.
    static std::unique_ptr<XdgAutostart> ForThisUser();

    bool IsRegistered(AutostartList list, AutostartScope scope, std::string_view name) const override;
    bool Register(AutostartList list, AutostartScope scope, std::string_view name) override;
    void Unregister(AutostartList list, AutostartScope scope, std::string_view name) override;
    bool CanWrite(AutostartScope scope) override;

    // The entry's file; empty when the name cannot be a file name or the scope has no folder.
    std::string EntryPath(AutostartList list, AutostartScope scope, std::string_view name) const;
    // The whole entry file for `name` starting `executable`; empty when the executable's path
    // cannot be written into an entry (it holds a control character).
    static std::string EntryText(std::string_view name, std::string_view executable);
    // The value of `Exec=`: the path quoted for the desktop's command line and escaped for the file.
    static std::string ExecValue(std::string_view executable);

private:
    const std::string& Folder(AutostartScope scope) const;

    Folders m_folders;
    std::string m_executable;
};

} // namespace halvora
