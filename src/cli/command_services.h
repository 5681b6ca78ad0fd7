// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/cli.h"
#include "cli/terminal_dialogs.h"
#include "core/clock.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "platform/locale_dates.h"
#include "platform/locale_numbers.h"
#include "platform/user_secret_key.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <memory>
#include <string>

namespace halvora::cli {

// What a command that works on an installation shares with the window: the clock, the date texts
// of the user's locale, the user's key for protected texts and the dialogs (on the terminal).
struct CommandServices {
    explicit CommandServices(const Context& context)
        : dialogs(context.err), softwareFromPackageManager(context.softwareFromPackageManager)
    {
    }

    // The services of a workspace over `appDir`; HTTP clients are the caller's to add.
    Workspace::Services For(const std::string& appDir)
    {
        Workspace::Services services;
        services.appDir = appDir;
        services.clock = &clock;
        services.dates = &dates;
        services.secretKey = &key;
        services.dialogs = &dialogs;
        services.decimalSeparator = LocaleDecimalSeparator();
        services.softwareFromPackageManager = softwareFromPackageManager;
        return services;
    }

    // The same with long-lived HTTP clients that share `multi`, which outlives the workspace.
    Workspace::Services WithHttpClients(const std::string& appDir, CurlMulti& multi)
    {
        Workspace::Services services = For(appDir);
        services.newHttpClient = [&multi]() -> std::unique_ptr<HttpClient> {
            return std::make_unique<CurlHttpClient>(multi);
        };
        return services;
    }

    const SystemClock clock;
    const DateTexts dates = LocaleDateTexts();
    UserSecretKey key;
    TerminalDialogs dialogs;
    bool softwareFromPackageManager = false;
};

// The Qt application object that commands talking HTTP need for their event loop.
struct EventLoopApplication {
    int argc = 1;
    char name[16] = "duzuzidur-cli";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
};

} // namespace halvora::cli
