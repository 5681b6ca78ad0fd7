// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/new_project_wizard.h"

namespace halvora::ui {

TNewProject::TNewProject(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewProject"));
    setWindowTitle(QStringLiteral("Add New Project"));
}

} // namespace halvora::ui
