// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QTextBrowser;
class QUrl;

namespace halvora {
class Dialogs;
}

namespace halvora::ui {

// The window "Help": the help pages of the installation in a browser, with a menu that mirrors the
// main menu. Created at start-up and shown again for each use; every showing starts at the pages'
// overview. Links between help pages are followed in the window; web addresses open in the user's
// browser.
class THelpForm final : public QDialog {
    Q_OBJECT
public:
    THelpForm(std::string appDir, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window maximised above the program's other windows, without blocking them.
    void Open();
    // Shows the page `fileName` of the help folder; a missing page is told in the window.
    void ShowHelpPage(std::string_view fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenu();
    void FormShow();
    void FollowLink(const QUrl& link);
    void ShowFile(const QUrl& url);

    std::string m_appDir;
    Dialogs& m_dialogs;
    QTextBrowser* m_browser = nullptr;
};

} // namespace halvora::ui
