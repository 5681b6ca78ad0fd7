// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cabinet_maker.h"

#include "support/temp_dir.h"

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace halvora::test {

namespace {

// Makes cabinets and signatures for tests. MakeCabinet writes the files to a staging folder, has
// gcab pack them through the shell and returns the archive's bytes, which RenameStored can then
// patch in memory. UpdateSigner draws a new key pair when constructed, so a signature matches only
// the public key of the same object.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // A single quote closes the quoted text, adds an escaped quote and opens it again: a'b becomes
    // 'a'\''b'.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Base64(const std::uint8_t* bytes, std::size_t size)
{
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating zero, so it is cut off here: 3 bytes need 5
    // characters of room and leave 4.
    text.resize(text.find('\0'));
    return text;
}

} // namespace

std::string MakeCabinet(const std::map<std::string, std::string>& files, bool compress)
{
    TempDir staging;
    std::string names;
    for (const auto& [name, bytes] : files) {
        staging.Write("in/" + name, bytes);
        names += " " + Quoted(name);
    }
    // Running inside "in" makes gcab see the relative names, and out.cab lies outside that folder.
    const std::string command = "cd " + Quoted(staging.File("in")) + " && gcab -c " + (compress ? "-z " : "") +
                                Quoted(staging.File("out.cab")) + names + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !staging.Exists("out.cab"))
        throw std::runtime_error("gcab could not make the cabinet");
    return staging.Read("out.cab");
}

std::string RenameStored(std::string cabinet, std::string_view from, std::string_view to)
{
    // An equal length keeps every offset in the cabinet valid.
    if (from.size() != to.size())
        throw std::invalid_argument("a stored name can only be replaced by one of the same length");
    // A stored name is followed by its terminating zero byte.
    const std::string needle = std::string(from) + '\0';
    const std::size_t at = cabinet.find(needle);
    if (at == std::string::npos)
        throw std::invalid_argument("the cabinet does not store that name");
    cabinet.replace(at, from.size(), to);
    return cabinet;
}

UpdateSigner::UpdateSigner()
{
    // A negative result is the only failure; 1 means the library was already started, as with a
    // second signer.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    crypto_sign_keypair(m_public.data(), m_secret.data());
}

std::string UpdateSigner::PublicKeyBase64() const
{
    return Base64(m_public.data(), m_public.size());
}

std::string UpdateSigner::Sign(std::string_view bytes) const
{
    std::array<std::uint8_t, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         m_secret.data());
    return Base64(signature.data(), signature.size()) + "\n";
}

} // namespace halvora::test
