// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/secret.h"

#include <memory>
#include <string>

namespace halvora {

// The user's key for protected texts, in the user's configuration folder
// ("$XDG_CONFIG_HOME/Halvora/Halvora Enterprise/secret.key", mode 0600). The desktop program and
// the command-line companion share it, so each reads the passwords the other stored. The folder and
// the key are made the first time a text is really sealed or opened.
class UserSecretKey final : public SecretKey {
public:
    static std::string Path();
    SecretKeyBytes Key() override;

private:
    std::unique_ptr<FileSecretKey> m_file;
};

} // namespace halvora
