// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt header first: moc stops at some standard library headers when it meets them on their own.
#include <QTest>

#include "intake/import.h"
#include "intake/wizards.h"
#include "support/file_snapshot.h"
#include "support/test_http_server.h"
#include "ui/captions.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/new_domain_wizard.h"
#include "ui/new_project_wizard.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBox>

using namespace halvora;
using halvora::ui::TDialog97;

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// Plays a user through the New Domain and New Project wizards of the started program, then checks
// the main window, the files on disk or the import that the wizard started. Fields are filled in
// step 1, which is checked when step 2 opens, and the Add button stands at the end, so the helpers
// are called in the order Fill, GoToStep2, Add. The same two wizard windows are shown again and
// again within a test, so contact data from an earlier showing can still be in the fields.
// Messages land in a static record that the fixture clears.
Fields Contact(const QString& url)
{
    return {{"urllist", url},           {"catagory", "Business"},     {"name", "Ann"},
            {"LastN", "Lee"},           {"email", "ann@example.com"}, {"alt_email", "sales@example.com"},
            {"Company", "Widgets Ltd"}, {"Country", "Freedonia"},     {"Phone", "555"}};
}

// Types into the step 1 fields as a user does.
void Fill(ui::WizardWindow& wizard, const Fields& fields)
{
    // Only the named fields change. Several tests depend on this when they alter one or two fields
    // and let the others keep their text.
    for (const auto& [name, text] : fields) {
        QWidget* field = wizard.Field(name);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            // Typed keys are added to the text that is there, so the old text has to go first.
            edit->clear();
            QTest::keyClicks(edit, text);
        } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // The text is set in one go, because an editable combo box may complete typed keys to
            // an entry of its list.
            combo->setEditText(text);
        } else {
            // Ends the whole run, so a misspelled field name cannot pass as a field left empty.
            qFatal("no field %s", qPrintable(name));
        }
    }
}

// Opens step 2; the step 1 check runs once the panels have settled. True when step 2 stays open.
bool GoToStep2(ui::WizardWindow& wizard)
{
    wizard.Steps()->setCurrentIndex(1);
    // Without this the index would still be 1 even for a refused step. Once the events have run, a
    // refusal has put the wizard back to index 0, from where the next try can start.
    QCoreApplication::processEvents();
    return wizard.Steps()->currentIndex() == 1;
}

void Add(ui::WizardWindow& wizard)
{
    // Both wizards use this object name, although the button of the New Project wizard reads "Add
    // Project".
    wizard.findChild<QPushButton*>(QStringLiteral("AddDomain"))->click();
}

QString Text(QWidget& window, const char* name)
{
    // A missing control needs no check of its own: qobject_cast turns null into null, so the
    // search runs through all the casts and ends in the fatal message with the name.
    QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    // qFatal does not return, so no value is needed after it.
    qFatal("no control %s", name);
}

QString LastMessage()
{
    // An empty record gives an empty string, so a comparison fails with a readable text instead of
    // calling back() on an empty list.
    return TDialog97::Calls().empty() ? QString() : QString::fromStdString(TDialog97::Calls().back().message);
}

} // namespace

// Each slot starts its own program on a fresh copy of the installation, so the state that the
// wizards keep does not pass from one test to the next.
class WizardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepOneIsCheckedInOrder();
    void aDomainThenAProject();
    void cliFilesEqualTheWizards();
    void captionsAndLists();
    void spiderOptionsFollowTheChoice();
    void closeAddsNothing();
};

