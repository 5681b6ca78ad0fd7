// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs.h"
#include "core/files.h"
#include "store/project_store.h"
#include "store/url.h"
#include "submit/submission.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "ui/html_tree_view.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/submit_page.h"
#include "ui_fixture.h"
#include "update/updater.h"
#include "workspace/workspace.h"

#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolBox>

using namespace halvora;
using halvora::ui::SubmitPage;
using halvora::ui::TDialog97;

namespace {

// Drives the submit page by its buttons and checks that the button states, the counters and the
// activity table follow the submission queue. Two set-ups serve the tests: a small world that
// builds only a workspace and the page over a fake HTTP factory, clock, timer and dialogs, and the
// UI fixture that starts the whole program where the main window or its message dialogs matter. In
// both, the domain and its projects are written to disk before the workspace loads its lists. Fake
// replies arrive when a test releases them, so the states between two replies can be checked.
struct QuietDialogs final : Dialogs {
    std::vector<std::string> messages;
    int Execute(const std::string& message, DialogType, DialogButtons, int) override
    {
        // The answer is OK at once, so code that asks for a confirmation goes on as if the user
        // had agreed, and a run does not wait for anyone.
        messages.push_back(message);
        return ResultOk;
    }
    void ShowError(const std::string& message) override { messages.push_back(message); }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void OpenWithDesktop(const std::string&) override {}
};

// Domain "example.com" with the projects "Index" and "/b.htm", both submitting to engines; the
// settings say the database was updated.
void MakeDomain(const std::string& appDir, const DateTexts& dates, const Clock& clock, const std::string& options)
{
    // The store lives for this call alone. What remains is the files under appDir, so the
    // workspace or program has to be started afterwards to load them.
    ProjectStore store(appDir, dates, clock, nullptr);
    store.StoreDomainList({"example.com"}, "example.com");
    std::vector<std::string> projects;
    for (const char* name : {"Index", "/b.htm"}) {
        // The list grows before each create call: the first call gets {"Index"}, the second
        // {"Index", "/b.htm"}, so the new project is already in the list that goes with it.
        projects.emplace_back(name);
        IntakeRecord intake;
        intake.projectName = name;
        intake.url = "http://example.com/";
        intake.title = "Title";
        store.CreateProjectFile("example.com", projects, intake);
        // The file name is not the project name as typed: "/b.htm" is kept as "_b.htm", the form
        // the last test uses when it writes and reads the files directly.
        const std::string file = ProjectFileName(name);
        // The one selection that differs between callers: "-1" makes the project submit to
        // engines, while "0", with the two zeros below, leaves it nothing to send.
        store.WriteProjectField("example.com", file, file, options, "submitengines");
        store.WriteProjectField("example.com", file, file, "0", "submitffa");
        store.WriteProjectField("example.com", file, file, "0", "submitnetworks");
    }
}

// A workspace over a small installation, and the page over fakes.
struct PageWorld {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::FixedSecretKey key;
    QuietDialogs dialogs;
    test::FakeHttpFactory factory;
    // Declared after the fakes because the services hold pointers to them. Members are destroyed
    // in reverse order, so the page goes first, then the workspace, then the factory, dialogs and
    // clock that they use.
    std::unique_ptr<Workspace> workspace;
    // Borrowed: the callback in the constructor hands the timer itself to its caller and keeps the
    // address here, so this pointer is good only while the new owner keeps the timer.
    test::ManualTimer* timer = nullptr;
    std::unique_ptr<SubmitPage> page;

    // Builds from the bottom up: files first, then the services, the workspace with its engines
    // and lists, and the page last, since it is made from the submission and lists of a loaded
    // workspace.
    PageWorld()
    {
        dir.MakeInstallation();
        // update=1 says that the database has been updated, so Start goes straight to submitting.
        // The test that wants the update question writes update=0 instead.
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nports=5\r\n");
        // Two engines, one reached by GET and one by POST, so a queued project sends two requests
        // and fills two rows of the activity table.
        dir.Write("data/data.czc", "1,One,ENGINE,,,,1,Daily,All,,http://home.test/1,http://one.test/add,GET,t\r\n"
                                   "2,Two,ENGINE,,,,1,Daily,All,,http://home.test/2,http://two.test/add,POST,t\r\n");
        dir.Write("data/datac.czc", "");
        MakeDomain(dir.Path(), dates, clock, "-1");
        Workspace::Services services;
        services.appDir = dir.Path();
        services.clock = &clock;
        services.dates = &dates;
        services.secretKey = &key;
        services.dialogs = &dialogs;
        services.submitFactory = &factory;
        // The callback captures `this`, and the services above hold addresses of members, so a
        // PageWorld has to stay where it was constructed.
        services.newTimer = [this]() -> std::unique_ptr<Timer> {
            auto manual = std::make_unique<test::ManualTimer>();
            timer = manual.get();
            return manual;
        };
        workspace = std::make_unique<Workspace>(std::move(services));
        workspace->OpenEngines();
        workspace->LoadAtStart();
        page = std::make_unique<SubmitPage>(*workspace->Submission(), workspace->Lists());
    }

