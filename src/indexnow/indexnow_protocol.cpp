// SPDX-License-Identifier: GPL-3.0-or-later
#include "indexnow/indexnow_protocol.h"

#include "core/http_client.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/text.h"

#include <set>

namespace halvora::indexnow {

namespace {

// The longest piece of a key file's unexpected contents that the check repeats.
constexpr std::size_t kShownBodyBytes = 80;

// The length of the UTF-8 sequence that starts at `pos`, or 0 when none valid starts there.
std::size_t Utf8Length(std::string_view text, std::size_t pos)
{
    // The byte is made unsigned because a plain char may be negative, and its shifted value would
    // then match no pattern. For instance, 0xC3 shifted right by 5 is 6, a two-byte lead, while a
    // continuation byte such as 0x80 matches none and gives 0.
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A sequence cut off by the end of the text counts as invalid, which also keeps the substr
    // below within the text.
    if (length == 0 || pos + length > text.size())
        return 0;
    return IsValidUtf8(text.substr(pos, length)) ? length : 0;
}

std::string TrimKeyFile(std::string_view body)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // The byte order mark is looked for only at the very start, before the blanks are trimmed. A
    // key file saved by an editor that adds a mark or a final line break still equals its key.
    if (body.starts_with(kBom))
        body.remove_prefix(kBom.size());
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = body.find_last_not_of(" \t\r\n");
    return std::string(body.substr(first, last - first + 1));
}

} // namespace

std::string FillMessage(std::string_view key, std::initializer_list<std::string_view> args)
{
    const std::string text = MessageText(key);
    std::string filled;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // Placeholders have one digit: %1 takes the first argument, and %12 is %1 followed by a 2.
        // One without a matching argument is copied as it stands. Inserted text is not scanned
        // again, so a percent sign inside a URL cannot pull in another argument.
        if (text[pos] == '%' && pos + 1 < text.size() && text[pos + 1] >= '1' && text[pos + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[pos + 1] - '1');
            if (index < args.size()) {
                filled += *(args.begin() + index);
                ++pos;
                continue;
            }
        }
        filled += text[pos];
    }
    return filled;
}

std::optional<Site> SiteOf(std::string_view url)
{
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos)
        return std::nullopt;
    Site site;
    site.scheme = AsciiLower(url.substr(0, sep));
    if (site.scheme != "http" && site.scheme != "https")
        return std::nullopt;
    std::string_view authority = url.substr(sep + 3);
    // The authority ends at the first slash, question mark or hash; without one it is the whole
    // rest. From "me@Host:8080" the steps below make the authority "host:8080" and the host
    // "host".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last @ ends the user information, so an earlier one does not become part of the host.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // An IPv6 host stands in brackets and contains colons itself, so it is cut after the closing
    // bracket and not at the first colon.
    if (host.starts_with('[')) {
        host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty() || host.find_first_of(" \t\r\n\"\\") != std::string_view::npos)
        return std::nullopt;
    site.host = AsciiLower(host);
    site.authority = AsciiLower(authority);
    return site;
}

std::string KeyFileUrl(const Site& site, std::string_view key)
{
    // Uses the authority and not the host, so a port given in the site's URL is kept.
    return site.scheme + "://" + site.authority + "/" + std::string(key) + ".txt";
}

std::string JsonString(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        // The text is walked by whole characters, so a multi-byte one is copied unescaped and in
        // one piece. An invalid byte becomes one replacement character and the walk moves on by a
        // single byte, which lets it pick up again at the next valid character.
        const std::size_t length = Utf8Length(text, pos);
        if (length == 0) {
            json += "\\ufffd";
            ++pos;
            continue;
        }
        const char c = text[pos];
        if (length > 1) {
            json += text.substr(pos, length);
        } else if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            json += "\\u00";
            json += kHex[(static_cast<unsigned char>(c) >> 4) & 0x0F];
            json += kHex[static_cast<unsigned char>(c) & 0x0F];
        } else {
            json += c;
        }
        pos += length;
    }
    json += '"';
    return json;
}

