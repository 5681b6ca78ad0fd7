// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs.h"
#include "core/errors.h"
#include "submit/submission.h"
#include "support/recording_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/new_domain_wizard.h"
#include "ui/new_project_wizard.h"
#include "ui/qt_dialogs.h"
#include "ui/tab_strip.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QLCDNumber>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolBox>
#include <QUrl>
#include <filesystem>

using namespace halvora;
using halvora::ui::TDialog97;

// Starts the whole program in a temporary installation for each test and works the main window
// through command names, menu actions and widgets. Stored files that a test needs are written
// before Start, unless a change at run time is the point. Message boxes are recorded by TDialog97
// and errors by QtDialogs, so no test waits for a user; the answers to questions are set
// beforehand. Declaring Page as a metatype lets it travel as a column of test data.
Q_DECLARE_METATYPE(halvora::Page)

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheAboutPageWithoutADomainList();
    void routing_data();
    void routing();
    void actionsReachTheirHandlers();
    void tabPicturesForASelectedTab();
    void databaseCommandsAreRefusedWhileASubmissionRuns();
    void projectsTabWithoutDomainsAsks175();
    void newProjectWithoutDomainsTells174();
    void captionsComeFromTheMessageTable();
    void listsShowTheStoredDomainsSorted();
    void aMissingTabPictureStopsThePageSwitch();
    void aMissingInstallationFileLeavesTheListsLoaded();
    void changesOfAnotherProcessShowInTheLists();
    void aChangedListKeepsItsLinesScrollAndMarks();
    void eachDatabasePanelIsBuiltOnItsOwn();
    void aFileTheDesktopCannotOpenIsTold();
    void quitEndsTheProgramAndTheWindowOpensAsItWasLeft();
};

// A new installation without a list of domains is a normal state: the lists are empty, no error is
// shown and no file is created.
void MainWindowTest::startsOnTheAboutPageWithoutADomainList()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    QCOMPARE(window.CurrentPage(), Page::About);
    QVERIFY(!window.LeftPanelVisible());
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
    QCOMPARE(window.findChild<QLCDNumber*>(QStringLiteral("CLEDLabel2"))->intValue(), 0);
    QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("DomainList"))->count(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Halvora Enterprise"));
    QVERIFY2(!fixture.dir.Exists("data/domains/domains.zro"), "start-up writes nothing");
}

void MainWindowTest::routing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("leftPanel");
    // The rows come from the program's own table of routes, so a route added there is tested
    // without a change here.
    for (const Route& route : Routes()) {
        // Stays empty for a page without a stack of panels; the panel number of such a route has
        // to be negative, or routing would look for a stack without a name.
        QString stack;
        switch (route.page) {
        case Page::Projects: stack = QStringLiteral("ProjectsBar"); break;
        case Page::Submit: stack = QStringLiteral("SubmitBar"); break;
        case Page::MetaTags: stack = QStringLiteral("MetaTagBar"); break;
        case Page::Doorways: stack = QStringLiteral("DoorwaysBar"); break;
        case Page::Database: stack = QStringLiteral("DatabaseBar"); break;
        default: break;
        }
        // The control is passed with its length, so the text need not end in a null character.
        const QString control = QString::fromLatin1(route.control.data(), qsizetype(route.control.size()));
        QTest::newRow(qPrintable(control)) << control << route.page << stack << route.panel << route.showsLeftPanel;
    }
}

