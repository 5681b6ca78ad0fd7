// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every page and window of the program to PNG files, without a display:
//   QT_QPA_PLATFORM=offscreen halvora-screenshots INSTALLATION_DIR OUTPUT_DIR
// The program runs on a temporary copy of the shipped installation with a small sample domain.
#include "app/app_root.h"
#include "scheduler/schedule_editor.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Creates missing parent folders first, because an output stream can create a file but not the
// directories above it. A file already at that path is replaced.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps each \r\n in the sample text as written; text mode on Windows would turn
    // it into \r\r\n. The temporary stream closes at the end of the statement, so the data is
    // flushed before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

void Settle()
{
    // Handling one event can post others, such as a layout change that leads to a repaint, so one
    // pass may not be enough. The fixed count also keeps the wait bounded if a timer keeps
    // posting.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Lets pending layout and paint work finish, then renders the widget into a pixmap and writes it
// as PNG. The folder must already exist, since saving a pixmap creates no directories.
bool Save(QWidget* window, const QString& folder, const QString& name)
{
    Settle();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // QApplication takes argc by reference and removes the options Qt itself understands, so this
    // counts only what is left: the program name and two directories.
    if (argc != 3) {
        std::fprintf(stderr, "usage: halvora-screenshots INSTALLATION_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    // Deletes the directory when destroyed. It is declared before root, so root is destroyed first
    // and its files outlive it.
    QTemporaryDir temp;
    const std::filesystem::path appDir = temp.path().toStdString();
    std::filesystem::copy(argv[1], appDir, std::filesystem::copy_options::recursive);
    WriteFile(appDir / "data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    // Count matches the entries under [List], and each entry has a page file below. The slash
    // becomes an underscore there: /products.htm is stored as _products.htm.zro with the section
    // [_products.htm].
    WriteFile(appDir / "data/domains/example.com.zro",
              "[Session]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/products.htm\r\n\r\n");
    WriteFile(appDir / "data/domains/projects/example.com/Index.zro",
              "[Index]\r\nurl=http://www.example.com/\r\ntitle=Example Widgets - hand-made widgets\r\n"
              "email=ann@example.com\r\nalt_email=sales@example.com\r\ndescription=Hand-made widgets since 1999.\r\n"
              "catagory=Business\r\nname=Ann\r\nlast=Smith\r\ncompany=Example Widgets\r\ncity=Springfield\r\n"
              "key1=widgets,hand-made,gifts\r\n\r\n");

    WriteFile(appDir / "data/domains/projects/example.com/_products.htm.zro",
              "[_products.htm]\r\nurl=http://www.example.com/products.htm\r\ntitle=Our widgets\r\n"
              "email=ann@example.com\r\nalt_email=sales@example.com\r\n"
              "description=Every widget we make, with prices and pictures.\r\ncatagory=Business\r\nname=Ann\r\n"
              "last=Smith\r\ncompany=Example Widgets\r\ncity=Springfield\r\ncountry=USA\r\n"
              "key1=widgets,prices,catalogue\r\nsubmitengines=-1\r\nsubmitffa=-1\r\nsubmitnetworks=-1\r\n"
              "genreport=-1\r\n\r\n");
    halvora::ui::QtDialogs::SetQuiet(true);
    halvora::ui::TDialog97::SetDefaultAnswer(halvora::ResultNo);
    halvora::app::AppRoot::Options options;
    options.appDir = temp.path();
    options.dates = halvora::app::AppRoot::LocaleDateTexts();
    // The key file's path lies in the temporary copy, so it goes away with that directory.
    options.secretKey = std::make_unique<halvora::FileSecretKey>((appDir / "secret.key").string());
    halvora::app::AppRoot root(std::move(options));
    root.Start();
    halvora::ui::TForm1& window = root.MainWindow();
    window.resize(900, 620);

    bool ok = Save(&window, output, QStringLiteral("about"));
    // Each pair holds the name passed to Command and the image's base name, so Tab_Projects ends
    // up in projects.png.
    const std::pair<const char*, const char*> pages[] = {
        {"Tab_Projects", "projects"},
        {"Tab_Submit", "submit"},
        {"Tab_Ranking", "ranking"},
        {"Tab_MetaTags", "metatags"},
        {"Tab_Doorways", "doorways"},
        {"Tab_Reports", "reports"},
        {"Tab_Database", "database"},
        {"Options2", "project-options"},
        {"ManualEngines1", "manual-engines"},
        {"Shedualer1", "project-schedule"},
        {"Open1", "project-history"},
        {"MetaTagEditor1", "metatag-editor"},
        {"ContentEditor1", "doorway-content"},
        {"Preview1", "doorway-preview"},
        {"CustomDatabase1", "custom-database"},
        {"DatabaseUpdater1", "database-updates"},
    };
    for (const auto& [control, name] : pages) {
        window.Command(QString::fromLatin1(control));
        // Save stands left of && so that it runs even after an earlier failure. If submit fails,
        // ranking is still written, but ok stays false.
        ok = Save(&window, output, QString::fromLatin1(name)) && ok;
    }
    // The scheduler running with the home page scheduled.
    root.GetWorkspace().Schedule().scheduleClick(true);
    window.Command(QStringLiteral("Start1"));
    window.Command(QStringLiteral("Open2"));
    // Taken between Start1 and Stop1, so the image shows the started state.
    ok = Save(&window, output, QStringLiteral("scheduled")) && ok;
    window.Command(QStringLiteral("Stop1"));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || top->objectName().isEmpty() || !top->inherits("QDialog"))
            continue;
        // Shown before Save so that the events processed there include the dialog's first layout,
        // and hidden again before the next one.
        top->show();
        ok = Save(top, output, QStringLiteral("window-") + top->objectName()) && ok;
        top->hide();
    }
    // The options window on its proxy panel.
    window.Command(QStringLiteral("Proxy1"));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("OptionsForm") && top->isVisible()) {
            ok = Save(top, output, QStringLiteral("options-proxy")) && ok;
            top->hide();
        }
    // The message dialog with a question.
    halvora::ui::TDialog97::SetDefaultAnswer(std::nullopt);
    // Registered before Execute, which brings up the dialog. Nobody is there to answer, so the
    // callback closes it after the capture.
    halvora::ui::TDialog97::OnNextShow([&](halvora::ui::TfrmDialog97& dialog) {
        ok = Save(&dialog, output, QStringLiteral("message-dialog")) && ok;
        dialog.close();
    });
    root.MessageDialog().Execute(QStringLiteral("Are you sure you want to delete all projects?"),
                                 halvora::DialogType::Confirmation, halvora::ButtonYes | halvora::ButtonNo, 0);
    // Exit status 1 means at least one image could not be saved; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
