// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/wizards.h"

#include "core/dialogs.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "core/secret.h"
#include "core/text.h"
#include "intake/import.h"
#include "store/project_editor.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "store/url.h"

#include <algorithm>

namespace halvora {

namespace {

// Turns the two intake wizards' forms into stored domains and projects, or into a site import.
// Each validator returns the message key of the first problem or an empty string, and Tell shows
// the key and reports whether the form passed. AddDomainClick and AddProjectClick then build the
// record in m_intake through ContactRecord, which reads the New Domain form in both cases. From
// there the choice decides: JustAdd writes to the project lists at once, the others go through
// HandOverToImport, which relies on m_importStartUrl and m_intake being set before.
constexpr std::size_t kUrlBytes = 100;
constexpr std::size_t kContactBytes = 60;

// Compares names exactly, so two spellings that differ in letter case count as different names.
bool Listed(const std::vector<std::string>& lines, const std::string& name)
{
    return std::find(lines.begin(), lines.end(), name) != lines.end();
}

// The checks that both wizards share after their own first ones.
std::string ValidateContact(const WizardForm& form)
{
    // The order of the tests decides which message the user sees when several fields are missing.
    // Only emptiness is tested: a field holding a single blank passes, and fields such as company
    // or phone may stay empty.
    if (form.category.empty())
        return "nocategory";
    if (form.firstName.empty())
        return "nofname";
    if (form.lastName.empty())
        return "nolname";
    if (form.email.empty())
        return "noemail";
    if (form.altEmail.empty())
        return "noaltemail";
    return {};
}

// A project name that can be stored and found again: the empty name of a URL whose query follows
// the host at once would be a line that the list file drops when read; a name whose files are
// another project's is refused by the lists.
std::string CheckNewProjectName(const std::string& url, const std::string& domain, const std::string& project,
                                const ProjectLists& lists)
{
    // Unlike the validators, this returns a finished sentence and not a message key, so its result
    // goes to Refuse and not to Tell.
    if (project.empty())
        return "The URL \"" + url + "\" names no page of the site: put a path such as \"/\" after the host.";
    return lists.NewProjectProblem(domain, project);
}

std::string_view ModeOf(AddChoice choice)
{
    // JustAdd would also yield "addspidered" here, but both click handlers deal with it before
    // they hand over to the import.
    return choice == AddChoice::ImportManual ? importmode::kJustSpider : importmode::kAddSpidered;
}

} // namespace

// Ties each edit and its label to a byte limit and to the form member that holds its text. Code
// can thus walk the whole form through the member pointers, as PrefillProjectForm does to cut the
// values.
const std::vector<WizardFieldInfo>& WizardFields()
{
    static const std::vector<WizardFieldInfo> fields = {
        {"urllist", "label2", "URL:", kUrlBytes, &WizardForm::url},
        // The category has no limit of its own: what its line of the project file holds.
        {"catagory", "label21", "Category:", LineRoom(projectkeys::kCategory), &WizardForm::category},
        {"name", "label23", "First Name:", kContactBytes, &WizardForm::firstName},
        {"LastN", "label27", "Last Name:", kContactBytes, &WizardForm::lastName},
        {"email", "label28", "Main Email:", kContactBytes, &WizardForm::email},
        {"alt_email", "label5", "Alternate Email:", kContactBytes, &WizardForm::altEmail},
        {"Company", "label29", "Company:", kContactBytes, &WizardForm::company},
        {"Address1", "label31", "Address1:", kContactBytes, &WizardForm::address1},
        {"Address2", "label32", "Address2:", kContactBytes, &WizardForm::address2},
        {"City", "label33", "City:", kContactBytes, &WizardForm::city},
        {"State", "label69", "State:", kContactBytes, &WizardForm::state},
        {"Zip", "label34", "Zip:", kContactBytes, &WizardForm::zip},
        {"Country", "label35", "Country:", kContactBytes, &WizardForm::country},
        {"Phone", "label39", "Phone:", kContactBytes, &WizardForm::phone},
        {"Fax", "label70", "Fax:", kContactBytes, &WizardForm::fax},
        {"Password", "label6", "Password:", kContactBytes, &WizardForm::password},
    };
    return fields;
}

// "Miscellaneous" stands both first and at its alphabetical place, so a search by text ends at the
// first one and a position does not identify a category uniquely.
const std::vector<std::string>& WizardCategories()
{
    static const std::vector<std::string> categories = {
        "Miscellaneous",  "Automotive", "Business",      "Communications", "Community",  "Computers",     "Consumer",
        "Education",      "Employment", "Entertainment", "Finance",        "Government", "Health",        "Internet",
        "Manufacturing",  "Media",      "Medical",       "Miscellaneous",  "News",       "Opportunities", "Personal",
        "Politics",       "Publishing", "Recreation",    "Reference",      "Religion",   "Sci-Tech",      "Services",
        "Transportation", "Travel",     "Web_Stuff",
    };
    return categories;
}

// The texts are the ones the import's extension option understands: "All" there covers the seven
// endings listed after it, and any other text is matched alone. A new ending here would therefore
// not become part of "All" by itself.
const std::vector<std::string>& SpiderExtensions()
{
    static const std::vector<std::string> extensions = {"All",  ".htm", ".html",  ".asp",
                                                        ".php", ".cfm", ".shtml", ".shtm"};
    return extensions;
}

// The URL is judged before the contact fields, and the domain is taken from it only after
// CheckWebAddress has accepted it.
std::string ValidateDomainForm(const WizardForm& form, const std::vector<std::string>& domainList)
{
    if (form.url.empty())
        return "nourl";
    // An empty result means the address is acceptable. The specific problem text is dropped in
    // favour of the general bad-URL key, because Tell expects a key.
    if (!CheckWebAddress(form.url).empty())
        return std::string(msg::kBadUrl);
    if (Listed(domainList, DomainFromUrl(form.url)))
        return "duplicatedomain";
    return ValidateContact(form);
}

// Returns the first problem's key. The duplicate test comes before the domain test, so a URL of
// another domain whose project name happens to be listed is reported as a duplicate.
std::string ValidateProjectForm(const WizardForm& form, const std::vector<std::string>& projectList,
                                std::string_view currentDomain)
{
    if (form.url.empty())
        return "nourl";
    if (!CheckWebAddress(form.url).empty())
        return std::string(msg::kBadUrl);
    if (Listed(projectList, ProjectFromUrl(form.url)))
        return "duplicateproject";
    if (DomainFromUrl(form.url) != currentDomain)
        return "wrongdomain";
    return ValidateContact(form);
}

std::string PrefillUrl(std::string_view editorUrl, std::string_view selectedDomain)
{
    std::string_view host = editorUrl.empty() ? selectedDomain : editorUrl;
    // The scheme is dropped wherever it is written, in any letter case; an https address keeps
    // its scheme instead of turning into "http://https:/".
    const std::string lower = AsciiLower(host);
    std::string scheme = "http://";
    const std::size_t plain = lower.find("http://");
    const std::size_t secure = lower.find("https://");
    if (plain != std::string::npos && (secure == std::string::npos || plain < secure)) {
        host.remove_prefix(plain + 7);
    } else if (secure != std::string::npos) {
        host.remove_prefix(secure + 8);
        scheme = "https://";
    }
    // Without a "/" the search gives npos and substr keeps the whole text, which is the usual case
    // for a bare domain name.
    host = host.substr(0, host.find('/'));
    return CutBytes(scheme + std::string(host) + "/", kUrlBytes);
}

// Overwrites the form with the editor's project, but takes only the host root of its URL, not the
// page. The cut runs last, over the values just copied; a limit of 0 means that a field is not
// cut.
void PrefillProjectForm(WizardForm& form, const ProjectRecord& editor, std::string_view selectedDomain)
{
    form.url = PrefillUrl(editor.url, selectedDomain);
    form.category = editor.category;
    form.firstName = editor.firstName;
    form.lastName = editor.lastName;
    form.email = editor.email;
    form.altEmail = editor.altEmail;
    form.password = editor.password;
    form.phone = editor.phone;
    form.city = editor.city;
    form.state = editor.state;
    form.zip = editor.zip;
    form.address1 = editor.address1;
    form.address2 = editor.address2;
    form.company = editor.company;
    form.fax = editor.fax;
    // Cut to what the wizard's edits hold, as typing them in would.
    for (const WizardFieldInfo& field : WizardFields())
        if (field.maxBytes > 0)
            form.*field.member = CutBytes(form.*field.member, field.maxBytes);
}

// `import` may be null; HandOverToImport then tells the user that importing is unavailable.
IntakeWizards::IntakeWizards(ProjectLists& lists, Dialogs& dialogs, SecretBox& secrets, SiteImport* import)
    : m_lists(lists), m_dialogs(dialogs), m_secrets(secrets), m_import(import)
{
}

// Resets only the spider options. The form keeps its text, including contact data that
// AddProjectClick copied into it.
void IntakeWizards::ShowNewDomain()
{
    m_spider = SpiderOptions{};
}

void IntakeWizards::ShowNewProject()
{
    m_spider = SpiderOptions{};
    const int selected = m_lists.SelectedDomain();
    const auto& domains = m_lists.DomainList();
    // The selection can be negative when no domain is selected, so both bounds are checked before
    // indexing. The empty fallback matters only if the editor's URL is empty too, as PrefillUrl
    // prefers that URL.
    const std::string domain =
        selected >= 0 && selected < static_cast<int>(domains.size()) ? domains[static_cast<std::size_t>(selected)] : "";
    PrefillProjectForm(m_projectForm, m_lists.CurrentProject(), domain);
}

// An empty key means the form passed, and true is returned without a dialog. Otherwise the URL is
// filled into the key's message.
bool IntakeWizards::Tell(const std::string& key, const std::string& url)
{
    if (key.empty())
        return true;
    m_dialogs.Execute(MessageWith(key, {url}), DialogType::Error, ButtonOk);
    return false;
}

// Takes text that is ready to show and returns Refused, so that a caller can show the problem and
// leave in one statement.
IntakeWizards::Outcome IntakeWizards::Refuse(const std::string& problem)
{
    m_dialogs.Execute(problem, DialogType::Error, ButtonOk);
    return Outcome::Refused;
}

bool IntakeWizards::CheckDomainForm()
{
    return Tell(ValidateDomainForm(m_domainForm, m_lists.DomainList()), m_domainForm.url);
}

bool IntakeWizards::CheckProjectForm()
{
    // The validator takes plain names, so they are copied out of the list entries first.
    std::vector<std::string> projects;
    for (const ProjectListEntry& entry : m_lists.ProjectList())
        projects.push_back(entry.name);
    return Tell(ValidateProjectForm(m_projectForm, projects, m_lists.CurrentDomain()), m_projectForm.url);
}

// Reads the New Domain form even for a new project, so AddProjectClick must copy its fields there
// first. The URL and project name are left for the caller to set.
IntakeRecord IntakeWizards::ContactRecord() const
{
    const WizardForm& f = m_domainForm;
    IntakeRecord r;
    r.category = f.category;
    r.firstName = f.firstName;
    r.lastName = f.lastName;
    r.email = f.email;
    r.altEmail = f.altEmail;
    r.company = f.company;
    r.address1 = f.address1;
    r.address2 = f.address2;
    r.country = f.country;
    r.city = f.city;
    r.state = f.state;
    r.phone = f.phone;
    r.fax = f.fax;
    r.zip = f.zip;
    r.password = f.password;
    return r;
}

std::string IntakeWizards::ImportUnavailableText()
{
    return "Importing the pages of a site is not available yet.";
}

IntakeWizards::Outcome IntakeWizards::HandOverToImport(AddChoice choice)
{
    ImportRequest request;
    request.startUrl = m_importStartUrl;
    request.mode = std::string(ModeOf(choice));
    request.maxPages = m_spider.maxPages;
    request.levelsDeep = m_spider.levelsDeep;
    request.extensions = m_spider.extensions;
    request.contact = m_intake;
    // ImportStarted means handed over: if a request of an earlier import is still in flight, the
    // new one begins only after that has ended.
    if (m_import) {
        m_import->Start(request);
        return Outcome::ImportStarted;
    }
    m_dialogs.Execute(ImportUnavailableText(), DialogType::Information, ButtonOk);
    return Outcome::ImportUnavailable;
}

IntakeWizards::Outcome IntakeWizards::AddDomainClick(AddChoice choice)
{
    if (!CheckDomainForm())
        return Outcome::Refused;
    const std::string url = m_domainForm.url;
    m_importStartUrl = url;
    const std::string domain = DomainFromUrl(url);
    const std::string& appDir = m_lists.Store().AppDir();
    // Checked ahead of both branches, since each of them adds the domain.
    if (const std::string problem = CheckDomainName(domain, appDir); !problem.empty())
        return Refuse(problem);

    m_intake = ContactRecord();
    m_intake.url = url;
    m_intake.projectName = ProjectFromUrl(url);
    if (choice != AddChoice::JustAdd) {
        // The domain is added before the hand-over because the import adds its pages as projects
        // of that domain. It stays listed even if the import turns out to be unavailable.
        m_lists.AddDomain(domain);
        return HandOverToImport(choice);
    }

    // Runs before AddDomain, so a refused project name does not leave a new domain without its
    // project.
    if (const std::string problem = CheckNewProjectName(url, domain, m_intake.projectName, m_lists); !problem.empty())
        return Refuse(problem);
    // Make sure the password can be protected before the domain is written.
    if (!m_intake.password.empty())
        (void)m_secrets.Seal(m_intake.password);
    m_lists.AddDomain(domain);
    m_lists.AddProject(m_intake);
    return Outcome::Added;
}

IntakeWizards::Outcome IntakeWizards::AddProjectClick(AddChoice choice)
{
    // Must precede the form check, which compares the URL's domain with the current one.
    if (m_lists.SelectedDomain() < 0) {
        m_dialogs.Execute(MessageText(msg::kNeedDomainForProject), DialogType::Error, ButtonOk);
        return Outcome::Refused;
    }
    if (!CheckProjectForm())
        return Outcome::Refused;

    // The New Domain wizard's fields carry the contact data of every creation.
    const WizardForm& from = m_projectForm;
    // A reference, so the copies replace what the New Domain form held. The URL is not copied,
    // which is why it is read from the project form below.
    WizardForm& to = m_domainForm;
    to.category = from.category;
    to.firstName = from.firstName;
    to.lastName = from.lastName;
    to.email = from.email;
    to.altEmail = from.altEmail;
    to.password = from.password;
    to.phone = from.phone;
    to.city = from.city;
    to.state = from.state;
    to.zip = from.zip;
    to.address1 = from.address1;
    to.country = from.country;
    to.address2 = from.address2;
    to.company = from.company;
    to.fax = from.fax;

    const std::string url = m_projectForm.url;
    m_importStartUrl = url;
    // Has to follow the copying above, or the record would carry the New Domain form's earlier
    // contact data.
    m_intake = ContactRecord();
    m_intake.url = url;
    m_intake.projectName = ProjectFromUrl(url);
    // No domain is added here, as the form check has already tied the URL to the current one.
    if (choice != AddChoice::JustAdd)
        return HandOverToImport(choice);

    if (const std::string problem = CheckNewProjectName(url, m_lists.CurrentDomain(), m_intake.projectName, m_lists);
        !problem.empty())
        return Refuse(problem);
    m_lists.AddProject(m_intake);
    return Outcome::Added;
}

} // namespace halvora
