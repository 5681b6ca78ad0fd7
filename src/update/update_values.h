// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// The value of the first "name=value" line of `text` whose name equals `name` without regard to
// case (blanks around the name and the value are not part of them); nullopt when no line has it.
// Lines end at CR, LF or CR LF. This is the form of the update check's response and of
// update-info.txt.
std::optional<std::string> FindNameValue(std::string_view text, std::string_view name);

// The integer value of `name` in such a text: a decimal number with an optional sign. Nullopt
// when the name is missing or its value is not such a number.
std::optional<std::int64_t> ReadIntegerValue(std::string_view text, std::string_view name);

// A version kept in the settings as text: a decimal integer, 0 for anything else.
std::int64_t VersionOf(std::string_view stored);

// Percent-encodes everything but letters, digits and "-._~", so that a setting can stand in an
// address's path or query.
std::string EncodeUrlPart(std::string_view text);

// The addresses of the update server. `base` is a setting such as "http://updates.example.com" (a
// trailing "/" is dropped); `language` is the `lang` setting.
std::string UpdateCheckAddress(std::string_view base, std::string_view language, std::string_view rg);
// kind: "data" or "software": base + "/enterprise/" + language + "-" + kind + ".cab".
std::string CabinetAddress(std::string_view base, std::string_view language, std::string_view kind);
// Where a cabinet's detached signature lives: its own address + ".sig".
std::string SignatureAddress(std::string_view cabinetAddress);

} // namespace halvora
