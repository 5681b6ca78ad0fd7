// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_form.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>

using namespace halvora;

namespace {

// The entry `caption` of the help window's menu, under `path` ("Projects/Domains", "" for an entry
// of the menu bar itself).
QAction* FindEntry(QMenuBar* bar, const QString& path, const QString& caption)
{
    // Starts with the entries of the menu bar and goes one menu deeper for each part of the path:
    // "Projects/Projects Tab" takes the bar's "Projects" menu, then "Projects Tab" inside it.
    // Empty parts are skipped, so an empty path stays on the bar.
    QList<QAction*> actions = bar->actions();
    for (const QString& menuCaption : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QMenu* next = nullptr;
        for (QAction* action : actions)
            if (action->menu() && action->text() == menuCaption)
                next = action->menu();
        // A part of the path without a menu of that caption ends the search with null, which the
        // caller reports with the full path.
        if (!next)
            return nullptr;
        actions = next->actions();
    }
    // Entries that open a menu are passed over, so a submenu is never returned for a command with
    // the same caption.
    for (QAction* action : actions)
        if (!action->menu() && action->text() == caption)
            return action;
    return nullptr;
}

// Starts the program and keeps pointers to its main window, help window and browser. The fixture
// owns the running program; the pointers only look into it and hold as long as it does.
struct HelpWorld {
    test::UiFixture fixture;
    ui::TForm1* window = nullptr;
    ui::THelpForm* help = nullptr;
    QTextBrowser* browser = nullptr;

    // The help window is looked up before any command is given, so it must already exist, hidden,
    // once the program has started. If it is not found, both help and browser stay null.
    HelpWorld()
    {
        window = &fixture.Start().MainWindow();
        help = window->findChild<ui::THelpForm*>(QStringLiteral("THelpForm"));
        browser = help ? help->findChild<QTextBrowser*>(QStringLiteral("WebBrowser1")) : nullptr;
    }
    void OpenFromMainMenu() const { window->MenuAction(QStringLiteral("OnlineManual1"))->trigger(); }
    // Only the file name of the address is compared: the directory and a fragment are dropped, so
    // "dompro.html#lists" gives "dompro.html".
    QString Page() const { return browser->source().fileName(); }
};

} // namespace

class HelpFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensFromTheMainMenuWithoutBlocking();
    // Qt Test calls this one first and then runs menuEntryShowsItsPage once for each row it adds.
    void menuEntryShowsItsPage_data();
    void menuEntryShowsItsPage();
    void reopeningStartsAtTheOverview();
    void linksStayInTheWindowOrGoToTheBrowser();
    void aMissingPageIsTold();
};