void MainWindowTest::routing()
{
    QFETCH(QString, control);
    QFETCH(Page, page);
    QFETCH(QString, stack);
    QFETCH(int, panel);
    QFETCH(bool, leftPanel);
    test::UiFixture fixture;
    // With one domain stored the Projects tab has no reason to ask for a new one, and the check
    // for no message boxes at the end can hold for every route.
    fixture.dir.Write("data/domains/domains.zro", "[List]\r\nexample.com\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    // Start each command from another page and another panel.
    window.Command(QStringLiteral("Open4"));
    // Every stack is put on its last panel, so a route to an earlier panel has to move it to pass.
    for (auto* box : window.findChildren<QToolBox*>())
        box->setCurrentIndex(box->count() - 1);
    // Not every route has a menu entry; the others, such as the tabs, are given to the window as
    // commands.
    QAction* action = window.MenuAction(control);
    if (action)
        action->trigger();
    else
        window.Command(control);
    QCOMPARE(window.CurrentPage(), page);
    QCOMPARE(window.LeftPanelVisible(), leftPanel);
    // A negative panel means that the route leaves the choice of panel alone.
    if (panel >= 0)
        QCOMPARE(window.findChild<QToolBox*>(stack)->currentIndex(), panel);
    QVERIFY(TDialog97::Calls().empty());
}

void MainWindowTest::actionsReachTheirHandlers()
{
    test::UiFixture fixture;
    ui::TForm1& window = fixture.Start().MainWindow();
    std::vector<Action> raised;
    // Replaces the real handlers with ones that only note their action, so deleting or starting
    // the scheduler has no effect here. The action is captured by value, because the loop variable
    // is gone when a handler runs.
    for (Action action : {Action::NewDomain, Action::DeleteSelectedDomain, Action::DeleteAllDomains, Action::NewProject,
                          Action::DeleteSelectedProject, Action::DeleteCheckedProjects, Action::DeleteAllProjects,
                          Action::ClearHistory, Action::StartScheduler, Action::StopScheduler, Action::ReportPreview,
                          Action::OptionsTimeouts, Action::OptionsProxy, Action::HelpFiles})
        window.RegisterAction(action, [&raised, action] { raised.push_back(action); });
    // Several entries may raise one action: "DeleteSelected2" and "DeleteSelected4" both delete
    // the selected domain.
    const std::pair<const char*, Action> items[] = {
        {"AddNewDomain1", Action::NewDomain},
        {"AddNewDomain2", Action::NewDomain},
        {"DeleteSelected2", Action::DeleteSelectedDomain},
        {"DeleteAll2", Action::DeleteAllDomains},
        {"DeleteSelected4", Action::DeleteSelectedDomain},
        {"DeleteAll4", Action::DeleteAllDomains},
        {"AddNewProject1", Action::NewProject},
        {"AddNewProject2", Action::NewProject},
        {"DeleteSelected1", Action::DeleteSelectedProject},
        {"DeleteChecked1", Action::DeleteCheckedProjects},
        {"DeleteAll1", Action::DeleteAllProjects},
        {"DeleteSelected3", Action::DeleteSelectedProject},
        {"DeleteChecked3", Action::DeleteCheckedProjects},
        {"DeleteAll3", Action::DeleteAllProjects},
        {"ClearHistory2", Action::ClearHistory},
        {"ClearHistory3", Action::ClearHistory},
        {"Start1", Action::StartScheduler},
        {"Stop1", Action::StopScheduler},
        {"Preview2", Action::ReportPreview},
        {"SubmitOptions1", Action::OptionsTimeouts},
        {"Proxy1", Action::OptionsProxy},
        {"OnlineManual1", Action::HelpFiles},
    };
    for (const auto& [name, expected] : items) {
        // Emptied for each entry, so the comparison below proves one call of the right handler and
        // no other.
        raised.clear();
        QAction* action = window.MenuAction(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
        QCOMPARE(raised, std::vector<Action>{expected});
    }
    // Items whose work is not there yet say so and change nothing.
    raised.clear();
    // Kept to show that an entry without a handler leaves the page alone as well.
    const Page before = window.CurrentPage();
    for (const char* item : {"ClearHistory1", "DeleteChecked2"}) {
        TDialog97::ClearCalls();
        window.MenuAction(QString::fromLatin1(item))->trigger();
        QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(TDialog97::Calls()[0].message),
                 QStringLiteral("This part of the program is not there yet in this version."));
        QCOMPARE(TDialog97::Calls()[0].type, DialogType::Information);
    }
    QVERIFY(raised.empty());
    QCOMPARE(window.CurrentPage(), before);
}

void MainWindowTest::tabPicturesForASelectedTab()
{
    test::UiFixture fixture;
    ui::TForm1& window = fixture.Start().MainWindow();
    // The strip marks exactly the page shown; About has no tab and marks none.
    const struct {
        const char* command;
        int marked; // -1: none
    } cases[] = {
        {"Tab_MetaTags", static_cast<int>(Tab::MetaTags)},
        {"Tab_Projects", static_cast<int>(Tab::Projects)},
        {"Open4", static_cast<int>(Tab::Reports)},
        {"About1", -1},
        {"DatabaseUpdater1", static_cast<int>(Tab::Database)},
    };
    for (const auto& c : cases) {
        window.Command(QString::fromLatin1(c.command));
        // Every tab is looked at, not just the marked one, so a tab left on from the case before
        // is found. With -1 no index matches and all must be off.
        for (int i = 0; i < kTabCount; ++i) {
            const ui::TabPanel* tab = window.TabWidget(static_cast<Tab>(i));
            // The picture and the red colour are separate states and have to agree.
            QCOMPARE(tab->PictureRole(), i == c.marked ? QStringLiteral("on") : QStringLiteral("off"));
            QVERIFY2(tab->IsRed() == (i == c.marked), c.command);
        }
    }
}

void MainWindowTest::databaseCommandsAreRefusedWhileASubmissionRuns()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("Tab_Submit"));
    // The run tells that its timer runs.
    SubmissionRun& run = root.GetWorkspace().Submission()->Run();
    run.TimerChanged().Emit(true);
    QVERIFY(root.GetWorkspace().SubmissionActive());
    for (const char* control : {"Tab_Database", "MainDatabase1", "CustomDatabase1", "DatabaseUpdater1"}) {
        // Cleared for each command, so that every one of them must bring its own warning.
        TDialog97::ClearCalls();
        window.Command(QString::fromLatin1(control));
        // The refusal comes before any switch: the window stays on Submit.
        QCOMPARE(window.CurrentPage(), Page::Submit);
        QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(TDialog97::Calls()[0].message),
                 QStringLiteral("Sorry you can not edit the database while a submission is active."));
        QCOMPARE(TDialog97::Calls()[0].type, DialogType::Warning);
        QCOMPARE(TDialog97::Calls()[0].buttons, DialogButtons(ButtonOk));
    }
    QVERIFY2(window.TabWidget(Tab::Submit)->IsRed(), "the refused command changes no tab");
    run.TimerChanged().Emit(false);
    TDialog97::ClearCalls();
    window.Command(QStringLiteral("CustomDatabase1"));
    QCOMPARE(window.CurrentPage(), Page::Database);
    // Panel 1 is the custom database, so the command that was refused before now goes all the way.
    QCOMPARE(window.PanelStack(Page::Database)->currentIndex(), 1);
    QVERIFY(TDialog97::Calls().empty());
}

