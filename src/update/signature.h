// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvora {

// The update key: the 32-byte Ed25519 public key that signs every cabinet of the update server.
using UpdateKey = std::array<std::uint8_t, 32>;

// The key from its setting: base64 (standard alphabet, padded) of exactly 32 bytes; blanks and line
// ends around it are ignored. Nullopt for anything else.
std::optional<UpdateKey> DecodeUpdateKey(std::string_view base64);

// What checking a cabinet against its detached signature found.
enum class SignatureCheck {
    Valid,
    NoKey,     // no update key is set, or it is not a valid key
    Malformed, // the signature file is not one line of base64 of 64 bytes
    Wrong,     // the signature does not belong to these bytes and this key
};

// Checks `cabinet` against `signatureFile`, the text of "<cabinet>.sig": one line, base64 of the
// 64-byte Ed25519 signature of the cabinet's bytes (a line end after it is allowed).
SignatureCheck VerifyCabinetSignature(std::string_view cabinet, std::string_view signatureFile,
                                      std::string_view updateKeySetting);

} // namespace halvora
