// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_monitor.h"

namespace halvora::ui {

TImportProjects::TImportProjects(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImportProjects"));
    setWindowTitle(QStringLiteral("Import Monitor"));
}

} // namespace halvora::ui
