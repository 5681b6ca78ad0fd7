// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/date_texts.h"
#include "core/errors.h"
#include "core/product.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace halvora {

class Clock;
class SecretBox;

// Typed keys of the settings file; each names its section, key and default once.
struct TextKey {
    std::string_view section, key, def;
};
struct IntKey {
    std::string_view section, key;
    int def;
};
struct BoolKey {
    std::string_view section, key;
    bool def;
};
struct HexKey {
    std::string_view section, key;
    std::uint32_t def;
};

namespace keys {
// [Application]
inline constexpr TextKey kApp{"Application", "app", kProductName};
// The program that the restart program starts after a software update (on Linux without ".exe").
inline constexpr TextKey kAppName{"Application", "appname", "duzuzidur"};
inline constexpr TextKey kLang{"Application", "lang", "english"};
inline constexpr BoolKey kSchedule{"Application", "schedule", false};
inline constexpr IntKey kPorts{"Application", "ports", 5};
inline constexpr IntKey kTimeout{"Application", "timeout", 90};
// Seconds after which a request of the import, ranking, meta tag and update clients is given up.
inline constexpr IntKey kDeadline{"Application", "deadline", 120};
inline constexpr TextKey kUpdate{"Application", "update", "0"};
inline constexpr TextKey kDb{"Application", "db", "0"};
inline constexpr TextKey kManDb{"Application", "mandb", "0"};
inline constexpr TextKey kCats{"Application", "cats", "0"};
inline constexpr TextKey kRank{"Application", "rank", "0"};
inline constexpr TextKey kSoftware{"Application", "software", "0"};
// The update server: the base address of the update check, the base address of the cabinets (the
// check's when empty) and the public key that signs the cabinets (base64 of 32 Ed25519 bytes).
inline constexpr TextKey kUpdateCheck{"Application", "updatecheck", ""};
inline constexpr TextKey kUpdateFiles{"Application", "updatefiles", ""};
inline constexpr TextKey kUpdateKey{"Application", "updatekey", ""};
// `dbup` and `softup` have defaults that depend on the day: see Settings::DbUpText/SoftUpText.
inline constexpr std::string_view kDbUp = "dbup";
inline constexpr std::string_view kSoftUp = "softup";

// [Window]: the main window's size, place and state as the window system gives them (base64), so
// that the window opens as the user left it.
inline constexpr TextKey kWindowGeometry{"Window", "geometry", ""};
inline constexpr TextKey kWindowState{"Window", "state", ""};

// [Report]
inline constexpr IntKey kReportBorder{"Report", "border", 10};
inline constexpr IntKey kReportCellpadding{"Report", "cellpadding", 5};
inline constexpr IntKey kReportCellspacing{"Report", "cellspacing", 5};
// `templatefile` defaults to a path under the installation folder: see Settings::TemplateFile.
inline constexpr std::string_view kTemplateFile = "templatefile";
inline constexpr BoolKey kBands{"Report", "bands", true};

// [Doorway]
inline constexpr IntKey kDoorBorder{"Doorway", "border", 1};
inline constexpr HexKey kDoorBorderColor{"Doorway", "bordercolor", 0x00C0C0C0};
inline constexpr HexKey kDoorPageBgColor{"Doorway", "pagebgcolor", 0x00000000};
inline constexpr HexKey kDoorTableBgColor{"Doorway", "tablebgcolor", 0x00FFFFFF};
inline constexpr IntKey kDoorCellpadding{"Doorway", "cellpadding", 5};
inline constexpr IntKey kDoorCellspacing{"Doorway", "cellspacing", 5};
inline constexpr IntKey kDoorTitleSize{"Doorway", "titlesize", 14};
inline constexpr TextKey kDoorTitleFace{"Doorway", "titleface", "Arial"};
inline constexpr HexKey kDoorTitleColor{"Doorway", "titlecolor", 0x000000FF};
inline constexpr IntKey kDoorBodySize{"Doorway", "bodysize", 12};
inline constexpr TextKey kDoorBodyFace{"Doorway", "bodyface", "Arial"};
inline constexpr HexKey kDoorBodyColor{"Doorway", "bodycolor", 0x00000000};
inline constexpr TextKey kDoorJava{"Doorway", "java", "OFF"};

// [Proxy]
inline constexpr BoolKey kKeyProxy{"Proxy", "KeyProxy", false};
inline constexpr TextKey kProxyHost{"Proxy", "ProxyHost", ""};
inline constexpr TextKey kProxyPort{"Proxy", "ProxyPort", ""};
inline constexpr TextKey kProxyUsername{"Proxy", "ProxyUsername", ""};
// Stored protected: see Settings::ProxyPassword.
inline constexpr TextKey kProxyPassword{"Proxy", "ProxyPassword", ""};

// [RankingKeys]: the key of a ranking engine's results API, by engine name ("$key" in its address).
inline constexpr std::string_view kRankingKeysSection = "RankingKeys";
// [IndexNow]: where the batch submission goes; empty means the shared endpoint.
inline constexpr TextKey kIndexNowEndpoint{"IndexNow", "endpoint", "https://api.indexnow.org/indexnow"};
} // namespace keys

