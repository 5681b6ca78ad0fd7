// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/new_domain_wizard.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "intake/wizards.h"
#include "ui/text_codec.h"

namespace halvora::ui {

namespace {

// Supplies the wording and the domain-specific steps of a wizard whose window and flow come from
// WizardWindow. The title and first step are read from the message table, while the remaining
// texts are literals here. The texts go to the base constructor together with the domain form of
// IntakeWizards. The three overrides forward showing, checking and adding to the same
// IntakeWizards object, so no domain logic or state lives in this class.
WizardWindow::Texts DomainTexts()
{
    WizardWindow::Texts texts;
    texts.title = FromBytes(MessageText(msg::kAddNewDomainTitle));
    texts.step1 = FromBytes(MessageText(msg::kWizardStep1));
    texts.addOptions = QStringLiteral("Add Domain Options");
    texts.choices[0] = QStringLiteral("Add Just this Domain  \"I will fill out the rest\"");
    texts.choices[1] = QStringLiteral("Add Just this Domain and \"Import the title, description and keywords\"");
    texts.choices[2] = QStringLiteral("Add Domain and Import all pages. \"I will add them manually when completed\"");
    texts.choices[3] = QStringLiteral("Add Domain and Import all pages. \"Automatically add the pages as projects\"");
    texts.extensionsLabel = QStringLiteral("What extentions do you want to import?");
    texts.hint = QStringLiteral("Click \"Add Domain\" to add your new domain, its first project is added automaticaly, "
                                "or close if you do not want to add it now!");
    texts.addButton = QStringLiteral("Add Domain");
    return texts;
}

} // namespace

// The form passed to the base belongs to the same wizards object that the overrides call, so both
// work on one set of data.
TNewDomain::TNewDomain(IntakeWizards& wizards, Dialogs& dialogs, QWidget* parent)
    : WizardWindow(wizards, wizards.DomainForm(), dialogs, DomainTexts(), parent)
{
    setObjectName(QStringLiteral("TNewDomain"));
}

void TNewDomain::FormShow()
{
    m_wizards.ShowNewDomain();
}

bool TNewDomain::CheckForm()
{
    return m_wizards.CheckDomainForm();
}

AddOutcome TNewDomain::Add(AddChoice choice)
{
    return m_wizards.AddDomainClick(choice);
}

} // namespace halvora::ui
