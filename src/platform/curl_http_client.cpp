// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/curl_http_client.h"

namespace halvora {

// Connects one client to the shared CurlMulti through a transfer number, with 0 meaning that none
// is running. StartRequest stores the number, events come back through Deliver, and Done clears
// it. A client destroyed in between detaches its transfer, so that no later event reaches it.
CurlHttpClient::~CurlHttpClient()
{
    if (m_transfer != 0)
        m_multi.Detach(m_transfer);
}

void CurlHttpClient::Abort()
{
    // The number stays set after an abort, as Done is still to come; the flag makes repeated calls
    // harmless until then.
    if (m_transfer == 0 || m_aborting)
        return;
    m_aborting = true;
    m_multi.Abort(m_transfer);
}

void CurlHttpClient::StartRequest(HttpRequest request)
{
    m_aborting = false;
    m_transfer = m_multi.Start(std::move(request), {.holdBodyAtHeaderEnd = HasHeaderEndHandler()}, this);
}

void CurlHttpClient::Deliver(CurlEvent event)
{
    // Each Deliver... may destroy this client: nothing of it is touched afterwards.
    switch (event.kind) {
    case CurlEvent::Kind::HeaderEnd: DeliverHeaderEnd(event.statusCode, std::move(event.text)); return;
    case CurlEvent::Kind::DocBegin: DeliverDocBegin(); return;
    case CurlEvent::Kind::DocData: DeliverDocData(event.text); return;
    case CurlEvent::Kind::Done:
        // Cleared before the call, since a handler may start another request whose number must not
        // be overwritten.
        m_transfer = 0;
        m_aborting = false;
        DeliverRequestDone(event.failure, std::move(event.text));
        return;
    }
}

std::unique_ptr<HttpClient> CurlHttpClientFactory::Create()
{
    auto client = std::make_unique<CurlHttpClient>(m_multi);
    Prepare(*client);
    return client;
}

} // namespace halvora
