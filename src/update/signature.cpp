// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/signature.h"

#include "core/errors.h"
#include "core/text.h"

#include <sodium.h>

#include <vector>

namespace halvora {

namespace {

// Decodes the update key and a detached signature from base64 and checks a cabinet's bytes against
// them with libsodium. VerifyCabinetSignature looks at the key first, so an unusable key gives
// NoKey even when the signature text is malformed as well. Both texts go through DecodeBase64,
// which accepts one exact length. The library is initialised in DecodeUpdateKey, ahead of the
// other calls into it.
constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
static_assert(std::tuple_size_v<UpdateKey> == crypto_sign_PUBLICKEYBYTES);

void InitSodium()
{
    if (sodium_init() < 0)
        throw PlatformError("The cryptography library could not be initialised");
}

// Exactly `size` bytes from base64 text; nullopt otherwise.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::size_t size)
{
    const std::string trimmed = TrimBlanks(text);
    // The limit is the padded base64 length: 44 characters for a 32-byte key, 88 for a 64-byte
    // signature.
    if (trimmed.empty() || trimmed.size() > 4 * ((size + 2) / 3))
        return std::nullopt;
    // The spare bytes leave room for text of allowed length that decodes to slightly too much,
    // which the length comparison then refuses.
    std::vector<std::uint8_t> bytes(size + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), trimmed.data(), trimmed.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != trimmed.data() + trimmed.size() || length != size)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

} // namespace

std::optional<UpdateKey> DecodeUpdateKey(std::string_view base64)
{
    InitSodium();
    const auto bytes = DecodeBase64(base64, std::tuple_size_v<UpdateKey>);
    if (!bytes)
        return std::nullopt;
    UpdateKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

SignatureCheck VerifyCabinetSignature(std::string_view cabinet, std::string_view signatureFile,
                                      std::string_view updateKeySetting)
{
    const std::optional<UpdateKey> key = DecodeUpdateKey(updateKeySetting);
    if (!key)
        return SignatureCheck::NoKey;
    // One line: a line end may follow the signature, nothing else may.
    const std::size_t lineEnd = signatureFile.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos && !TrimBlanks(signatureFile.substr(lineEnd)).empty())
        return SignatureCheck::Malformed;
    // Without a line end, `lineEnd` is npos and the whole text is taken.
    const auto signature = DecodeBase64(signatureFile.substr(0, lineEnd), kSignatureBytes);
    if (!signature)
        return SignatureCheck::Malformed;
    const bool valid =
        crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(cabinet.data()),
                                    cabinet.size(), key->data()) == 0;
    return valid ? SignatureCheck::Valid : SignatureCheck::Wrong;
}

} // namespace halvora