void HelpFormTest::opensFromTheMainMenuWithoutBlocking()
{
    HelpWorld w;
    QVERIFY(w.help && w.browser);
    QVERIFY(!w.help->isVisible());
    w.OpenFromMainMenu();
    QVERIFY(w.help->isVisible());
    // A modal help window would lock the main window, which the user needs while reading.
    QVERIFY(!w.help->isModal());
    QVERIFY(w.help->windowState() & Qt::WindowMaximized);
    QCOMPARE(w.help->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(w.Page(), QStringLiteral("dompro.html"));
    QVERIFY(!w.browser->toPlainText().isEmpty());
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

// An empty menu path stands for an entry of the bar itself. Several entries may share a page: both
// lists lead to the overview, dompro.html, and both databases to datamain.html. The slash in
// "Timeouts/Ports" does no harm, as only the path is split.
void HelpFormTest::menuEntryShowsItsPage_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    const char* const rows[][3] = {
        {"Projects/Domains", "Create New Domain", "addnewdomain.html"},
        {"Projects/Domains", "Domains List", "dompro.html"},
        {"Projects/Projects", "Create New Project", "addnewproject.html"},
        {"Projects/Projects", "Projects List", "dompro.html"},
        {"Projects/Projects Tab", "Information", "proinfo.html"},
        {"Projects/Projects Tab", "Options", "prooptions.html"},
        {"Projects/Projects Tab", "Schedule", "proschedule.html"},
        {"Projects/Projects Tab", "Submission History", "prohistory.html"},
        {"Submit", "Auto Submit Engines", "submitauto.html"},
        {"Submit", "Manual Engines", "submitman.html"},
        {"Submit", "Scheduled Submissions", "subschedule.html"},
        {"", "Ranking", "ranking.html"},
        {"MetaTags", "MetaTag Creator", "metatagcreator.html"},
        {"MetaTags", "MetaTag Editor", "metatageditor.html"},
        {"", "Doorway Pages", "doorwaybuilder.html"},
        {"", "Reports", "reportoptions.html"},
        {"Database", "Main Database", "datamain.html"},
        {"Database", "Custom Database", "datamain.html"},
        {"Database", "Database Updates", "dbupdate.html"},
        {"Options", "Timeouts/Ports", "timeouts.html"},
        {"Options", "Proxy Settings", "proxy.html"},
    };
    // The caption also names the row in the test output, so captions have to differ even between
    // menus.
    for (const auto& row : rows)
        QTest::newRow(row[1]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void HelpFormTest::menuEntryShowsItsPage()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, page);
    HelpWorld w;
    w.OpenFromMainMenu();
    // Start elsewhere, so that the two entries that show the overview are seen to move too.
    w.help->ShowHelpPage("ranking.html");
    // The row for the ranking page would otherwise begin on its own target and pass without the
    // entry doing anything.
    if (page == QStringLiteral("ranking.html"))
        w.help->ShowHelpPage("proxy.html");
    QAction* action = FindEntry(w.help->findChild<QMenuBar*>(), menu, entry);
    QVERIFY2(action, qPrintable(menu + QLatin1Char('/') + entry));
    action->trigger();
    QCOMPARE(w.Page(), page);
    // A missing page is told inside the browser, not as an error, so the text has to be looked at
    // as well as the name.
    QVERIFY2(!w.browser->toPlainText().contains(QStringLiteral("cannot be found")), qPrintable(page));
}

void HelpFormTest::reopeningStartsAtTheOverview()
{
    HelpWorld w;
    w.OpenFromMainMenu();
    w.help->ShowHelpPage("ranking.html");
    QCOMPARE(w.Page(), QStringLiteral("ranking.html"));
    // Choosing Help Files again while the window is open keeps the page.
    w.OpenFromMainMenu();
    QCOMPARE(w.Page(), QStringLiteral("ranking.html"));
    w.help->close();
    w.OpenFromMainMenu();
    QCOMPARE(w.Page(), QStringLiteral("dompro.html"));
    // The history starts afresh too: Back cannot lead to the ranking page seen before the window
    // was closed.
    QVERIFY(!w.browser->isBackwardAvailable());
}

void HelpFormTest::linksStayInTheWindowOrGoToTheBrowser()
{
    HelpWorld w;
    w.OpenFromMainMenu();
    // Raising the browser's signal stands for a click and needs no position of a link on the page.
    Q_EMIT w.browser->anchorClicked(QUrl(QStringLiteral("ranking.html")));
    QCOMPARE(w.Page(), QStringLiteral("ranking.html"));
    Q_EMIT w.browser->anchorClicked(QUrl(QStringLiteral("dompro.html#lists")));
    QCOMPARE(w.Page(), QStringLiteral("dompro.html"));
    QVERIFY(w.browser->isBackwardAvailable());
    // Neither of the links between help pages was passed to the desktop.
    QVERIFY(ui::QtDialogs::OpenedWithDesktop().empty());

    // The web address goes to the desktop's browser. The script address is dropped: it is not
    // opened, and neither link moves the help window off its page.
    Q_EMIT w.browser->anchorClicked(QUrl(QStringLiteral("https://www.example.com/guide")));
    Q_EMIT w.browser->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    QCOMPARE(ui::QtDialogs::OpenedWithDesktop(), std::vector<std::string>{"https://www.example.com/guide"});
    QCOMPARE(w.Page(), QStringLiteral("dompro.html"));
}

void HelpFormTest::aMissingPageIsTold()
{
    HelpWorld w;
    // The page is removed after the program has started and is still found missing, which shows
    // that pages are read when they are chosen.
    std::filesystem::remove(w.fixture.dir.File("data/help/proxy.html"));
    w.OpenFromMainMenu();
    w.help->findChild<QAction*>(QStringLiteral("HelpProxy"))->trigger();
    QVERIFY(w.browser->toPlainText().contains(QStringLiteral("The help page")));
    QVERIFY(w.browser->toPlainText().contains(QStringLiteral("proxy.html cannot be found")));
    // The window goes on: the next page shows.
    w.help->findChild<QAction*>(QStringLiteral("HelpTimeouts"))->trigger();
    QCOMPARE(w.Page(), QStringLiteral("timeouts.html"));
}

QTEST_MAIN(HelpFormTest)
#include "help_form_test.moc"
