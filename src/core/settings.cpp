// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include "core/app_paths.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/secret.h"

#include <iterator>
#include <optional>
#include <utility>

namespace halvora {

namespace {
// Reads and writes the program's options in one INI file, with special handling for dates, the
// report template and the proxy. Option values are not cached: the reading and writing methods
// make their own IniFile on m_path, and the setters finish with UpdateFile. The date and template
// defaults are computed at call time, because they depend on the day or the installation folder.
// The proxy password passes through the SecretBox, so StoredProxy and SetProxy must agree on how
// marked, unmarked and unopenable values are treated.
constexpr std::string_view kApplication = "Application";
constexpr std::string_view kReport = "Report";
// Room for a sealed proxy password on its line: "ProxyPassword=" and the value.
constexpr std::size_t kProxyPasswordRoom = IniFile::kMaxLine - keys::kProxyPassword.key.size() - 1;
} // namespace

// The clock, the date texts and the secret box are held by reference or pointer and must outlive
// this object. Without a secret box a sealed password cannot be opened and a non-empty one cannot
// be saved.
Settings::Settings(std::string appDir, const Clock& clock, const DateTexts& dates, SecretBox* secrets)
    : m_appDir(std::move(appDir)), m_path(AppPath(m_appDir, paths::kSettings)), m_clock(clock), m_dates(dates),
      m_secrets(secrets)
{
}

std::string Settings::Get(const TextKey& key) const
{
    return IniFile(m_path).ReadString(key.section, key.key, key.def);
}

int Settings::Get(const IntKey& key) const
{
    return IniFile(m_path).ReadInteger(key.section, key.key, key.def);
}

bool Settings::Get(const BoolKey& key) const
{
    return IniFile(m_path).ReadBool(key.section, key.key, key.def);
}

std::uint32_t Settings::Get(const HexKey& key) const
{
    return IniFile(m_path).ReadHexInteger(key.section, key.key, key.def);
}

void Settings::Set(const TextKey& key, std::string_view value)
{
    IniFile ini(m_path);
    ini.WriteString(key.section, key.key, value);
    ini.UpdateFile();
}

void Settings::Set(const IntKey& key, int value)
{
    IniFile ini(m_path);
    ini.WriteInteger(key.section, key.key, value);
    ini.UpdateFile();
}

void Settings::Set(const BoolKey& key, bool value)
{
    IniFile ini(m_path);
    ini.WriteBool(key.section, key.key, value);
    ini.UpdateFile();
}

void Settings::Set(const HexKey& key, std::uint32_t value)
{
    IniFile ini(m_path);
    ini.WriteHexInteger(key.section, key.key, value);
    ini.UpdateFile();
}

Date Settings::MonthBeforeToday() const
{
    return AddMonths(m_clock.Today(), -1);
}

std::string Settings::DbUpText() const
{
    const std::string missing = m_dates.FormatDate(MonthBeforeToday());
    std::string stored = IniFile(m_path).ReadString(kApplication, keys::kDbUp, missing);
    // A missing key has already become the default above, so empty here means stored empty. On 15
    // June a missing key gives 15 May, an empty one 14 July. The day is taken off before the month
    // is added: 1 March of a common year gives 28 March, not 31 March.
    if (stored.empty())
        return m_dates.FormatDate(AddMonths(AddDays(m_clock.Today(), -1), 1));
    return stored;
}

std::string Settings::SoftUpText() const
{
    const std::string missing = m_dates.FormatDate(MonthBeforeToday());
    const std::string stored = IniFile(m_path).ReadString(kApplication, keys::kSoftUp, missing);
    // Unlike in DbUpText, a missing and an empty value give the same date here.
    return stored.empty() ? missing : stored;
}

void Settings::SetDbUp(const Date& date)
{
    IniFile ini(m_path);
    ini.WriteString(kApplication, keys::kDbUp, m_dates.FormatDate(date));
    ini.UpdateFile();
}

void Settings::SetSoftUp(const Date& date)
{
    IniFile ini(m_path);
    ini.WriteString(kApplication, keys::kSoftUp, m_dates.FormatDate(date));
    ini.UpdateFile();
}

std::string Settings::DefaultTemplateFile() const
{
    return AppPath(m_appDir, paths::kReportTemplate);
}

std::string Settings::TemplateFile() const
{
    const std::string stored = IniFile(m_path).ReadString(kReport, keys::kTemplateFile, "");
    return stored.empty() ? DefaultTemplateFile() : stored;
}

void Settings::SetTemplateFile(std::string_view path)
{
    IniFile ini(m_path);
    ini.WriteString(kReport, keys::kTemplateFile, path);
    ini.UpdateFile();
}

ProxySettings Settings::StoredProxy() const
{
    IniFile ini(m_path);
    ProxySettings proxy;
    proxy.enabled = ini.ReadBool(keys::kKeyProxy.section, keys::kKeyProxy.key, keys::kKeyProxy.def);
    proxy.host = ini.ReadString(keys::kProxyHost.section, keys::kProxyHost.key, keys::kProxyHost.def);
    proxy.port = ini.ReadString(keys::kProxyPort.section, keys::kProxyPort.key, keys::kProxyPort.def);
    proxy.username = ini.ReadString(keys::kProxyUsername.section, keys::kProxyUsername.key, keys::kProxyUsername.def);
    const std::string stored =
        ini.ReadString(keys::kProxyPassword.section, keys::kProxyPassword.key, keys::kProxyPassword.def);
    // A password without the marker, such as one typed into the file by hand, is used as it
    // stands; the next SetProxy with it stores it sealed.
    if (!SecretBox::IsSealed(stored)) {
        proxy.password = stored;
    } else if (std::optional<std::string> plain = m_secrets ? m_secrets->TryOpen(stored) : std::nullopt) {
        proxy.password = std::move(*plain);
    } else {
        // Reached both when TryOpen fails and when there is no secret box. The flag lets a caller
        // tell this empty password from one that was never set.
        proxy.passwordUnopened = true;
    }
    return proxy;
}

ProxySettings Settings::Proxy() const
{
    ProxySettings proxy = StoredProxy();
    // A fresh object rather than a cleared password alone, so host, port, user name and
    // passwordUnopened are reset too.
    if (!proxy.enabled)
        return ProxySettings{};
    return proxy;
}

std::size_t Settings::ProxyValueRoom(std::string_view key)
{
    // The 1 is for the equals sign: "ProxyHost" has 9 letters, so its value may take kMaxLine - 10
    // bytes.
    return IniFile::kMaxLine - key.size() - 1;
}

std::size_t Settings::MaxProxyPasswordBytes()
{
    return SecretBox::MaxPlainBytes(kProxyPasswordRoom);
}

void Settings::SetProxy(const ProxySettings& proxy)
{
    // What a line cannot hold is refused, not cut.
    const std::pair<std::string_view, const std::string*> values[] = {
        {"proxy host", &proxy.host}, {"proxy port", &proxy.port}, {"proxy user name", &proxy.username}};
    const std::string_view keyNames[] = {keys::kProxyHost.key, keys::kProxyPort.key, "ProxyUserName"};
    // The length checks come before the IniFile is made, so a value that is too long leaves the
    // file as it was. Lengths are bytes, not characters, which matters for non-ASCII names.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const std::size_t room = ProxyValueRoom(keyNames[i]);
        if (values[i].second->size() > room)
            throw PlatformError(MessageWith(msg::kValueTooLong, {values[i].first, std::to_string(room)}));
    }
    if (proxy.password.size() > MaxProxyPasswordBytes())
        throw PlatformError(MessageWith(msg::kPasswordTooLong, {std::to_string(MaxProxyPasswordBytes())}));