    SubmissionQueue& Queue() const { return workspace->Submission()->Queue(); }

    template <typename T>
    T* Find(const char* name) const
    {
        // Searches all descendants of the page at each call, by object name and type together; the
        // result is null when no control matches both.
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // A failed check returns from this helper, not from the test that called it: the test is
    // marked as failed but runs on. The enabled check comes first because a disabled button
    // ignores a mouse click, which would show up only later as a puzzling state.
    void Click(const char* button) const
    {
        auto* b = Find<QPushButton>(button);
        QVERIFY(b);
        QVERIFY2(b->isEnabled(), button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QList<bool> Enabled() const
    {
        // The order is start, pause, stop, reset, so {true, false, false, true} reads as start and
        // reset open, pause and stop closed.
        QList<bool> states;
        for (const char* name : {"startsub", "pausesub", "stopsub", "resetsub"})
            states << Find<QPushButton>(name)->isEnabled();
        return states;
    }
    int Led(const char* name) const { return Find<QLCDNumber>(name)->intValue(); }
    QAbstractItemModel* Activity() const { return Find<QTableView>("EngineAct")->model(); }
};

} // namespace

// Each slot is a separate test with its own temporary folder and its own world or fixture, so none
// relies on what another left behind.
class SubmitPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePageHoldsItsControlsUnderTheirNames();
    void checkedProjectsAreQueuedAndRunWithTheButtonsFollowing();
    void cancelAndResetEmptyTheViews();
    void theProgramPutsThePageOnTheSubmitPage();
    void startAsksForTheUpdateAndOpensDatabaseUpdates();
    void aFinishedEntryStoresTheLastSubmissionDate();
};

void SubmitPageTest::thePageHoldsItsControlsUnderTheirNames()
{
    PageWorld world;
    for (const char* name : {"GroupBox5", "GroupBox6"})
        QVERIFY2(world.page->findChild<QWidget*>(QString::fromLatin1(name)), name);
    QVERIFY(world.Find<ui::HtmlTreeView>("submitlist"));
    QCOMPARE(world.Find<QPushButton>("addprojects")->text(), QStringLiteral("Add Checked Projects"));
    QCOMPARE(world.Find<QLabel>("label11")->text(), QStringLiteral("Total:"));
    QCOMPARE(world.Find<QLabel>("label12")->text(), QStringLiteral("Completed:"));
    QCOMPARE(world.Find<QLCDNumber>("TotalLED")->digitCount(), 5);
    QCOMPARE(world.Find<QLCDNumber>("CompletedLED")->digitCount(), 5);
    // The projects and engines are loaded, but nothing is queued yet, so there is nothing to
    // start, pause, stop or reset.
    QCOMPARE(world.Enabled(), (QList<bool>{false, false, false, false}));
    QAbstractItemModel* model = world.Activity();
    QCOMPARE(model->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Engines", "URL", "Result", "Date", "Type"}));
    auto* table = world.Find<QTableView>("EngineAct");
    QVERIFY(table->showGrid());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // The addresses are compared: the view has to show the queue's own tree, because a copy would
    // not follow later changes.
    QVERIFY(world.Find<ui::HtmlTreeView>("submitlist")->Tree() == &world.Queue().Tree());

    // The queue belongs to the workspace: it outlives the page, which no longer hears it.
    world.workspace->Lists().SetProjectChecked(0, true);
    // From here on Find, Click and the helpers built on them are out of use, as they go through
    // the page. The queue is asked directly instead.
    world.page.reset();
    world.workspace->Submission()->AddCheckedProjects("example.com", {"Index"});
    QCOMPARE(world.Queue().EntryCount(), 1);
}

void SubmitPageTest::checkedProjectsAreQueuedAndRunWithTheButtonsFollowing()
{
    PageWorld world;
    world.workspace->Lists().SetProjectChecked(0, true);
    world.workspace->Lists().SetProjectChecked(1, true);
    world.Click("addprojects");
    QCOMPARE(world.Find<ui::HtmlTreeView>("submitlist")->topLevelItemCount(), 2);
    QCOMPARE(world.Led("TotalLED"), 2);
    // Entries wait and nothing runs: start and reset are open. While a submission runs, it is the
    // other way round, with pause and stop open.
    QCOMPARE(world.Enabled(), (QList<bool>{true, false, false, true}));

    world.Click("startsub");
    QCOMPARE(world.Enabled(), (QList<bool>{false, true, true, false}));
    QVERIFY(world.workspace->SubmissionActive());
    QVERIFY(!world.Find<QLabel>("ActivityImage")->isHidden());
    QAbstractItemModel* activity = world.Activity();
    // One row for each engine of the first entry. The second project is queued as well, but its
    // rows are not shown yet.
    QCOMPARE(activity->rowCount(), 2);
    QCOMPARE(activity->index(0, 0).data().toString(), QStringLiteral("One"));
    // The URL column shows the engine's home address, not the address that the request is sent to,
    // which ends in /add.
    QCOMPARE(activity->index(0, 1).data().toString(), QStringLiteral("http://home.test/1"));
    QCOMPARE(activity->index(0, 4).data().toString(), QStringLiteral("ENGINE"));
    QVERIFY(!activity->index(0, 0).data(Qt::DecorationRole).isNull());

    world.Click("pausesub");
    QVERIFY(!world.workspace->SubmissionActive());
    // A paused run can be resumed or stopped, but not reset: reset stays closed until the run has
    // ended.
    QCOMPARE(world.Enabled(), (QList<bool>{true, false, true, false}));
    world.Click("startsub");
    QVERIFY(world.workspace->SubmissionActive());

    // Answers the requests that are waiting now. Those of the second entry are made as a result of
    // these replies and wait for the next call, which is why two entries need two calls.
    world.factory.ReplyAll();
    // The first entry is done; the second has begun with a fresh list.
    QCOMPARE(world.Led("CompletedLED"), 1);
    QCOMPARE(activity->rowCount(), 2);
    // The empty result tells the two lists apart: both have two rows, but those of the finished
    // entry would already show a result.
    QCOMPARE(activity->index(0, 2).data().toString(), QString());
    world.factory.ReplyAll();
    QCOMPARE(activity->index(1, 2).data().toString(), QStringLiteral("OK"));
    QCOMPARE(world.Led("CompletedLED"), 2);
    // With both entries completed nothing is left to start, so reset alone is open. It takes the
    // finished entries away.
    QCOMPARE(world.Enabled(), (QList<bool>{false, false, false, true}));
    QVERIFY(!world.workspace->SubmissionActive());
    QVERIFY(world.Find<QLabel>("ActivityImage")->isHidden());
}

void SubmitPageTest::cancelAndResetEmptyTheViews()
{
    PageWorld world;
    world.workspace->Lists().SetProjectChecked(0, true);
    world.workspace->Lists().SetProjectChecked(1, true);
    world.Click("addprojects");
    auto* tree = world.Find<ui::HtmlTreeView>("submitlist");
    const HtmlTree::NodeId first = world.Queue().Entries().front();
    // Emits the view's own signal in place of a click on the link. The node is the first child of
    // the entry, not the entry itself, and the queue has to find the entry to remove from it: two
    // entries become one.
    Q_EMIT tree->linkClicked(world.Queue().Tree().Children(first).front(), QStringLiteral("cancel"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(world.Led("TotalLED"), 1);

    world.Click("startsub");
    world.Click("stopsub");
    // Stopping counts the entry as completed at once, although its requests are still being
    // aborted.
    QCOMPARE(world.Led("CompletedLED"), 1);
    QCOMPARE(world.Enabled(), (QList<bool>{false, false, false, true}));
    // Aborted requests end when the test says so. After that the row carries the text for a
    // stopped submission, so this call has to come before the check of the result column.
    world.factory.FinishAborts();
    QCOMPARE(world.Activity()->index(0, 2).data().toString(), QStringLiteral("Submission Stopped"));
    world.Click("resetsub");
    QCOMPARE(tree->topLevelItemCount(), 0);
    QCOMPARE(world.Activity()->rowCount(), 0);
    QCOMPARE(world.Led("CompletedLED"), 0);
    // The reset brings the page back to the state of an empty queue, with the same four closed
    // buttons as a new page.
    QCOMPARE(world.Enabled(), (QList<bool>{false, false, false, false}));
}

void SubmitPageTest::theProgramPutsThePageOnTheSubmitPage()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    auto* page = root.MainWindow().PanelArea(Page::Submit, 0)->findChild<SubmitPage*>();
    QVERIFY(page);
    QVERIFY(page->findChild<ui::HtmlTreeView*>(QStringLiteral("submitlist"))->Tree() ==
            &root.GetWorkspace().Submission()->Queue().Tree());
    // The main window's caption pass names the page's controls.
    QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("startsub"))->text(), QStringLiteral("Start"));
}

void SubmitPageTest::startAsksForTheUpdateAndOpensDatabaseUpdates()
{
    test::UiFixture fixture;
    // Replaces the copied settings before the program starts and reads them. update=0 is what
    // makes Start ask its question.
    fixture.dir.Write("zaz.ini", "[Application]\r\napp=Halvora Enterprise\r\nupdate=0\r\n");
    DateTexts dates("M/d/yyyy", "h:mm:ss AP");
    MakeDomain(fixture.dir.Path(), dates, fixture.clock, "-1");
    app::AppRoot& root = fixture.Start();
    auto* page = root.MainWindow().PanelArea(Page::Submit, 0)->findChild<SubmitPage*>();
    root.GetWorkspace().Lists().SetProjectChecked(0, true);
    page->addprojectsClick();
    // Drops what was recorded up to here, so that the question asked by Start is the one call
    // counted below.
    TDialog97::ClearCalls();
    // One scripted Yes for one question. Without it the fixture's default answer, Cancel, would be
    // given.
    TDialog97::ScriptAnswers({ResultYes});
    page->startsubClick();
    QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(TDialog97::Calls()[0].message),
             QStringLiteral("Your database needs to be updated. Do you want to update now?"));
    QCOMPARE(root.MainWindow().CurrentPage(), Page::Database);
    // Index 2 is the Database Updates panel, the same one that the menu command DatabaseUpdater1
    // opens.
    QCOMPARE(root.MainWindow().PanelStack(Page::Database)->currentIndex(), 2);
    // The update has started: without an update server it says so on its first line.
    const HtmlTree& status = root.GetWorkspace().Updater()->UpdateView();
    QCOMPARE(status.Roots().size(), std::size_t(1));
    // Goes from the root to its first child and on to that node's first child, which is where the
    // message about the missing server stands.
    QVERIFY(status.Text(status.Children(status.Children(status.Roots()[0])[0])[0]).find("No update server is set") !=
            std::string::npos);
    // Yes leads to the update instead of the submission. The queue keeps its entry and start stays
    // open, so the user can start again after the update.
    QVERIFY(!root.GetWorkspace().SubmissionActive());
    QVERIFY(root.GetWorkspace().Submission()->Queue().Buttons().start);
}

void SubmitPageTest::aFinishedEntryStoresTheLastSubmissionDate()
{
    // A project that selects nothing finishes at once, without a request. It asks for a report.
    test::UiFixture fixture;
    DateTexts dates("M/d/yyyy", "h:mm:ss AP");
    // "0" for engines, together with the zeros that MakeDomain writes for the other two kinds,
    // makes projects that select nothing.
    MakeDomain(fixture.dir.Path(), dates, fixture.clock, "0");
    ProjectStore(fixture.dir.Path(), dates, fixture.clock, nullptr)
        .WriteProjectField("example.com", "_b.htm", "_b.htm", "-1", "genreport");
    app::AppRoot& root = fixture.Start();
    auto* page = root.MainWindow().PanelArea(Page::Submit, 0)->findChild<SubmitPage*>();
    // The checked row is "/b.htm", the project that was given the report option above and whose
    // files are read below.
    root.GetWorkspace().Lists().SetProjectChecked(0, true);
    page->addprojectsClick();
    page->startsubClick();
    // Nothing has to be waited for: an entry without requests is already completed when the click
    // handler returns.
    QCOMPARE(root.GetWorkspace().Submission()->Queue().Completed(), 1);
    const std::string project = fixture.dir.Read("data/domains/projects/example.com/_b.htm.zro");
    QVERIFY2(project.find("lastsub=3/31/2026") != std::string::npos, project.c_str());
    // The report is written off the window's thread, then the history line links it.
    const std::string report = fixture.dir.File("data/domains/projects/example.com/_b.htm3312026.htm");
    QTRY_VERIFY(fixture.dir.Exists("data/domains/projects/example.com/_b.htm.hst"));
    const std::string history = fixture.dir.Read("data/domains/projects/example.com/_b.htm.hst");
    QVERIFY2(history.find("<a href=\"" + report + "\">View Report</a>") != std::string::npos, history.c_str());
    QVERIFY(fixture.dir.Read("data/domains/projects/example.com/_b.htm3312026.htm").find("example.com [/b.htm]") !=
            std::string::npos);
    // Queued again the same day (after a reset: the finished entry holds its place until then).
    page->resetsubClick();
    page->addprojectsClick();
    // The stored date equals the clock's present day, so the project is skipped: the queue stays
    // empty and a message tells the user.
    QVERIFY(root.GetWorkspace().Submission()->Queue().Entries().empty());
    // Has to come before the next check, because back() may not be called on an empty list.
    QVERIFY(!TDialog97::Calls().empty());
    QCOMPARE(QString::fromStdString(TDialog97::Calls().back().message),
             QStringLiteral("One or more of your projects has already been submitted today and will be skipped."));
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SubmitPageTest)
#include "submit_page_test.moc"
