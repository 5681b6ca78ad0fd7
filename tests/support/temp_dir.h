// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/secret.h"

#include <string>

namespace halvora::test {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file (creating its folders) with the given bytes.
    void Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // Makes the installation folders that the store expects: data/domains/projects.
    void MakeInstallation() const;

private:
    std::string m_path;
};

// A fixed key, so that tests need no key file.
class FixedSecretKey final : public SecretKey {
public:
    SecretKeyBytes Key() override
    {
        SecretKeyBytes key{};
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        return key;
    }
};

} // namespace halvora::test
