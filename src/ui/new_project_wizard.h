// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/wizard_window.h"

namespace halvora::ui {

// The window "Add New Project": a project of the domain selected in the main window, pre-filled
// from the project editor each time it is shown. Created at start-up and shown again for each use.
class TNewProject final : public WizardWindow {
    Q_OBJECT
public:
    TNewProject(IntakeWizards& wizards, Dialogs& dialogs, QWidget* parent = nullptr);

protected:
    void FormShow() override;
    bool CheckForm() override;
    AddOutcome Add(AddChoice choice) override;
};

} // namespace halvora::ui