void MainWindowTest::projectsTabWithoutDomainsAsks175()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    // Cancel counts as No: in both cases the page opens with an empty list and without the wizard.
    for (int answer : {int(ResultNo), int(ResultCancel)}) {
        TDialog97::ClearCalls();
        // The answer has to be set before the command, since the question is asked and answered
        // inside it.
        TDialog97::ScriptAnswers({answer});
        window.Command(QStringLiteral("Tab_Projects"));
        QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
        QCOMPARE(TDialog97::Calls()[0].type, DialogType::Confirmation);
        QCOMPARE(TDialog97::Calls()[0].buttons, DialogButtons(ButtonYes | ButtonNo));
        QCOMPARE(window.CurrentPage(), Page::Projects);
        QVERIFY(!root.NewDomainWizard().isVisible());
        QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("SesList"))->count(), 0);
    }
    // Only Yes leads on to the wizard for a new domain.
    TDialog97::ScriptAnswers({ResultYes});
    window.Command(QStringLiteral("Tab_Projects"));
    QVERIFY(root.NewDomainWizard().isVisible());
}

// Unlike the Projects tab, this command asks nothing: it shows an error and leaves the wizard
// closed, as a project cannot exist without a domain.
void MainWindowTest::newProjectWithoutDomainsTells174()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    root.MainWindow().MenuAction(QStringLiteral("AddNewProject1"))->trigger();
    QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(TDialog97::Calls()[0].message),
             QStringLiteral("You have to create a domain before you can pake a project."));
    QCOMPARE(TDialog97::Calls()[0].type, DialogType::Error);
    QVERIFY(!root.NewProjectWizard().isVisible());
}

