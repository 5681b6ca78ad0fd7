// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// Escapes "&", "<", ">", '"' and "'" so that outside text can stand in tree markup.
std::string EscapeHtml(std::string_view text);

// A tree whose line texts carry a small HTML markup (<b>, <font color>, <a href>). Logic holds the
// queue, the import monitor and other progress trees in it; one widget renders any of them.
// Node ids stay valid until the node is removed.
class HtmlTree final {
public:
    using NodeId = int;
    static constexpr NodeId kNone = -1;

    NodeId AddRoot(std::string text);
    NodeId AddChild(NodeId parent, std::string text);
    void Remove(NodeId node); // with its children
    void Clear();

    const std::string& Text(NodeId node) const;
    void SetText(NodeId node, std::string text);
    bool Expanded(NodeId node) const;
    void SetExpanded(NodeId node, bool expanded);
    NodeId Parent(NodeId node) const;
    const std::vector<NodeId>& Children(NodeId node) const;
    const std::vector<NodeId>& Roots() const { return m_roots; }
    bool Contains(NodeId node) const;

    // Grows with every change, so that a view can tell whether to redraw.
    std::uint64_t Revision() const { return m_revision; }

    // What changed, for a view that follows the tree node by node. A removed node is told before
    // its id is freed; its children are told first.
    enum class ChangeKind { Added, Removed, Text, Expanded, Cleared };
    Signal<ChangeKind, NodeId>& Changes() { return m_changes; }

private:
    struct Node {
        std::string text;
        NodeId parent = kNone;
        std::vector<NodeId> children;
        bool expanded = true;
        bool alive = false;
    };
    NodeId NewNode(NodeId parent, std::string text);
    void Tell(ChangeKind kind, NodeId node)
    {
        ++m_revision;
        m_changes.Emit(kind, node);
    }

    std::vector<Node> m_nodes;
    std::vector<NodeId> m_free;
    std::vector<NodeId> m_roots;
    std::uint64_t m_revision = 0;
    Signal<ChangeKind, NodeId> m_changes;
};

} // namespace halvora
