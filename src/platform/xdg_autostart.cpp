// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/xdg_autostart.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/product.h"
#include "core/text.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace halvora {

namespace {

constexpr std::string_view kEveryLogonSuffix = ".desktop";
constexpr std::string_view kNextLogonSuffix = "-nextlogon.desktop";
constexpr std::string_view kMachineFolder = "/etc/xdg/autostart";
// What is read of an entry: an entry file is a few lines long.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;
constexpr std::size_t kMaxNameBytes = 200;

// A name that can be the start of a file name in the folder, and nothing else.
bool UsableName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxNameBytes && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && !HasControlCharacter(name);
}

// A value of type string in a desktop entry: the backslash is escaped.
std::string EscapeValue(std::string_view text)
{
    return ReplaceAll(text, "\\", "\\\\");
}

std::optional<std::string> ReadHead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(kMaxEntryBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Whether the text is an entry that starts something: a non-empty `Exec=` in the
// "[Desktop Entry]" group, and not `Hidden=true` (the desktop's mark of a removed entry).
bool StartsSomething(std::string_view text)
{
    bool inEntry = false;
    bool exec = false;
    bool hidden = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = TrimBlanks(text.substr(pos, end - pos));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos)
            continue;
        const std::string key = TrimBlanks(std::string_view(line).substr(0, eq));
        const std::string value = TrimBlanks(std::string_view(line).substr(eq + 1));
        if (key == "Exec")
            exec = !value.empty();
        else if (key == "Hidden")
            hidden = value == "true";
    }
    return exec && !hidden;
}

} // namespace

XdgAutostart::XdgAutostart(Folders folders, std::string executable)
    : m_folders(std::move(folders)), m_executable(std::move(executable))
{
}

std::unique_ptr<XdgAutostart> XdgAutostart::ForThisUser()
{
    Folders folders;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders.user = (std::filesystem::path(config.toStdString()) / "autostart").string();
    folders.machine = std::string(kMachineFolder);
    return std::make_unique<XdgAutostart>(std::move(folders), QCoreApplication::applicationFilePath().toStdString());
}

const std::string& XdgAutostart::Folder(AutostartScope scope) const
{
    return scope == AutostartScope::Machine ? m_folders.machine : m_folders.user;
}

std::string XdgAutostart::EntryPath(AutostartList list, AutostartScope scope, std::string_view name) const
{
    const std::string& folder = Folder(scope);
    if (folder.empty() || !UsableName(name))
        return {};
    const std::string_view suffix = list == AutostartList::EveryLogon ? kEveryLogonSuffix : kNextLogonSuffix;
    return folder + "/" + std::string(name) + std::string(suffix);
}

std::string XdgAutostart::ExecValue(std::string_view executable)
{
    // Inside a quoted argument the quote, the backquote, the dollar and the backslash are escaped
    // with a backslash; a percent sign is doubled (it starts a field code); then the value as a
    // whole is escaped as every string value of the file.
    std::string quoted = "\"";
    for (const char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    quoted += '"';
    return EscapeValue(quoted);
}

std::string XdgAutostart::EntryText(std::string_view name, std::string_view executable)
{
    if (executable.empty() || HasControlCharacter(executable) || HasControlCharacter(name))
        return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeValue(name) +
           "\n"
           "Comment=" +
           std::string(kProductName) +
           "\n"
           "Exec=" +
           ExecValue(executable) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool XdgAutostart::IsRegistered(AutostartList list, AutostartScope scope, std::string_view name) const
{
    const std::string path = EntryPath(list, scope, name);
    if (path.empty())
        return false;
    const std::optional<std::string> text = ReadHead(path);
    return text && StartsSomething(*text);
}

bool XdgAutostart::Register(AutostartList list, AutostartScope scope, std::string_view name)
{
    const std::string path = EntryPath(list, scope, name);
    const std::string text = EntryText(name, m_executable);
    if (path.empty() || text.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(Folder(scope), error);
    if (error)
        return false;
    // An entry that says this already is left untouched.
    if (ReadFileBytes(path) == text)
        return true;
    try {
        WriteFileAtomic(path, text);
    } catch (const PlatformError&) {
        return false;
    }
    return true;
}

void XdgAutostart::Unregister(AutostartList list, AutostartScope scope, std::string_view name)
{
    const std::string path = EntryPath(list, scope, name);
    if (path.empty())
        return;
    std::error_code error;
    std::filesystem::remove(path, error);
}

bool XdgAutostart::CanWrite(AutostartScope scope)
{
    const std::string& folder = Folder(scope);
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    // A file made and removed again: the folder takes new entries.
    const std::string probe = folder + "/.write-test-" + std::to_string(::getpid());
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
    }
    std::filesystem::remove(probe, error);
    return true;
}

} // namespace halvora
