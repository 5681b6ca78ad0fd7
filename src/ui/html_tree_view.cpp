// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/html_tree_view.h"

#include "ui/text_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace halvora::ui {

namespace {

// Mirrors an HtmlTree in a tree widget whose lines are drawn as HTML with clickable links. SetTree
// subscribes to a tree and rebuilds all items; after that OnChange applies single changes, finding
// items through the map from node to item. The delegate paints and measures each line, and LinkAt
// lays the same HTML out again to find the link under the mouse. This role stores the node's id in
// its item, so that a click can report which node the link belongs to.
constexpr int kNodeRole = Qt::UserRole + 1;

// Painting, measuring and link lookup share this setup: a different margin or font in one of them
// would shift links away from where they are drawn.
void PrepareDocument(QTextDocument& document, const QString& html, const QFont& font)
{
    document.setDefaultFont(font);
    document.setDocumentMargin(1);
    document.setHtml(html);
}

// Paints a line's text as HTML.
class HtmlDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString html = opt.text;
        // The style then draws only the background and selection, and the raw markup does not show
        // beneath the rendered text.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument document;
        PrepareDocument(document, html, opt.font);
        painter->save();
        painter->translate(opt.rect.topLeft());
        // The painter's origin is now the line's corner, so the clip must start there too: a
        // rectangle at (20, 40) becomes one at (0, 0) of the same size.
        painter->setClipRect(opt.rect.translated(-opt.rect.topLeft()));
        QAbstractTextDocumentLayout::PaintContext context;
        if (opt.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Laying out a line's HTML is what costs: the size of a text in a font is kept, so that the
    // column's width over thousands of lines does not lay them all out again at every change.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The font is part of the key, so a change of font does not bring back sizes measured in
        // the old one.
        const QString key = opt.font.key() + QLatin1Char('\n') + opt.text;
        if (const auto found = m_sizes.constFind(key); found != m_sizes.constEnd())
            return *found;
        QTextDocument document;
        PrepareDocument(document, opt.text, opt.font);
        // The cast drops the fraction and the 4 pixels make up for it: an ideal width of 100.6
        // gives 104.
        const QSize size(static_cast<int>(document.idealWidth()) + 4, static_cast<int>(document.size().height()));
        // A full store is emptied as a whole, which bounds its memory; sizes still needed are
        // measured again.
        if (m_sizes.size() >= kKeptSizes)
            m_sizes.clear();
        m_sizes.insert(key, size);
        return size;
    }

private:
    static constexpr qsizetype kKeptSizes = 20000;
    mutable QHash<QString, QSize> m_sizes;
};

} // namespace

HtmlTreeView::HtmlTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new HtmlDelegate(this));
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change over a link.
    setMouseTracking(true);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The width follows the lines on screen, not every line of a tree of thousands.
    header()->setResizeContentsPrecision(0);
    // The only column is also the last one: stretching it would override the width taken from its
    // contents.
    header()->setStretchLastSection(false);
}

HtmlTreeView::~HtmlTreeView() = default;

// The old subscription ends before the tree is exchanged, so a change in the former tree cannot
// reach the new items. Null leaves the view empty.
void HtmlTreeView::SetTree(HtmlTree* tree)
{
    m_watch.Reset();
    m_tree = tree;
    if (m_tree)
        m_watch = m_tree->Changes().Connect(
            [this](HtmlTree::ChangeKind kind, HtmlTree::NodeId node) { OnChange(kind, node); });
    Rebuild();
}

QTreeWidgetItem* HtmlTreeView::ItemOf(HtmlTree::NodeId node) const
{
    const auto found = m_items.find(node);
    return found == m_items.end() ? nullptr : found->second;
}

void HtmlTreeView::Rebuild()
{
    clear();
    m_items.clear();
    if (!m_tree)
        return;
    std::vector<HtmlTree::NodeId> pending(m_tree->Roots().begin(), m_tree->Roots().end());
    // Goes level by level, because AddItem needs the parent's item to exist: roots A and B with a
    // child C of A are added as A, B, C. The index stays valid while the list grows, where an
    // iterator might not.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        AddItem(pending[i]);
        const auto& children = m_tree->Children(pending[i]);
        pending.insert(pending.end(), children.begin(), children.end());
    }
}

// Appends the item after its siblings, in order of arrival. A node whose parent has no item is
// left out.
void HtmlTreeView::AddItem(HtmlTree::NodeId node)
{
    const HtmlTree::NodeId parent = m_tree->Parent(node);
    QTreeWidgetItem* item = nullptr;
    if (parent == HtmlTree::kNone) {
        item = new QTreeWidgetItem(this);
    } else {
        QTreeWidgetItem* parentItem = ItemOf(parent);
        if (!parentItem)
            return;
        item = new QTreeWidgetItem(parentItem);
        // The parent's state is applied again now that it has a child to show or hide.
        parentItem->setExpanded(m_tree->Expanded(parent));
    }
    item->setText(0, FromBytes(m_tree->Text(node)));
    item->setData(0, kNodeRole, node);
    m_items[node] = item;
    item->setExpanded(m_tree->Expanded(node));
}

void HtmlTreeView::OnChange(HtmlTree::ChangeKind kind, HtmlTree::NodeId node)
{
    switch (kind) {
    case HtmlTree::ChangeKind::Added: AddItem(node); break;
    case HtmlTree::ChangeKind::Removed:
        if (QTreeWidgetItem* item = ItemOf(node)) {
            m_items.erase(node);
            delete item;
        }
        break;
    case HtmlTree::ChangeKind::Text:
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setText(0, FromBytes(m_tree->Text(node)));
        break;
    case HtmlTree::ChangeKind::Expanded:
        if (QTreeWidgetItem* item = ItemOf(node))
            item->setExpanded(m_tree->Expanded(node));
        break;
    case HtmlTree::ChangeKind::Cleared:
        clear();
        m_items.clear();
        break;
    }
}

QString HtmlTreeView::LinkAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {};
    const QRect rect = visualRect(index);
    QTextDocument document;
    PrepareDocument(document, index.data(Qt::DisplayRole).toString(), font());
    // The document starts at the line's corner, so the point is made relative to it: (50, 47) on a
    // line at (20, 40) is looked up at (30, 7). The result is empty where there is no link.
    return document.documentLayout()->anchorAt(QPointF(viewportPos - rect.topLeft()));
}

void HtmlTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    viewport()->setCursor(LinkAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void HtmlTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QString target = LinkAt(pos);
    if (target.isEmpty())
        return;
    // A target was found at this same point, so there is a line here and the index is valid.
    const QModelIndex index = indexAt(pos);
    Q_EMIT linkClicked(index.data(kNodeRole).toInt(), target);
}

} // namespace halvora::ui
