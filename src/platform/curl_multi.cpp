// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/curl_multi.h"

#include "core/text.h"

#include <QSocketNotifier>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <type_traits>

namespace halvora {

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::NameLookup;
    case CURLE_COULDNT_CONNECT: return HttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
    case CURLE_GOT_NOTHING: return HttpFailure::NoReply;
    case CURLE_TOO_MANY_REDIRECTS: return HttpFailure::TooManyRedirects;
    default: return HttpFailure::Other;
    }
}

bool IsBlankLine(std::string_view line)
{
    return line == "\r\n" || line == "\n";
}

// The name of a libcurl option as its documentation spells it, such as "CURLOPT_REFERER".
std::string OptionName(CURLoption option)
{
    const curl_easyoption* known = curl_easy_option_by_id(option);
    return known ? "CURLOPT_" + std::string(known->name) : "option " + std::to_string(static_cast<int>(option));
}

// Sets the options of one request and keeps the first that libcurl refuses: such a request is not
// sent with a setting missing, it fails with this reason.
class EasyOptions final {
public:
    explicit EasyOptions(CURL* easy) : m_easy(easy) {}

    // False when this option or an earlier one was refused; nothing is set after a refusal.
    template <typename Value>
    bool Set(CURLoption option, Value value)
    {
        // libcurl reads a long, a curl_off_t or a pointer, whatever the caller passed.
        static_assert(std::is_pointer_v<Value> || std::is_same_v<Value, long> || std::is_same_v<Value, curl_off_t>);
        if (!m_failure.empty())
            return false;
        const CURLcode code = curl_easy_setopt(m_easy, option, value);
        if (code != CURLE_OK)
            m_failure = "Cannot set " + OptionName(option) + ": " + curl_easy_strerror(code);
        return code == CURLE_OK;
    }
    // Adds a header line to `list`; false when it could not be added.
    bool AddHeader(curl_slist*& list, const std::string& line)
    {
        if (!m_failure.empty())
            return false;
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer)
            m_failure = "Cannot add a request header";
        else
            list = longer;
        return longer != nullptr;
    }
    const std::string& Failure() const { return m_failure; }

private:
    CURL* m_easy;
    std::string m_failure;
};

} // namespace

struct CurlMulti::Transfer {
    explicit Transfer(std::uint64_t id_, HttpRequest request_, CurlDelivery delivery_, CurlEventSink* sink_)
        : id(id_), sink(sink_), request(std::move(request_)), delivery(delivery_)
    {
    }
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    std::uint64_t id;
    CurlEventSink* sink;
    HttpRequest request; // owns the POST body that libcurl reads
    CurlDelivery delivery;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    bool added = false;      // in the multi handle
    bool finished = false;   // its Done event is queued (or it has no sink)
    bool aborted = false;    // Abort() was called
    bool delivering = false; // an event of it is being handled right now

    // The header block being read: a reply has several when relocations are followed or
    // interim "1xx" replies come first.
    bool inBlock = false;
    int blockCode = 0;
    std::string blockReason;
    bool blockHasLocation = false;
    std::string blockEncoding; // a Content-Encoding other than identity
    int redirects = 0;
    bool headerEnded = false;
    bool released = true; // false while the body waits for the header-end handler
    bool paused = false;  // the write callback asked libcurl to hold the body

    std::size_t received = 0;
    bool tooLarge = false;
    // The reply's body is encoded in a way that was never asked for (no request asks for any):
    // its bytes are not the document, and a gzip body may inflate to any size.
    std::string encoding;
    bool encoded = false;
    std::deque<CurlEvent> events;
};

CurlMulti::CurlMulti(QObject* parent) : QObject(parent)
{
    GlobalInit();
    m_multi = curl_multi_init();
    if (!m_multi)
        m_setupFailure = "Cannot create the HTTP transfer handler";
    const auto check = [this](const char* option, CURLMcode code) {
        if (code != CURLM_OK && m_setupFailure.empty())
            m_setupFailure = "Cannot set " + std::string(option) + ": " + curl_multi_strerror(code);
    };
    check("CURLMOPT_SOCKETFUNCTION", curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::SocketCallback));
    check("CURLMOPT_SOCKETDATA", curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this));
    check("CURLMOPT_TIMERFUNCTION", curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::TimerCallback));
    check("CURLMOPT_TIMERDATA", curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this));
    // Requests are plain HTTP/1.1: no pipelining or multiplexing, no limit per host.
    check("CURLMOPT_PIPELINING", curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, long{CURLPIPE_NOTHING}));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CurlMulti::OnTimeout);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &CurlMulti::Flush);
}

