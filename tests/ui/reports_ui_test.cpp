// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files.h"
#include "core/ini_file.h"
#include "reports/report_generator.h"
#include "store/project_store.h"
#include "submit/record_submission.h"
#include "ui/history_grid.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui/reports_page.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <filesystem>

using namespace halvora;

// Checks the Reports page and the history grid through the real window, with each test working in
// its own fixture folder. The page tests change options by widget and look at the Save button, the
// ini file, the workspace's options and the preview written to disk. The grid tests first create
// two projects on disk, then start the program and compare the grid with history files that were
// either written by hand or produced by RecordSubmission. Files have to exist before the fixture
// starts the program, and file dialog answers have to be scripted before the click that asks for
// them. Desktop openings and errors are read back from static lists instead of being shown.
class ReportsUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemsShowTheOptionsAndAnEditEnablesSave();
    void previewOfTheShippedTemplateUsesUnsavedValues();
    void browsingForATemplate();
    void historyGridShowsTheOpenProject();
    void recordingAndClearingRedrawTheGrid();
};

namespace {

// Finds a control by class and object name at any depth. A miss aborts the program with the name
// in the message, so the result is never null.
template <typename T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Two projects of example.com; the first in list order ("/a.htm") is the one loaded at start.
void MakeProjects(test::UiFixture& fixture)
{
    DateTexts dates("M/d/yyyy", "h:mm:ss AP");
    // This store is separate from the program's own and writes into the same folder, so it must be
    // done before Start reads the projects.
    ProjectStore store(fixture.dir.Path(), dates, fixture.clock, nullptr);
    store.StoreDomainList({"example.com"}, "example.com");
    std::vector<std::string> names;
    for (const char* name : {"/a.htm", "/b.htm"}) {
        // The list handed over already contains the project being created: one name in the first
        // round, both in the second.
        names.push_back(name);
        IntakeRecord values;
        values.projectName = name;
        values.url = std::string("http://example.com") + name;
        values.title = "Title";
        store.CreateProjectFile("example.com", names, values);
    }
}

// The project files in here carry the project name with its slash turned into an underscore, so
// "/a.htm" has its history in "_a.htm.hst".
std::string ProjectFolder(test::UiFixture& fixture)
{
    return fixture.dir.File("data/domains/projects/example.com");
}

EntryLines Entry(const std::string& project)
{
    EntryLines entry;
    // For "/a.htm" this gives "example.com [/a.htm]", the text that tells RecordSubmission which
    // project the entry belongs to.
    entry.top = "example.com [" + project + "]";
    entry.status = "Status: <b>Submission Complete...</b>";
    entry.report = "Generate Report: Yes";
    return entry;
}

// The end of an entry as the run records it.
void Record(Workspace& workspace, const EntryLines& entry, const std::vector<ReportRow>& rows, bool scheduled)
{
    // The context is built from the open workspace's own store, clock and history. With separate
    // objects the record would reach the disk, but the window's grid would have nothing to follow.
    RecordSubmission(entry, rows, scheduled,
                     RecordContext{workspace.Store(),
                                   workspace.Clock(),
                                   workspace.Dates(),
                                   workspace.Dialogs(),
                                   workspace.Reports().Options(),
                                   &workspace.History(),
                                   {}});
}

} // namespace

void ReportsUiTest::itemsShowTheOptionsAndAnEditEnablesSave()
{
    test::UiFixture fixture;
    // Written before Start, as the items take their first values from it. The edits further down
    // all move away from these values: spacing goes from 0 to 4 and bands from off to on.
    fixture.dir.Write("zaz.ini",
                      "[Report]\r\nborder=2\r\nbands=0\r\ncellpadding=1\r\ncellspacing=0\r\ntemplatefile=\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    auto* inspector = Child<QWidget>(window, "InspectorBar3");
    // The inspector must sit inside the panel of the Reports page, not merely exist somewhere in
    // the window.
    QVERIFY(inspector->parentWidget() && window.PanelArea(Page::Reports)->isAncestorOf(inspector));
    auto* save = Child<QPushButton>(window, "SaveRep");
    QCOMPARE(save->text(), QStringLiteral("Save  Properties"));
    QCOMPARE(Child<QPushButton>(window, "ReportPre")->text(), QStringLiteral("Preview"));
    QCOMPARE(Child<QSpinBox>(window, "ReportBorder")->value(), 2);
    QCOMPARE(Child<QSpinBox>(window, "ReportBorder")->maximum(), 10);
    QVERIFY(!Child<QCheckBox>(window, "ReportBands")->isChecked());
    QCOMPARE(Child<QSpinBox>(window, "ReportCellpadding")->value(), 1);
    QCOMPARE(Child<QSpinBox>(window, "ReportCellspacing")->value(), 0);
    QCOMPARE(Child<QLineEdit>(window, "ReportTemplateFile")->text(),
             fixture.AppDir() + QStringLiteral("/data/domains/report-template.htm"));
    QVERIFY(!save->isEnabled());

    // Each kind of item enables "Save  Properties"; saving disables it again.
    const std::function<void()> edits[] = {
        [&] { Child<QSpinBox>(window, "ReportCellspacing")->setValue(4); },
        [&] { Child<QCheckBox>(window, "ReportBands")->click(); },
        [&] {
            // A real key press is used because QLineEdit sends textEdited for typing but not for
            // setText. The cursor stands at the end, so the path becomes "report-template.htmx",
            // the value expected in the ini file.
            Child<QLineEdit>(window, "ReportTemplateFile")->setFocus();
            QTest::keyClick(Child<QLineEdit>(window, "ReportTemplateFile"), Qt::Key_X);
        },
    };
    // Each round ends with Save disabled, so the next edit has to enable it by itself and cannot
    // pass on the state left by the one before.
    for (const auto& edit : edits) {
        edit();
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!save->isEnabled());
    }
    // Opened after the saves to read the values back from disk, not from the page.
    IniFile ini(fixture.dir.File("zaz.ini"));
    QCOMPARE(ini.ReadString("Report", "cellspacing", ""), std::string("4"));
    QCOMPARE(ini.ReadString("Report", "bands", ""), std::string("1"));
    QCOMPARE(QString::fromStdString(ini.ReadString("Report", "templatefile", "")),
             fixture.AppDir() + QStringLiteral("/data/domains/report-template.htmx"));
}

