// SPDX-License-Identifier: GPL-3.0-or-later
// The Ranking page in the main window, checking against a server on 127.0.0.1.
#include "core/messages.h"
#include "ranking/ranking_check.h"
#include "support/test_http_server.h"
#include "ui/html_tree_view.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace halvora;

// Drives the Ranking page of a real main window and compares what the user sees with the state of
// the workspace's RankingCheck. The full run writes an engine list, starts the program, fills in
// the form, clicks Start and waits in the event loop while a local server answers. It then follows
// the outcome from the counted requests to the positions, the result tree and a clicked link. The
// second test shows a start turned down before the tree gets any entry. Both write the engine file
// before the fixture starts the program, and both read static lists in which the dialog classes
// record their calls.
class RankingPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksTheEnginesAndOpensAResultPage();
    void refusesADepthBelowTen();
};

namespace {

template <class T>
T* Child(QWidget& window, const char* name)
{
    // The search goes through all nested children and matches the class as well as the object
    // name, so a control of another type counts as missing. A miss ends the whole test program,
    // which lets callers use the result without a null test.
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// A point of the line of `node` where the view finds a link.
QPoint LinkPoint(ui::HtmlTreeView& view, HtmlTree::NodeId node)
{
    QTreeWidgetItem* line = view.ItemOf(node);
    // Scroll first: visualItemRect gives viewport coordinates, so a line out of view would yield a
    // point that cannot be clicked.
    view.scrollToItem(line);
    const QRect rect = view.visualItemRect(line);
    for (int x = rect.left(); x < rect.right(); x += 2)
        if (!view.LinkAt(QPoint(x, rect.center().y())).isEmpty())
            return {x, rect.center().y()};
    // A default QPoint is (0, 0), which isNull() reports, so the caller can tell that no link was
    // found.
    return {};
}

} // namespace

void RankingPageTest::checksTheEnginesAndOpensAResultPage()
{
    test::TestHttpServer server;
    // The address looked for follows the second <r>, so it ranks second in this reply. Every page
    // of Alpha gets the same body.
    server.SetReply("/a", test::ScriptedReply::Ok("<r>http://other.test/<r>http://mine.test/page.htm<r>x"));
    server.SetReply("/b", test::ScriptedReply::Ok("<r>http://other.test/"));
    test::UiFixture fixture;
    // Beta is listed before Alpha, yet row 0 is expected to be Alpha, so the page must sort the
    // names. The page formula gives 1 for $curpage 1 and 11 for $curpage 2.
    fixture.dir.Write("data/ranking.czc", "[List]\r\nBeta\r\nAlpha\r\n\r\n[Alpha]\r\nurl=" + server.Url("/a") +
                                              "?q=$keyword&s=$page\r\npage=1+($curpage-1)*10\r\nsearch=<r>\r\n"
                                              "[Beta]\r\nurl=" +
                                              server.Url("/b") + "?q=$keyword\r\nsearch=<r>\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("Tab_Ranking"));
    QCOMPARE(window.CurrentPage(), Page::Ranking);

    auto* url = Child<QLineEdit>(window, "RankUrl");
    auto* keyword = Child<QComboBox>(window, "RankKey");
    auto* top = Child<QComboBox>(window, "RankPage");
    auto* start = Child<QPushButton>(window, "StartRank");
    auto* stop = Child<QPushButton>(window, "StopRank");
    auto* engines = Child<QListWidget>(window, "RankEngList");
    auto* view = Child<ui::HtmlTreeView>(window, "RankView");
    QCOMPARE(url->text(), QStringLiteral("http://"));
    QCOMPARE(top->currentText(), QStringLiteral("10"));
    QCOMPARE(top->count(), 6);
    QCOMPARE(top->itemText(5), QStringLiteral("200"));
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    QVERIFY(Child<QPushButton>(window, "SaveRankRep")->isHidden());
    QCOMPARE(Child<QGroupBox>(window, "RankEnginesGroup")->title(), QStringLiteral("Select Engines"));
    QCOMPARE(Child<QGroupBox>(window, "RankResultsGroup")->title(), QStringLiteral("Ranking Results"));
    QCOMPARE(engines->count(), 2);
    QCOMPARE(engines->item(0)->text(), QStringLiteral("Alpha"));
    // Reads the raw role because checkState() would also say Unchecked for an item that has no
    // check state at all.
    QCOMPARE(engines->item(0)->data(Qt::CheckStateRole), QVariant(Qt::Unchecked)); // a box is shown

    // The popup checks and unchecks them all.
    auto* popup = Child<QMenu>(window, "PopupMenu4");
    popup->findChild<QAction*>(QStringLiteral("SelectAll1"))->trigger();
    QCOMPARE(engines->item(1)->checkState(), Qt::Checked);
    window.Command(QStringLiteral("DeselectAll1"));
    QCOMPARE(engines->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(engines->item(1)->checkState(), Qt::Unchecked);

    RankingCheck& check = *root.GetWorkspace().Ranking();
    engines->item(0)->setCheckState(Qt::Checked);
    // Row 0 of the list and entry 0 of Engines() must be the same engine. Beta stays unchecked,
    // which is why "/b" is expected to get no request.
    QVERIFY(check.Engines()[0].checked);
    url->setText(QStringLiteral("http://mine.test/"));
    keyword->setEditText(QStringLiteral("red widgets"));
    top->setEditText(QStringLiteral("20"));
    // The values must have reached the check before Start is clicked, although they were set by
    // code and not typed.
    QCOMPARE(check.RankUrl(), std::string("http://mine.test/"));
    QCOMPARE(check.RankKey(), std::string("red widgets"));
    QCOMPARE(check.RankPage(), std::string("20"));

    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());
    // The run needs the event loop, which this macro keeps turning. Start becoming enabled again
    // is the sign that the run is over.
    QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 20000);
    QVERIFY(!stop->isEnabled());
    // A depth of 20 at 10 results a page makes two requests, with s=1 and then s=11.
    QCOMPARE(server.RequestCount("/a"), std::size_t(2));
    QCOMPARE(server.RequestCount("/b"), std::size_t(0));
    QCOMPARE(server.Requests().front().query, std::string("q=red+widgets&s=1"));
    QCOMPARE(view->topLevelItemCount(), 1);
    const RankingCheck::Branch& alpha = check.Branches().at(0);
    QCOMPARE(check.Tree().Text(alpha.status), std::string("Status: <b>Finished</b>"));
    // Second on both pages: 0 + 2 = 2 and 10 + 2 = 12. The offset is the page's 10, not the three
    // markers in the reply, which would give 5.
    QCOMPARE(alpha.positions, (std::vector<int>{2, 12}));

    // A click on a position opens its results page in the browser.
    ui::QtDialogs::OpenedWithDesktop().clear();
    // The scan runs from the left, so it meets the link of the first position, 2. That is why the
    // address opened below ends in s=1 and not s=11.
    const QPoint link = LinkPoint(*view, alpha.results);
    QVERIFY(!link.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, link);
    QCOMPARE(ui::QtDialogs::OpenedWithDesktop(), (std::vector<std::string>{server.Url("/a") + "?q=red+widgets&s=1"}));
}

void RankingPageTest::refusesADepthBelowTen()
{
    test::UiFixture fixture;
    fixture.dir.Write("data/ranking.czc", "[List]\r\nAlpha\r\n[Alpha]\r\nurl=http://127.0.0.1:9/\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("Open3"));
    window.Command(QStringLiteral("SelectAll1"));
    // The record of dialogs is static, so it is emptied here to make the count below cover this
    // click alone.
    ui::TDialog97::ClearCalls();
    Child<QComboBox>(window, "RankPage")->setEditText(QStringLiteral("5"));
    auto* start = Child<QPushButton>(window, "StartRank");
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(ui::TDialog97::Calls().size(), std::size_t(1));
    QCOMPARE(ui::TDialog97::Calls().front().message, MessageText("rankbadtop"));
    QVERIFY(start->isEnabled());
    QVERIFY(!Child<QPushButton>(window, "StopRank")->isEnabled());
    // The refusal has to come before any branch is added. No wait is needed, as Start is already
    // enabled again when the click returns.
    QVERIFY(root.GetWorkspace().Ranking()->Tree().Roots().empty());
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(RankingPageTest)
#include "ranking_page_test.moc"