CurlMulti::~CurlMulti()
{
    m_timer.stop();
    m_flushTimer.stop();
    for (auto& [id, transfer] : m_transfers) {
        if (transfer->added)
            curl_multi_remove_handle(m_multi, transfer->easy);
        transfer->added = false;
    }
    m_transfers.clear();
    curl_multi_cleanup(m_multi);
    for (auto& [fd, watch] : m_sockets) {
        delete watch.read;
        delete watch.write;
    }
}

CurlMulti::Transfer* CurlMulti::Find(std::uint64_t id)
{
    const auto it = m_transfers.find(id);
    return it == m_transfers.end() ? nullptr : it->second.get();
}

std::uint64_t CurlMulti::Start(HttpRequest request, CurlDelivery delivery, CurlEventSink* sink)
{
    const std::uint64_t id = m_nextId++;
    auto owned = std::make_unique<Transfer>(id, std::move(request), delivery, sink);
    Transfer& t = *owned;
    m_transfers.emplace(id, std::move(owned));

    std::string failure = m_setupFailure;
    if (failure.empty()) {
        t.easy = curl_easy_init();
        failure = t.easy ? SetOptions(t) : "Cannot create an HTTP request";
    }
    if (failure.empty())
        m_ops.push_back({OpKind::Add, id});
    else
        FinishTransfer(t, HttpFailure::Other, std::move(failure));
    ScheduleFlush();
    return id;
}

