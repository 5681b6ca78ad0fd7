// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

using SecretKeyBytes = std::array<std::uint8_t, 32>;

// The per-user key behind protected texts.
class SecretKey {
public:
    virtual ~SecretKey() = default;
    virtual SecretKeyBytes Key() = 0;
};

// A key kept in a file readable by its owner only (mode 0600); made with a fresh random key the
// first time it is needed, when there is no file. An existing file is never replaced: one that
// cannot be read or has the wrong size throws PlatformError, as does a file that cannot be made.
class FileSecretKey final : public SecretKey {
public:
    explicit FileSecretKey(std::string path) : m_path(std::move(path)) {}
    SecretKeyBytes Key() override;

private:
    std::string m_path;
    SecretKeyBytes m_key{};
    bool m_loaded = false;
};

// Protected texts: sealed with an authenticated secret-key box under the per-user key and stored as
// one line with a marker prefix. A stored value without the marker is taken as plain text.
class SecretBox final {
public:
    static constexpr std::string_view kMarker = "HVSEAL1:";

    explicit SecretBox(SecretKey& key) : m_key(key) {}

    static bool IsSealed(std::string_view stored);
    // The sealed form of `plain`; an empty text stays empty.
    std::string Seal(std::string_view plain);
    // The plain text of a stored value: a sealed value is opened; a value without the marker is
    // returned as it is. A sealed value that cannot be opened (another user's key, damage) gives
    // the empty text.
    std::string Open(std::string_view stored);
    // The same, but nullopt for a sealed value that cannot be opened, also when the key cannot be
    // read; OpenFailure() then says why.
    std::optional<std::string> TryOpen(std::string_view stored);
    const std::string& OpenFailure() const { return m_openFailure; }

    // The longest plain text whose sealed form fits in `room` bytes.
    static std::size_t MaxPlainBytes(std::size_t room);

private:
    SecretKey& m_key;
    std::string m_openFailure;
};

} // namespace halvora
