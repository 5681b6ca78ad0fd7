// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/indexnow_key.h"

#include "core/errors.h"
#include "core/ini_file.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "store/project_store.h"
#include "store/url.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace halvora {

namespace {

// Looks up a domain's IndexNow key and creates one when it is missing. The plain lookup and the
// creating call share one check of the stored text, so a malformed key ends in an exception and is
// not replaced. A new key is handed out only after the list file has been updated, so a failed
// write gives the caller no key.
constexpr std::size_t kMinKey = 8;
constexpr std::size_t kMaxKey = 128;
constexpr std::size_t kRandomBytes = 16;

bool IsKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::optional<std::string> StoredKey(const IniFile& file, std::string_view domain)
{
    const std::string key = file.ReadString(kIndexNowSection, kIndexNowKeyName, "");
    if (key.empty())
        return std::nullopt;
    if (!IsIndexNowKey(key))
        throw PlatformError(MessageWith(msg::kIndexNowStoredKeyBad, {domain, file.Path()}));
    return key;
}

} // namespace

bool IsIndexNowKey(std::string_view key)
{
    return key.size() >= kMinKey && key.size() <= kMaxKey && std::all_of(key.begin(), key.end(), IsKeyCharacter);
}

std::string MakeIndexNowKey()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result
    // means failure.
    if (sodium_init() < 0)
        throw PlatformError("The cryptography library could not be initialised");
    std::array<unsigned char, kRandomBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // Two digits per byte make 16 * 2 = 32 characters; the extra place takes the terminating zero
    // that sodium_bin2hex writes, which the returned string leaves out.
    std::array<char, kRandomBytes * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    return std::string(hex.data(), kRandomBytes * 2);
}

std::optional<std::string> ReadIndexNowKey(const ProjectStore& store, std::string_view domain)
{
    if (!CheckDomainName(domain, store.AppDir()).empty())
        return std::nullopt;
    return StoredKey(IniFile(store.ProjectListPath(domain)), domain);
}

std::string EnsureIndexNowKey(ProjectStore& store, std::string_view domain)
{
    if (std::string problem = CheckDomainName(domain, store.AppDir()); !problem.empty())
        throw PlatformError(problem);
    // Taken before the first read, so that what is found about the domain and its key still holds
    // at the write. A second process that waited here then finds the key already stored.
    const ListsLock::Hold hold(store.Lock());
    const std::vector<std::string> domains = store.ReadDomainList();
    if (std::find(domains.begin(), domains.end(), domain) == domains.end())
        throw PlatformError(MessageWith(msg::kIndexNowNoDomain, {domain}));
    IniFile file(store.ProjectListPath(domain));
    // A list that failed to load must not pass for one without a key, or a new key would be made
    // for it.
    if (!file.ReadError().empty())
        throw PlatformError(file.ReadError());
    if (std::optional<std::string> key = StoredKey(file, domain))
        return *key;
    std::string key = MakeIndexNowKey();
    file.WriteString(kIndexNowSection, kIndexNowKeyName, key);
    file.UpdateFile();
    return key;
}

} // namespace halvora
