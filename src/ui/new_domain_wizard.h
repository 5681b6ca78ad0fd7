// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace halvora::ui {

// The window "Add New Domain"; created at start-up and shown again for each use.
class TNewDomain : public QDialog {
    Q_OBJECT
public:
    explicit TNewDomain(QWidget* parent = nullptr);
};

} // namespace halvora::ui