void MainWindowTest::captionsComeFromTheMessageTable()
{
    test::UiFixture fixture;
    ui::TForm1& window = fixture.Start().MainWindow();
    QToolBox* projects = window.PanelStack(Page::Projects);
    // Spoils a caption first, so the check shows that ApplyCaptions sets it again and does not
    // just find the text from start-up.
    projects->setItemText(0, QStringLiteral("changed"));
    window.ApplyCaptions();
    QCOMPARE(projects->itemText(0), QStringLiteral("Project - Information"));
    QCOMPARE(window.findChild<QToolBox*>(QStringLiteral("ProjectListBar"))->itemText(0), QStringLiteral("Domains"));
    QCOMPARE(window.PanelStack(Page::Submit)->itemText(2), QStringLiteral("Scheduled Submissions"));
    QCOMPARE(fixture.root->NewProjectWizard().windowTitle(), QStringLiteral("Add New Project"));
    QCOMPARE(fixture.root->NewDomainWizard().windowTitle(), QStringLiteral("Add New Domain"));
}

void MainWindowTest::listsShowTheStoredDomainsSorted()
{
    test::UiFixture fixture;
    // Stored out of order on purpose: the sorting has to happen in the program.
    fixture.dir.Write("data/domains/domains.zro", "[List]\r\nzeta.org\r\nAlpha.com\r\nbeta.net\r\n");
    fixture.dir.Write("data/domains/Alpha.com.zro", "[List]\r\n/b.htm\r\nIndex\r\n/a.htm\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    auto* domains = window.findChild<QListWidget*>(QStringLiteral("DomainList"));
    QCOMPARE(domains->count(), 3);
    QCOMPARE(domains->item(0)->text(), QStringLiteral("Alpha.com"));
    // The first domain is selected without a click, and that selection fills the list of projects.
    QCOMPARE(domains->currentRow(), 0);
    QCOMPARE(window.findChild<QLCDNumber*>(QStringLiteral("CLEDLabel2"))->intValue(), 3);
    auto* projects = window.findChild<QListWidget*>(QStringLiteral("SesList"));
    QCOMPARE(projects->count(), 3);
    QCOMPARE(projects->item(0)->text(), QStringLiteral("/a.htm"));
    QCOMPARE(window.findChild<QLCDNumber*>(QStringLiteral("CLEDLabel1"))->intValue(), 3);
    // The first project is selected as well. Its file name has an underscore for the slash:
    // "/a.htm" gives "_a.htm".
    QCOMPARE(QString::fromStdString(fixture.root->GetWorkspace().Lists().CurrentProjectFile()),
             QStringLiteral("_a.htm"));

    // Row 2 is zeta.org, which has no file of its own. That counts as no projects, so the list and
    // its counter must be emptied, not left with those of Alpha.com.
    domains->setCurrentRow(2);
    QCOMPARE(QString::fromStdString(fixture.root->GetWorkspace().Lists().CurrentDomain()), QStringLiteral("zeta.org"));
    QCOMPARE(projects->count(), 0);
    QCOMPARE(window.findChild<QLCDNumber*>(QStringLiteral("CLEDLabel1"))->intValue(), 0);
}

// A project added to a long list changes one line: the other lines, their check marks, the
// selection and the place the user scrolled to stay.
void MainWindowTest::aChangedListKeepsItsLinesScrollAndMarks()
{
    test::UiFixture fixture;
    std::string list = "[List]\r\n";
    // Gives "/p1000.htm" to "/p1499.htm". With four digits throughout, the order by text is the
    // order by number, so row i holds 1000 + i.
    for (int i = 0; i < 500; ++i)
        list += "/p" + std::to_string(1000 + i) + ".htm\r\n";
    fixture.dir.Write("data/domains/domains.zro", "[List]\r\nb.org\r\n");
    fixture.dir.Write("data/domains/b.org.zro", list);
    std::filesystem::create_directories(fixture.dir.File("data/domains/projects/b.org"));
    ui::TForm1& window = fixture.Start().MainWindow();
    window.Command(QStringLiteral("Tab_Projects"));
    window.show();
    // The scroll bar has a range only after the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* projects = window.findChild<QListWidget*>(QStringLiteral("SesList"));
    QCOMPARE(projects->count(), 500);
    QTRY_VERIFY(projects->verticalScrollBar()->maximum() > 0);
    projects->setCurrentRow(10);
    projects->item(3)->setCheckState(Qt::Checked);
    // The line of "/p1400.htm". Comparing this pointer later shows that the line itself was kept;
    // a rebuilt list would hold new items with the same texts.
    QListWidgetItem* const kept = projects->item(400);

    ProjectLists& lists = fixture.root->GetWorkspace().Lists();
    IntakeRecord project;
    project.projectName = "/p1250a.htm";
    project.url = "http://b.org/p1250a.htm";
    // An empty text means that the project was accepted without complaint. The list is checked
    // only after WriteLaterProjects below.
    QCOMPARE(lists.AddProjectLater("b.org", project), std::string());
    lists.WriteLaterProjects();
    QCOMPARE(projects->count(), 501);
    // "/p1250.htm" is at row 250, and "." sorts before "a", so the new project follows it at row
    // 251.
    QCOMPARE(projects->item(251)->text(), QStringLiteral("/p1250a.htm"));
    // One line was put in above it, so the kept line moves from 400 to 401.
    QCOMPARE(projects->item(401), kept);
    QCOMPARE(projects->item(3)->checkState(), Qt::Checked);
    // Row 3 is "/p1003.htm". The mark has to be known to the lists too, not only to the widget.
    QCOMPARE(lists.CheckedProjects(), std::vector<std::string>{"/p1003.htm"});
    // Moves away from where the selection left the list, so a jump back to the selected line would
    // be noticed.
    projects->verticalScrollBar()->setValue(projects->verticalScrollBar()->value() + 30);
    const int scrolled = projects->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    // Another process removes a project above: the window follows without rebuilding the list.
    std::string fewer = "[List]\r\n";
    // Starts at 1 and so leaves out "/p1000.htm", the first line.
    for (int i = 1; i < 500; ++i)
        fewer += "/p" + std::to_string(1000 + i) + ".htm\r\n";
    fixture.dir.Write("data/domains/b.org.zro", fewer + "/p1250a.htm\r\n");
    lists.Reload();
    QCOMPARE(projects->count(), 500);
    // With the first line gone the kept one returns from 401 to 400, and the checked line moves
    // from row 3 to row 2.
    QCOMPARE(projects->item(400), kept);
    QCOMPARE(projects->item(2)->checkState(), Qt::Checked);
    QCOMPARE(projects->verticalScrollBar()->value(), scrolled);
    // The selected row is used as an index into the workspace's list, so the two must have the
    // same order after the change.
    QCOMPARE(QString::fromStdString(lists.ProjectList()[static_cast<std::size_t>(projects->currentRow())].name),
             projects->currentItem()->text());
}

void MainWindowTest::aMissingTabPictureStopsThePageSwitch()
{
    test::UiFixture fixture;
    ui::TForm1& window = fixture.Start().MainWindow();
    // Removed only after the start, so the picture is first missed when the tab is switched.
    std::filesystem::remove(fixture.dir.File("tab2off.gif"));
    QVERIFY_THROWS_EXCEPTION(PlatformError, window.Command(QStringLiteral("Tab_Submit")));
    // The exception has to come before the page changes; otherwise the window would show a page
    // that its tabs do not mark.
    QCOMPARE(window.CurrentPage(), Page::About);
}

// Start-up stops at a missing installation file, but the lists are loaded first: the next
// "Add Domain" keeps every domain.
void MainWindowTest::aMissingInstallationFileLeavesTheListsLoaded()
{
    test::UiFixture fixture;
    // Removed before the start, in contrast to the tab picture above, so that start-up itself
    // meets the gap.
    std::filesystem::remove(fixture.dir.File("icon.ico"));
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=2\r\n\r\n[List]\r\nb.org\r\nc.net\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    QCOMPARE(ui::QtDialogs::ShownErrors().size(), std::size_t(1));
    QVERIFY(ui::QtDialogs::ShownErrors()[0].find("icon.ico") != std::string::npos);
    QCOMPARE(window.findChild<QListWidget*>(QStringLiteral("DomainList"))->count(), 2);
    fixture.root->GetWorkspace().Lists().AddDomain("a.com");
    // The file is written anew from the loaded list: the count goes from 2 to 3 and a.com is
    // sorted in before the two stored domains.
    QCOMPARE(fixture.dir.Read("data/domains/domains.zro"),
             std::string("[Domains]\r\nCount=3\r\n\r\n[List]\r\na.com\r\nb.org\r\nc.net\r\n\r\n"));
}

// The command line adds a domain and a project while the window is open: the window shows them.
void MainWindowTest::changesOfAnotherProcessShowInTheLists()
{
    test::UiFixture fixture;
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nb.org\r\n");
    std::filesystem::create_directories(fixture.dir.File("data/domains/projects/b.org"));
    ui::TForm1& window = fixture.Start().MainWindow();
    auto* domains = window.findChild<QListWidget*>(QStringLiteral("DomainList"));
    auto* projects = window.findChild<QListWidget*>(QStringLiteral("SesList"));
    QCOMPARE(domains->count(), 1);

    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    const DateTexts dates;
    // A second workspace on the same directory plays the other process: it shares only the files
    // with the window. The services it points to are declared before it and so outlive it.
    Workspace other(Workspace::Services{fixture.dir.Path(), &fixture.clock, &dates, &key, &dialogs});
    other.LoadAtStart();
    other.Lists().AddDomain("a.com");
    IntakeRecord project;
    project.projectName = "/new.htm";
    project.url = "http://b.org/new.htm";
    other.Lists().AddProject("b.org", project);

    // The window learns of the change through its event loop, so the check is repeated until the
    // second domain appears.
    QTRY_COMPARE(domains->count(), 2);
    QCOMPARE(domains->item(0)->text(), QStringLiteral("a.com"));
    // a.com takes row 0, but the selection follows its domain to row 1 and does not stay on the
    // row number.
    QCOMPARE(domains->currentItem()->text(), QStringLiteral("b.org"));
    QTRY_COMPARE(projects->count(), 1);
    QCOMPARE(projects->item(0)->text(), QStringLiteral("/new.htm"));
    QCOMPARE(window.findChild<QLCDNumber*>(QStringLiteral("CLEDLabel2"))->intValue(), 2);
}

// One database file that cannot be opened leaves the other's panel usable.
void MainWindowTest::eachDatabasePanelIsBuiltOnItsOwn()
{
    test::UiFixture fixture;
    std::filesystem::remove(fixture.dir.File("data/data.czc"));
    fixture.dir.Write("data/datac.czc", "1,Mine,ENGINE\r\n2,Other,FFA\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    QCOMPARE(ui::QtDialogs::ShownErrors().size(), std::size_t(1));
    // "data.czc" is not contained in "datac.czc", so the message must be about the main table.
    QVERIFY(ui::QtDialogs::ShownErrors()[0].find("data.czc") != std::string::npos);
    // The panel of the table that failed is built too, with its counters.
    for (int panel : {0, 1})
        QVERIFY2(window.PanelArea(Page::Database, panel)->findChild<QLCDNumber*>(QStringLiteral("LEDAll")),
                 "both panels are there");
    // Both records of the custom file are counted, one engine and one FFA entry.
    QCOMPARE(window.PanelArea(Page::Database, 1)->findChild<QLCDNumber*>(QStringLiteral("LEDAll"))->intValue(), 2);
}

// "View Report" and the preview: a file the desktop cannot open is told, with its path.
void MainWindowTest::aFileTheDesktopCannotOpenIsTold()
{
    test::UiFixture fixture;
    fixture.Start();
    // This opener refuses every address, so the first error arises although the file exists.
    ui::QtDialogs::SetDesktopOpener([](const QUrl&) { return false; });
    ui::QtDialogs& dialogs = fixture.root->GetDialogs();
    const std::string report = fixture.dir.File("report.htm");
    fixture.dir.Write("report.htm", "<html></html>");
    dialogs.OpenWithDesktop(report);
    // The refusing opener is taken out before the second file, so that error has another cause:
    // the file was never written.
    ui::QtDialogs::SetDesktopOpener(nullptr);
    const std::string gone = fixture.dir.File("gone.htm");
    dialogs.OpenWithDesktop(gone);
    QCOMPARE(ui::QtDialogs::ShownErrors(),
             (std::vector<std::string>{
                 "The file \"" + report + "\" could not be opened with the desktop's default program.",
                 "The file \"" + gone + "\" could not be opened with the desktop's default program."}));
    fixture.root->GetWorkspace().Reports().Preview();
    QCOMPARE(ui::QtDialogs::ShownErrors().size(), std::size_t(2)); // a preview that opens says nothing
}

void MainWindowTest::quitEndsTheProgramAndTheWindowOpensAsItWasLeft()
{
    test::UiFixture fixture;
    // A pointer and not a reference, because each restart below makes a new window and the old one
    // is gone by then.
    ui::TForm1* window = &fixture.Start().MainWindow();
    // The size without a stored entry, which the damaged entry at the end must lead back to.
    const QSize firstSize = window->size();
    QVERIFY2(firstSize.width() >= 900 && firstSize.height() >= 600, "room for the project form");
    // Closing hides the window to the tray while the scheduler runs; Quit ends the program anyway.
    window->SetTrayEnabledQuery([] { return true; });
    window->resize(1010, 710);
    QAction* quit = window->MenuAction(QStringLiteral("Quit1"));
    QVERIFY(quit);
    QCOMPARE(quit->shortcut(), QKeySequence(QKeySequence::Quit));
    quit->trigger();
    // The fixture counts the requests to quit; exactly one shows that the window was not just
    // hidden to the tray.
    QCOMPARE(fixture.quits, 1);
    QVERIFY(!window->isVisible());

    // The next start opens the window at the size it was left; a damaged entry gives the default.
    fixture.root.reset();
    window = &fixture.Start().MainWindow();
    QCOMPARE(window->size(), QSize(1010, 710));
    // The running program is ended before the file is damaged, so it cannot write its own geometry
    // over the bad entry afterwards.
    fixture.root.reset();
    fixture.dir.Write("zaz.ini", "[Window]\r\ngeometry=!!not base64!!\r\nstate=AAAA\r\n");
    window = &fixture.Start().MainWindow();
    QCOMPARE(window->size(), firstSize);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
