// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/http_client.h"
#include "platform/curl_multi.h"

#include <cstdint>
#include <memory>

namespace halvora {

// The program's HTTP client: libcurl requests run by the process's CurlMulti.
class CurlHttpClient final : public HttpClient, private CurlEventSink {
public:
    explicit CurlHttpClient(CurlMulti& multi) : m_multi(multi) {}
    ~CurlHttpClient() override;

    void Abort() override;

protected:
    void StartRequest(HttpRequest request) override;

private:
    void Deliver(CurlEvent event) override;

    CurlMulti& m_multi;
    std::uint64_t m_transfer = 0;
    bool m_aborting = false;
};

// Makes the submission run's clients (see HttpClientFactory).
class CurlHttpClientFactory final : public HttpClientFactory {
public:
    explicit CurlHttpClientFactory(CurlMulti& multi) : m_multi(multi) {}
    std::unique_ptr<HttpClient> Create() override;

private:
    CurlMulti& m_multi;
};

} // namespace halvora