void WizardsTest::stepOneIsCheckedInOrder()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    ui::TNewDomain& wizard = root.NewDomainWizard();
    QVERIFY(wizard.isVisible());
    // The wizard does not block the main window, which stays usable while it is open.
    QVERIFY(!wizard.isModal());
    QCOMPARE(wizard.Steps()->currentIndex(), 0);

    // The address alone is filled in, so the category is the first field found missing.
    Fill(wizard, {{"urllist", "http://www.example.com/"}});
    QVERIFY(!GoToStep2(wizard));
    QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
    QCOMPARE(LastMessage(), QStringLiteral("You forgot to enter a Category."));
    QCOMPARE(TDialog97::Calls().back().type, DialogType::Error);
    QCOMPARE(TDialog97::Calls().back().buttons, DialogButtons(ButtonOk));

    // Each pair holds the field to fill next and the message expected after it: with the category
    // filled in, the first name is missing, and so on. One message at a time shows that the check
    // stops at the first empty field.
    const std::pair<const char*, QString> order[] = {
        {"catagory", QStringLiteral("You forgot to enter your first name.")},
        {"name", QStringLiteral("You forgot to enter your last name.")},
        {"LastN", QStringLiteral("You forgot to enter your email address.")},
        {"email", QStringLiteral("You forgot to enter your alternate email address.")},
    };
    for (const auto& [field, next] : order) {
        // A single letter is enough even for the email address: this step asks whether a field is
        // filled, not what it holds.
        Fill(wizard, {{QString::fromLatin1(field), QStringLiteral("x")}});
        QVERIFY(!GoToStep2(wizard));
        QCOMPARE(LastMessage(), next);
    }
    Fill(wizard, {{"alt_email", "y"}});
    // Cleared before the last try, so that the empty record below proves that the accepted step
    // gave no message.
    TDialog97::ClearCalls();
    QVERIFY(GoToStep2(wizard));
    QVERIFY(TDialog97::Calls().empty());
    QVERIFY2(!fixture.dir.Exists("data/domains/domains.zro"), "nothing is written before Add");
}

void WizardsTest::aDomainThenAProject()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("AddNewDomain1"));
    ui::TNewDomain& domainWizard = root.NewDomainWizard();
    Fill(domainWizard, Contact(QStringLiteral("http://www.example.com/shop/a.htm")));
    QVERIFY(GoToStep2(domainWizard));
    Add(domainWizard);
    QVERIFY(!domainWizard.isVisible());
    auto* domains = window.findChild<QListWidget*>(QStringLiteral("DomainList"));
    auto* projects = window.findChild<QListWidget*>(QStringLiteral("SesList"));
    QCOMPARE(domains->count(), 1);
    QCOMPARE(domains->item(0)->text(), QStringLiteral("example.com"));
    QCOMPARE(projects->count(), 1);
    QCOMPARE(projects->item(0)->text(), QStringLiteral("/shop/a.htm"));
    QCOMPARE(Text(window, "urllist"), QStringLiteral("http://www.example.com/shop/a.htm"));
    QCOMPARE(Text(window, "title"), QString());

    // Adding the same domain again is refused at step 1.
    window.Command(QStringLiteral("AddNewDomain1"));
    // Nothing is filled in here: the fields still hold the address of the first showing, and that
    // is the duplicate.
    QVERIFY(!GoToStep2(domainWizard));
    QCOMPARE(LastMessage(), QStringLiteral("This domain is already in your domains list use \"New Project\" to add "
                                           "another url to this domain."));
    domainWizard.close();

    // The New Project wizard starts from the editor's project; the country is its own.
    window.Command(QStringLiteral("AddNewProject1"));
    ui::TNewProject& projectWizard = root.NewProjectWizard();
    QVERIFY(projectWizard.isVisible());
    // The wizard offers the root of the domain and not the page of the current project, whose
    // address ends in /shop/a.htm.
    QCOMPARE(Text(projectWizard, "urllist"), QStringLiteral("http://www.example.com/"));
    QCOMPARE(Text(projectWizard, "name"), QStringLiteral("Ann"));
    QCOMPARE(Text(projectWizard, "Country"), QString());
    // Last name, category and both email addresses come from the editor's project, so step 1
    // passes although only three fields are typed.
    Fill(projectWizard, {{"urllist", "http://www.example.com/b.htm"}, {"name", "Bo"}, {"Country", "Ruritania"}});
    QVERIFY(GoToStep2(projectWizard));
    Add(projectWizard);
    QVERIFY(!projectWizard.isVisible());
    QCOMPARE(projects->count(), 2);
    // The new project becomes the current one, so the editor fields checked next show its data.
    QCOMPARE(projects->currentItem()->text(), QStringLiteral("/b.htm"));
    QCOMPARE(Text(window, "name"), QStringLiteral("Bo"));
    QCOMPARE(Text(window, "Country"), QStringLiteral("Ruritania"));
    // Its contact data went to the New Domain wizard's fields.
    QCOMPARE(Text(domainWizard, "name"), QStringLiteral("Bo"));

    // Another domain's URL is refused.
    window.Command(QStringLiteral("AddNewProject1"));
    // The other required fields are prefilled, so the foreign domain is the only thing left to
    // refuse.
    Fill(projectWizard, {{"urllist", "http://other.org/"}});
    QVERIFY(!GoToStep2(projectWizard));
    QCOMPARE(LastMessage(), QStringLiteral("You can not add a different domain to this project group. Select \"New "
                                           "Domain' to add this url."));
    // Refusals are shown as messages. This list holds errors, and in the whole test none was
    // shown.
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

