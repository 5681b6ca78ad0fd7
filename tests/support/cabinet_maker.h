// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace halvora::test {

// Makes Microsoft Cabinet files with gcab, as the update tools do: `files` maps a relative path
// ("data/data.czc") to its bytes; the cabinet stores it as "data\data.czc". With `compress` the
// files are MS-ZIP compressed. Throws std::runtime_error when gcab fails.
std::string MakeCabinet(const std::map<std::string, std::string>& files, bool compress = true);

// Replaces the stored name `from` by `to` (same length) in a cabinet's bytes: the way to make
// names that gcab refuses to store ("..\x", "\x", "C:x"). The header carries no checksum over
// names, so the result is a valid cabinet with those names.
std::string RenameStored(std::string cabinet, std::string_view from, std::string_view to);

// An Ed25519 key pair that signs cabinets as the update server's owner does.
class UpdateSigner {
public:
    UpdateSigner();
    // The `updatekey` setting: base64 of the public key.
    std::string PublicKeyBase64() const;
    // The text of a ".sig" file: base64 of the detached signature, and a line end.
    std::string Sign(std::string_view bytes) const;

private:
    std::array<std::uint8_t, 32> m_public{};
    std::array<std::uint8_t, 64> m_secret{};
};

} // namespace halvora::test
