// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace halvora {

enum class HttpMethod { Get, Post };

// Why a request ended without a usable reply. Callers mostly look at the status code and the
// reason phrase; this is for the few that want to tell the cases apart.
enum class HttpFailure {
    None,
    NameLookup,       // the host (or the proxy) could not be resolved
    Connect,          // the connection was refused or could not be made
    TimedOut,         // the client's own time-out passed
    NoReply,          // the server closed the connection without a reply
    TooLarge,         // the document passed the client's size cap
    TooManyRedirects, // more relocations than the client follows
    Aborted,          // Abort() was called
    Other,            // anything else: a bad URL, a protocol error, a TLS failure...
};

// Takes the proxy settings in effect. Every HTTP client of the program is one, and so is the
// factory of the submission run's clients.
class ProxyReceiver {
public:
    virtual ~ProxyReceiver() = default;
    virtual void SetProxy(const ProxySettings& proxy) = 0;
};

// The answer to Get() or Post(): false, with a reason the caller can show, when the request did not
// start (the client is still busy). A request that started always ends with exactly one
// request-done event.
struct HttpStartResult {
    bool started = false;
    std::string reason;
    explicit operator bool() const { return started; }
};

// Everything one request sends and the limits it runs under. The setters chain:
// HttpRequest().SetUrl(url).SetReference(page). A client holds one and sends it with Get() or Post();
// the test doubles record the requests that were sent as values of it.
class HttpRequest final {
public:
    static constexpr std::string_view kDefaultAgent = "Mozilla/3.0 (compatible)";
    static constexpr std::string_view kUpdaterAgent = "tessel updater";
    static constexpr std::string_view kDefaultAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    static constexpr std::string_view kDefaultContentTypePost = "application/x-www-form-urlencoded";
    static constexpr std::string_view kDefaultProxyPort = "80";

    // Limits that keep the program alive against bad servers. A document larger than the cap
    // ends the request with a failure; the body keeps the bytes up to the cap.
    static constexpr std::size_t kDefaultMaxBodyBytes = 32u * 1024u * 1024u;
    // Seconds without progress (name lookup and connection included) after which a request is
    // given up; 0 means no limit. The submission run's clients have none: the run has its own.
    static constexpr int kDefaultTimeoutSeconds = 60;
    // Seconds after which a request is given up whatever it does, a body that drips a byte at a
    // time included; 0 means no limit. The submission run's clients have none: the run has its own.
    static constexpr int kDefaultDeadlineSeconds = 120;
    // The longest reason phrase kept; server text beyond it is cut.
    static constexpr std::size_t kMaxReasonBytes = 256;

