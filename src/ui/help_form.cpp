// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_form.h"

namespace halvora::ui {

THelpForm::THelpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("THelpForm"));
    setWindowTitle(QStringLiteral("Help"));
}

} // namespace halvora::ui
