// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_http.h"

#include <algorithm>

namespace halvora::test {

// Plays the HTTP client and its factory without a network, with events that fire only on the
// test's call. Clients made by the factory share this registry with it, which lists the live ones
// and logs the requests they start. A test either fires single events on a client or lets ReplyAll
// and FinishAborts walk the registry. Handlers run inside these calls and may abort, start a new
// request or destroy the client, so the code checks its state again after a handler before it goes
// on.
struct FakeHttpRegistry {
    // The pointers do not own the clients; a client's destructor takes its entry out.
    std::vector<std::pair<int, FakeHttp*>> clients; // serial, client
    std::vector<HttpRequest> requests;
    int created = 0;

    FakeHttp* Find(int serial) const
    {
        // Serials only count up, so an old one can never find a newer client, as a reused address
        // could.
        for (const auto& [s, client] : clients) {
            if (s == serial)
                return client;
        }
        return nullptr;
    }
};

FakeHttp::FakeHttp() : m_alive(std::make_shared<bool>(true))
{
}

FakeHttp::~FakeHttp()
{
    *m_alive = false;
    // There is no registry when the client was made without the factory or has outlived it.
    if (m_registry)
        std::erase_if(m_registry->clients, [this](const auto& entry) { return entry.second == this; });
}

void FakeHttp::StartRequest(HttpRequest request)
{
    if (m_registry)
        m_registry->requests.push_back(request);
    m_requests.push_back(std::move(request));
    // The marks belong to the request before, so they are cleared for this one.
    m_abortPending = false;
    m_docBegun = false;
}

void FakeHttp::Abort()
{
    // A second Abort on the same request is not counted.
    if (!Busy() || m_abortPending)
        return;
    m_abortPending = true;
    ++m_abortCount;
}

void FakeHttp::FireHeaderEnd(int statusCode, std::string reasonPhrase)
{
    if (Busy() && !m_abortPending)
        DeliverHeaderEnd(statusCode, std::move(reasonPhrase));
}

void FakeHttp::FireDocData(std::string_view chunk)
{
    if (!Busy() || m_abortPending)
        return;
    if (!m_docBegun) {
        m_docBegun = true;
        // The local copy keeps the flag readable when the handler destroys this object, m_alive
        // included.
        const std::shared_ptr<bool> alive = m_alive;
        DeliverDocBegin();
        if (!*alive || !Busy() || m_abortPending)
            return;
    }
    const std::size_t cap = LastRequest().MaxBodyBytes();
    // With a cap of 10 and 7 bytes already in the body, room is 3: a chunk of 5 delivers 3 bytes
    // and then fails as too large.
    const std::size_t room = cap - Body().size();
    if (chunk.size() <= room)
        return DeliverDocData(chunk);
    // Like the real client: the bytes up to the cap, then the failure.
    if (room > 0) {
        const std::shared_ptr<bool> alive = m_alive;
        DeliverDocData(chunk.substr(0, room));
        if (!*alive)
            return;
    }
    FireFailure(HttpFailure::TooLarge, "Document larger than " + std::to_string(cap) + " bytes");
}

void FakeHttp::FireDone()
{
    if (Busy() && !m_abortPending)
        DeliverRequestDone(HttpFailure::None, {});
}

void FakeHttp::FireFailure(HttpFailure failure, std::string reason)
{
    if (Busy() && !m_abortPending)
        DeliverRequestDone(failure, std::move(reason));
}

void FakeHttp::FinishAbort()
{
    if (!Busy() || !m_abortPending)
        return;
    // Cleared before the handler runs: it may start and abort another request, and clearing
    // afterwards would lose that mark.
    m_abortPending = false;
    DeliverRequestDone(HttpFailure::Aborted, std::string(kAbortedReason));
}

void FakeHttp::Reply(const FakeReply& reply)
{
    if (!Busy())
        return;
    const std::shared_ptr<bool> alive = m_alive;
    // The flag has to be tested first, since the other two read members of a client that may be
    // gone.
    const auto goOn = [&] { return *alive && Busy() && !m_abortPending; };
    const auto finish = [&] {
        if (*alive && Busy() && m_abortPending)
            FinishAbort();
    };
    if (m_abortPending)
        return finish();
    if (reply.failure != HttpFailure::None)
        return FireFailure(reply.failure, reply.failureReason);
    FireHeaderEnd(reply.statusCode, reply.reasonPhrase);
    if (!goOn())
        return finish();
    // Doc begin comes even for an empty body, and setting the mark keeps FireDocData from sending
    // it twice.
    if (!m_docBegun) {
        m_docBegun = true;
        DeliverDocBegin();
        if (!goOn())
            return finish();
    }
    if (!reply.body.empty()) {
        FireDocData(reply.body);
        // When the body went over the cap, the request has already ended with a failure; finish
        // then finds nothing to do and no done follows.
        if (!goOn())
            return finish();
    }
    FireDone();
}

FakeHttpFactory::FakeHttpFactory() : m_registry(std::make_shared<FakeHttpRegistry>())
{
}

FakeHttpFactory::~FakeHttpFactory()
{
    // Clients may outlive the factory. Without their registry they stop logging requests, and
    // their destructors have no list to leave.
    for (const auto& [serial, client] : m_registry->clients)
        client->m_registry.reset();
}

std::unique_ptr<HttpClient> FakeHttpFactory::Create()
{
    if (m_createFails)
        return nullptr;
    auto client = std::make_unique<FakeHttp>();
    Prepare(*client);
    client->m_registry = m_registry;
    // Serials start at 1.
    client->m_serial = ++m_registry->created;
    m_registry->clients.emplace_back(client->m_serial, client.get());
    return client;
}

int FakeHttpFactory::CreatedCount() const
{
    return m_registry->created;
}

std::vector<FakeHttp*> FakeHttpFactory::Clients() const
{
    std::vector<FakeHttp*> clients;
    for (const auto& [serial, client] : m_registry->clients)
        clients.push_back(client);
    return clients;
}

std::vector<FakeHttp*> FakeHttpFactory::BusyClients() const
{
    std::vector<FakeHttp*> clients;
    for (const auto& [serial, client] : m_registry->clients) {
        if (client->Busy())
            clients.push_back(client);
    }
    return clients;
}

const std::vector<HttpRequest>& FakeHttpFactory::Requests() const
{
    return m_registry->requests;
}

const FakeReply& FakeHttpFactory::ReplyFor(const std::string& url) const
{
    const auto it = m_replies.find(url);
    return it == m_replies.end() ? m_defaultReply : it->second;
}

int FakeHttpFactory::ReplyAll()
{
    // Serial numbers, not pointers: a handler may destroy clients or make new ones.
    std::vector<std::pair<int, std::size_t>> due; // serial, number of its request
    for (const auto& [serial, client] : m_registry->clients) {
        // The number of requests so far identifies the current one. If a client was due at 1 and
        // an earlier handler made it end that request and start another, it now has 2 and is
        // skipped.
        if (client->Busy() && !client->AbortPending())
            due.emplace_back(serial, client->Requests().size());
    }
    int replied = 0;
    for (const auto& [serial, requestCount] : due) {
        FakeHttp* client = m_registry->Find(serial);
        // Skip a client that ended meanwhile or already started its next request.
        if (!client || !client->Busy() || client->AbortPending() || client->Requests().size() != requestCount)
            continue;
        // A copy, because a handler may change the scripted replies while this one is being
        // delivered.
        const FakeReply reply = ReplyFor(client->LastRequest().Url());
        client->Reply(reply);
        ++replied;
    }
    return replied;
}

int FakeHttpFactory::FinishAborts()
{
    std::vector<int> due;
    for (const auto& [serial, client] : m_registry->clients) {
        if (client->AbortPending())
            due.push_back(serial);
    }
    int finished = 0;
    for (const int serial : due) {
        // Looked up again for each serial, because finishing one abort may destroy another client
        // or finish its request.
        if (FakeHttp* client = m_registry->Find(serial); client && client->AbortPending()) {
            client->FinishAbort();
            ++finished;
        }
    }
    return finished;
}

} // namespace halvora::test
