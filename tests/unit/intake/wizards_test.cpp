// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/ini_file.h"
#include "intake/import.h"
#include "intake/wizards.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "support/fake_http.h"
#include "support/file_snapshot.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Tests the form checks, the prefill rules and the add buttons of the two intake wizards. The
// first tests call plain functions on a WizardForm. The later ones go through WizardFixture, which
// keeps a real store in a temporary directory: a test fills a form, calls an add click, then
// compares the outcome, the recorded dialogs and the files on disk. Complete supplies the
// baseline, a form that passes the checks for a new web address, so a case can show one failure by
// changing little. Fields it leaves empty, such as the password, are not required.
WizardForm Complete(const std::string& url)
{
    WizardForm f;
    f.url = url;
    f.category = "Business";
    f.firstName = "Ann";
    f.lastName = "Lee";
    f.email = "ann@example.com";
    f.altEmail = "sales@example.com";
    f.company = "Widgets Ltd";
    f.city = "Springfield";
    f.country = "Freedonia";
    return f;
}

// Each row empties some fields; the first failing check in the wizard's order is the one told.
TEST(WizardChecks, NewDomainChecksInTheirOrder)
{
    using Edit = std::function<void(WizardForm&)>;
    const std::vector<std::string> domains = {"example.com", "myshop.org"};
    // Each row pairs an edit of a complete form with the key expected back; an empty key means
    // that the form passes. Most failing rows break two things at once, so the key also proves
    // which of the two checks runs first.
    const std::pair<Edit, std::string> cases[] = {
        {[](WizardForm&) {}, ""},
        {[](WizardForm& f) { f = WizardForm{}; }, "nourl"},
        {[](WizardForm& f) {
             f.url = "http://www.example.com/a.htm";
             f.category.clear();
         },
         "duplicatedomain"},
        {[](WizardForm& f) { f.url = "http://shop.org/"; }, ""}, // "myshop.org" merely ends with it
        // Only web addresses, told right after a missing URL.
        {[](WizardForm& f) {
             // No scheme and no category: the form of the URL is judged before the category.
             f.url = "shop.org";
             f.category.clear();
         },
         "badurl"},
        {[](WizardForm& f) { f.url = "127.0.0.1:8080/x.htm"; }, "badurl"},
        {[](WizardForm& f) { f.url = "ftp://example.com/"; }, "badurl"},
        {[](WizardForm& f) { f.url = "https://secure.example.net/"; }, ""},
        {[](WizardForm& f) {
             f.category.clear();
             f.firstName.clear();
         },
         "nocategory"},
        {[](WizardForm& f) {
             // The alternative email is the last check of all, so emptying it here must not hide
             // the missing first name.
             f.firstName.clear();
             f.altEmail.clear();
         },
         "nofname"},
        {[](WizardForm& f) {
             f.lastName.clear();
             f.email.clear();
         },
         "nolname"},
        {[](WizardForm& f) {
             f.email.clear();
             f.altEmail.clear();
         },
         "noemail"},
        {[](WizardForm& f) { f.altEmail.clear(); }, "noaltemail"},
        {[](WizardForm& f) {
             // Company and password are optional, so the form still passes without them.
             f.company.clear();
             f.password.clear();
         },
         ""},
    };
    for (const auto& [edit, key] : cases) {
        // A new form for each row, as the edits would otherwise add up. Its host is in neither
        // stored domain, so the row that changes nothing passes.
        WizardForm form = Complete("http://new.example.net/");
        edit(form);
        EXPECT_EQ(ValidateDomainForm(form, domains), key) << form.url;
    }
    // Only the URL filled in: the category is missing first.
    WizardForm onlyUrl;
    onlyUrl.url = "http://new.example.net/";
    EXPECT_EQ(ValidateDomainForm(onlyUrl, domains), "nocategory");
}

