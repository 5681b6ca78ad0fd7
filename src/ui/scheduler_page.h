// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QWidget>

class QLCDNumber;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace halvora {
class Scheduler;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class TForm1;

// The "Scheduled Submissions" panel of the Submit page: Start, Stop and Clear Log, the status line
// (`Label15`) with the tray icon's current frame (`Image1`), the "Scheduled:" count, the activity
// log (`Schedulerlog`) and the `ScheduledList`. It shows and commands the workspace's scheduler.
class SchedulerPage final : public QWidget {
    Q_OBJECT
public:
    explicit SchedulerPage(Scheduler& scheduler, QWidget* parent = nullptr);
    ~SchedulerPage() override;

    // The list's columns: Domain, Project, Submit Date, Time and the hidden `sortdate`.
    static constexpr int kSortColumn = 4;

public Q_SLOTS:
    void StartSchClick();
    void StopSchClick();
    void ClearLogClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowState();
    void ShowList();
    void ShowFrame();
    void AdvListView2Resize();

    Scheduler& m_scheduler;
    Subscription m_changed;
    Subscription m_logged;
    Subscription m_cleared;
    Subscription m_frames;

    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_image = nullptr;
    QLCDNumber* m_count = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QTableWidget* m_list = nullptr;
};

// Puts the panel into the main window (panel 3 of the Submit page), routes the menu items
// Submit > Scheduled Submissions > Start and Stop to it, and keeps the status line out of the
// caption pass while the scheduler runs. Returns the page (null without a scheduler).
SchedulerPage* InstallSchedulerPage(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