// The proxy values that every HTTP client gets; all empty when the proxy is off.
struct ProxySettings {
    bool enabled = false;
    std::string host, port, username, password;
    // The stored password is sealed and cannot be opened: `password` is empty, the stored value
    // stays.
    bool passwordUnopened = false;
};

// The settings file "zaz.ini" in the installation folder. Every read opens the file, reads and
// lets it go; every write is on disk when the call returns. A missing file, section or key, or a
// value of the wrong form, gives the default.
class Settings final {
public:
    Settings(std::string appDir, const Clock& clock, const DateTexts& dates, SecretBox* secrets = nullptr);

    const std::string& FilePath() const { return m_path; }

    std::string Get(const TextKey& key) const;
    int Get(const IntKey& key) const;
    bool Get(const BoolKey& key) const;
    // Throws PlatformError when the stored value is not hexadecimal (an empty one too).
    std::uint32_t Get(const HexKey& key) const;

    // Writes; a failed write throws PlatformError.
    void Set(const TextKey& key, std::string_view value);
    void Set(const IntKey& key, int value);
    void Set(const BoolKey& key, bool value);
    void Set(const HexKey& key, std::uint32_t value);
    // The same, for the writes whose failures the program ignores (scheduler flag, time-out, ports).
    // Only a failed write is ignored: anything else (no memory) still goes up.
    template <typename Key, typename Value>
    void SetIgnoringErrors(const Key& key, const Value& value)
    {
        try {
            Set(key, value);
        } catch (const PlatformError&) {
        }
    }

    // Date of the last database update as shown: the stored text; one month before today when
    // the key is missing; one month after yesterday when it is stored empty.
    std::string DbUpText() const;
    // Date of the last software update as shown: the stored text, or one month before today.
    std::string SoftUpText() const;
    void SetDbUp(const Date& date);
    void SetSoftUp(const Date& date);

    // The report template; missing or empty gives "\data\domains\report-template.htm" under the
    // installation folder.
    std::string TemplateFile() const;
    std::string DefaultTemplateFile() const;
    void SetTemplateFile(std::string_view path);

    // The proxy as the clients use it: with `KeyProxy` off every value is empty, while the stored
    // values stay in the file.
    ProxySettings Proxy() const;
    // The stored values whatever `KeyProxy` says.
    ProxySettings StoredProxy() const;
    // Writes all five proxy keys; the password is stored protected. An empty password does not
    // replace a stored one that cannot be opened. A value too long for its line is refused with
    // PlatformError before anything is written.
    void SetProxy(const ProxySettings& proxy);
    // The longest value each proxy key's line holds, and the longest password.
    static std::size_t ProxyValueRoom(std::string_view key);
    static std::size_t MaxProxyPasswordBytes();

private:
    Date MonthBeforeToday() const;

    std::string m_appDir;
    std::string m_path;
    const Clock& m_clock;
    const DateTexts& m_dates;
    SecretBox* m_secrets;
};

} // namespace halvora
