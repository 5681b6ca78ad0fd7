// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace halvora {
class Updater;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class HtmlTreeView;
class TForm1;

// The "Database Updates" panel of the Database page: the button "Update" (`dbupdate`), the
// read-only property panel `UpdateBar` with the dates of the last database and software updates,
// and the status tree `UpdateView` in the group "Update Status". It shows and commands the
// workspace's updater, which the command line drives too.
class UpdatePage final : public QWidget {
    Q_OBJECT
public:
    UpdatePage(Updater& updater, QWidget* parent = nullptr);
    ~UpdatePage() override;

public Q_SLOTS:
    void dbupdateClick();

private:
    void ShowDates();

    Updater& m_updater;
    Subscription m_changed;
    QPushButton* m_update = nullptr;
    QLineEdit* m_databasesDate = nullptr;
    QLineEdit* m_softwareDate = nullptr;
    HtmlTreeView* m_view = nullptr;
};

// Puts the panel into the main window (panel 3 of the Database page) over the workspace's updater
// and lets the submission start's update question press "Update". Returns the page (null when the
// workspace has no updater).
UpdatePage* InstallUpdatePage(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
