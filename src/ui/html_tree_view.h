// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"

#include <QTreeWidget>
#include <unordered_map>

namespace halvora::ui {

// Shows any HtmlTree: line texts rendered as HTML (<b>, <font color>, <a href>), following the tree
// node by node. A click on a link reports the node of the line and the link's target.
class HtmlTreeView final : public QTreeWidget {
    Q_OBJECT
public:
    explicit HtmlTreeView(QWidget* parent = nullptr);
    ~HtmlTreeView() override;

    // Shows `tree` and follows its changes until another tree is set or the view is destroyed. The
    // tree must outlive the view or be detached with SetTree(nullptr).
    void SetTree(HtmlTree* tree);
    HtmlTree* Tree() const { return m_tree; }

    QTreeWidgetItem* ItemOf(HtmlTree::NodeId node) const;
    // The link target under a point of the viewport, or empty.
    QString LinkAt(const QPoint& viewportPos) const;

Q_SIGNALS:
    void linkClicked(halvora::HtmlTree::NodeId node, const QString& target);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Rebuild();
    void AddItem(HtmlTree::NodeId node);
    void OnChange(HtmlTree::ChangeKind kind, HtmlTree::NodeId node);

    HtmlTree* m_tree = nullptr;
    Subscription m_watch;
    std::unordered_map<HtmlTree::NodeId, QTreeWidgetItem*> m_items;
};

} // namespace halvora::ui