// `duzuzidur-cli add` writes the same files as the two wizards with "Add Just this Project".
void WizardsTest::cliFilesEqualTheWizards()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    Fill(root.NewDomainWizard(), Contact(QStringLiteral("http://www.example.com/")));
    QVERIFY(GoToStep2(root.NewDomainWizard()));
    Add(root.NewDomainWizard());
    root.MainWindow().Command(QStringLiteral("AddNewProject1"));
    Fill(root.NewProjectWizard(), {{"urllist", "http://example.com/shop/b.htm"}, {"Phone", "777"}, {"Zip", "12345"}});
    QVERIFY(GoToStep2(root.NewProjectWizard()));
    Add(root.NewProjectWizard());
    QCOMPARE(root.GetWorkspace().Lists().ProjectList().size(), std::size_t(2));

    test::TempDir other;
    // The second installation starts from the same shipped data as the fixture, so a difference at
    // the end comes from the two ways of adding.
    test::CopyInstallation(other.Path());
    auto run = [&other](QStringList args) {
        QProcess cli;
        cli.start(QStringLiteral(HALVORA_APP_BIN "/duzuzidur-cli"),
                  QStringList{QStringLiteral("--appdir"), QString::fromStdString(other.Path()), QStringLiteral("add")} +
                      args);
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);
        // Text on standard error fails the test even when the exit code is 0.
        QCOMPARE(cli.readAllStandardError(), QByteArray());
    };
    // Passed to both calls, because the command line has no editor to take the contact data from,
    // while the second wizard was prefilled from the first project.
    const QStringList contact = {"--category", "Business",   "--first",         "Ann",         "--last",
                                 "Lee",        "--email",    "ann@example.com", "--alt-email", "sales@example.com",
                                 "--company",  "Widgets Ltd"};
    run(QStringList{"http://www.example.com/", "--phone", "555", "--country", "Freedonia"} + contact);
    // The New Project wizard takes no country from the editor.
    run(QStringList{"http://example.com/shop/b.htm", "--phone", "777", "--zip", "12345"} + contact);

    // The comparison is limited to the domains folder. Settings elsewhere in the two installations
    // may differ.
    const test::FileSnapshot wizard = test::SnapshotFiles(fixture.dir.File("data/domains"));
    const test::FileSnapshot cli = test::SnapshotFiles(other.File("data/domains"));
    // With the installation's projects/.keep and report template, and the lists' lock file.
    QCOMPARE(wizard.size(), std::size_t(7));
    // The equal count is needed beside the loop: the loop finds each wizard file on the other
    // side, but would not notice an extra file written by the command line.
    QCOMPARE(cli.size(), wizard.size());
    for (const auto& [path, state] : wizard) {
        QVERIFY2(cli.count(path), path.c_str());
        // The wizards run on the fixture's clock and the command line is a process of its own
        // without it, so a stored present day would show up here as a difference.
        QCOMPARE(QByteArray::fromStdString(cli.at(path).bytes), QByteArray::fromStdString(state.bytes));
    }
}