std::string CurlMulti::SetOptions(Transfer& t)
{
    const HttpRequest& r = t.request;
    EasyOptions options(t.easy);
    // libcurl reads the address up to its first NUL: an address holding one, or any other control
    // character, is refused rather than sent cut or changed.
    if (HasControlCharacter(r.Url()) || !options.Set(CURLOPT_URL, r.Url().c_str()))
        return "Invalid URL: " + SingleLine(r.Url());
    const ProxySettings& proxy = r.Proxy();
    const int proxyPort = proxy.host.empty() ? 0 : ParseProxyPort(proxy.port);
    if (!proxy.host.empty() && proxyPort == 0)
        return "Invalid proxy port: " + SingleLine(proxy.port);

    options.Set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    options.Set(CURLOPT_ERRORBUFFER, t.error);
    // Only web addresses: a target or a relocation never reads a local file or another protocol.
    options.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    options.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    options.Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    options.Set(CURLOPT_NOSIGNAL, 1L);
    // Without it a cancel during a slow name lookup waits for the resolver and freezes the loop.
    options.Set(CURLOPT_QUICK_EXIT, 1L);

    options.Set(CURLOPT_USERAGENT, r.Agent().c_str());
    if (!r.Reference().empty())
        options.Set(CURLOPT_REFERER, r.Reference().c_str());
    if (!r.Accept().empty())
        options.AddHeader(t.headers, "Accept: " + SingleLine(r.Accept()));
    // No "Expect: 100-continue": large bodies would wait for an answer many servers never send.
    options.AddHeader(t.headers, "Expect:");
    if (r.Method() == HttpMethod::Post) {
        options.AddHeader(t.headers, "Content-Type: " + SingleLine(r.ContentTypePost()));
        options.Set(CURLOPT_POST, 1L);
        options.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Body().size()));
        options.Set(CURLOPT_POSTFIELDS, r.Body().data());
    }
    options.Set(CURLOPT_HTTPHEADER, t.headers);

    options.Set(CURLOPT_HEADERFUNCTION, &CurlMulti::HeaderCallback);
    options.Set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    options.Set(CURLOPT_WRITEFUNCTION, &CurlMulti::WriteCallback);
    options.Set(CURLOPT_WRITEDATA, static_cast<void*>(&t));

    options.Set(CURLOPT_FOLLOWLOCATION, r.FollowRedirects() ? 1L : 0L);
    options.Set(CURLOPT_MAXREDIRS, static_cast<long>(HttpClient::kMaxRedirects));
    // A kept-alive connection that the server closed makes libcurl send the request once more: a
    // POST must never go out twice without the user knowing, so it gets a connection of its own.
    if (r.FreshConnection() || r.Method() == HttpMethod::Post) {
        options.Set(CURLOPT_FRESH_CONNECT, 1L);
        options.Set(CURLOPT_FORBID_REUSE, 1L);
    }

    if (r.TimeoutSeconds() > 0) {
        options.Set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(r.TimeoutSeconds()));
        options.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        options.Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.TimeoutSeconds()));
    }
    // The whole request, however slowly its bytes come.
    if (r.DeadlineSeconds() > 0)
        options.Set(CURLOPT_TIMEOUT, static_cast<long>(r.DeadlineSeconds()));
    if (!r.CaFile().empty())
        options.Set(CURLOPT_CAINFO, r.CaFile().c_str());

    if (proxy.host.empty()) {
        // An empty proxy also keeps libcurl from taking one from the environment.
        options.Set(CURLOPT_PROXY, "");
    } else {
        options.Set(CURLOPT_PROXY, proxy.host.c_str());
        options.Set(CURLOPT_PROXYPORT, static_cast<long>(proxyPort));
        options.Set(CURLOPT_PROXYTYPE, long{CURLPROXY_HTTP});
        options.Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!proxy.username.empty() || !proxy.password.empty()) {
            // Basic goes with the first request; negotiating would send a POST body twice.
            options.Set(CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            options.Set(CURLOPT_PROXYUSERNAME, proxy.username.c_str());
            options.Set(CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }
    return options.Failure();
}

void CurlMulti::Abort(std::uint64_t id)
{
    Transfer* t = Find(id);
    if (!t || t->aborted)
        return;
    t->aborted = true;
    std::erase_if(t->events, [](const CurlEvent& e) { return e.kind != CurlEvent::Kind::Done; });
    if (t->finished) {
        // The request had ended but its end was not told yet: it ends as aborted all the same.
        for (CurlEvent& e : t->events) {
            e.failure = HttpFailure::Aborted;
            e.text = std::string(HttpClient::kAbortedReason);
        }
        return;
    }
    m_ops.push_back({OpKind::Remove, id});
    ScheduleFlush();
}

void CurlMulti::Detach(std::uint64_t id)
{
    Transfer* t = Find(id);
    if (!t)
        return;
    t->sink = nullptr;
    t->events.clear();
    m_ops.push_back({OpKind::Remove, id});
    ScheduleFlush();
}

void CurlMulti::ScheduleFlush()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void CurlMulti::Flush()
{
    std::vector<Op> ops;
    ops.swap(m_ops);
    for (const Op& op : ops) {
        Transfer* t = Find(op.id);
        if (!t)
            continue;
        if (op.kind == OpKind::Add) {
            if (t->finished || t->added || t->aborted || !t->sink)
                continue;
            const CURLMcode rc = curl_multi_add_handle(m_multi, t->easy);
            if (rc != CURLM_OK)
                FinishTransfer(*t, HttpFailure::Other, curl_multi_strerror(rc));
            else
                t->added = true;
            continue;
        }
        if (t->added) {
            curl_multi_remove_handle(m_multi, t->easy);
            t->added = false;
        }
        if (!t->sink)
            EraseTransfer(op.id);
        else
            FinishTransfer(*t, HttpFailure::Aborted, std::string(HttpClient::kAbortedReason));
    }
    Dispatch();
}

void CurlMulti::FinishTransfer(Transfer& transfer, HttpFailure failure, std::string reason)
{
    if (transfer.finished)
        return;
    transfer.finished = true;
    if (!transfer.sink) {
        EraseTransfer(transfer.id);
        return;
    }
    CurlEvent done;
    done.kind = CurlEvent::Kind::Done;
    done.failure = failure;
    done.text = std::move(reason);
    transfer.events.push_back(std::move(done));
}

void CurlMulti::EraseTransfer(std::uint64_t id)
{
    const auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    if (it->second->added)
        curl_multi_remove_handle(m_multi, it->second->easy);
    m_transfers.erase(it);
}

void CurlMulti::ReadMessages()
{
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        void* data = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &data);
        EndWithResult(*static_cast<Transfer*>(data), msg->data.result);
    }
}

