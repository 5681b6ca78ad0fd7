// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/project_record.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Dialogs;
class ProjectLists;
class SecretBox;
class SiteImport;

// The step 1 fields of the New Domain and New Project wizards.
struct WizardForm {
    std::string url, category, firstName, lastName, email, altEmail, company, address1, address2;
    std::string city, state, zip, country, phone, fax, password;
};

// One step 1 field: the object name of its edit, the object name and design text of its label,
// the longest text it accepts (0: no limit of its own) and its place in WizardForm.
struct WizardFieldInfo {
    std::string_view control;
    std::string_view label;
    std::string_view labelText;
    std::size_t maxBytes;
    std::string WizardForm::*member;
};
const std::vector<WizardFieldInfo>& WizardFields();

// The four ways to add of step 2.
enum class AddChoice { JustAdd, JustAddImport, ImportManual, ImportAuto };

// How an add ended.
enum class AddOutcome {
    Refused,           // a check failed and was told; nothing was written
    Added,             // the project (and for the New Domain wizard the domain) was added
    ImportStarted,     // handed over to the site import
    ImportUnavailable, // no site import to hand over to; the user was told
};

// The spider options of step 2, as typed.
struct SpiderOptions {
    std::string maxPages = "1";
    std::string levelsDeep = "2";
    std::string extensions = "All";
};

// The wizards' category list: 31 entries, "Miscellaneous" first and again in its sorted place.
const std::vector<std::string>& WizardCategories();
// The choices of the spider's extension list.
const std::vector<std::string>& SpiderExtensions();

// The step 1 checks, in their order. Each returns the message key of the first failure, or the
// empty text when the form passes. A URL that is no http:// or https:// address with a host gives
// "badurl" right after "nourl".
std::string ValidateDomainForm(const WizardForm& form, const std::vector<std::string>& domainList);
std::string ValidateProjectForm(const WizardForm& form, const std::vector<std::string>& projectList,
                                std::string_view currentDomain);

// The URL the New Project wizard starts with: the scheme, the host of the editor's URL (or of the
// selected domain's name when the URL is empty) and a final "/".
std::string PrefillUrl(std::string_view editorUrl, std::string_view selectedDomain);
// The New Project pre-fill from the project shown in the editor: the URL as above, the category
// and the contact fields except the country.
void PrefillProjectForm(WizardForm& form, const ProjectRecord& editor, std::string_view selectedDomain);

// What both wizards share, and their flows over the project lists: the New Domain wizard's fields are
// the contact data of every project created (the New Project wizard copies its own into them
// before adding), the spider options are the ones the import reads, and the intake record holds
// the project being added.
class IntakeWizards final {
public:
    // `import` takes the pages of a site when the user asks for an import; null when the program
    // has none (it is then told as unavailable).
    IntakeWizards(ProjectLists& lists, Dialogs& dialogs, SecretBox& secrets, SiteImport* import);

    WizardForm& DomainForm() { return m_domainForm; }
    WizardForm& ProjectForm() { return m_projectForm; }
    SpiderOptions& Spider() { return m_spider; }
    const IntakeRecord& Intake() const { return m_intake; }
    const std::string& ImportStartUrl() const { return m_importStartUrl; }

    // The showing of each wizard: the spider options return to their defaults; the New Project
    // wizard is pre-filled from the editor.
    void ShowNewDomain();
    void ShowNewProject();

    // The step 1 checks, telling the failing message in the error dialog; true when passed.
    bool CheckDomainForm();
    bool CheckProjectForm();

    using Outcome = AddOutcome;
    // The add button of each wizard. The step 1 check runs again first, since the fields may have
    // changed after it passed; a failure is told and nothing is written. A write that fails throws
    // PlatformError.
    Outcome AddDomainClick(AddChoice choice);
    Outcome AddProjectClick(AddChoice choice);

    // The sentence told when the site import is not available.
    static std::string ImportUnavailableText();

private:
    bool Tell(const std::string& key, const std::string& url);
    Outcome Refuse(const std::string& problem);
    IntakeRecord ContactRecord() const;
    Outcome HandOverToImport(AddChoice choice);

    ProjectLists& m_lists;
    Dialogs& m_dialogs;
    SecretBox& m_secrets;
    SiteImport* m_import;
    WizardForm m_domainForm;
    WizardForm m_projectForm;
    SpiderOptions m_spider;
    IntakeRecord m_intake;
    std::string m_importStartUrl;
};

} // namespace halvora
