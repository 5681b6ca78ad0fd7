// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/http_client.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

// libcurl's handles, declared as curl/curl.h and curl/multi.h declare them.
typedef void CURL;
typedef void CURLM;

namespace halvora {

// How a request's events reach its client.
struct CurlDelivery {
    // Whether the body is held back at the end of the header until the header-end handler ran,
    // so that a handler that aborts there reads no body.
    bool holdBodyAtHeaderEnd = false;
};

// One event of a request, delivered to its client in order.
struct CurlEvent {
    enum class Kind { HeaderEnd, DocBegin, DocData, Done };
    Kind kind = Kind::Done;
    int statusCode = 0;
    std::string text; // reason phrase, document bytes or failure text
    HttpFailure failure = HttpFailure::None;
};

// The receiving end of a request's events (the client that started it).
class CurlEventSink {
public:
    virtual ~CurlEventSink() = default;
    virtual void Deliver(CurlEvent event) = 0;
};

// libcurl's multi interface driven by the Qt event loop: one per process, on the user-interface
// thread. Sockets are watched with QSocketNotifiers and libcurl's time-outs with one QTimer, so
// any number of requests run at once without a thread of their own.
//
// Nothing here calls libcurl from inside a libcurl callback, and no event handler of a client runs
// inside one: the callbacks only record what happened, and the events are delivered once libcurl
// has returned. Adding, removing and cancelling requests are deferred to a zero-time timer, and
// requests are looked up by id, so that a handler may abort, start or destroy clients freely.
//
// Destroy every client before the CurlMulti.
class CurlMulti final : public QObject {
public:
    explicit CurlMulti(QObject* parent = nullptr);
    ~CurlMulti() override;

    // Starts a request for `sink`; returns its id. A request that cannot be set up (an option
    // libcurl refuses) ends at once with a failure that names the reason.
    std::uint64_t Start(HttpRequest request, CurlDelivery delivery, CurlEventSink* sink);
    // Ends a request: no more events but its request-done, which says Aborted.
    void Abort(std::uint64_t id);
    // The sink is going away: the request ends without any further event.
    void Detach(std::uint64_t id);

    // Requests that exist (in flight, or finished with events still to deliver).
    std::size_t TransferCount() const { return m_transfers.size(); }

private:
    struct Transfer;
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    enum class OpKind { Add, Remove };
    struct Op {
        OpKind kind;
        std::uint64_t id;
    };

    static int SocketCallback(CURL* easy, int fd, int what, void* userp, void* socketp);
    static int TimerCallback(CURLM* multi, long timeoutMs, void* userp);
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* userp);
    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* userp);

    // Gives the request's easy handle its options; the reason of the first refusal, or empty.
    static std::string SetOptions(Transfer& transfer);
    void WatchSocket(int fd, int what);
    void ForgetSocket(int fd);
    void OnSocketReady(int fd, int flags);
    void OnTimeout();
    void ScheduleFlush();
    void Flush();
    void ReadMessages();
    // Takes the request out of the multi handle and queues its end for libcurl's result.
    void EndWithResult(Transfer& transfer, int result);
    void Dispatch();
    void FinishTransfer(Transfer& transfer, HttpFailure failure, std::string reason);
    void EraseTransfer(std::uint64_t id);
    Transfer* Find(std::uint64_t id);

    CURLM* m_multi = nullptr;
    // Why the multi handle cannot run requests; empty when it can.
    std::string m_setupFailure;
    QTimer m_timer;      // libcurl's own time-outs
    QTimer m_flushTimer; // deferred adds and removals
    std::map<int, Watch> m_sockets;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> m_transfers;
    std::vector<Op> m_ops;
    std::uint64_t m_nextId = 1;
};

} // namespace halvora
