// SPDX-License-Identifier: GPL-3.0-or-later
// The Database Updates panel, the views that follow a data update, the hand-over of a pending
// software update, and the restart program on a temporary installation.
#include "app/restart_program.h"
#include "core/html_tree.h"
#include "support/cabinet_maker.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/database_page.h"
#include "ui/html_tree_view.h"
#include "ui/main_window.h"
#include "ui/manual_engines_view.h"
#include "ui/update_page.h"
#include "ui_fixture.h"
#include "update/updater.h"
#include "workspace/workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBox>

#include <sys/stat.h>

using namespace halvora;

// Checks data and software updates as a user meets them: the update panel, the lists and counts
// that change after a data update, and the restart program that installs a waiting software
// update. The first four tests start the whole program on a copied installation; the last three
// run the restart parts alone in a temporary folder. An update is accepted when the signature
// beside the cabinet fits the public key in zaz.ini, so the tests of accepted updates take both
// from one signer, and the refusal test takes them from two.
class UpdateUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thePanelShowsTheDatesTheButtonAndTheStatusTree();
    void aDataUpdateRedrawsTheManualListAndTheCounts();
    void anInstalledProgramSaysThatThePackageManagerUpdatesIt();
    void aPendingSoftwareUpdateGoesToTheRestartProgram();
    void theRestartProgramInstallsAndStartsTheNewProgram();
    void theRestartProgramTellsARefusedUpdate();
    void theRestartProgramIsACopyOfTheExecutable();
};

namespace {

// Walks the tree depth first and puts two spaces before the text for each level, so a test can
// check text and depth in one comparison: a line that starts with four spaces stands two levels
// below a root.
QStringList TreeLines(const ui::HtmlTreeView& view)
{
    QStringList lines;
    // A named std::function, because the lambda calls itself for the children and has to capture
    // itself by reference.
    const std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int depth) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        add(view.topLevelItem(i), 0);
    return lines;
}

} // namespace

void UpdateUiTest::thePanelShowsTheDatesTheButtonAndTheStatusTree()
{
    test::UiFixture fixture;
    // These settings name no update server, so the click on Update below has to end in a message
    // and not in a request.
    fixture.dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\ndbup=1/15/2026\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& form = root.MainWindow();
    form.Command(QStringLiteral("DatabaseUpdater1"));
    QCOMPARE(form.PanelStack(Page::Database)->currentIndex(), 2);
    auto* page = form.PanelArea(Page::Database, 2)->findChild<ui::UpdatePage*>();
    QVERIFY(page);
    auto* button = page->findChild<QPushButton*>(QStringLiteral("dbupdate"));
    auto* databases = page->findChild<QLineEdit*>(QStringLiteral("UpdateBarDatabases"));
    auto* software = page->findChild<QLineEdit*>(QStringLiteral("UpdateBarSoftware"));
    auto* view = page->findChild<ui::HtmlTreeView*>(QStringLiteral("UpdateView"));
    QVERIFY(button && databases && software && view);
    QCOMPARE(button->text(), QStringLiteral("Update"));
    QCOMPARE(databases->text(), QStringLiteral("1/15/2026"));
    QCOMPARE(software->text(), QStringLiteral("2/28/2026"));
    QVERIFY(databases->isReadOnly());
    QVERIFY(view->Tree() == &root.GetWorkspace().Updater()->UpdateView());

    // No update server: one red line, nothing sent.
    QTest::mouseClick(button, Qt::LeftButton);
    const QStringList lines = TreeLines(*view);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("<b>Checking for updates</b>"));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("    <font color=\"#FF0000\">No update server is set")),
             qPrintable(lines.at(2)));
    // The root is open without any action by the user, otherwise the message below it would be
    // hidden.
    QVERIFY(view->topLevelItem(0)->isExpanded());
}

void UpdateUiTest::anInstalledProgramSaysThatThePackageManagerUpdatesIt()
{
    for (const bool installed : {false, true}) {
        test::UiFixture fixture;
        // Has to be set before Start(), which copies it into the program's options.
        fixture.softwareFromPackageManager = installed;
        app::AppRoot& root = fixture.Start();
        root.MainWindow().Command(QStringLiteral("DatabaseUpdater1"));
        auto* page = root.MainWindow().PanelArea(Page::Database, 2)->findChild<ui::UpdatePage*>();
        QVERIFY(page);
        auto* note = page->findChild<QLabel*>(QStringLiteral("UpdatePackageNote"));
        // Checks both directions: the first turn of the loop expects no label at all, the second
        // expects one.
        QCOMPARE(note != nullptr, installed);
        if (note)
            QVERIFY(note->text().contains(QStringLiteral("package manager")));
    }
}

