// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_http_server.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace halvora::test {

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts for bytes above
        // 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// One accepted connection, plain or TLS.
struct Connection {
    int fd = -1;
    // Null on a plain connection; otherwise all traffic but that of SendForever goes through it.
    SSL* ssl = nullptr;

    // Loops because one call may take only part of the bytes. False means the connection failed,
    // possibly after some bytes had gone out.
    bool Send(std::string_view bytes) const
    {
        while (!bytes.empty()) {
            // SSL_write takes an int length, so a step is capped at 1 << 20 = 1048576 bytes.
            const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
            const ssize_t sent = ssl ? SSL_write(ssl, bytes.data(), chunk)
                                     : ::send(fd, bytes.data(), static_cast<std::size_t>(chunk), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    // Bytes already decrypted and waiting: no need to wait for the socket.
    bool Pending() const { return ssl && SSL_pending(ssl) > 0; }
    // Zero or less means that the peer closed or the read failed; callers treat both as the end.
    ssize_t Receive(char* into, std::size_t size) const
    {
        if (ssl)
            return SSL_read(ssl, into, static_cast<int>(size));
        return ::recv(fd, into, size, 0);
    }
    // The TLS closing message has to go out while the socket is still open. SSL_free leaves the
    // descriptor open because SSL_set_fd does not hand over its ownership. Call this once per
    // connection.
    void Close()
    {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
};

// A self-signed certificate for 127.0.0.1 and localhost, and its key.
SSL_CTX* MakeTlsContext(std::string& caFile)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until 24 hours from now, so a small clock difference does no harm.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients check the address against the alternative names, and CA:TRUE lets them load this
    // same certificate as their trust root.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
        // X509_add_ext stores a copy, so the extension is freed here.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signed last, since the signature covers the fields and extensions set above.
    X509_sign(cert, key, EVP_sha256());

    std::string pattern = "/tmp/halvora-test-ca-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    FILE* out = ::fdopen(fd, "w");
    PEM_write_X509(out, cert);
    // Flushes the certificate to disk and closes `fd` too, so the file is complete before its path
    // is handed out.
    std::fclose(out);
    caFile = pattern;

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, cert);
    SSL_CTX_use_PrivateKey(context, key);
    // The context holds its own references to both, so these frees only drop the local ones.
    X509_free(cert);
    EVP_PKEY_free(key);
    return context;
}

// Waits for the socket to become readable; false when the server stops first.
// Sends `piece` over and over on a plain connection until the peer goes away or the server stops.
void SendForever(int fd, std::string_view piece, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p{fd, POLLOUT, 0};
        // The 20 ms limit lets the loop notice `stop` even when the peer reads nothing and the
        // socket stays full.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        if ((p.revents & (POLLERR | POLLHUP)) != 0)
            return;
        // MSG_DONTWAIT keeps the thread from blocking in send, where it could not see `stop`. A
        // full buffer is no failure: the loop polls again.
        if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN &&
            errno != EWOULDBLOCK)
            return;
    }
}

// Polls in steps of 20 ms so that a stop is noticed soon. A hang-up or socket error also counts as
// readable, and the read that follows reports it. A failed poll gives false, like a stop.
bool WaitReadable(int fd, const std::atomic<bool>& stop)
{
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, 20);
        if (rc > 0)
            return true;
        if (rc < 0)
            return false;
    }
    return false;
}

} // namespace

std::string ReceivedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (SameNoCase(key, name))
            return value;
    }
    return {};
}

// Tells a header with an empty value from a missing one, which Header cannot.
bool ReceivedRequest::HasHeader(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (SameNoCase(key, name))
            return true;
    }
    return false;
}

TestHttpServer::TestHttpServer()
{
    m_defaultReply = ScriptedReply::Status("HTTP/1.1 404 Not Found", {}, "not found");
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        throw std::runtime_error("test server: no socket");
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the system pick a free one; getsockname below reads back which it was.
    address.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 128) != 0) {
        ::close(m_listen);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because the thread uses the listening socket at once. Clients can already
    // connect, as the socket is listening.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void TestHttpServer::EnableTls()
{
    // A client that goes away while the server writes must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Serve reads `m_tls` under the same lock when a connection starts, so connections already
    // being served stay plain. A second call keeps the first certificate.
    std::lock_guard lock(m_mutex);
    if (!m_tls)
        m_tls = MakeTlsContext(m_caFile);
}

TestHttpServer::~TestHttpServer()
{
    // The order matters: the accept thread is joined first, so that no connection thread can be
    // added after the list is taken.
    m_stop = true;
    m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock but joined without it, since the connection threads need the
        // mutex to finish.
        connections.swap(m_connections);
    }
    for (std::thread& thread : connections)
        thread.join();
    ::close(m_listen);
    // Freed only now, when no connection thread can still use the context.
    if (m_tls) {
        SSL_CTX_free(static_cast<SSL_CTX*>(m_tls));
        std::remove(m_caFile.c_str());
    }
}

