// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace halvora {
class ProjectLists;
}

namespace halvora::ui {

// Watches the folder of the list files ("\data\domains") and, once a change there has settled,
// asks the lists to take in what another process (the command line) changed. The lists decide
// what changed; a change of our own finds nothing new.
class ListsWatcher final : public QObject {
public:
    static constexpr int kSettleMs = 150;

    ListsWatcher(ProjectLists& lists, const QString& folder, QObject* parent = nullptr);

private:
    ProjectLists& m_lists;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace halvora::ui