void CurlMulti::EndWithResult(Transfer& t, int result)
{
    const auto code = static_cast<CURLcode>(result);
    if (t.added) {
        curl_multi_remove_handle(m_multi, t.easy);
        t.added = false;
    }
    HttpFailure failure = FailureOf(code);
    // libcurl keeps only the first text of a transfer in the error buffer, also one of a step it
    // went past (a kept-alive connection found closed while following a relocation): the failures
    // whose text it would hide get their own.
    std::string reason = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    if (failure == HttpFailure::TooManyRedirects)
        reason = "More than " + std::to_string(HttpClient::kMaxRedirects) + " redirects";
    else if (code == CURLE_OUT_OF_MEMORY && t.inBlock && !t.headerEnded)
        reason = "Reply header too large";
    if (t.aborted) {
        failure = HttpFailure::Aborted;
        reason = HttpClient::kAbortedReason;
    } else if (t.encoded) {
        failure = HttpFailure::Other;
        reason = "Unsupported content encoding: " + t.encoding;
    } else if (t.tooLarge) {
        failure = HttpFailure::TooLarge;
        reason = "Document larger than " + std::to_string(t.request.MaxBodyBytes()) + " bytes";
    } else if (code == CURLE_OK && !t.headerEnded) {
        failure = HttpFailure::Other;
        reason = "No reply header";
    } else if (code == CURLE_OK) {
        reason.clear();
    }
    FinishTransfer(t, failure, std::move(reason));
}

void CurlMulti::Dispatch()
{
    bool progress = true;
    while (progress) {
        progress = false;
        std::vector<std::uint64_t> ready;
        for (const auto& [id, t] : m_transfers) {
            if (t->sink && !t->delivering && !t->events.empty())
                ready.push_back(id);
        }
        for (const std::uint64_t id : ready) {
            Transfer* t = Find(id);
            if (!t || !t->sink || t->delivering || t->events.empty())
                continue;
            CurlEvent event = std::move(t->events.front());
            t->events.pop_front();
            const CurlEvent::Kind kind = event.kind;
            CurlEventSink* sink = t->sink;
            t->delivering = true;
            progress = true;
            // The handler may abort, start or destroy clients, or run a nested event loop: look
            // the request up again afterwards.
            sink->Deliver(std::move(event));
            t = Find(id);
            if (!t)
                continue;
            t->delivering = false;
            if (kind == CurlEvent::Kind::Done) {
                EraseTransfer(id);
            } else if (kind == CurlEvent::Kind::HeaderEnd && !t->aborted && !t->released) {
                t->released = true;
                if (t->paused && t->easy) {
                    t->paused = false;
                    // Hands the held body to the write callback at once; its events follow.
                    const CURLcode code = curl_easy_pause(t->easy, CURLPAUSE_CONT);
                    // A failure while the held body is handed on (the size cap) is not seen by
                    // the multi handle: end the request here.
                    if (code != CURLE_OK)
                        EndWithResult(*t, code);
                }
            }
        }
    }
}

void CurlMulti::OnSocketReady(int fd, int flags)
{
    int running = 0;
    curl_multi_socket_action(m_multi, fd, flags, &running);
    ReadMessages();
    Dispatch();
}

void CurlMulti::OnTimeout()
{
    int running = 0;
    curl_multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    ReadMessages();
    Dispatch();
}

void CurlMulti::WatchSocket(int fd, int what)
{
    Watch& watch = m_sockets[fd];
    const bool wantRead = (what & CURL_POLL_IN) != 0;
    const bool wantWrite = (what & CURL_POLL_OUT) != 0;
    if (wantRead && !watch.read) {
        watch.read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(watch.read, &QSocketNotifier::activated, this, [this, fd] { OnSocketReady(fd, CURL_CSELECT_IN); });
    }
    if (wantWrite && !watch.write) {
        watch.write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(watch.write, &QSocketNotifier::activated, this, [this, fd] { OnSocketReady(fd, CURL_CSELECT_OUT); });
    }
    if (watch.read)
        watch.read->setEnabled(wantRead);
    if (watch.write)
        watch.write->setEnabled(wantWrite);
}