TEST(WizardChecks, NewProjectChecksInTheirOrder)
{
    const std::vector<std::string> projects = {"Index", "/shop/a.htm"};
    const std::pair<WizardForm, std::string> cases[] = {
        {WizardForm{}, "nourl"},
        {Complete("notaurl"), "badurl"},
        {Complete("example.com/shop/a.htm"), "badurl"},
        {Complete("http://example.com/b.htm"), ""},
        {Complete("http://www.example.com/"), "duplicateproject"},
        {Complete("http://other.org/shop/a.htm"), "duplicateproject"}, // before the domain check
        {Complete("http://other.org/b.htm"), "wrongdomain"},
        {Complete("http://EXAMPLE.com/b.htm"), "wrongdomain"},
        {Complete("http://example.com/a.htm"), ""}, // "/shop/a.htm" merely ends with it
    };
    for (const auto& [form, key] : cases)
        EXPECT_EQ(ValidateProjectForm(form, projects, "example.com"), key) << form.url;
    // Category and last name are both missing, and the category is told, the same order as in the
    // domain form.
    WizardForm noCategory = Complete("http://example.com/b.htm");
    noCategory.category.clear();
    noCategory.lastName.clear();
    EXPECT_EQ(ValidateProjectForm(noCategory, projects, "example.com"), "nocategory");
}

TEST(WizardPrefill, TheUrlKeepsSchemeAndHostOnly)
{
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"http://www.example.com/shop/a.htm?x=1", "example.com", "http://www.example.com/"},
        {"", "example.com", "http://example.com/"},
        {"", "", "http:///"},
        {"www.example.com/a.htm", "x", "http://www.example.com/"},
        {"HTTP://Example.com/a", "x", "http://Example.com/"},
        {"https://secure.example.com/a", "x", "https://secure.example.com/"},
        {"see http://example.com/a", "x", "http://example.com/"},
    };
    for (const auto& [url, domain, expected] : cases)
        EXPECT_EQ(PrefillUrl(url, domain), expected) << url;
}

TEST(WizardPrefill, ContactFieldsComeFromTheEditorButNotTheCountry)
{
    ProjectRecord editor;
    editor.url = "http://example.com/a.htm";
    editor.category = "News";
    editor.firstName = "Bo";
    editor.lastName = "Li";
    editor.email = "bo@example.com";
    editor.altEmail = "li@example.com";
    editor.password = "pw";
    editor.phone = "1";
    editor.city = "c";
    editor.state = "s";
    editor.zip = "z";
    editor.address1 = "a1";
    editor.address2 = "a2";
    editor.company = "co";
    editor.fax = "f";
    editor.country = "Editor Country";
    editor.title = "not a wizard field";
    WizardForm form;
    // Set beforehand to tell a field left alone from one that was cleared: this text must survive
    // although the editor has a country of its own.
    form.country = "Kept";
    PrefillProjectForm(form, editor, "example.com");
    // The values go to the members in the order in which WizardForm declares them. Almost any
    // reordering there would still compile, as they are all strings, but would put these values in
    // the wrong fields.
    WizardForm expected{"http://example.com/",
                        "News",
                        "Bo",
                        "Li",
                        "bo@example.com",
                        "li@example.com",
                        "co",
                        "a1",
                        "a2",
                        "c",
                        "s",
                        "z",
                        "Kept",
                        "1",
                        "f",
                        "pw"};
    // Comparing through the field table lets a mismatch name its control. A field that the table
    // does not list is not compared here.
    for (const WizardFieldInfo& field : WizardFields())
        EXPECT_EQ(form.*field.member, expected.*field.member) << field.control;
}

TEST(WizardLists, CategoriesAndExtensions)
{
    const auto& names = WizardCategories();
    // The wizard puts one extra "Miscellaneous" before the editor's 30 categories. The name
    // therefore occurs twice, at 0 and at 17, and a search by name from the start finds the extra
    // one.
    ASSERT_EQ(names.size(), 31u);
    EXPECT_EQ(names[0], "Miscellaneous");
    EXPECT_EQ(names[17], "Miscellaneous");
    // Without its first entry the list must equal the editor's, so a wizard index is one higher
    // than the editor's: 17 here is 16 there.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), EditorCategories());
    EXPECT_EQ(SpiderExtensions(),
              (std::vector<std::string>{"All", ".htm", ".html", ".asp", ".php", ".cfm", ".shtml", ".shtm"}));
}