void ReportsUiTest::previewOfTheShippedTemplateUsesUnsavedValues()
{
    test::UiFixture fixture;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    const std::string shipped = *ReadFileBytes(fixture.dir.File("data/domains/report-template.htm"));
    // Makes sure the shipped template really holds every placeholder. Without this, the later
    // check that no dollar sign is left would also pass for a template that had none.
    for (const char* placeholder :
         {"$engname", "$engurl", "$engresult",       "$engdatetime",   "$engtype", "$engcount", "$id",
          "$band",    "$status", "$databases",       "$total",         "$ok",      "$failed",   "$timeout",
          "$domain",  "$border", "$cellpadding",     "$cellspacing",   "$weburl",  "$webtitle", "$webdesc",
          "$webkeys", "$webcat", "<!--STARTDATA-->", "<!--ENDDATA-->", ".band1",   ".band2"})
        QVERIFY2(shipped.find(placeholder) != std::string::npos, placeholder);

    // Nothing is saved after this, so a 3 in the preview can only have come from the current value
    // of the item.
    Child<QSpinBox>(window, "ReportBorder")->setValue(3);
    window.Command(QStringLiteral("Preview2"));
    const std::string preview = fixture.dir.File("testreport.htm");
    QCOMPARE(ui::QtDialogs::OpenedWithDesktop(), std::vector<std::string>{preview});
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
    const std::string text = *ReadFileBytes(preview);
    QVERIFY(text.find("border=\"3\"") != std::string::npos);
    QVERIFY(text.find("border=\"10\"") == std::string::npos);
    // A dollar sign left in the output would be a placeholder that was not filled in.
    QVERIFY(text.find('$') == std::string::npos);
    std::size_t rows = 0;
    // The search text stops before the band number, so rows of both bands are counted. Starting
    // again at at + 1 steps past the match just found, or the loop would never end.
    for (std::size_t at = text.find("<tr class=\"band"); at != std::string::npos;
         at = text.find("<tr class=\"band", at + 1))
        ++rows;
    QCOMPARE(rows, std::size_t(50));
    // The last of the 50 sample engines, numbered from 0 to 49.
    QVERIFY(text.find("Test Engine49") != std::string::npos);

    // The button does the same; a template that cannot be read is told and nothing is opened.
    ui::QtDialogs::OpenedWithDesktop().clear();
    // setText does not send textEdited, so the signal is sent by hand on the next line to make the
    // page take the path as a user's edit.
    Child<QLineEdit>(window, "ReportTemplateFile")->setText(QStringLiteral("/nonexistent/t.htm"));
    Q_EMIT Child<QLineEdit>(window, "ReportTemplateFile")->textEdited(QStringLiteral("/nonexistent/t.htm"));
    QTest::mouseClick(Child<QPushButton>(window, "ReportPre"), Qt::LeftButton);
    QVERIFY(ui::QtDialogs::OpenedWithDesktop().empty());
    QCOMPARE(ui::QtDialogs::ShownErrors().size(), std::size_t(1));
}

