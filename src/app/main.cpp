// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur: the Halvora Enterprise desktop program.
#include "app/app_root.h"
#include "app/application.h"
#include "app/restart_program.h"
#include "app/single_instance.h"
#include "core/data_folder.h"
#include "core/errors.h"
#include "core/product.h"
#include "platform/user_secret_key.h"
#include "platform/xdg_autostart.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstring>

int main(int argc, char** argv)
{
    // The restart program is this executable started with a hidden argument.
    if (argc >= 2 && std::strcmp(argv[1], halvora::app::kRestartArgument) == 0)
        return halvora::app::RunRestartProgram(argc, argv);

    halvora::app::Application application(argc, argv);
    QApplication::setApplicationName(halvora::ui::FromBytes(halvora::kProductName));
    QApplication::setOrganizationName(halvora::ui::FromBytes(halvora::kVendorName));
    // The desktop entry the desktop matches the windows with (its icon and name in the task bar).
    QApplication::setDesktopFileName(halvora::ui::FromBytes(halvora::kDesktopId));

    // One instance per user and executable name; a later start only brings the first to the front.
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    halvora::app::SingleInstance instance(exeName, runtime);
    if (!instance.TryBecomeFirst()) {
        instance.ActivateRunning();
        return 0;
    }

    // The data folder: the executable's own when it is a writable installation, otherwise the
    // user's data folder, filled from the installation's data.
    const halvora::DataFolder folder = halvora::ChooseDataFolder(
        halvora::ui::ToBytes(QCoreApplication::applicationDirPath()), halvora::DataFolderEnvironment::OfThisProcess());
    try {
        halvora::SeedDataFolder(folder);
    } catch (const halvora::PlatformError& error) {
        QMessageBox::critical(nullptr, halvora::ui::FromBytes(halvora::kProductName),
                              halvora::ui::FromBytes(error.what()));
        return 1;
    }

    halvora::app::AppRoot::Options options;
    options.appDir = halvora::ui::FromBytes(folder.appDir);
    options.softwareFromPackageManager = folder.Installed();
    options.dates = halvora::app::AppRoot::LocaleDateTexts();
    options.secretKey = std::make_unique<halvora::UserSecretKey>();
    // Start at logon: the user's XDG autostart entries.
    const auto autostart = halvora::XdgAutostart::ForThisUser();
    options.autostart = autostart.get();
    halvora::app::AppRoot root(std::move(options));
    application.SetErrorHandler([&root](const std::string& message) { root.GetDialogs().ShowError(message); });
    QObject::connect(&instance, &halvora::app::SingleInstance::activationRequested, [&root] {
        halvora::ui::TForm1& window = root.MainWindow();
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // The end of the desktop session ends the program even while the scheduler keeps it in the tray.
    QObject::connect(&application, &QGuiApplication::commitDataRequest,
                     [&root](QSessionManager&) { root.MainWindow().SetSessionEnding(true); });
    root.Start();
    return QApplication::exec();
}
