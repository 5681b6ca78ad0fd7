// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace halvora::test {

// What the server answers to a path.
struct ScriptedReply {
    enum class Action {
        Reply,             // the status line, headers and body below
        CloseWithoutReply, // read the request, then close the connection
        Hang,              // read the request, then say nothing until the client goes away
        HeaderThenHang,    // send the status line and headers, then nothing
        EndlessBody,       // send the status line and headers, then `body` over and over until the client goes
        ResetMidBody,      // announce twice the body's length, send the body, then reset the connection
    };

    Action action = Action::Reply;
    std::string statusLine = "HTTP/1.1 200 OK"; // sent exactly as written
    std::vector<std::string> headers;           // "Name: value" lines, sent as written
    std::string body;
    bool chunked = false; // sends "Transfer-Encoding: chunked" and the body in pieces
    std::size_t chunkSize = 1000;
    bool contentLength = true; // adds "Content-Length" to a plain body (not with chunked)
    bool closeAfter = false;   // sends "Connection: close" and closes after the reply
    int delayMs = 0;           // waits this long before answering
    int dripMs = 0;            // sends the body one byte at a time, this long apart
    // Answers only once the server has received this many requests in all (any path): holds the
    // first requests of a client in flight together, so that the order of what comes next is known.
    std::size_t holdUntilRequests = 0;

    static ScriptedReply Ok(std::string body = {})
    {
        ScriptedReply reply;
        reply.body = std::move(body);
        return reply;
    }
    static ScriptedReply Status(std::string statusLine, std::vector<std::string> headers = {}, std::string body = {})
    {
        ScriptedReply reply;
        reply.statusLine = std::move(statusLine);
        reply.headers = std::move(headers);
        reply.body = std::move(body);
        return reply;
    }
    static ScriptedReply With(Action action)
    {
        ScriptedReply reply;
        reply.action = action;
        return reply;
    }
};

// A request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string target; // as sent: "/a?b" or, through a proxy, "http://host/a?b"
    std::string path;   // "/a"
    std::string query;  // "b"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int connection = 0; // number of the connection it came on, from 1

    // The first header of that name, without regard to case; empty when there is none.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// A real HTTP/1.1 server on 127.0.0.1 with an ephemeral port, answering scripted replies by path
// from a background thread (one thread per connection). It also serves as a forward proxy stub:
// a request whose target is an absolute URL is answered by that URL's path, and its headers
// (Proxy-Authorization among them) are recorded like any other.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + pathAndQuery ("https://" once TLS is on).
    std::string Url(std::string_view pathAndQuery = "/") const;

    // Speaks TLS from now on, with a certificate for 127.0.0.1 and localhost made for this server;
    // CaFile() is that certificate, for the client to trust.
    void EnableTls();
    const std::string& CaFile() const { return m_caFile; }

    // The reply for a path (without its query); other paths get the default, "404 Not Found".
    void SetReply(const std::string& path, ScriptedReply reply);
    void SetDefaultReply(ScriptedReply reply);
    // The reply that a request for the path gets now.
    ScriptedReply ReplyFor(const std::string& path) const;

    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount(std::string_view path) const;
    // Waits until at least `count` requests came; false after `timeoutMs`.
    bool WaitForRequests(std::size_t count, int timeoutMs) const;
    // The most requests that were waiting for their reply at the same time.
    int MaxConcurrent() const;
    int ConnectionCount() const;

private:
    void AcceptLoop();
    void Serve(int fd, int connection);
    bool Pause(int ms) const;
    bool HoldUntil(std::size_t requests) const;

    int m_listen = -1;
    int m_port = 0;
    void* m_tls = nullptr; // the SSL_CTX while TLS is on
    std::string m_caFile;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::map<std::string, ScriptedReply> m_replies;
    ScriptedReply m_defaultReply;
    std::vector<ReceivedRequest> m_requests;
    std::vector<std::thread> m_connections;
    int m_connectionCount = 0;
    int m_concurrent = 0;
    int m_maxConcurrent = 0;
};

} // namespace halvora::test
