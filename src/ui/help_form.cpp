// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_form.h"

#include "core/dialogs.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "options/help_pages.h"
#include "ui/skin.h"
#include "ui/text_codec.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace halvora::ui {

// Runs a modeless help window whose pages are reached from a menu built out of the help entry
// table and from links inside the pages. A menu choice names a page and goes through ShowHelpPage,
// while a clicked link goes through FollowLink; both end in ShowFile for local files, which shows
// the page or a message in its place. A show event the program causes, not one from the window
// system, reapplies the skin and returns to the start page.
THelpForm::THelpForm(std::string appDir, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_appDir(std::move(appDir)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("THelpForm"));
    setWindowTitle(QStringLiteral("Help"));
    setModal(false);
    setSizeGripEnabled(true);
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Links are followed here: help pages in the window, web addresses in the user's browser.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpForm::FollowLink);
    layout->addWidget(m_browser);
    BuildMenu();
}

void THelpForm::BuildMenu()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("HelpMenu"));
    layout()->setMenuBar(bar);
    std::map<std::string_view, QMenu*> menus;
    // The key holds the menu as well as the submenu, so equal submenu captions under two menus
    // stay two submenus.
    std::map<std::pair<std::string_view, std::string_view>, QMenu*> submenus;
    for (const HelpEntry& entry : HelpEntries()) {
        const QString caption = FromBytes(entry.caption);
        QAction* action = nullptr;
        if (entry.menu.empty()) {
            action = bar->addAction(caption);
        } else {
            // The reference is to the map's own slot, so a menu is made at its first entry and
            // found again by later ones, whatever lies between them.
            QMenu*& menu = menus[entry.menu];
            if (!menu)
                menu = bar->addMenu(FromBytes(entry.menu));
            QMenu* target = menu;
            if (!entry.submenu.empty()) {
                QMenu*& submenu = submenus[{entry.menu, entry.submenu}];
                if (!submenu)
                    submenu = menu->addMenu(FromBytes(entry.submenu));
                target = submenu;
            }
            action = target->addAction(caption);
        }
        action->setObjectName(FromBytes(entry.control));
        // The action keeps a view, not a copy, so the text behind the entry has to live as long as
        // the menu.
        const std::string_view page = entry.page;
        connect(action, &QAction::triggered, this, [this, page] { ShowHelpPage(page); });
    }
}

// Calling this on a window already visible brings it to the front and keeps its page, since show()
// then sends no show event.
void THelpForm::Open()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void THelpForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window coming back from the task bar keeps its page.
    if (!event->spontaneous())
        FormShow();
}

void THelpForm::FormShow()
{
    ApplySkin(CurrentSkin());
    ShowHelpPage(kHelpStartPage);
    // Back does not lead to the pages of an earlier showing.
    m_browser->clearHistory();
}

void THelpForm::ShowHelpPage(std::string_view fileName)
{
    ShowFile(QUrl::fromLocalFile(FromBytes(HelpPagePath(m_appDir, fileName))));
}

void THelpForm::ShowFile(const QUrl& url)
{
    // toLocalFile() leaves out a fragment, so "a.html#b" is checked as "a.html", while setSource
    // gets the whole address and can scroll to the anchor.
    if (QFileInfo(url.toLocalFile()).isFile()) {
        m_browser->setSource(url);
        return;
    }
    const QString text = FromBytes(MessageWith(msg::kHelpPageMissing, {ToBytes(url.toLocalFile())}));
    m_browser->setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
}

void THelpForm::FollowLink(const QUrl& link)
{
    // A relative link counts from the page being read, so it becomes a local file address when
    // that page is one.
    const QUrl url = m_browser->source().resolved(link);
    if (url.isLocalFile()) {
        ShowFile(url);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto"))
        m_dialogs.OpenWithDesktop(ToBytes(url.toString()));
}

} // namespace halvora::ui