void CurlMulti::ForgetSocket(int fd)
{
    const auto it = m_sockets.find(fd);
    if (it == m_sockets.end())
        return;
    // The number may come back at once for another connection: forget this one now.
    for (QSocketNotifier* notifier : {it->second.read, it->second.write}) {
        if (!notifier)
            continue;
        notifier->setEnabled(false);
        notifier->disconnect(this);
        notifier->deleteLater();
    }
    m_sockets.erase(it);
}

int CurlMulti::SocketCallback(CURL* /*easy*/, int fd, int what, void* userp, void* /*socketp*/)
{
    auto* self = static_cast<CurlMulti*>(userp);
    if (what == CURL_POLL_REMOVE)
        self->ForgetSocket(fd);
    else
        self->WatchSocket(fd, what);
    return 0;
}

int CurlMulti::TimerCallback(CURLM* /*multi*/, long timeoutMs, void* userp)
{
    // Only restarts the timer: libcurl must not be called from here.
    auto* self = static_cast<CurlMulti*>(userp);
    if (timeoutMs < 0)
        self->m_timer.stop();
    else
        self->m_timer.start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    return 0;
}

std::size_t CurlMulti::HeaderCallback(char* data, std::size_t size, std::size_t count, void* userp)
{
    auto& t = *static_cast<Transfer*>(userp);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (t.aborted)
        return bytes;
    int code = 0;
    std::string reason;
    if (ParseHttpStatusLine(line, code, reason)) {
        // A new reply: whatever an earlier step left in the error buffer is not about it.
        t.error[0] = '\0';
        t.inBlock = true;
        t.blockCode = code;
        t.blockReason = std::move(reason);
        t.blockHasLocation = false;
        t.blockEncoding.clear();
        return bytes;
    }
    if (!t.inBlock)
        return bytes; // trailers of a chunked body
    if (IsBlankLine(line)) {
        t.inBlock = false;
        if (t.blockCode >= 100 && t.blockCode < 200)
            return bytes; // an interim reply; the real one follows
        if (t.request.FollowRedirects() && t.blockCode >= 300 && t.blockCode < 400 && t.blockHasLocation &&
            t.redirects < HttpClient::kMaxRedirects) {
            ++t.redirects; // libcurl follows it: not the reply the caller waits for
            return bytes;
        }
        t.headerEnded = true;
        t.encoding = t.blockEncoding;
        CurlEvent header;
        header.kind = CurlEvent::Kind::HeaderEnd;
        header.statusCode = t.blockCode;
        header.text = t.blockReason;
        t.events.push_back(std::move(header));
        CurlEvent begin;
        begin.kind = CurlEvent::Kind::DocBegin;
        t.events.push_back(std::move(begin));
        if (t.delivery.holdBodyAtHeaderEnd)
            t.released = false;
        return bytes;
    }
    if (StartsWithNoCase(line, "Location:") && !TrimBlanks(line.substr(9)).empty())
        t.blockHasLocation = true;
    if (StartsWithNoCase(line, "Content-Encoding:")) {
        const std::string value = TrimBlanks(line.substr(17));
        if (!value.empty() && !EqualsNoCase(value, "identity"))
            t.blockEncoding = SingleLine(value.substr(0, 64));
    }
    return bytes;
}

std::size_t CurlMulti::WriteCallback(char* data, std::size_t size, std::size_t count, void* userp)
{
    auto& t = *static_cast<Transfer*>(userp);
    const std::size_t bytes = size * count;
    if (t.aborted)
        return 0; // ends the transfer; its end says aborted
    if (!t.released) {
        t.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (!t.headerEnded)
        return bytes; // the body of a relocation that libcurl follows
    if (!t.encoding.empty() && bytes > 0) {
        t.encoded = true;
        return 0; // libcurl ends the transfer with a write error
    }
    const std::size_t room = t.request.MaxBodyBytes() - t.received;
    const std::size_t taken = std::min(bytes, room);
    if (taken > 0) {
        if (!t.events.empty() && t.events.back().kind == CurlEvent::Kind::DocData) {
            t.events.back().text.append(data, taken);
        } else {
            CurlEvent chunk;
            chunk.kind = CurlEvent::Kind::DocData;
            chunk.text.assign(data, taken);
            t.events.push_back(std::move(chunk));
        }
        t.received += taken;
    }
    if (taken < bytes) {
        t.tooLarge = true;
        return 0; // libcurl ends the transfer with a write error
    }
    return bytes;
}

} // namespace halvora
