// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "submit/queue.h"
#include "submit/run.h"

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

class QLCDNumber;
class QLabel;
class QPushButton;
class QTableView;

namespace halvora {
class HttpClientFactory;
class Timer;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class ActivityModel;
class HtmlTreeView;
class TForm1;

// The "Auto Submission" panel of the Submit page: the queue "Projects to submit" (`submitlist`)
// with "Add Checked Projects", the "Total:" and "Completed:" displays and the run buttons, and the
// engine activity list (`EngineAct`) with the animated activity image. It owns the queue and the
// run (and the run's timer) and registers them with the workspace for the scheduler.
class SubmitPage : public QWidget {
    Q_OBJECT
public:
    SubmitPage(Workspace& workspace, HttpClientFactory& factory, std::unique_ptr<Timer> timer,
               QWidget* parent = nullptr);
    ~SubmitPage() override;

    SubmissionQueue& Queue() { return m_queue; }
    SubmissionRun& Run() { return m_run; }

public Q_SLOTS:
    void addprojectsClick();
    void startsubClick();
    void pausesubClick();
    void stopsubClick();
    void resetsubClick();
    void submitlistParamClick(halvora::HtmlTree::NodeId node, const QString& target);

private:
    void ShowQueueState();
    void ShowActivityImage();

    Workspace& m_workspace;
    std::unique_ptr<Timer> m_timer;
    SubmissionQueue m_queue;
    SubmissionRun m_run;

    HtmlTreeView* m_submitlist = nullptr;
    QLCDNumber* m_total = nullptr;
    QLCDNumber* m_completed = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_reset = nullptr;
    QTableView* m_engineAct = nullptr;
    ActivityModel* m_activityModel = nullptr;
    QLabel* m_activityImage = nullptr;
    std::vector<QPixmap> m_frames;
};

// Puts the "Auto Submission" panel into the main window (panel 1 of the Submit page) over the
// workspace's submission clients and a Qt timer: the start gate's "Yes" opens "Database Updates";
// until the history is connected, the end of an entry stores the project's last-submission date.
// Returns the page (null without a submission client factory).
SubmitPage* InstallSubmitPage(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
