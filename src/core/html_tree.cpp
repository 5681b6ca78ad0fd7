// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/html_tree.h"

#include <algorithm>
#include <stdexcept>

namespace halvora {

// Escapes text for HTML and keeps a tree of text nodes that reports its changes through Tell.
// Nodes live in one array and a NodeId is an index into it; parents and children refer to each
// other by id, and top-level nodes are listed in m_roots. Removed slots go to m_free and are used
// again, so an old id may later name a different node. The tree stores texts as given, without
// escaping them.
std::string EscapeHtml(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&#39;"; break;
        default: result += c;
        }
    }
    return result;
}

// Takes the most recently freed slot, or grows the array. The node knows its parent, but the
// caller must still enter it in the parent's children or in m_roots.
HtmlTree::NodeId HtmlTree::NewNode(NodeId parent, std::string text)
{
    NodeId id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = static_cast<NodeId>(m_nodes.size());
        m_nodes.emplace_back();
    }
    Node& node = m_nodes[static_cast<std::size_t>(id)];
    node = Node{std::move(text), parent, {}, true, true};
    return id;
}

HtmlTree::NodeId HtmlTree::AddRoot(std::string text)
{
    const NodeId id = NewNode(kNone, std::move(text));
    m_roots.push_back(id);
    Tell(ChangeKind::Added, id);
    return id;
}

HtmlTree::NodeId HtmlTree::AddChild(NodeId parent, std::string text)
{
    if (!Contains(parent))
        throw std::out_of_range("HtmlTree: no such parent node");
    const NodeId id = NewNode(parent, std::move(text));
    // The parent is looked up only after NewNode, which may have grown the array.
    m_nodes[static_cast<std::size_t>(parent)].children.push_back(id);
    Tell(ChangeKind::Added, id);
    return id;
}

void HtmlTree::Remove(NodeId node)
{
    if (!Contains(node))
        return;
    // Iterates over a copy, because each nested call erases its child from the original list.
    for (NodeId child : std::vector<NodeId>(m_nodes[static_cast<std::size_t>(node)].children))
        Remove(child);
    // Told while the node is still linked and its text readable; its descendants have been
    // reported before it.
    Tell(ChangeKind::Removed, node);
    Node& n = m_nodes[static_cast<std::size_t>(node)];
    auto& siblings = n.parent == kNone ? m_roots : m_nodes[static_cast<std::size_t>(n.parent)].children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    // Resets the slot only after the parent was used to find the siblings.
    n = Node{};
    m_free.push_back(node);
}

void HtmlTree::Clear()
{
    m_nodes.clear();
    m_free.clear();
    m_roots.clear();
    // One change stands for the whole tree; the nodes are not reported singly, and ids start from
    // 0 again.
    Tell(ChangeKind::Cleared, kNone);
}

bool HtmlTree::Contains(NodeId node) const
{
    return node >= 0 && static_cast<std::size_t>(node) < m_nodes.size() &&
           m_nodes[static_cast<std::size_t>(node)].alive;
}

const std::string& HtmlTree::Text(NodeId node) const
{
    if (!Contains(node))
        throw std::out_of_range("HtmlTree: no such node");
    return m_nodes[static_cast<std::size_t>(node)].text;
}

void HtmlTree::SetText(NodeId node, std::string text)
{
    if (!Contains(node))
        throw std::out_of_range("HtmlTree: no such node");
    Node& n = m_nodes[static_cast<std::size_t>(node)];
    // An equal text changes nothing and is not reported.
    if (n.text != text) {
        n.text = std::move(text);
        Tell(ChangeKind::Text, node);
    }
}

bool HtmlTree::Expanded(NodeId node) const
{
    return Contains(node) && m_nodes[static_cast<std::size_t>(node)].expanded;
}

void HtmlTree::SetExpanded(NodeId node, bool expanded)
{
    if (Contains(node) && m_nodes[static_cast<std::size_t>(node)].expanded != expanded) {
        m_nodes[static_cast<std::size_t>(node)].expanded = expanded;
        Tell(ChangeKind::Expanded, node);
    }
}

// kNone is the answer both for a root and for an id that is not in the tree.
HtmlTree::NodeId HtmlTree::Parent(NodeId node) const
{
    return Contains(node) ? m_nodes[static_cast<std::size_t>(node)].parent : kNone;
}

// The reference is to the tree's own list, so copy it before adding or removing nodes while
// iterating.
const std::vector<HtmlTree::NodeId>& HtmlTree::Children(NodeId node) const
{
    if (!Contains(node))
        throw std::out_of_range("HtmlTree: no such node");
    return m_nodes[static_cast<std::size_t>(node)].children;
}

} // namespace halvora
