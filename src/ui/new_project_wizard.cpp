// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/new_project_wizard.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "intake/wizards.h"
#include "ui/text_codec.h"

namespace halvora::ui {

namespace {

// Supplies the wording and the project-specific steps of a wizard built on WizardWindow. Every
// text comes from the message table, and showing, checking and adding are forwarded to
// IntakeWizards, whose project form is handed to the base.
WizardWindow::Texts ProjectTexts()
{
    auto text = [](std::string_view key) { return FromBytes(MessageText(key)); };
    WizardWindow::Texts texts;
    texts.title = text(msg::kAddNewProjectTitle);
    texts.step1 = text("98");
    texts.addOptions = text("99");
    // The positions do not follow the key numbers: choices 0 to 3 take 102, 103, 101 and 100, so
    // sorting the keys would swap the captions.
    texts.choices[0] = text("102");
    texts.choices[1] = text("103");
    texts.choices[2] = text("101");
    texts.choices[3] = text("100");
    texts.extensionsLabel = text("27");
    texts.hint = text("105");
    texts.addButton = text("104");
    return texts;
}

} // namespace

TNewProject::TNewProject(IntakeWizards& wizards, Dialogs& dialogs, QWidget* parent)
    : WizardWindow(wizards, wizards.ProjectForm(), dialogs, ProjectTexts(), parent)
{
    setObjectName(QStringLiteral("TNewProject"));
}

void TNewProject::FormShow()
{
    m_wizards.ShowNewProject();
}

bool TNewProject::CheckForm()
{
    return m_wizards.CheckProjectForm();
}

AddOutcome TNewProject::Add(AddChoice choice)
{
    return m_wizards.AddProjectClick(choice);
}

} // namespace halvora::ui