std::string BatchBody(std::string_view host, std::string_view key, std::string_view keyLocation,
                      const std::vector<std::string>& urls)
{
    // The texts go through JsonString, which adds the quotes, so only the punctuation and field
    // names are written here. An empty URL list gives an empty array.
    std::string body = "{\"host\":" + JsonString(host) + ",\"key\":" + JsonString(key) +
                       ",\"keyLocation\":" + JsonString(keyLocation) + ",\"urlList\":[";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (i > 0)
            body += ',';
        body += JsonString(urls[i]);
    }
    body += "]}";
    return body;
}

std::vector<std::vector<std::string>> SplitBatches(const std::vector<std::string>& urls, std::size_t size)
{
    std::vector<std::vector<std::string>> batches;
    // The size must be above zero, or `start` would never advance. Five URLs with a size of 2 give
    // batches of 2, 2 and 1, and no URLs give no batches.
    for (std::size_t start = 0; start < urls.size(); start += size) {
        const std::size_t end = std::min(urls.size(), start + size);
        batches.emplace_back(urls.begin() + static_cast<std::ptrdiff_t>(start),
                             urls.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return batches;
}

HostFilter FilterHost(const Site& site, const std::vector<std::string>& urls)
{
    HostFilter filter;
    // The set holds views into the caller's strings, which stay unchanged during the call.
    std::set<std::string_view> seen;
    for (const std::string& url : urls) {
        const std::optional<Site> of = SiteOf(url);
        // Only the host is compared, so another scheme or port on the same host is kept. URLs that
        // cannot be parsed are left out as well, and repeats among those are not removed.
        if (!of || of->host != site.host) {
            filter.leftOut.push_back(url);
            continue;
        }
        // Repeats are found by exact text, and the first occurrence keeps its place in the order.
        if (seen.insert(url).second)
            filter.kept.push_back(url);
    }
    return filter;
}

std::string_view ReplyMeaningKey(int statusCode)
{
    switch (statusCode) {
    case HttpClient::kFailureStatus: return msg::kIndexNowNoReply;
    case 200: return msg::kIndexNow200;
    case 202: return msg::kIndexNow202;
    case 400: return msg::kIndexNow400;
    case 403: return msg::kIndexNow403;
    case 422: return msg::kIndexNow422;
    case 429: return msg::kIndexNow429;
    default: return msg::kIndexNowOtherStatus;
    }
}

std::string ReplyMeaning(int statusCode, std::string_view reason)
{
    return FillMessage(ReplyMeaningKey(statusCode), {reason});
}

bool Accepted(int statusCode)
{
    // Any other code, including the rest of the 2xx range, counts as not accepted.
    return statusCode == 200 || statusCode == 202;
}

KeyFileCheck JudgeKeyFile(std::string_view url, std::string_view key, int statusCode, std::string_view reason,
                          std::string_view body)
{
    KeyFileCheck check;
    check.url = std::string(url);
    // Tested first because without a reply there is no status or body to judge; the reason is then
    // all there is to report.
    if (statusCode == HttpClient::kFailureStatus) {
        check.message = FillMessage(msg::kKeyFileNoReply, {url, reason});
        return check;
    }
    if (statusCode != 200) {
        check.message = FillMessage(msg::kKeyFileStatus, {url, std::to_string(statusCode), reason});
        return check;
    }
    const std::string held = TrimKeyFile(body);
    // An exact match, case included, on the trimmed contents; this is the one branch that sets
    // `ok`.
    if (held == key) {
        check.ok = true;
        check.message = FillMessage(msg::kKeyFileOk, {url});
        return check;
    }
    if (held.empty()) {
        check.message = FillMessage(msg::kKeyFileEmpty, {url});
        return check;
    }
    // The contents may be a whole web page, so only the first 80 bytes at most are repeated, on
    // one line. The dots are added when the shown text came out shorter than the contents.
    std::string shown = SingleLine(CutBytes(held, kShownBodyBytes));
    if (shown.size() < held.size())
        shown += "...";
    check.message = FillMessage(msg::kKeyFileOther, {url, shown});
    return check;
}

} // namespace halvora::indexnow
