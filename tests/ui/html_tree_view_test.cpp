// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/html_tree_view.h"

#include <QSignalSpy>
#include <QTest>

using halvora::HtmlTree;
using halvora::ui::HtmlTreeView;

// Checks that the widget mirrors an HtmlTree and reports clicks on links inside its lines. The
// tree holds the data and gives out node ids; once SetTree has joined the two, later changes to
// the tree must reach the view without another call. ItemOf leads from a node id to its line, and
// linkClicked carries the id and the link's target back.
class HtmlTreeViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheTree();
    void reportsLinkClicks();
};

void HtmlTreeViewTest::followsTheTree()
{
    HtmlTree tree;
    const auto first = tree.AddRoot("example.com [Index]");
    // These entries exist before the view is joined, so SetTree has to take over a filled tree;
    // the ones below arrive as single changes.
    tree.AddChild(first, "Status: <b>Waiting</b>");
    HtmlTreeView view;
    view.SetTree(&tree);
    QCOMPARE(view.topLevelItemCount(), 1);
    QCOMPARE(view.topLevelItem(0)->childCount(), 1);

    const auto second = tree.AddRoot("example.com [/a.htm]");
    const auto status = tree.AddChild(second, "x");
    tree.SetText(status, "Status: <b>Done</b>");
    QCOMPARE(view.topLevelItemCount(), 2);
    QCOMPARE(view.ItemOf(status)->text(0), QStringLiteral("Status: <b>Done</b>"));
    // Removing a root takes its child along and moves the second root up to index 0.
    tree.Remove(first);
    QCOMPARE(view.topLevelItemCount(), 1);
    QCOMPARE(view.topLevelItem(0)->text(0), QStringLiteral("example.com [/a.htm]"));
    tree.SetExpanded(second, false);
    QVERIFY(!view.ItemOf(second)->isExpanded());
    tree.Clear();
    QCOMPARE(view.topLevelItemCount(), 0);
}

void HtmlTreeViewTest::reportsLinkClicks()
{
    HtmlTree tree;
    const auto entry = tree.AddRoot("example.com [Index]");
    const auto status =
        tree.AddChild(entry, "<a href=\"cancel\" value=\"cancel\"><b>Cancel/Remove</b></a> and some more text");
    HtmlTreeView view;
    view.resize(500, 300);
    view.SetTree(&tree);
    view.show();
    // The lines have positions that can be clicked only after the window is shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicks(&view, &HtmlTreeView::linkClicked);
    const QRect line = view.visualItemRect(view.ItemOf(status));
    // Twelve pixels in from the left, at half the height, the click falls on the link that begins
    // the line.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, line.topLeft() + QPoint(12, line.height() / 2));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), status);
    QCOMPARE(clicks[0][1].toString(), QStringLiteral("cancel"));
    // Five pixels before the right edge lies outside the link, so the count stays at 1.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, line.topRight() - QPoint(5, -line.height() / 2));
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(HtmlTreeViewTest)
#include "html_tree_view_test.moc"