// The members are built in the order they are declared, and later ones take earlier ones as
// arguments: the secret box needs the key, the store needs the directory, the dates, the clock and
// the box, and the lists need the store and the dialogs. Keep that order when adding a member.
// Each test gets its own directory, so no files carry over.
struct WizardFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    SecretBox secrets{key};
    ProjectStore store{dir.Path(), dates, clock, &secrets};
    ProjectLists lists{store, dialogs};
    std::unique_ptr<IntakeWizards> wizards;

    WizardFixture()
    {
        // The installation has to exist before the lists are loaded from it.
        dir.MakeInstallation();
        lists.Load();
        // The null argument is the import. Without one, the spidering choices end in
        // ImportUnavailable; the test that needs an import replaces this object.
        wizards = std::make_unique<IntakeWizards>(lists, dialogs, secrets, nullptr);
    }

    // Takes the user's path: show the wizard, fill the form, click add. The form is assigned after
    // the show call and as a whole, so nothing that call put there reaches the test.
    AddOutcome AddDomain(const std::string& url, AddChoice choice = AddChoice::JustAdd)
    {
        wizards->ShowNewDomain();
        wizards->DomainForm() = Complete(url);
        return wizards->AddDomainClick(choice);
    }
    // Takes the stored file name, not the project's name: the project "/shop/b.htm" is read as
    // "_shop_b.htm".
    std::string Project(const std::string& domain, const std::string& file) const
    {
        return dir.Read("data/domains/projects/" + domain + "/" + file + ".zro");
    }
};

TEST_F(WizardFixture, NewDomainJustAddCreatesDomainAndProject)
{
    ASSERT_EQ(AddDomain("http://www.example.com/"), AddOutcome::Added);
    EXPECT_EQ(lists.DomainList(), (std::vector<std::string>{"example.com"}));
    EXPECT_EQ(lists.CurrentDomain(), "example.com");
    // A URL whose path is just "/" becomes the project "Index".
    EXPECT_EQ(lists.CurrentProjectFile(), "Index");
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"), "[Session]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n\r\n");
    // The whole file is compared, so the key names as spelled here, their order and the CRLF line
    // ends all belong to the format. Fields the wizard left empty still get a line.
    EXPECT_EQ(Project("example.com", "Index"),
              "[Index]\r\nurl=http://www.example.com/\r\ntitle=\r\nemail=ann@example.com\r\n"
              "alt_email=sales@example.com\r\ndescription=\r\ncatagory=Business\r\nname=Ann\r\nlast=Lee\r\n"
              "company=Widgets Ltd\r\naddress1=\r\naddress2=\r\ncountry=Freedonia\r\ncity=Springfield\r\nstate=\r\n"
              "phone=\r\nfax=\r\nzip=\r\nkey1=\r\npassword=\r\nsubmitcustom=0\r\nsubmitengines=-1\r\n"
              "submitffa=-1\r\nsubmitnetworks=-1\r\ngenreport=-1\r\n\r\n");
    // A successful add shows no dialog.
    EXPECT_TRUE(dialogs.calls.empty());
}

// The add button checks again: a form changed after step 1 passed writes nothing.
TEST_F(WizardFixture, TheAddChecksTheFormAgain)
{
    ASSERT_EQ(AddDomain("http://example.com/"), AddOutcome::Added);
    // Taken after the first add and compared once at the end, so it covers both refusals below.
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    EXPECT_EQ(AddDomain("http://www.example.com/b.htm"), AddOutcome::Refused);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Error);
    EXPECT_EQ(dialogs.calls[0].message,
              "This domain is already in your domains list use \"New Project\" to add another url to this domain.");

    // New Project: a URL of another domain would overwrite that domain's project list.
    dialogs.calls.clear();
    wizards->ShowNewProject();
    wizards->ProjectForm() = Complete("http://other.org/b.htm");
    EXPECT_EQ(wizards->AddProjectClick(AddChoice::JustAdd), AddOutcome::Refused);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message,
              "You can not add a different domain to this project group. Select \"New Domain' to add this url.");
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

TEST_F(WizardFixture, NamesThatCannotBeStoredAreRefusedBeforeAnyWrite)
{
    for (const char* url : {"HTTP://example.com/", "http://example.com?page=1", "http://../x.htm"}) {
        // The recorder keeps earlier calls, so it is cleared for the count to concern this URL
        // alone.
        dialogs.calls.clear();
        EXPECT_EQ(AddDomain(url), AddOutcome::Refused) << url;
        ASSERT_EQ(dialogs.calls.size(), 1u) << url;
        EXPECT_EQ(dialogs.calls[0].type, DialogType::Error);
    }
    // The first successful add creates this file, so its absence shows that none of the three got
    // as far as the domain list.
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
}