    // GET or POST; a client's Get() and Post() set it.
    HttpRequest& SetMethod(HttpMethod method)
    {
        m_method = method;
        return *this;
    }
    HttpMethod Method() const { return m_method; }
    HttpRequest& SetUrl(std::string url)
    {
        m_url = std::move(url);
        return *this;
    }
    const std::string& Url() const { return m_url; }
    // The referring page; empty sends none.
    HttpRequest& SetReference(std::string reference)
    {
        m_reference = std::move(reference);
        return *this;
    }
    const std::string& Reference() const { return m_reference; }
    HttpRequest& SetAgent(std::string agent)
    {
        m_agent = std::move(agent);
        return *this;
    }
    const std::string& Agent() const { return m_agent; }
    HttpRequest& SetAccept(std::string accept)
    {
        m_accept = std::move(accept);
        return *this;
    }
    const std::string& Accept() const { return m_accept; }
    HttpRequest& SetContentTypePost(std::string type)
    {
        m_contentTypePost = std::move(type);
        return *this;
    }
    const std::string& ContentTypePost() const { return m_contentTypePost; }
    // The body that a POST sends; a GET sends none.
    HttpRequest& SetBody(std::string body)
    {
        m_body = std::move(body);
        return *this;
    }
    const std::string& Body() const { return m_body; }
    // Host, port, user name and password; an empty host means a direct connection, an empty port
    // means kDefaultProxyPort.
    HttpRequest& SetProxy(ProxySettings proxy)
    {
        m_proxy = std::move(proxy);
        return *this;
    }
    const ProxySettings& Proxy() const { return m_proxy; }
    // Whether relocations (301, 302, ...) are followed before the events; a POST becomes a GET.
    HttpRequest& SetFollowRedirects(bool follow)
    {
        m_followRedirects = follow;
        return *this;
    }
    bool FollowRedirects() const { return m_followRedirects; }
    // A new connection for the request, closed after it: a request is never sent twice on a
    // kept-alive connection that the server closed. POST requests always get one.
    HttpRequest& SetFreshConnection(bool fresh)
    {
        m_freshConnection = fresh;
        return *this;
    }
    bool FreshConnection() const { return m_freshConnection; }
    HttpRequest& SetMaxBodyBytes(std::size_t bytes)
    {
        m_maxBodyBytes = bytes;
        return *this;
    }
    std::size_t MaxBodyBytes() const { return m_maxBodyBytes; }
    HttpRequest& SetTimeoutSeconds(int seconds)
    {
        m_timeoutSeconds = seconds;
        return *this;
    }
    int TimeoutSeconds() const { return m_timeoutSeconds; }
    HttpRequest& SetDeadlineSeconds(int seconds)
    {
        m_deadlineSeconds = seconds;
        return *this;
    }
    int DeadlineSeconds() const { return m_deadlineSeconds; }
    // The certificates that https peers are checked against, a file of PEM certificates; empty
    // for the system's.
    HttpRequest& SetCaFile(std::string path)
    {
        m_caFile = std::move(path);
        return *this;
    }
    const std::string& CaFile() const { return m_caFile; }
    // A free integer of the caller.
    HttpRequest& SetTag(int tag)
    {
        m_tag = tag;
        return *this;
    }
    int Tag() const { return m_tag; }

private:
    HttpMethod m_method = HttpMethod::Get;
    std::string m_url;
    std::string m_reference;
    std::string m_agent{kDefaultAgent};
    std::string m_accept{kDefaultAccept};
    std::string m_contentTypePost{kDefaultContentTypePost};
    std::string m_body;
    ProxySettings m_proxy;
    bool m_followRedirects = true;
    bool m_freshConnection = false;
    std::size_t m_maxBodyBytes = kDefaultMaxBodyBytes;
    int m_timeoutSeconds = kDefaultTimeoutSeconds;
    int m_deadlineSeconds = kDefaultDeadlineSeconds;
    std::string m_caFile;
    int m_tag = 0;
};

// One asynchronous GET or POST at a time.
//
// Changes of Request() apply to the next request. Events run on the user-interface thread, never
// inside a call of the client: OnHeaderEnd (the final reply header is complete: StatusCode() and
// ReasonPhrase() are valid), OnDocBegin (a reply body starts), OnDocData (a piece of the body
// arrived; RcvdCount() counts the body bytes so far), OnRequestDone (the request ended, after a
// reply, an abort or a failure). Every started request gets exactly one OnRequestDone.
//
// A request that fails before a reply, or is aborted, or whose document passes the size cap ends
// with the status kFailureStatus (never 200) and a reason phrase that names the failure. Reason
// phrases, the server's and the failures', are one line without control characters, at most
// HttpRequest::kMaxReasonBytes long.
//
// Handlers may call Abort() (no more events but request-done follow), start the next request from
// OnRequestDone, and destroy the client from any handler (no further events are delivered then).
class HttpClient : public ProxyReceiver {
public:
    // Relocations followed for one request; one more ends it as failed.
    static constexpr int kMaxRedirects = 10;
    // The status of a request that ended without a usable reply.
    static constexpr int kFailureStatus = 0;

    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient() override = default;

    // --- The request that Get() and Post() send. It is changed field by field, never replaced as
    // a whole: a client comes with settings of its own (the proxy in effect, a factory's limits).
    HttpRequest& Request() { return m_request; }
    const HttpRequest& Request() const { return m_request; }
    void SetProxy(const ProxySettings& proxy) override { m_request.SetProxy(proxy); }