void UpdateUiTest::aDataUpdateRedrawsTheManualListAndTheCounts()
{
    test::TestHttpServer server;
    const test::UpdateSigner signer;
    // The cabinet brings a version list and two new tables. The main table has two ENGINE rows,
    // and the manual table has a header and three names; the counts expected below follow from
    // them.
    const std::string cabinet =
        test::MakeCabinet({{"update-info.txt", "db=2\r\nmandb=2\r\ncats=2\r\nrank=2\r\nsoftware=0\r\nupdate=2\r\n"},
                           {"data/data.czc", "1,A,ENGINE\r\n2,B,ENGINE\r\n3,C,FFA\r\n4,N,NETWORKS,,,,7\r\n"},
                           {"data/datam.czc", "Name,Url,Notes\r\nOne,,\r\nTwo,,\r\nThree,,\r\n"}});
    server.SetReply("/enterprise/softup.php", test::ScriptedReply::Ok("update=2\r\nsoftware=0\r\n"));
    server.SetReply("/enterprise/english-data.cab", test::ScriptedReply::Ok(cabinet));
    // The signature covers exactly the bytes served above, so the cabinet must not change between
    // the two replies.
    server.SetReply("/enterprise/english-data.cab.sig", test::ScriptedReply::Ok(signer.Sign(cabinet)));

    test::UiFixture fixture;
    // Points the program at the local server and gives it the public key of the signer. Both have
    // to be in the file before the program starts.
    fixture.dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nupdatecheck=" + server.Url("") +
                                     "\r\nupdatekey=" + signer.PublicKeyBase64() + "\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& form = root.MainWindow();
    Updater& updater = *root.GetWorkspace().Updater();
    form.findChild<QPushButton*>(QStringLiteral("dbupdate"))->click();
    // The update goes on after the click returns. The wait keeps the event loop turning for up to
    // 20 seconds, and the checks below hold only once the run has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!updater.Running(), 20000);
    // Comes before the counts, so that a failed download or a refused signature shows up here and
    // not as a wrong number further down.
    QCOMPARE(updater.ErrorLineCount(), 0);

    // Four, not three: the header line of the manual table is counted along with One, Two and
    // Three.
    QCOMPARE(form.findChild<QLCDNumber*>(QStringLiteral("ManLED"))->intValue(), 4);
    QCOMPARE(form.findChild<ManualEnginesView*>(QStringLiteral("ManualEngines"))->LineCount(), 4);
    const EngineCounts& counts = root.GetWorkspace().Engines().Counts(EngineTableKind::Main);
    QCOMPARE(counts.engines, 2LL);
    // The total is more than the four rows of the table, so it is not a plain count of rows.
    QCOMPARE(counts.all, 9LL);
    // The main database panel shows the new counts.
    DatabasePage* mainPage = nullptr;
    // The page is picked by its kind, since the search by type returns the DatabasePage of
    // whichever tables the window holds.
    for (DatabasePage* page : form.findChildren<DatabasePage*>())
        if (page->Kind() == EngineTableKind::Main)
            mainPage = page;
    QVERIFY(mainPage);
    QStringList shown;
    for (QLCDNumber* led : mainPage->findChildren<QLCDNumber*>())
        shown.append(QString::number(led->intValue()));
    // Asks only that one of the counters shows the new total, whichever it is. On failure the
    // values of all counters are printed.
    QVERIFY2(shown.contains(QStringLiteral("9")), qPrintable(shown.join(QLatin1Char(','))));
    // The panel takes the day of the fixture's clock as the date of the last data update.
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("UpdateBarDatabases"))->text(), QStringLiteral("3/31/2026"));
}

void UpdateUiTest::aPendingSoftwareUpdateGoesToTheRestartProgram()
{
    test::UiFixture fixture;
    // These four bytes are enough for the hand-over, so at this point the file need not be a
    // complete cabinet. Unpacking is left to the restart program.
    fixture.dir.Write("software.cab", "MSCF");
    app::AppRoot& root = fixture.Start();
    QCOMPARE(fixture.restartStarts, QStringList{fixture.AppDir()});
    // The restart program is called before Start() returns, but the window may go away later,
    // hence the wait.
    QTRY_VERIFY(!root.MainWindow().isVisible());
}

