// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace halvora {

// Ends a connection to a Signal when it is destroyed or Reset(); safe to outlive the signal.
class Subscription final {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_disconnect = std::exchange(other.m_disconnect, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    bool HasConnection() const { return static_cast<bool>(m_disconnect); }

    void Reset()
    {
        if (auto disconnect = std::exchange(m_disconnect, {}))
            disconnect();
    }

private:
    std::function<void()> m_disconnect;
};

// How the logic tells whoever watches it that something happened: any number of slots, called in
// the order they connected. A slot may connect or disconnect slots (itself included) while it runs;
// a slot disconnected meanwhile is not called any more.
template <typename... Args>
class Signal final {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Connect(Slot slot)
    {
        const std::uint64_t id = m_state->nextId++;
        m_state->slots.push_back({id, std::make_shared<Slot>(std::move(slot))});
        return Subscription([weak = std::weak_ptr<State>(m_state), id] {
            if (const auto state = weak.lock())
                std::erase_if(state->slots, [id](const Entry& entry) { return entry.id == id; });
        });
    }

    void Emit(Args... args) const
    {
        if (m_state->slots.empty())
            return;
        if (m_state->slots.size() == 1) {
            // The common case of one watcher, without copying the list.
            const std::shared_ptr<Slot> slot = m_state->slots.front().slot;
            (*slot)(args...);
            return;
        }
        // A copy: slots may change the list while it is walked.
        const std::vector<Entry> slots = m_state->slots;
        const std::weak_ptr<State> alive = m_state;
        for (const Entry& entry : slots) {
            const auto state = alive.lock();
            if (!state)
                return; // a slot destroyed the signal's owner
            const bool connected = std::any_of(state->slots.begin(), state->slots.end(),
                                               [&entry](const Entry& e) { return e.id == entry.id; });
            if (connected)
                (*entry.slot)(args...);
        }
    }

    bool HasSlots() const { return !m_state->slots.empty(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Slot> slot;
    };
    struct State {
        std::vector<Entry> slots;
        std::uint64_t nextId = 1;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace halvora