    // --- Requests.
    HttpStartResult Get() { return Start(HttpMethod::Get); }
    HttpStartResult Post() { return Start(HttpMethod::Post); }
    // Ends the request in progress; its request-done follows with HttpFailure::Aborted. Nothing
    // happens when the client is idle or the request is already being aborted.
    virtual void Abort() = 0;
    bool Busy() const { return m_busy; }

    // --- Results of the current or last request.
    int StatusCode() const { return m_statusCode; }
    const std::string& ReasonPhrase() const { return m_reasonPhrase; }
    std::int64_t RcvdCount() const { return m_rcvdCount; }
    const std::string& Body() const { return m_body; }
    std::string TakeBody() { return std::move(m_body); }
    HttpFailure Failure() const { return m_failure; }

    // --- Events.
    void SetOnHeaderEnd(std::function<void()> handler) { m_onHeaderEnd = std::move(handler); }
    void SetOnDocBegin(std::function<void()> handler) { m_onDocBegin = std::move(handler); }
    void SetOnDocData(std::function<void(std::string_view chunk)> handler) { m_onDocData = std::move(handler); }
    void SetOnRequestDone(std::function<void()> handler) { m_onRequestDone = std::move(handler); }
    bool HasHeaderEndHandler() const { return static_cast<bool>(m_onHeaderEnd); }

    // The text of a refused start.
    static constexpr std::string_view kBusyReason = "Client is busy with another request";
    // The reason phrase of an aborted request.
    static constexpr std::string_view kAbortedReason = "Aborted";

protected:
    // Starts `request`: Request() with the method of Get() or Post(), and without a body for a
    // GET. The base class has already reset the results and marked the client busy.
    virtual void StartRequest(HttpRequest request) = 0;

    // For implementations: each sets the results and then runs the caller's handler. The client
    // may be gone when one of these returns: touch nothing of `this` after calling them.
    void DeliverHeaderEnd(int statusCode, const std::string& reasonPhrase);
    void DeliverDocBegin();
    void DeliverDocData(std::string_view chunk);
    // Ends the request: the client is idle when the handler runs. With a failure, the status
    // becomes kFailureStatus and the reason phrase `reason`.
    void DeliverRequestDone(HttpFailure failure, const std::string& reason);

private:
    HttpStartResult Start(HttpMethod method);

    HttpRequest m_request;

    bool m_busy = false;
    int m_statusCode = 0;
    std::string m_reasonPhrase;
    std::int64_t m_rcvdCount = 0;
    std::string m_body;
    HttpFailure m_failure = HttpFailure::None;

    std::function<void()> m_onHeaderEnd;
    std::function<void()> m_onDocBegin;
    std::function<void(std::string_view)> m_onDocData;
    std::function<void()> m_onRequestDone;
};

// Makes the clients of the submission run, one per request: they do not follow relocations (the
// run judges a 302 itself), use a fresh connection for every request, have no time-out or
// deadline of their own, and carry the proxy that the factory was last given.
class HttpClientFactory : public ProxyReceiver {
public:
    void SetProxy(const ProxySettings& proxy) override { m_proxy = proxy; }
    const ProxySettings& Proxy() const { return m_proxy; }
    virtual std::unique_ptr<HttpClient> Create() = 0;

protected:
    // Gives a new client the settings described above.
    void Prepare(HttpClient& client) const;

private:
    ProxySettings m_proxy;
};

// A reason phrase as clients keep it: control characters made blanks, cut to kMaxReasonBytes.
std::string FlatReasonPhrase(std::string_view text);

// The parts of a raw status line such as "HTTP/1.1 404 Not Found": false when the line is none.
// The reason phrase is everything after the code and one blank, without the line end; it may be
// empty ("HTTP/1.1 200" and "HTTP/1.1 200 " both give "").
bool ParseHttpStatusLine(std::string_view line, int& statusCode, std::string& reasonPhrase);

// The port a proxy port text names: empty gives 80; anything but a number from 1 to 65535 gives 0.
int ParseProxyPort(std::string_view text);

} // namespace halvora