void UpdateUiTest::theRestartProgramInstallsAndStartsTheNewProgram()
{
    // A temporary installation whose program is a script that leaves a mark when it starts.
    test::TempDir dir;
    const test::UpdateSigner signer;
    dir.Write("zaz.ini", "[Application]\r\nsoftware=4\r\nupdatekey=" + signer.PublicKeyBase64() + "\r\n");
    // The script writes to a relative path. The mark is later read from the installation folder,
    // so the program also has to be started with that folder as its working directory.
    dir.Write("duzuzidur", "#!/bin/sh\necho old > started.txt\n");
    ::chmod(dir.File("duzuzidur").c_str(), 0755);
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "#!/bin/sh\necho new > started.txt\n"}});
    dir.Write("software.cab", cabinet);
    dir.Write("software.cab.sig", signer.Sign(cabinet));

    // The main program that handed over is still ending.
    QProcess mainProgram;
    // A real process stands in for the main program, because the restart form is given a process
    // id and has to wait for that process to end.
    mainProgram.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(mainProgram.waitForStarted());
    QStringList told;
    // The first callback is left empty, so the new program is really started; started.txt is the
    // proof. The second one collects the problems that a user would be told.
    app::TRestartForm form(QString::fromStdString(dir.Path()), mainProgram.processId(),
                           {{}, [&told](const QString& problem) { told.append(problem); }});
    QCOMPARE(form.windowTitle(), QStringLiteral("Update"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Update Installed"));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    // The click hides the form at once, but the work waits: while the old process lives, the form
    // is not done and the cabinet is untouched.
    QVERIFY(!form.isVisible());
    QVERIFY(!form.Done());
    QVERIFY(dir.Exists("software.cab"));

    mainProgram.kill();
    // Also collects the killed child. Until that happens an ended process keeps its id and could
    // still look alive to the form.
    QVERIFY(mainProgram.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(form.Done(), 10000);
    // A second wait is needed, because the form is done when the script has been started, not when
    // it has written its file.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(dir.Read("started.txt")), QStringLiteral("new\n"), 10000);
    // Both files have to go: a cabinet left in the folder would send the next start of the program
    // to the restart program again.
    QVERIFY(!dir.Exists("software.cab"));
    QVERIFY(!dir.Exists("software.cab.sig"));
    QVERIFY(told.isEmpty());
}

void UpdateUiTest::theRestartProgramTellsARefusedUpdate()
{
    test::TempDir dir;
    // This key belongs to a signer of its own, and the signature below is made by another one, so
    // the two cannot fit together.
    dir.Write("zaz.ini", "[Application]\r\nsoftware=4\r\nupdatekey=" + test::UpdateSigner().PublicKeyBase64() + "\r\n");
    dir.Write("duzuzidur", "old");
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "evil"}});
    dir.Write("software.cab", cabinet);
    dir.Write("software.cab.sig", test::UpdateSigner().Sign(cabinet));
    QStringList told;
    QStringList started;
    // Process id 0 means that there is nothing to wait for, so the work can be finished by the
    // time close() returns.
    app::TRestartForm form(QString::fromStdString(dir.Path()), 0,
                           {[&started](const QString& program, const QString&) {
                                started.append(program);
                                return true;
                            },
                            [&told](const QString& problem) { told.append(problem); }});
    form.show();
    // Closing the window counts as much as pressing the button: the installation is tried either
    // way.
    form.close();
    QVERIFY(form.Done());
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).startsWith(QStringLiteral("The software update was not installed:")), qPrintable(told.at(0)));
    // After a refusal the user still gets a program: the one already installed is started, with
    // its content unchanged. The refused cabinet is removed, so it is not tried again at the next
    // start.
    QCOMPARE(started, QStringList{QString::fromStdString(dir.File("duzuzidur"))});
    QCOMPARE(dir.Read("duzuzidur"), std::string("old"));
    QVERIFY(!dir.Exists("software.cab"));
}

void UpdateUiTest::theRestartProgramIsACopyOfTheExecutable()
{
    test::TempDir dir;
    dir.Write("program", "#!/bin/sh\n");
    const QString copy = app::CopyToTemporaryProgram(QString::fromStdString(dir.File("program")));
    const QFileInfo info(copy);
    QVERIFY(info.isExecutable());
    QVERIFY(info.dir().dirName().startsWith(QStringLiteral("halvora-restart-")));
    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("#!/bin/sh\n"));
    file.close();
    QVERIFY(QFile::remove(copy));
    // rmdir succeeds only on an empty folder, so this cleans up and also shows that the copy was
    // the only thing in it.
    QVERIFY(info.dir().rmdir(info.absolutePath()));
}

QTEST_MAIN(UpdateUiTest)
#include "update_ui_test.moc"
