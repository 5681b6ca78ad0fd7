// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/http_client.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace halvora::test {

// A reply to script: a status line and a body, or a failure before any reply.
struct FakeReply {
    int statusCode = 200;
    std::string reasonPhrase = "OK";
    std::string body;
    HttpFailure failure = HttpFailure::None; // set: no header, the request fails with failureReason
    std::string failureReason;

    static FakeReply Of(int statusCode, std::string reasonPhrase, std::string body = {})
    {
        FakeReply reply;
        reply.statusCode = statusCode;
        reply.reasonPhrase = std::move(reasonPhrase);
        reply.body = std::move(body);
        return reply;
    }
    static FakeReply Failed(HttpFailure failure, std::string reason)
    {
        FakeReply reply;
        reply.failure = failure;
        reply.failureReason = std::move(reason);
        return reply;
    }
};

struct FakeHttpRegistry;

// An HttpClient whose events fire when the test says. It records every request it starts. Abort()
// only marks the request: its request-done comes with FinishAbort() (or at the end of Reply()),
// as the real client's comes later from the event loop.
class FakeHttp final : public HttpClient {
public:
    FakeHttp();
    ~FakeHttp() override;

    void Abort() override;

    const std::vector<HttpRequest>& Requests() const { return m_requests; }
    const HttpRequest& LastRequest() const { return m_requests.back(); }
    // Abort() was called on the request in progress and its request-done is still to come.
    bool AbortPending() const { return m_abortPending; }
    int AbortCount() const { return m_abortCount; }

    // Each does nothing when the client is idle or its request was aborted.
    void FireHeaderEnd(int statusCode, std::string reasonPhrase);
    // Fires doc-begin before the first piece of a request.
    void FireDocData(std::string_view chunk);
    void FireDone();
    void FireFailure(HttpFailure failure, std::string reason);
    // Delivers the request-done of an aborted request.
    void FinishAbort();

    // The whole reply as the real client delivers it: header end, doc begin, the body, done. A
    // handler that aborts stops it: the aborted request's done follows at once. Safe when a
    // handler destroys the client.
    void Reply(const FakeReply& reply);

private:
    friend class FakeHttpFactory;
    void StartRequest(HttpRequest request) override;

    std::vector<HttpRequest> m_requests;
    bool m_abortPending = false;
    int m_abortCount = 0;
    bool m_docBegun = false;
    std::shared_ptr<bool> m_alive;
    std::shared_ptr<FakeHttpRegistry> m_registry;
    int m_serial = 0;
};

// Makes FakeHttp clients prepared like the real factory's, and keeps track of them.
class FakeHttpFactory final : public HttpClientFactory {
public:
    FakeHttpFactory();
    ~FakeHttpFactory() override;

    std::unique_ptr<HttpClient> Create() override;
    // Create() gives nothing while set: a client that cannot be made.
    void SetCreateFails(bool fails) { m_createFails = fails; }

    int CreatedCount() const;
    // The clients that still exist, in the order they were made.
    std::vector<FakeHttp*> Clients() const;
    std::vector<FakeHttp*> BusyClients() const;
    // Every request that its clients started, in order.
    const std::vector<HttpRequest>& Requests() const;

    // Scripted replies: by exact URL, else the default (200 "OK", empty body).
    void SetReply(std::string url, FakeReply reply) { m_replies[std::move(url)] = std::move(reply); }
    void SetDefaultReply(FakeReply reply) { m_defaultReply = std::move(reply); }
    const FakeReply& ReplyFor(const std::string& url) const;
    // Gives every client that is busy now (and not aborted) its scripted reply, in the order the
    // clients were made; returns how many got one. Requests started by the handlers meanwhile wait
    // for the next call.
    int ReplyAll();
    // Delivers the request-done of every aborted request.
    int FinishAborts();

private:
    std::shared_ptr<FakeHttpRegistry> m_registry;
    std::map<std::string, FakeReply> m_replies;
    FakeReply m_defaultReply;
    bool m_createFails = false;
};

} // namespace halvora::test