void WizardsTest::captionsAndLists()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start(); // shown: the main window's captions reach the wizards
    ui::TNewDomain& domain = root.NewDomainWizard();
    ui::TNewProject& project = root.NewProjectWizard();
    // The casts are needed because a braced list has to hold one type, and the two wizards are
    // different classes.
    for (ui::WizardWindow* wizard :
         {static_cast<ui::WizardWindow*>(&domain), static_cast<ui::WizardWindow*>(&project)}) {
        QCOMPARE(Text(*wizard, "label31"), QStringLiteral("Address 1:"));
        QCOMPARE(Text(*wizard, "label32"), QStringLiteral("Address 2:"));
        QCOMPARE(Text(*wizard, "label34"), QStringLiteral("Zip/Postal:"));
        QCOMPARE(Text(*wizard, "Label1"), QStringLiteral("Minimum Required Fields"));
        auto* category = qobject_cast<QComboBox*>(wizard->Field(QStringLiteral("catagory")));
        QCOMPARE(category->count(), 31);
        // Fixes the order of the list as well as its length.
        QCOMPARE(category->itemText(17), QStringLiteral("Miscellaneous"));
        QCOMPARE(wizard->findChild<QComboBox*>(QStringLiteral("extentions"))->count(), 8);
        QCOMPARE(qobject_cast<QLineEdit*>(wizard->Field(QStringLiteral("Password")))->echoMode(), QLineEdit::Password);
        // The plain choice without an import is the one selected at first, in both wizards.
        QVERIFY(wizard->findChild<QRadioButton*>(QStringLiteral("justadd"))->isChecked());
        QCOMPARE(wizard->Steps()->itemText(0), QStringLiteral("Step 1"));
        QCOMPARE(wizard->Steps()->itemText(1), QStringLiteral("Step 2"));
    }
    QCOMPARE(domain.windowTitle(), QStringLiteral("Add New Domain"));
    QCOMPARE(Text(domain, "Step1Label"), QStringLiteral("Please complete this entire form then proceed to \"Step 2\""));
    // The wording of this caption is not the same in the two wizards, so it is checked for each
    // outside the loop.
    QCOMPARE(Text(domain, "SkinLabel3"), QStringLiteral("What extentions do you want to import?"));
    QCOMPARE(Text(domain, "AddDomain"), QStringLiteral("Add Domain"));
    QCOMPARE(project.windowTitle(), QStringLiteral("Add New Project"));
    QCOMPARE(Text(project, "SkinLabel3"), QStringLiteral("What extensions do you want to import?"));
    QCOMPARE(Text(project, "justadd"), QStringLiteral("Add Just this Project  \"I will fill out the rest\""));
    QCOMPARE(Text(project, "addimpauto"),
             QStringLiteral("Add Project and Import all pages. \"Automatically add the pages as projects\""));
    QCOMPARE(Text(project, "GroupBox1"), QStringLiteral("Add Project Options"));
    QCOMPARE(Text(project, "AddDomain"), QStringLiteral("Add Project"));
    QCOMPARE(Text(project, "Closeit"), QStringLiteral("Close"));
    QCOMPARE(Text(domain, "GroupBox1"), QStringLiteral("Add Domain Options"));
    // The main window's caption pass reaches its own controls only, not those of the wizards it owns.
    QVERIFY(!ui::FindControl(&root.MainWindow(), QStringLiteral("justadd")));
    // Shows that the control exists, so the empty result above comes from the limits of the search
    // and not from a wrong name.
    QVERIFY(ui::FindControl(&project, QStringLiteral("justadd")));
}

