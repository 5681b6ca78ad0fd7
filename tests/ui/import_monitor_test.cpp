// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/import.h"
#include "support/test_http_server.h"
#include "ui/html_tree_view.h"
#include "ui/import_monitor.h"
#include "ui/main_window.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace halvora;
using halvora::ui::TImportProjects;

// Runs an import from start to end in the monitor window, against a local HTTP server with two
// pages. The domain is stored first, as the wizard would do it; starting the import then shows the
// window, and the end is recognised by the Stop button going grey. After that a found page is
// turned into a project by a click on its link, which must show in the main window's list.
class ImportMonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theWizardsHandOverStartsAnImportInTheMonitor();
};

void ImportMonitorTest::theWizardsHandOverStartsAnImportInTheMonitor()
{
    test::TestHttpServer server;
    // The start page links to /a.htm, which links no further, so the spider has exactly two pages
    // to find.
    server.SetReply("/", test::ScriptedReply::Ok("<title>Home</title><a href=\"a.htm\">"));
    server.SetReply("/a.htm", test::ScriptedReply::Ok("<title>A &amp; B</title>"));

    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    auto* monitor = root.MainWindow().findChild<TImportProjects*>();
    QVERIFY(monitor);
    auto* stop = monitor->findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* close = monitor->findChild<QPushButton*>(QStringLiteral("Button2"));
    auto* memo = monitor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* found = monitor->findChild<QLCDNumber*>(QStringLiteral("CLED2"));
    auto* spidered = monitor->findChild<QLCDNumber*>(QStringLiteral("CLED3"));
    auto* view = monitor->findChild<ui::HtmlTreeView*>(QStringLiteral("ParamTreeview1"));
    QVERIFY(stop && close && memo && found && spidered && view);
    QVERIFY(!stop->isEnabled());
    QVERIFY(!monitor->isVisible());
    QCOMPARE(monitor->windowTitle(), QStringLiteral("Import Monitor"));
    QCOMPARE(monitor->findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), QStringLiteral("Import Status"));
    QCOMPARE(monitor->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Url's Found"));
    QCOMPARE(monitor->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Url's Spidered"));
    QCOMPARE(stop->text(), QStringLiteral("Stop"));
    QCOMPARE(close->text(), QStringLiteral("Close"));

    // The wizard has added the domain; then it hands over.
    Workspace& workspace = root.GetWorkspace();
    // The program is already running without domains, so the stored list has to be loaded again
    // before the import can use it.
    workspace.Store().StoreDomainList({"127.0.0.1"}, "127.0.0.1");
    workspace.LoadAtStart();
    ImportRequest request;
    request.startUrl = server.Url("/");
    request.mode = importmode::kJustSpider;
    // The limit lies above the two pages served, so it does not cut the import short.
    request.maxPages = "5";
    request.contact.firstName = "Ann";
    workspace.Import()->Start(request);
    QVERIFY(monitor->isVisible());
    QVERIFY(stop->isEnabled());
    // Stop is enabled only while the import runs, which makes it the sign of the end. The wait
    // handles events, and without them the import would not get on.
    QTRY_VERIFY_WITH_TIMEOUT(!stop->isEnabled(), 10000);
    QVERIFY(memo->toPlainText().endsWith(QStringLiteral("Complete\nImport Finished")));
    QCOMPARE(found->intValue(), 2);
    QCOMPARE(spidered->intValue(), 2);
    QCOMPARE(view->topLevelItemCount(), 2);

    // A click on "Add to projects" adds the page; the main window's list shows it.
    const HtmlTree::NodeId status = monitor->Import()->Entries().at(1).status;
    QTreeWidgetItem* line = view->ItemOf(status);
    view->scrollToItem(line);
    const QRect rect = view->visualItemRect(line);
    QPoint link;
    // Where the link lies depends on font and style, so the middle of the line is probed every two
    // pixels until LinkAt answers "add". A null point means not found yet, which also ends the
    // loop at the first hit.
    for (int x = rect.left(); x < rect.right() && link.isNull(); x += 2) {
        if (view->LinkAt(QPoint(x, rect.center().y())) == QStringLiteral("add"))
            link = QPoint(x, rect.center().y());
    }
    QVERIFY(!link.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, link);
    // The status line is read from the tree, not from the widget, so this checks the state behind
    // the view.
    QCOMPARE(QString::fromStdString(monitor->Import()->Tree().Text(status)),
             QStringLiteral("Status: <b>Project Added</b>"));
    auto* projects = root.MainWindow().findChild<QListWidget*>(QStringLiteral("SesList"));
    QVERIFY(projects);
    // Only the page that was clicked becomes a project; the start page, though found as well, does
    // not.
    QCOMPARE(projects->count(), 1);
    QCOMPARE(projects->item(0)->text(), QStringLiteral("/a.htm"));
    // The title keeps its entity as the page wrote it: "&amp;" is not turned into "&" in the
    // project.
    QCOMPARE(QString::fromStdString(workspace.Lists().CurrentProject().title), QStringLiteral("A &amp; B"));

    // Close only hides the window.
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!monitor->isVisible());
}

QTEST_MAIN(ImportMonitorTest)
#include "import_monitor_test.moc"
