// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/http_client.h"

#include "core/text.h"

namespace halvora {

// Holds the part of an HTTP client that does not depend on how requests are sent. Start() clears
// the last results and passes a copy of the request to the implementation, which reports back
// through the Deliver functions. Each of these stores its results first and then runs the caller's
// handler, so the handler sees them through the accessors. The busy flag spans the time from
// Start() to DeliverRequestDone(). The free functions below take apart status lines and proxy
// ports.
HttpStartResult HttpClient::Start(HttpMethod method)
{
    if (m_busy)
        return {false, std::string(kBusyReason)};
    m_busy = true;
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_rcvdCount = 0;
    m_body.clear();
    m_failure = HttpFailure::None;
    m_request.SetMethod(method);
    HttpRequest sent = m_request;
    // The body is dropped from the copy, so a later Post() still sends what Request() holds.
    if (method == HttpMethod::Get)
        sent.SetBody({});
    StartRequest(std::move(sent));
    return {true, {}};
}

std::string FlatReasonPhrase(std::string_view text)
{
    return CutBytes(SingleLine(text), HttpRequest::kMaxReasonBytes);
}

void HttpClient::DeliverHeaderEnd(int statusCode, const std::string& reasonPhrase)
{
    m_statusCode = statusCode;
    // Server text: it reaches lists, reports and terminals.
    m_reasonPhrase = FlatReasonPhrase(reasonPhrase);
    // A copy, so that the handler may destroy the client (and with it the stored handler).
    if (auto handler = m_onHeaderEnd)
        handler();
}

void HttpClient::DeliverDocBegin()
{
    if (auto handler = m_onDocBegin)
        handler();
}

void HttpClient::DeliverDocData(std::string_view chunk)
{
    m_body.append(chunk);
    m_rcvdCount += static_cast<std::int64_t>(chunk.size());
    if (auto handler = m_onDocData)
        handler(chunk);
}

void HttpClient::DeliverRequestDone(HttpFailure failure, const std::string& reason)
{
    // Cleared before the handler runs, since a handler that starts the next request would
    // otherwise get kBusyReason. A failure also replaces a status that was already delivered: a
    // 200 whose document passes the cap ends as 0.
    m_busy = false;
    m_failure = failure;
    if (failure != HttpFailure::None) {
        m_statusCode = kFailureStatus;
        m_reasonPhrase = FlatReasonPhrase(reason);
    }
    if (auto handler = m_onRequestDone)
        handler();
}

void HttpClientFactory::Prepare(HttpClient& client) const
{
    client.Request().SetFollowRedirects(false).SetFreshConnection(true).SetTimeoutSeconds(0).SetDeadlineSeconds(0);
    client.SetProxy(m_proxy);
}

bool ParseHttpStatusLine(std::string_view line, int& statusCode, std::string& reasonPhrase)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.substr(0, 5) != "HTTP/")
        return false;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(blank + 1);
    if (rest.size() < 3)
        return false;
    int code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (rest[i] < '0' || rest[i] > '9')
            return false;
        code = code * 10 + (rest[i] - '0');
    }
    rest.remove_prefix(3);
    // The code must end after three digits: "HTTP/1.1 2000 OK" leaves "0 OK" here and is refused,
    // with both outputs untouched.
    if (!rest.empty()) {
        if (rest.front() != ' ')
            return false;
        rest.remove_prefix(1);
    }
    statusCode = code;
    reasonPhrase.assign(rest);
    return true;
}

int ParseProxyPort(std::string_view text)
{
    const std::string trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return 80;
    long long port = 0;
    // A sign is refused even when the number is in range, so "+80" gives 0.
    if (!ParseDecimal(trimmed, port) || port < 1 || port > 65535 || trimmed.front() == '+' || trimmed.front() == '-')
        return 0;
    return static_cast<int>(port);
}

} // namespace halvora
