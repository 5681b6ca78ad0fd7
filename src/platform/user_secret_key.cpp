// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/user_secret_key.h"

#include "core/errors.h"
#include "core/product.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace halvora {

// Derives the key file's path from the user's configuration folder and creates the FileSecretKey
// on first use, keeping it for later calls.
std::string UserSecretKey::Path()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty base would make the path relative to the working directory.
    if (config.isEmpty())
        return {};
    return (std::filesystem::path(config.toStdString()) / kVendorName / kProductName / "secret.key").string();
}

SecretKeyBytes UserSecretKey::Key()
{
    // A throw in this block leaves m_file null, so the next call tries again.
    if (!m_file) {
        const std::string path = Path();
        if (path.empty())
            throw PlatformError("There is no configuration folder for the key file (HOME is not set)");
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        m_file = std::make_unique<FileSecretKey>(path);
    }
    return m_file->Key();
}

} // namespace halvora
