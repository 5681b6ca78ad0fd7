// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace halvora::test {

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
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

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Waits for the socket to become readable; false when the server stops first.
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
    address.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 128) != 0) {
        ::close(m_listen);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    m_stop = true;
    m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (std::thread& thread : connections)
        thread.join();
    ::close(m_listen);
}

std::string TestHttpServer::Url(std::string_view pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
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

bool TestHttpServer::Pause(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_stop;
}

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
        const int connection = ++m_connectionCount;
        m_connections.emplace_back([this, fd, connection] { Serve(fd, connection); });
    }
}

void TestHttpServer::Serve(int fd, int connection)
{
    std::string buffer;
    const auto readMore = [&]() {
        if (!WaitReadable(fd, m_stop))
            return false;
        char chunk[16384];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    };

    bool open = true;
    while (open) {
        std::size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                ::close(fd);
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
        request.target = requestLine.substr(firstBlank + 1, secondBlank - firstBlank - 1);
        std::string pathAndQuery = request.target;
        if (const std::size_t scheme = pathAndQuery.find("://"); scheme != std::string::npos) {
            const std::size_t slash = pathAndQuery.find('/', scheme + 3);
            pathAndQuery = slash == std::string::npos ? "/" : pathAndQuery.substr(slash);
        }
        const std::size_t question = pathAndQuery.find('?');
        request.path = pathAndQuery.substr(0, question);
        if (question != std::string::npos)
            request.query = pathAndQuery.substr(question + 1);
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
        const std::size_t bodyLength = length.empty() ? 0 : std::stoul(length);
        while (buffer.size() < bodyLength) {
            if (!readMore()) {
                ::close(fd);
                return;
            }
        }
        request.body = buffer.substr(0, bodyLength);
        buffer.erase(0, bodyLength);

        const ScriptedReply reply = ReplyFor(request.path);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            ++m_concurrent;
            m_maxConcurrent = std::max(m_maxConcurrent, m_concurrent);
        }
        m_arrived.notify_all();

        const bool waited = HoldUntil(reply.holdUntilRequests) && Pause(reply.delayMs);
        std::string out;
        if (waited && reply.action != ScriptedReply::Action::CloseWithoutReply &&
            reply.action != ScriptedReply::Action::Hang) {
            out = reply.statusLine + "\r\n";
            for (const std::string& header : reply.headers)
                out += header + "\r\n";
            if (reply.chunked)
                out += "Transfer-Encoding: chunked\r\n";
            else if (reply.contentLength)
                out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            if (reply.closeAfter)
                out += "Connection: close\r\n";
            out += "\r\n";
            if (reply.action == ScriptedReply::Action::Reply) {
                if (!reply.chunked) {
                    out += reply.body;
                } else {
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
        const bool sent = waited && reply.action != Action::CloseWithoutReply && SendAll(fd, out);
        {
            std::lock_guard lock(m_mutex);
            --m_concurrent;
        }
        if (waited && (reply.action == Action::Hang || reply.action == Action::HeaderThenHang)) {
            // Keep the connection open and silent until the client or the server ends it.
            char sink[4096];
            while (WaitReadable(fd, m_stop) && ::recv(fd, sink, sizeof sink, 0) > 0) {
            }
            break;
        }
        open = sent && !reply.closeAfter;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

} // namespace halvora::test
