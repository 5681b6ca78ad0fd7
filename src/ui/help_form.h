// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace halvora::ui {

// The window "Help"; created at start-up and shown again for each use.
class THelpForm final : public QDialog {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);
};

} // namespace halvora::ui
