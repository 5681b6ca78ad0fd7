// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/new_domain_wizard.h"

namespace halvora::ui {

TNewDomain::TNewDomain(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewDomain"));
    setWindowTitle(QStringLiteral("Add New Domain"));
}

} // namespace halvora::ui