// A URL that is no web address becomes no domain: the wizard says why, in words that name it.
TEST_F(WizardFixture, OnlyWebAddressesBecomeDomainsAndProjects)
{
    for (const char* url : {"notaurl", "127.0.0.1:8080/x.htm", "ftp://example.com/"}) {
        dialogs.calls.clear();
        EXPECT_EQ(AddDomain(url), AddOutcome::Refused) << url;
        ASSERT_EQ(dialogs.calls.size(), 1u) << url;
        EXPECT_EQ(dialogs.calls[0].message, "\"" + std::string(url) +
                                                "\" is not a web address. Enter an address that begins with http:// "
                                                "or https:// and names a host, such as https://www.example.com/.");
    }
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
    // The refusals leave the wizard usable, and https is accepted like http.
    ASSERT_EQ(AddDomain("https://example.com/"), AddOutcome::Added);
}

// Hosts whose names a list cannot keep, or whose list file would be the domain list itself.
TEST_F(WizardFixture, DomainsThatTheListsCannotKeepAreRefused)
{
    ASSERT_EQ(AddDomain("http://example.com/"), AddOutcome::Added);
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    for (const char* url : {"http://www.domains/", "http://domains/a.htm", "http://[::1]:8080/"}) {
        dialogs.calls.clear();
        EXPECT_EQ(AddDomain(url), AddOutcome::Refused) << url;
        ASSERT_EQ(dialogs.calls.size(), 1u) << url;
    }
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    // Read from disk through the store rather than from the lists in memory.
    EXPECT_EQ(store.ReadDomainList(), (std::vector<std::string>{"example.com"}));
}

// "/a/b" would share "_a_b.zro" with "/a_b": refused with a message, the first keeps its files.
TEST_F(WizardFixture, AProjectWhoseFilesAreAnothersIsRefused)
{
    ASSERT_EQ(AddDomain("http://example.com/a_b"), AddOutcome::Added);
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    wizards->ShowNewProject();
    // The two project names differ, so this is not the duplicate case; the clash appears only when
    // the slashes become underscores in the file name.
    wizards->ProjectForm() = Complete("http://example.com/a/b");
    EXPECT_EQ(wizards->AddProjectClick(AddChoice::JustAdd), AddOutcome::Refused);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_NE(dialogs.calls[0].message.find("its files would be those of the project \"/a_b\""), std::string::npos);
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

TEST_F(WizardFixture, APasswordThatCannotBeProtectedWritesNothing)
{
    // A key source that fails whenever it is asked. The secret box, store, lists and wizards below
    // are built anew around it, on the fixture's directory.
    struct NoKey final : SecretKey {
        SecretKeyBytes Key() override { throw PlatformError("no key"); }
    } noKey;
    SecretBox keylessSecrets(noKey);
    ProjectStore keylessStore(dir.Path(), dates, clock, &keylessSecrets);
    ProjectLists keylessLists(keylessStore, dialogs);
    IntakeWizards keylessWizards(keylessLists, dialogs, keylessSecrets, nullptr);
    keylessWizards.DomainForm() = Complete("http://example.com/");
    // A password gives the secret box something to protect, which is what makes it ask for the
    // key.
    keylessWizards.DomainForm().password = "pw";
    // The error reaches the caller instead of becoming a Refused outcome. With the check that
    // follows, this means the password has to be protected before the domain list is written.
    EXPECT_THROW(keylessWizards.AddDomainClick(AddChoice::JustAdd), PlatformError);
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
}

TEST_F(WizardFixture, NewProjectJustAddUsesTheDomainWizardsFieldsForCreation)
{
    ASSERT_EQ(AddDomain("http://example.com/"), AddOutcome::Added);
    wizards->ShowNewProject();
    // Showing the wizard prefills the URL from the current project, cut to scheme and host.
    EXPECT_EQ(wizards->ProjectForm().url, "http://example.com/");
    // First name and country differ from what Complete gave the domain form, so the copy between
    // the two forms is visible.
    WizardForm form = Complete("http://example.com/shop/b.htm");
    form.firstName = "Bo";
    form.country = "Ruritania";
    form.password = "pw";
    wizards->ProjectForm() = form;
    ASSERT_EQ(wizards->AddProjectClick(AddChoice::JustAdd), AddOutcome::Added);

    // Adding a project first copies the contact fields into the domain wizard's form, from which
    // the project is then created.
    EXPECT_EQ(wizards->DomainForm().firstName, "Bo");
    EXPECT_EQ(wizards->DomainForm().country, "Ruritania");
    EXPECT_EQ(wizards->DomainForm().url, "http://example.com/") << "the URL is not copied";
    EXPECT_EQ(lists.CurrentProjectFile(), "_shop_b.htm");
    const ProjectRecord stored = store.ReadProject("example.com", "_shop_b.htm");
    EXPECT_EQ(stored.firstName, "Bo");
    EXPECT_EQ(stored.country, "Ruritania");
    EXPECT_EQ(stored.password, "pw");
    EXPECT_EQ(stored.title, "");
    // The new project stands before "Index" and the count rises to 2; the list holds project
    // names, with slashes, not file names.
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"),
              "[Session]\r\nCount=2\r\n\r\n[List]\r\n/shop/b.htm\r\nIndex\r\n\r\n");
}

