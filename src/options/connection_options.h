// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/http_client.h"
#include "core/settings.h"

#include <functional>
#include <vector>

namespace halvora {

// The user's settings for web access: the time-out after which a submission request is given up,
// the number of submission requests in flight at once, and the proxy of every HTTP client.
//
// The time-out and the number of requests are live values: the Options window changes them at
// once and the submission run reads them whenever it needs them; Apply only makes them survive a
// restart.
class ConnectionOptions final {
public:
    static constexpr int kMinTimeoutSeconds = 30;
    static constexpr int kMaxTimeoutSeconds = 120;
    static constexpr int kMinPorts = 1;
    static constexpr int kMaxPorts = 25;

    // Reads the time-out and the number of requests; a value out of range is brought into it.
    explicit ConnectionOptions(Settings& settings);
    ConnectionOptions(const ConnectionOptions&) = delete;
    ConnectionOptions& operator=(const ConnectionOptions&) = delete;

    int TimeoutSeconds() const { return m_timeoutSeconds; }
    int Ports() const { return m_ports; }
    // The overall deadline of every request of the long-lived clients ([Application] `deadline`,
    // 120 seconds; a value below 1 gives the default).
    int DeadlineSeconds() const { return m_deadlineSeconds; }
    // Both bring the value into its range.
    void SetTimeoutSeconds(int seconds);
    void SetPorts(int ports);
    // Writes the two values to the settings file; a failed write is ignored.
    void ApplyTimeouts();

    // Writes the typed proxy (host, protected password, port, user name, then whether it is on)
    // and loads it. A failed write throws PlatformError.
    void ApplyProxy(const ProxySettings& typed);
    // Reads the proxy in effect (all empty when it is off), gives it to every registered client
    // and to the listener, and returns it.
    ProxySettings LoadProxySettings();
    const ProxySettings& ProxyInEffect() const { return m_proxy; }

    // The clients that hold the proxy. A receiver must be unregistered before it goes away.
    void Register(ProxyReceiver& receiver);
    void Unregister(ProxyReceiver& receiver);
    // Told the proxy in effect at every load (the Options window shows it in its fields).
    void SetProxyListener(std::function<void(const ProxySettings&)> listener) { m_listener = std::move(listener); }

private:
    Settings& m_settings;
    int m_timeoutSeconds;
    int m_ports;
    int m_deadlineSeconds;
    ProxySettings m_proxy;
    std::vector<ProxyReceiver*> m_receivers;
    std::function<void(const ProxySettings&)> m_listener;
};

} // namespace halvora