std::string TestHttpServer::Url(std::string_view pathAndQuery) const
{
    std::lock_guard lock(m_mutex);
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

void TestHttpServer::SetReply(const std::string& path, ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_replies[path] = std::move(reply);
}

void TestHttpServer::SetDefaultReply(ScriptedReply reply)
{
    std::lock_guard lock(m_mutex);
    m_defaultReply = std::move(reply);
}

// Returns a copy, so that Serve can work through a reply without the lock while a test sets
// another one.
ScriptedReply TestHttpServer::ReplyFor(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_replies.find(path);
    return it == m_replies.end() ? m_defaultReply : it->second;
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t TestHttpServer::RequestCount(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const ReceivedRequest& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

// Counts all requests since the server started, not since this call, and returns at once if enough
// have come. A request counts as soon as it is read in full, before its reply is sent.
bool TestHttpServer::WaitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

int TestHttpServer::MaxConcurrent() const
{
    std::lock_guard lock(m_mutex);
    return m_maxConcurrent;
}

int TestHttpServer::ConnectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

// Sleeps in steps of 5 ms so that a long delay does not hold up the destructor. False means the
// server is stopping.
bool TestHttpServer::Pause(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_stop;
}

// The caller's own request is already recorded, so 0 and 1 do not wait, while 2 waits for one
// more. The 20 ms limit is needed because the destructor sets `m_stop` without notifying.
bool TestHttpServer::HoldUntil(std::size_t requests) const
{
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_requests.size() < requests)
        m_arrived.wait_for(lock, std::chrono::milliseconds(20));
    return !m_stop;
}

void TestHttpServer::AcceptLoop()
{
    while (WaitReadable(m_listen, m_stop)) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(m_mutex);
        // Numbered from 1 in order of acceptance, before any handshake, so a connection that fails
        // TLS counts as well.
        const int connection = ++m_connectionCount;
        m_connections.emplace_back([this, fd, connection] { Serve(fd, connection); });
    }
}

// Runs on the connection's own thread: an optional handshake, then one round per request that
// reads, records, holds and answers it, until either side ends the connection.
void TestHttpServer::Serve(int fd, int connection)
{
    Connection link{fd, nullptr};
    {
        std::lock_guard lock(m_mutex);
        if (m_tls)
            link.ssl = SSL_new(static_cast<SSL_CTX*>(m_tls));
    }
    if (link.ssl) {
        SSL_set_fd(link.ssl, fd);
        // A client that refuses the certificate ends here, and no request is recorded.
        if (SSL_accept(link.ssl) != 1) {
            link.Close();
            return;
        }
    }
    std::string buffer;
    const auto readMore = [&]() {
        // Decrypted bytes held inside the TLS layer do not make the socket readable, so polling
        // first could wait for data that is already here.
        if (!link.Pending() && !WaitReadable(fd, m_stop))
            return false;
        char chunk[16384];
        const ssize_t got = link.Receive(chunk, sizeof chunk);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    };

    bool open = true;
    // `buffer` outlives each round: bytes read past one request are the start of the next on a
    // kept-alive connection.
    while (open) {
        std::size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                link.Close();
                return;
            }
        }
        ReceivedRequest request;
        request.connection = connection;
        const std::string head = buffer.substr(0, headerEnd);
        buffer.erase(0, headerEnd + 4);
        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const std::size_t firstBlank = requestLine.find(' ');
        const std::size_t secondBlank = requestLine.find(' ', firstBlank + 1);
        request.method = requestLine.substr(0, firstBlank);
        // For "GET /a?b HTTP/1.1" the blanks are at 3 and 8, so this takes 8 - 3 - 1 = 4
        // characters from 4: "/a?b".
        request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        std::string pathAndQuery = request.target;
        if (const std::size_t scheme = pathAndQuery.find("://"); scheme != std::string::npos) {
            const std::size_t slash = pathAndQuery.find('/', scheme + 3);
            pathAndQuery = slash == std::string::npos ? "/" : pathAndQuery.substr(slash);
        }
        const std::size_t question = pathAndQuery.find('?');
        // Without a question mark `question` is npos, and substr then takes the whole text.
        request.path = pathAndQuery.substr(0, question);
        if (question != std::string::npos)
            request.query = pathAndQuery.substr(question + 1);
        // `lineEnd` is the line break before the next header. It is npos after the last one, or
        // from the start when there are no headers.
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        const std::string length = request.Header("Content-Length");
        // The body is measured by Content-Length alone; without that header it counts as empty.
        const std::size_t bodyLength = length.empty() ? 0 : std::stoul(length);
        while (buffer.size() < bodyLength) {
            if (!readMore()) {
                link.Close();
                return;
            }
        }
        request.body = buffer.substr(0, bodyLength);
        buffer.erase(0, bodyLength);

        // Chosen before the request is announced, so a test that waits for this request and then
        // calls SetReply changes only later ones.
        const ScriptedReply reply = ReplyFor(request.path);
        {
            std::lock_guard lock(m_mutex);
            // Recorded before the hold below, so that this request counts towards its own
            // `holdUntilRequests`.
            m_requests.push_back(request);
            ++m_concurrent;
            m_maxConcurrent = std::max(m_maxConcurrent, m_concurrent);
        }
        m_arrived.notify_all();

        // The delay starts only after the hold is over. False means the server is stopping, and
        // then nothing is sent.
        const bool waited = HoldUntil(reply.holdUntilRequests) && Pause(reply.delayMs);
        std::string out;
        if (waited && reply.action != ScriptedReply::Action::CloseWithoutReply &&
            reply.action != ScriptedReply::Action::Hang) {
            out = reply.statusLine + "\r\n";
            for (const std::string& header : reply.headers)
                out += header + "\r\n";
            // An endless body has no length: it would end when the connection does, which it never does.
            const bool endless = reply.action == ScriptedReply::Action::EndlessBody;
            // Takes precedence over `chunked` and `contentLength`. A body of 10 bytes is announced
            // as 20, so the client still expects 10 when the reset comes.
            if (reply.action == ScriptedReply::Action::ResetMidBody)
                out += "Content-Length: " + std::to_string(2 * reply.body.size()) + "\r\n";
            else if (reply.chunked && !endless)
                out += "Transfer-Encoding: chunked\r\n";
            else if (reply.contentLength && !endless)
                out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            if (reply.closeAfter)
                out += "Connection: close\r\n";
            out += "\r\n";
            // The body joins the headers in one send, unless it is to drip or the action handles
            // it further down.
            if (reply.action == ScriptedReply::Action::Reply && reply.dripMs == 0) {
                if (!reply.chunked) {
                    out += reply.body;
                } else {
                    // With 2500 bytes and a `chunkSize` of 1000 the sizes sent are 3e8, 3e8 and
                    // 1f4 in hexadecimal, then the closing 0. `chunkSize` must be above zero, or
                    // `at` would never advance.
                    for (std::size_t at = 0; at < reply.body.size(); at += reply.chunkSize) {
                        const std::string piece = reply.body.substr(at, reply.chunkSize);
                        char size[32];
                        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                        out += size + piece + "\r\n";
                    }
                    out += "0\r\n\r\n";
                }
            }
        }
        using Action = ScriptedReply::Action;
        // For Hang `out` is empty, so this sends nothing and still succeeds.
        bool sent = waited && reply.action != Action::CloseWithoutReply && link.Send(out);
        if (sent && reply.action == Action::Reply && reply.dripMs > 0) {
            // A byte at a time: progress never stops, the body never seems to end.
            for (std::size_t at = 0; sent && at < reply.body.size(); ++at)
                sent = Pause(reply.dripMs) && link.Send(reply.body.substr(at, 1));
        }
        if (sent && reply.action == Action::EndlessBody) {
            SendForever(fd, reply.body.empty() ? std::string(65536, 'x') : reply.body, m_stop);
            // The body has no proper end, so the connection cannot carry another request and is
            // closed below.
            sent = false;
        }
        if (sent && reply.action == Action::ResetMidBody) {
            link.Send(reply.body);
            // A zero linger time makes the close a reset.
            const linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            // Freed without SSL_shutdown, and link.Close is bypassed: an orderly shutdown would
            // tell the client of a normal end before the reset.
            if (link.ssl)
                SSL_free(link.ssl);
            ::close(fd);
            std::lock_guard lock(m_mutex);
            // This path returns early, so it has to lower the count itself.
            --m_concurrent;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            // Lowered before the silent wait below, so a hanging request stops counting towards
            // MaxConcurrent once its hold and delay are over.
            --m_concurrent;
        }
        if (waited && (reply.action == Action::Hang || reply.action == Action::HeaderThenHang)) {
            // Keep the connection open and silent until the client or the server ends it.
            char sink[4096];
            // Whatever the client still sends is thrown away; only its closing, an error or the
            // server's stop ends the loop.
            while ((link.Pending() || WaitReadable(fd, m_stop)) && link.Receive(sink, sizeof sink) > 0) {
            }
            break;
        }
        // A failed or skipped send closes the connection too, even when the reply would have kept
        // it open.
        open = sent && !reply.closeAfter;
    }
    link.Close();
}

} // namespace halvora::test