    // Host, password, port, user name, then the switch: the order in which the keys of a new
    // [Proxy] section appear.
    IniFile ini(m_path);
    ini.WriteString(keys::kProxyHost.section, keys::kProxyHost.key, proxy.host);
    // Sealing makes a new text every time: keep the stored one when the password is unchanged, so
    // that an Apply without changes does not rewrite the file. A stored password that cannot be
    // opened stays when none is typed.
    const std::string stored = ini.ReadString(keys::kProxyPassword.section, keys::kProxyPassword.key, "");
    // Three outcomes: an empty text clears the stored password, a non-empty one replaces or
    // repeats it, and no value leaves the key alone.
    std::optional<std::string> value = std::string();
    if (!proxy.password.empty()) {
        if (!m_secrets)
            throw PlatformError("No key is available to protect the proxy password");
        // A failed TryOpen gives nullopt, which never equals the typed password, so an unopenable
        // value is replaced by a newly sealed one. So is a stored password without the marker,
        // even when its text is the same.
        if (SecretBox::IsSealed(stored) && m_secrets->TryOpen(stored) == proxy.password)
            value = stored;
        else
            value = m_secrets->Seal(proxy.password);
    } else if (SecretBox::IsSealed(stored) && (!m_secrets || !m_secrets->TryOpen(stored))) {
        // Without a secret box there is no way to tell whether the stored value could be opened,
        // so it is kept as well. One that does open is cleared, since the user was able to see it
        // and emptied it.
        value.reset();
    }
    if (value)
        ini.WriteString(keys::kProxyPassword.section, keys::kProxyPassword.key, *value);
    ini.WriteString(keys::kProxyPort.section, keys::kProxyPort.key, proxy.port);
    ini.WriteString(keys::kProxyUsername.section, "ProxyUserName", proxy.username);
    ini.WriteBool(keys::kKeyProxy.section, keys::kKeyProxy.key, proxy.enabled);
    ini.UpdateFile();
}

} // namespace halvora