void WizardsTest::spiderOptionsFollowTheChoice()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    ui::TNewDomain& wizard = root.NewDomainWizard();
    auto* spider = wizard.findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
    // The first choice adds without an import, so the import options are closed but already filled
    // with their defaults: 1 page, 2 levels, all kinds.
    QVERIFY(!spider->isEnabled());
    QCOMPARE(Text(wizard, "maxpages"), QStringLiteral("1"));
    QCOMPARE(Text(wizard, "levelsdeep"), QStringLiteral("2"));
    QCOMPARE(Text(wizard, "extentions"), QStringLiteral("All"));
    wizard.findChild<QRadioButton*>(QStringLiteral("addimpauto"))->click();
    QVERIFY(spider->isEnabled());
    auto* maxPages = wizard.findChild<QLineEdit*>(QStringLiteral("maxpages"));
    maxPages->clear();
    // Real key presses are needed here: setText would go past the filter that drops the letter.
    QTest::keyClicks(maxPages, QStringLiteral("5x"));
    QCOMPARE(maxPages->text(), QStringLiteral("5")); // digits only
    wizard.findChild<QRadioButton*>(QStringLiteral("justaddimp"))->click();
    // Closing the group does not clear it, so the 5 typed above stays in the field and reaches the
    // import below.
    QVERIFY(!spider->isEnabled());

    // The wizard hides and hands over to the import, which the monitor shows.
    test::TestHttpServer server;
    SiteImport& import = *root.GetWorkspace().Import();
    // Compares what the import was given, not what it found. The number maxPages hides the line
    // edit of the same name inside this lambda.
    const auto handedOver = [&import](const std::string& mode, int maxPages, int levels, const std::string& url) {
        return import.ImportMode() == mode && import.MaxPages() == maxPages && import.LevelsDeep() == levels &&
               import.ImportStartUrl() == url;
    };
    // The local server is the site to import, so the test needs no outside network.
    Fill(wizard, Contact(QString::fromStdString(server.Url("/"))));
    QVERIFY(GoToStep2(wizard));
    TDialog97::ClearCalls();
    Add(wizard);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(root.GetWorkspace().Lists().DomainList(), std::vector<std::string>{"127.0.0.1"});
    QVERIFY(TDialog97::Calls().empty());
    // The 5 was typed while the automatic choice was selected, and the 2 is the default. Both are
    // handed over although their group was closed when Add was clicked.
    QVERIFY(handedOver("addspidered", 5, 2, server.Url("/")));
    // The same import object serves all three rounds, so each round has to end before the next one
    // begins.
    QTRY_VERIFY(!import.StopEnabled());

    // The disabled options keep the values typed under another choice.
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    QCOMPARE(Text(wizard, "maxpages"), QStringLiteral("1")); // showing resets the options
    wizard.findChild<QRadioButton*>(QStringLiteral("addimpauto"))->click();
    maxPages->clear();
    QTest::keyClicks(maxPages, QStringLiteral("5"));
    wizard.findChild<QRadioButton*>(QStringLiteral("justaddimp"))->click();
    // Without this, step 1 would refuse the next address, because its domain is already in the
    // list.
    root.GetWorkspace().Lists().DeleteSelectedDomain(false);
    // The contact fields keep their text from the first round; only the options were reset by
    // showing the wizard again.
    Fill(wizard, {{QStringLiteral("urllist"), QString::fromStdString(server.Url("/start.htm"))}});
    QVERIFY(GoToStep2(wizard));
    Add(wizard);
    QVERIFY(handedOver("addspidered", 5, 2, server.Url("/start.htm")));
    QTRY_VERIFY(!import.StopEnabled());

    // A change of the New Project wizard's options is the value the import uses.
    root.MainWindow().Command(QStringLiteral("AddNewProject1"));
    ui::TNewProject& project = root.NewProjectWizard();
    project.findChild<QRadioButton*>(QStringLiteral("addimpman"))->click();
    auto* levels = project.findChild<QLineEdit*>(QStringLiteral("levelsdeep"));
    levels->clear();
    QTest::keyClicks(levels, QStringLiteral("4"));
    // The same host as the listed domain with another page, so the address is allowed in this
    // project group.
    Fill(project, Contact(QString::fromStdString(server.Url("/other.htm"))));
    QVERIFY(GoToStep2(project));
    Add(project);
    // The untouched page limit gives its default of 1, and the typed 4 replaces the default of 2
    // levels.
    QVERIFY(handedOver("justspider", 1, 4, server.Url("/other.htm")));
    // The server is declared after the fixture and so is destroyed first. The import has to be
    // over before that.
    QTRY_VERIFY(!import.StopEnabled());
}

void WizardsTest::closeAddsNothing()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    Fill(root.NewDomainWizard(), Contact(QStringLiteral("http://www.example.com/")));
    // Step 2 is reached with valid data, so nothing but the choice of Close instead of Add keeps
    // the domain from being stored.
    QVERIFY(GoToStep2(root.NewDomainWizard()));
    root.NewDomainWizard().findChild<QPushButton*>(QStringLiteral("Closeit"))->click();
    QVERIFY(!root.NewDomainWizard().isVisible());
    // This file appears with the first domain added, so its absence shows that nothing was stored.
    QVERIFY(!fixture.dir.Exists("data/domains/domains.zro"));
    // The fields keep what they held.
    root.MainWindow().Command(QStringLiteral("AddNewDomain1"));
    // Contact data survives closing and showing the wizard again, unlike the import options, which
    // go back to their defaults.
    QCOMPARE(Text(root.NewDomainWizard(), "name"), QStringLiteral("Ann"));
}

QTEST_MAIN(WizardsTest)
#include "wizards_test.moc"
