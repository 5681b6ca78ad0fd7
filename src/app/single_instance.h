// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace halvora::app {

// One instance per user and executable name. The first instance holds a lock file and listens on a
// local socket; a later start asks it to come to the front and ends. A lock left behind by a
// crashed instance is taken over (the lock records the owner's process id).
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `key` names the program (the executable's file name); `folder` holds the lock and socket
    // names (the user's runtime folder).
    SingleInstance(const QString& key, const QString& folder);
    ~SingleInstance() override;

    // True when this is the first instance; it then listens for later starts.
    bool TryBecomeFirst();
    // Asks the running instance to come to the front. Returns whether it answered.
    bool ActivateRunning() const;

Q_SIGNALS:
    void activationRequested();

private:
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace halvora::app
