// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/html_tree.h"

#include <gtest/gtest.h>

using namespace halvora;

// Checks a tree of text nodes addressed by id, and the HTML escaping beside it. Removing a node
// also removes its children, and their ids are refused afterwards.
TEST(HtmlTree, AddRemoveAndReuse)
{
    HtmlTree tree;
    const auto a = tree.AddRoot("a");
    const auto a1 = tree.AddChild(a, "a1");
    const auto b = tree.AddRoot("b");
    EXPECT_EQ(tree.Roots(), (std::vector<HtmlTree::NodeId>{a, b}));
    EXPECT_EQ(tree.Parent(a1), a);
    const auto before = tree.Revision();
    tree.SetText(a1, "a1");
    // Equal revisions mean that nothing changed, so setting the same text must not raise it.
    EXPECT_EQ(tree.Revision(), before) << "an unchanged text is no change";
    tree.Remove(a);
    EXPECT_FALSE(tree.Contains(a1));
    EXPECT_EQ(tree.Roots(), std::vector<HtmlTree::NodeId>{b});
    EXPECT_THROW(tree.Text(a), std::out_of_range);
    // A node added after a removal must carry its own text and parent, nothing from the removed
    // ones.
    const auto c = tree.AddChild(b, "c");
    EXPECT_EQ(tree.Text(c), "c");
    EXPECT_EQ(tree.Children(b), std::vector<HtmlTree::NodeId>{c});
}

TEST(HtmlTree, EscapesOutsideText)
{
    EXPECT_EQ(EscapeHtml("<a href=\"x\">T&C's</a>"), "&lt;a href=&quot;x&quot;&gt;T&amp;C&#39;s&lt;/a&gt;");
}
