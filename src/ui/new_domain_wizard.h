// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/wizard_window.h"

namespace halvora::ui {

// The window "Add New Domain": a domain from a URL together with its first project. Created at
// start-up and shown again for each use; its fields keep their contents between uses.
class TNewDomain final : public WizardWindow {
    Q_OBJECT
public:
    TNewDomain(IntakeWizards& wizards, Dialogs& dialogs, QWidget* parent = nullptr);

protected:
    void FormShow() override;
    bool CheckForm() override;
    AddOutcome Add(AddChoice choice) override;
};

} // namespace halvora::ui
