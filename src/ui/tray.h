// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QObject>
#include <QPixmap>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace halvora {
class Scheduler;
}

namespace halvora::ui {

// One picture of the tray icon's two animations (16 frames of 16 by 16 pixels): a clock whose
// hand goes round once per loop; the animation of scheduled submissions has a green face.
QPixmap TrayFrame(int frame, bool scheduled);

// The tray icon (`TrayIcon1`): shown while the scheduler runs, showing the frame the scheduler
// says, with the menu `PopupMenu2` holding "Open" (`Maximize1`). Where the desktop has no tray,
// the window it stands for is minimised instead of hidden, so that it can always be reached.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    // `available` tells whether the desktop shows tray icons (null: ask Qt).
    TrayIcon(Scheduler& scheduler, std::function<bool()> available, QObject* parent = nullptr);
    ~TrayIcon() override;

    bool Available() const;
    QSystemTrayIcon* Icon() const { return m_icon; }
    QMenu* Menu() const { return m_menu; }
    QAction* OpenAction() const { return m_open; }

    // Puts the main window away while the scheduler runs: hidden to the tray, or minimised where
    // there is no tray.
    void PutAway(QWidget& window) const;

Q_SIGNALS:
    // "Open" was chosen, or the icon was clicked.
    void openRequested();

private:
    void ShowState();
    void ShowFrame();

    Scheduler& m_scheduler;
    std::function<bool()> m_available;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_open = nullptr;
    Subscription m_changed;
    Subscription m_frames;
    int m_shownFrame = -1;
    bool m_shownScheduled = false;
};

} // namespace halvora::ui
