// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// IndexNow: one submission reaches every search engine that takes part. What is sent and what the
// replies mean, as functions of text; the service (indexnow_service.h) does the requests.
namespace indexnow {

// The text of a message with "%1", "%2", ... filled in one pass: a value that holds "%2" (a
// percent-encoded address) stays as it is.
std::string FillMessage(std::string_view key, std::initializer_list<std::string_view> args);

// The shared endpoint; zaz.ini [IndexNow] `endpoint` names another.
inline constexpr std::string_view kGlobalEndpoint = "https://api.indexnow.org/indexnow";
// The most URLs one POST may carry.
inline constexpr std::size_t kMaxUrlsPerBatch = 10000;
inline constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";

// The scheme and host of a web address: where its key file lives.
struct Site {
    std::string scheme;    // "http" or "https", lower case
    std::string host;      // the host name, lower case, without a port
    std::string authority; // the host with its port when the address names one
    bool operator==(const Site&) const = default;
};

// The site of an http:// or https:// address; nullopt for anything else.
std::optional<Site> SiteOf(std::string_view url);

// Where the key file of `site` is looked for: scheme://authority/KEY.txt.
std::string KeyFileUrl(const Site& site, std::string_view key);

// A JSON string literal of `text`: quotes, backslashes and control characters escaped; bytes that
// are no valid UTF-8 become U+FFFD, so that the body is always valid JSON.
std::string JsonString(std::string_view text);

// The body of one POST: {"host":...,"key":...,"keyLocation":...,"urlList":[...]}.
std::string BatchBody(std::string_view host, std::string_view key, std::string_view keyLocation,
                      const std::vector<std::string>& urls);

// The URLs in groups of at most kMaxUrlsPerBatch, in order.
std::vector<std::vector<std::string>> SplitBatches(const std::vector<std::string>& urls,
                                                   std::size_t size = kMaxUrlsPerBatch);

// The URLs that one batch for `site` may carry (of its host, http or https, each once), and those
// left out.
struct HostFilter {
    std::vector<std::string> kept;
    std::vector<std::string> leftOut;
};
HostFilter FilterHost(const Site& site, const std::vector<std::string>& urls);

// The message key of a reply's plain meaning: 200, 202, 400, 403, 422, 429, another status, or a
// request that got no reply (kFailureStatus).
std::string_view ReplyMeaningKey(int statusCode);
// The meaning as the user reads it; a request without a reply names its failure.
std::string ReplyMeaning(int statusCode, std::string_view reason);
// Whether the search engines took the URLs (200 or 202).
bool Accepted(int statusCode);

// What the key file check found.
struct KeyFileCheck {
    bool ok = false;
    std::string url;     // the address that was fetched
    std::string message; // said to the user: a match, or the problem
};
// Judges a reply to the key file's address: it holds the key when the status is 200 and the body
// is the key (blanks, line ends and a byte-order mark around it are allowed). Otherwise the
// message names what came back: the status and reason, or the first characters of the body.
KeyFileCheck JudgeKeyFile(std::string_view url, std::string_view key, int statusCode, std::string_view reason,
                          std::string_view body);

} // namespace indexnow
} // namespace halvora