void ReportsUiTest::browsingForATemplate()
{
    test::UiFixture fixture;
    ui::TForm1& window = fixture.Start().MainWindow();
    auto* save = Child<QPushButton>(window, "SaveRep");
    auto* browse = Child<QToolButton>(window, "ReportTemplateBrowse");
    auto* path = Child<QLineEdit>(window, "ReportTemplateFile");
    const QString before = path->text();

    // An answer of nullopt stands for a cancelled dialog: the path must stay and Save must remain
    // disabled.
    ui::QtDialogs::ScriptFileNames({std::nullopt});
    QTest::mouseClick(browse, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    QCOMPARE(path->text(), before);

    ui::QtDialogs::ScriptFileNames({std::string("/templates/mine.html")});
    QTest::mouseClick(browse, Qt::LeftButton);
    QVERIFY(save->isEnabled());
    QCOMPARE(path->text(), QStringLiteral("/templates/mine.html"));
    // The chosen path is in the options at once, before Save is clicked.
    QCOMPARE(fixture.root->GetWorkspace().Reports().Options().templateFile, std::string("/templates/mine.html"));
}

void ReportsUiTest::historyGridShowsTheOpenProject()
{
    test::UiFixture fixture;
    MakeProjects(fixture);
    // A report is named after the project file and the date without its slashes: "_a.htm" and
    // 3/30/2026 give "_a.htm3302026.htm".
    const std::string report = ProjectFolder(fixture) + "/_a.htm3302026.htm";
    fixture.dir.Write("data/domains/projects/example.com/_a.htm3302026.htm", "<html></html>");
    // The first column is called "When" here and "Date" in the template, so the header shows which
    // of the two the grid has loaded. The row ends in a comma, which must not add a fifth column.
    fixture.dir.Write("data/domains/projects/example.com/_a.htm.hst",
                      "When,Scheduled,Status,Report\r\n3/30/2026,No,Completed,<a href=\"" + report +
                          "\">View Report</a>,\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    auto* grid = Child<ui::HistoryGrid>(window, "HistoryGrid");
    QVERIFY(window.PanelArea(Page::Projects, 3)->isAncestorOf(grid));
    QCOMPARE(grid->columnCount(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(grid->columnWidth(i), ui::HistoryGrid::kColumnWidths[static_cast<std::size_t>(i)]);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("When"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->CellLabel(0, 0)->text(), QStringLiteral("3/30/2026"));
    QLabel* link = grid->CellLabel(0, 3);
    QCOMPARE(link->textFormat(), Qt::RichText);
    // Sends the label's signal directly, which spares the test from finding the link's place
    // inside the rich text.
    Q_EMIT link->linkActivated(QString::fromStdString(report));
    QCOMPARE(ui::QtDialogs::OpenedWithDesktop(), std::vector<std::string>{report});

    // Another project without a history shows the template.
    fixture.root->GetWorkspace().Lists().SelectProject(1);
    // Index 1 is "/b.htm", which has no history file yet. Both the rows and the header of the
    // first project have to go.
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Date"));
}

void ReportsUiTest::recordingAndClearingRedrawTheGrid()
{
    test::UiFixture fixture;
    MakeProjects(fixture);
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    Workspace& workspace = root.GetWorkspace();
    auto* grid = Child<ui::HistoryGrid>(window, "HistoryGrid");
    QCOMPARE(grid->rowCount(), 0);

    // A project that is not open leaves the grid as it is.
    Record(workspace, Entry("/b.htm"), {}, false);
    QCOMPARE(grid->rowCount(), 0);
    // The clock is moved before each record because the report's file name comes from the day.
    // Three different days give three files, and only the one on the 31st is marked as scheduled.
    for (const Date day : {Date{2026, 3, 29}, Date{2026, 3, 30}, Date{2026, 3, 31}}) {
        fixture.clock.SetToday(day);
        Record(workspace, Entry("/a.htm"), {{"E", "http://e/", "OK", "t", "ENGINE", "1"}}, day.day == 31);
    }
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
    QCOMPARE(grid->rowCount(), 3);
    // Rows are in recording order, so row 2 is the record of the 31st.
    QCOMPARE(grid->CellLabel(2, 1)->text(), QStringLiteral("Yes"));
    QVERIFY(grid->CellLabel(2, 3)->text().contains(QStringLiteral("View Report")));
    const std::string folder = ProjectFolder(fixture);
    for (const char* day : {"3292026", "3302026", "3312026"})
        QVERIFY(std::filesystem::exists(folder + "/_a.htm" + day + ".htm"));

    window.Command(QStringLiteral("ClearHistory3"));
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
    // Clearing is expected to run without asking the user anything.
    QVERIFY(ui::TDialog97::Calls().empty());
    for (const char* day : {"3292026", "3302026", "3312026"})
        QVERIFY(!std::filesystem::exists(folder + "/_a.htm" + day + ".htm"));
    QVERIFY(!std::filesystem::exists(folder + "/_a.htm.hst"));
    // This file comes from the first record above, made while "/b.htm" was not open, so it shows
    // that clearing stays within the open project.
    QVERIFY2(std::filesystem::exists(folder + "/_b.htm.hst"), "only the selected project");
    QCOMPARE(grid->rowCount(), 0);
    // The header must survive the clearing even though no rows are left.
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Report"));
}

// QTEST_MAIN supplies main() and runs the private slots in the order they are declared.
QTEST_MAIN(ReportsUiTest)
#include "reports_ui_test.moc"
