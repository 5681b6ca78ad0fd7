// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvora {

class ProjectStore;

// A domain's IndexNow key lives in the domain's project list file ("\data\domains\" + domain +
// ".zro"), section [IndexNow], key "key": it goes when the domain is deleted, and a domain that is
// made again under the same name gets a new one.
inline constexpr std::string_view kIndexNowSection = "IndexNow";
inline constexpr std::string_view kIndexNowKeyName = "key";

// Whether a text can be an IndexNow key: 8 to 128 characters of a-z, A-Z, 0-9 and "-".
bool IsIndexNowKey(std::string_view key);

// A new key: 16 random bytes as 32 lower-case hexadecimal characters.
std::string MakeIndexNowKey();

// The key stored for `domain`, or nullopt when it has none (or the domain's name cannot name a
// file). Throws PlatformError when the stored text is no key (it is kept as it is).
std::optional<std::string> ReadIndexNowKey(const ProjectStore& store, std::string_view domain);

// The key of `domain`, made and stored on first need. The list file is read, changed and written
// under the lists' lock, so that a project added meanwhile by another process stays and two
// processes never make two keys. Throws PlatformError when the domain is not in the domain list,
// when the stored text is no key, or when the file cannot be written.
std::string EnsureIndexNowKey(ProjectStore& store, std::string_view domain);

} // namespace halvora
