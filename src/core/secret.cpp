// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/message_keys.h"
#include "core/messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace halvora {

namespace {
// Keeps a random key in a file and uses it to turn short texts into one-line sealed strings and
// back. SecretBox gets the key from its SecretKey when it seals or opens; FileSecretKey reads or
// makes the file on first use and then answers from memory. Seal, TryOpen and MaxPlainBytes share
// one layout, so a change to it must reach all three. sodium_init runs before the other libsodium
// calls and may be repeated.
void InitSodium()
{
    if (sodium_init() < 0)
        throw PlatformError("The cryptography library could not be initialised");
}
} // namespace

SecretKeyBytes FileSecretKey::Key()
{
    if (m_loaded)
        return m_key;
    InitSodium();
    // An existing key is never replaced: every password sealed with it would be lost.
    std::optional<std::string> bytes;
    // No value means there is no file yet and leads to a new key below; an error ends here, so an
    // unreadable key is not taken for a missing one.
    try {
        bytes = ReadExistingFile(m_path);
    } catch (const PlatformError& error) {
        throw PlatformError(std::string(error.what()) + ". " + MessageText(msg::kKeyUnusable));
    }
    if (bytes) {
        if (bytes->size() != m_key.size())
            throw PlatformError("The key file \"" + m_path + "\" has " + std::to_string(bytes->size()) +
                                " bytes instead of " + std::to_string(m_key.size()) + ". " +
                                MessageText(msg::kKeyUnusable));
        std::memcpy(m_key.data(), bytes->data(), m_key.size());
        m_loaded = true;
        return m_key;
    }
    crypto_secretbox_keygen(m_key.data());
    // The key is written in full under a name with the process id and flushed before it is linked,
    // so other processes never see a partial key under the real path.
    const std::string temp = m_path + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw PlatformError("Cannot create the key file \"" + m_path + "\": " + std::strerror(errno));
    const bool ok = ::write(fd, m_key.data(), m_key.size()) == static_cast<ssize_t>(m_key.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // link() never replaces a file: a key that another process made meanwhile stays, and is read.
    const int linked = ok && closed ? ::link(temp.c_str(), m_path.c_str()) : -1;
    // Saved here because unlink may overwrite errno, and the next test needs link's own result.
    const int error = errno;
    ::unlink(temp.c_str());
    // The second call reads the other process's file over the key generated here, so both end up
    // with the same one.
    if (linked != 0 && ok && closed && error == EEXIST)
        return Key();
    if (linked != 0)
        throw PlatformError("Cannot write the key file \"" + m_path + "\"");
    m_loaded = true;
    return m_key;
}

bool SecretBox::IsSealed(std::string_view stored)
{
    return stored.substr(0, kMarker.size()) == kMarker;
}

std::string SecretBox::Seal(std::string_view plain)
{
    if (plain.empty())
        return {};
    InitSodium();
    const SecretKeyBytes key = m_key.Key();
    // The layout is nonce, MAC, ciphertext: a 5-byte text makes 24 + 16 + 5 = 45 bytes, hence 60
    // base64 characters, 68 with the marker.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key.data());
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The macro's length counts the closing NUL, which must not reach the stored line.
    encoded.resize(std::strlen(encoded.c_str()));
    return std::string(kMarker) + encoded;
}

std::string SecretBox::Open(std::string_view stored)
{
    return TryOpen(stored).value_or(std::string());
}

std::optional<std::string> SecretBox::TryOpen(std::string_view stored)
{
    if (!IsSealed(stored))
        return std::string(stored);
    InitSodium();
    const std::string encoded(stored.substr(kMarker.size()));
    std::vector<unsigned char> box(encoded.size());
    std::size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), encoded.c_str(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        m_openFailure = MessageText(msg::kSealedTextDamaged);
        return std::nullopt;
    }
    SecretKeyBytes key{};
    // Key() may make a new file here when none exists; a text sealed under a lost key then fails
    // authentication below.
    try {
        key = m_key.Key();
    } catch (const PlatformError& error) {
        m_openFailure = error.what();
        return std::nullopt;
    }
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES, length - crypto_secretbox_NONCEBYTES,
                                   box.data(), key.data()) != 0) {
        m_openFailure = MessageText(msg::kSealedTextDamaged);
        return std::nullopt;
    }
    return plain;
}

std::size_t SecretBox::MaxPlainBytes(std::size_t room)
{
    if (room <= kMarker.size())
        return 0;
    // Base64 needs 4 characters for every 3 bytes, so only whole groups count. Room 100 gives 92 /
    // 4 * 3 = 69 raw bytes; less 40 for nonce and MAC, 29 remain.
    const std::size_t raw = (room - kMarker.size()) / 4 * 3;
    const std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    return raw > overhead ? raw - overhead : 0;
}

} // namespace halvora
