// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_values.h"

#include "core/text.h"

namespace halvora {

namespace {

// Reads "name=value" texts and version numbers, and builds the addresses of the update server. The
// lookups share FindNameValue, and ReadIntegerValue adds the strict number check on top of it. The
// address functions drop trailing slashes from the base and encode the language, so that a setting
// cannot add path or query parts of its own there.
std::string WithoutTrailingSlash(std::string_view base)
{
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    return std::string(base);
}

} // namespace

std::optional<std::string> FindNameValue(std::string_view text, std::string_view name)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        // CR LF gives an empty line between its two characters; it has no "=" and is skipped.
        const std::string_view line = text.substr(begin, end - begin);
        // Only the first "=" divides the line, so "a=b=c" has the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && EqualsNoCase(TrimBlanks(line.substr(0, equals)), name))
            return TrimBlanks(line.substr(equals + 1));
        begin = end + 1;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ReadIntegerValue(std::string_view text, std::string_view name)
{
    const std::optional<std::string> value = FindNameValue(text, name);
    long long number = 0;
    if (!value || !ParseDecimal(*value, number))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::int64_t VersionOf(std::string_view stored)
{
    long long number = 0;
    // Unreadable text counts as version 0, older than any positive version.
    return ParseDecimal(TrimBlanks(stored), number) ? static_cast<std::int64_t>(number) : 0;
}

std::string EncodeUrlPart(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // Unsigned, because a negative char would give a negative index into kHex below. A space
        // (0x20) becomes "%20", the byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string UpdateCheckAddress(std::string_view base, std::string_view language, std::string_view rg)
{
    return WithoutTrailingSlash(base) + "/enterprise/softup.php?db_type=" + EncodeUrlPart(language) +
           "&rg=" + EncodeUrlPart(rg);
}

std::string CabinetAddress(std::string_view base, std::string_view language, std::string_view kind)
{
    return WithoutTrailingSlash(base) + "/enterprise/" + EncodeUrlPart(language) + "-" + std::string(kind) + ".cab";
}

std::string SignatureAddress(std::string_view cabinetAddress)
{
    return std::string(cabinetAddress) + ".sig";
}

} // namespace halvora
