// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace halvora::ui {

// The window "Import Monitor"; created at start-up and shown again for each use.
class TImportProjects : public QDialog {
    Q_OBJECT
public:
    explicit TImportProjects(QWidget* parent = nullptr);
};

} // namespace halvora::ui
