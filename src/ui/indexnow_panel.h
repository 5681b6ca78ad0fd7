// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QObject>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace halvora {
class Dialogs;
class Workspace;
} // namespace halvora

namespace halvora::ui {

// IndexNow in the window: on the project editor's Options panel the domain's key with "Save key
// file..." and "Check key file"; the Submit menu's "IndexNow: Submit Checked Projects". Replies are
// told through the dialogs when they come; nothing waits for them.
class IndexNowPanel final : public QObject {
    Q_OBJECT
public:
    // Adds the group to `area` (the Options panel), above its closing stretch.
    IndexNowPanel(Workspace& workspace, Dialogs& dialogs, QWidget* area);
    ~IndexNowPanel() override;

    // The Submit menu's command: the checked projects of the selected domain, or all of them.
    void SubmitCheckedProjects();
    void SaveKeyFile();
    void CheckKeyFile();

    QGroupBox* Group() const { return m_group; }

private:
    void ShowKey();
    void UpdateEnabled();

    Workspace& m_workspace;
    Dialogs& m_dialogs;
    QGroupBox* m_group = nullptr;
    QLineEdit* m_key = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_check = nullptr;
    Subscription m_listsWatch;
    Subscription m_checked;
    Subscription m_submitted;
};

} // namespace halvora::ui
