// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/connection_options.h"

#include <algorithm>

namespace halvora {

// Keeps the connection settings in memory within their limits and hands the proxy to its users. A
// stored time-out of 10 becomes 30, whereas a deadline below 1 is replaced by the default and has
// no upper limit. The setters change memory only until ApplyTimeouts stores the values; proxy
// changes go through the settings and come back by LoadProxySettings.
ConnectionOptions::ConnectionOptions(Settings& settings)
    : m_settings(settings),
      m_timeoutSeconds(std::clamp(settings.Get(keys::kTimeout), kMinTimeoutSeconds, kMaxTimeoutSeconds)),
      m_ports(std::clamp(settings.Get(keys::kPorts), kMinPorts, kMaxPorts)),
      m_deadlineSeconds(settings.Get(keys::kDeadline) < 1 ? keys::kDeadline.def : settings.Get(keys::kDeadline))
{
}

void ConnectionOptions::SetTimeoutSeconds(int seconds)
{
    m_timeoutSeconds = std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
}

void ConnectionOptions::SetPorts(int ports)
{
    m_ports = std::clamp(ports, kMinPorts, kMaxPorts);
}

void ConnectionOptions::ApplyTimeouts()
{
    m_settings.SetIgnoringErrors(keys::kTimeout, m_timeoutSeconds);
    m_settings.SetIgnoringErrors(keys::kPorts, m_ports);
}

void ConnectionOptions::ApplyProxy(const ProxySettings& typed)
{
    m_settings.SetProxy(typed);
    // Reads the proxy back rather than passing on `typed`, because a proxy that is switched off
    // takes effect as empty.
    LoadProxySettings();
}

ProxySettings ConnectionOptions::LoadProxySettings()
{
    m_proxy = m_settings.Proxy();
    if (m_listener)
        m_listener(m_proxy);
    // Walks the member vector itself, so a receiver must not register or unregister from within
    // SetProxy.
    for (ProxyReceiver* receiver : m_receivers)
        receiver->SetProxy(m_proxy);
    return m_proxy;
}

void ConnectionOptions::Register(ProxyReceiver& receiver)
{
    // A second registration adds nothing. The proxy is not handed over here; a new receiver gets
    // it at the next load.
    if (std::find(m_receivers.begin(), m_receivers.end(), &receiver) == m_receivers.end())
        m_receivers.push_back(&receiver);
}

void ConnectionOptions::Unregister(ProxyReceiver& receiver)
{
    std::erase(m_receivers, &receiver);
}

} // namespace halvora
