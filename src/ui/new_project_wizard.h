// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace halvora::ui {

// The window "Add New Project"; created at start-up and shown again for each use.
class TNewProject : public QDialog {
    Q_OBJECT
public:
    explicit TNewProject(QWidget* parent = nullptr);
};

} // namespace halvora::ui
