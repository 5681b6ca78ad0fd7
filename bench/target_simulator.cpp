// SPDX-License-Identifier: GPL-3.0-or-later
// target_simulator N DELAY_MS: a local stand-in for N submission targets. Answers GET and POST on
// /t1 ... /tN with "200 OK" after DELAY_MS, every connection on a thread of its own.
//
// Listens on 127.0.0.1 only, on a free port that it prints as its first line. Every reply closes
// its connection ("Connection: close"): the targets stand for N different sites, and a client
// cannot reuse one site's connection for the next. Any other path gets "404 Not Found" at once,
// except /__stats, which answers (without delay) "requests=R max_concurrent=C" for the requests
// since the last /__stats and starts counting afresh. Runs until it is killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<long> g_requests{0};
std::atomic<int> g_concurrent{0};
std::atomic<int> g_maxConcurrent{0};
long g_targets = 0;
int g_delayMs = 0;

bool SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the request head and its body; false when the connection ends first.
bool ReadRequest(int fd, std::string& path)
{
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string head = data.substr(0, headEnd);
    const std::size_t space = head.find(' ');
    const std::size_t end = head.find_first_of(" ?", space + 1);
    if (space == std::string::npos || end == std::string::npos)
        return false;
    path = head.substr(space + 1, end - space - 1);
    std::size_t length = 0;
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (const std::size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
    while (data.size() - headEnd - 4 < length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool IsTarget(const std::string& path)
{
    if (path.size() < 3 || path.compare(0, 2, "/t") != 0)
        return false;
    if (path.find_first_not_of("0123456789", 2) != std::string::npos)
        return false;
    const long number = std::strtol(path.c_str() + 2, nullptr, 10);
    return number >= 1 && number <= g_targets;
}

void Serve(int fd)
{
    std::string path;
    if (ReadRequest(fd, path)) {
        std::string status = "200 OK";
        std::string body = "<html><body>Thank you for your submission.</body></html>\n";
        if (path == "/__stats") {
            body = "requests=" + std::to_string(g_requests.exchange(0)) +
                   " max_concurrent=" + std::to_string(g_maxConcurrent.exchange(0)) + "\n";
        } else if (IsTarget(path)) {
            ++g_requests;
            const int now = ++g_concurrent;
            int most = g_maxConcurrent.load();
            while (now > most && !g_maxConcurrent.compare_exchange_weak(most, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(g_delayMs));
            --g_concurrent;
        } else {
            status = "404 Not Found";
            body = "not a target\n";
        }
        SendAll(fd, "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: target_simulator N DELAY_MS\n");
        return 2;
    }
    g_targets = std::strtol(argv[1], nullptr, 10);
    g_delayMs = static_cast<int>(std::strtol(argv[2], nullptr, 10));

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 512) != 0) {
        std::perror("target_simulator");
        return 1;
    }
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::thread(Serve, fd).detach();
    }
}
