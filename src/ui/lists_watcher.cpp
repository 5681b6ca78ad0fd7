// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lists_watcher.h"

#include "store/project_lists.h"

#include <exception>

namespace halvora::ui {

ListsWatcher::ListsWatcher(ProjectLists& lists, const QString& folder, QObject* parent)
    : QObject(parent), m_lists(lists)
{
    setObjectName(QStringLiteral("ListsWatcher"));
    // Every list write is a rename into the folder: the folder's entries change.
    m_watcher.addPath(folder);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_settle, &QTimer::timeout, this, [this] {
        try {
            m_lists.Reload();
        } catch (const std::exception&) {
            // Reading changes nothing on disk; the next change of the folder tries again.
        }
    });
}

} // namespace halvora::ui