TEST_F(WizardFixture, NewProjectWithoutADomainTells174)
{
    // No domain was added, so there is no current one. The user is told that, rather than that the
    // URL belongs to another domain.
    wizards->ProjectForm() = Complete("http://example.com/");
    EXPECT_EQ(wizards->AddProjectClick(AddChoice::JustAdd), AddOutcome::Refused);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message, "You have to create a domain before you can pake a project.");
}

TEST_F(WizardFixture, SpideringChoicesHandOverToTheImport)
{
    // Two of the choices share a mode; only ImportManual asks for "justspider".
    const std::pair<AddChoice, std::string> modes[] = {{AddChoice::JustAddImport, "addspidered"},
                                                       {AddChoice::ImportManual, "justspider"},
                                                       {AddChoice::ImportAuto, "addspidered"}};
    // Without an import the domain is still added and the user is told.
    ASSERT_EQ(AddDomain("http://a.com/start.htm", AddChoice::ImportAuto), AddOutcome::ImportUnavailable);
    EXPECT_EQ(lists.DomainList(), (std::vector<std::string>{"a.com"}));
    // JustAdd would have created the "Index" project or one named by the path; a spidering choice
    // stores the domain only.
    EXPECT_TRUE(lists.ProjectList().empty()) << "the import adds the pages";
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Information);
    EXPECT_EQ(dialogs.calls[0].message, IntakeWizards::ImportUnavailableText());

    // With an import, it takes the start address, the mode, the spider options and the contact data.
    test::FakeHttp client;
    SiteImport import(lists, client, dialogs, clock);
    wizards = std::make_unique<IntakeWizards>(lists, dialogs, secrets, &import);
    int n = 0;
    for (const auto& [choice, mode] : modes) {
        // A new domain for each mode, as a repeated one would be refused as a duplicate. The last,
        // d3.com, stays current, and the New Project part below depends on that.
        const std::string domain = "d" + std::to_string(++n) + ".com";
        ASSERT_EQ(AddDomain("http://" + domain + "/x.htm", choice), AddOutcome::ImportStarted);
        EXPECT_EQ(import.ImportMode(), mode);
        EXPECT_EQ(import.ImportStartUrl(), "http://" + domain + "/x.htm");
        EXPECT_EQ(import.Contact().firstName, "Ann");
        EXPECT_EQ(lists.CurrentDomain(), domain);
    }

    // The New Project wizard writes nothing itself; the spider options typed are handed over.
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    wizards->ShowNewProject();
    wizards->ProjectForm() = Complete("http://d3.com/deep/page.htm");
    // Set after ShowNewProject, because showing a wizard resets these options. They are typed as
    // text, and the import reports them as numbers: "5" becomes 5.
    wizards->Spider().maxPages = "5";
    wizards->Spider().levelsDeep = "3";
    wizards->Spider().extensions = ".php";
    ASSERT_EQ(wizards->AddProjectClick(AddChoice::ImportManual), AddOutcome::ImportStarted);
    // The last round of the loop left "addspidered", so this mode can only come from the click
    // just made.
    EXPECT_EQ(import.ImportMode(), "justspider");
    EXPECT_EQ(import.MaxPages(), 5);
    EXPECT_EQ(import.LevelsDeep(), 3);
    EXPECT_EQ(import.Extensions(), ".php");
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);

    // Showing a wizard again brings the spider options back to their defaults.
    wizards->ShowNewDomain();
    // The values typed above were 5, 3 and ".php", so a reset that did nothing would fail here.
    EXPECT_EQ(wizards->Spider().maxPages, "1");
    EXPECT_EQ(wizards->Spider().levelsDeep, "2");
    EXPECT_EQ(wizards->Spider().extensions, "All");
}

} // namespace
