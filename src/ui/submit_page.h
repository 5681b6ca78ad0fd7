// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/signal.h"

#include <QPixmap>
#include <QWidget>
#include <memory>
#include <vector>

class QLCDNumber;
class QLabel;
class QPushButton;
class QTableView;

namespace halvora {
class ProjectLists;
class SubmissionService;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class ActivityModel;
class HtmlTreeView;
class TForm1;

// The "Auto Submission" panel of the Submit page: the queue "Projects to submit" (`submitlist`)
// with "Add Checked Projects", the "Total:" and "Completed:" displays and the run buttons, and the
// engine activity list (`EngineAct`) with the animated activity image. It shows and commands the
// workspace's queue and run, which the command line and the scheduler drive too.
class SubmitPage final : public QWidget {
    Q_OBJECT
public:
    SubmitPage(SubmissionService& submission, ProjectLists& lists, QWidget* parent = nullptr);
    ~SubmitPage() override;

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

    SubmissionService& m_submission;
    ProjectLists& m_lists;
    Subscription m_queueChanged;
    Subscription m_runChanged;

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
// workspace's submission subsystem (the start gate's "Yes" is wired by InstallUpdatePage). Returns
// the page (null when the workspace has no submission subsystem).
SubmitPage* InstallSubmitPage(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
