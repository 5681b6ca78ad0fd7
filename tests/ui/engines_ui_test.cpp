// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs.h"
#include "core/files.h"
#include "engines/engine_database.h"
#include "platform/qt_file_write_queue.h"
#include "support/temp_dir.h"
#include "ui/database_page.h"
#include "ui/manual_engines_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>

using namespace halvora;

namespace {

// Drives the database page and the manual engines grid as a user would and compares what the
// widgets show with what lands on disk. Installation writes both table files into a temporary
// directory before it opens the database, and the pages built on it in a test share that database
// and its recording dialogs. Widgets are reached by object name: Leds reads the counters, Press
// clicks a navigator button and Item reads one editor field. Errors and opened targets are
// collected in vectors, which the tests inspect instead of a desktop.
struct RecordingDialogs final : Dialogs {
    std::vector<std::string> errors;
    std::vector<std::string> opened;
    // A question put through this interface is answered with OK at once, so no modal window holds
    // up a test.
    int Execute(const std::string&, DialogType, DialogButtons, int) override { return ResultOk; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void OpenWithDesktop(const std::string& target) override { opened.push_back(target); }
};

// The file has to exist in the engines folder of the fixture directory, whose path the build
// supplies as a string literal.
std::string Fixture(const std::string& name)
{
    return *ReadFileBytes(std::string(HALVORA_FIXTURES) + "/engines/" + name);
}

// An installation with the counting fixture as main database and an empty custom one.
struct Installation {
    // The order of the members matters: the directory is made before the database that takes its
    // path and, as members are destroyed in reverse, is removed after it.
    test::TempDir dir;
    RecordingDialogs dialogs;
    // The insertion test finds this same "english" in the db_type column of a new record.
    EngineDatabase database{dir.Path(), "Halvora Enterprise", "english"};

    Installation()
    {
        dir.Write("data/data.czc", Fixture("counts.czc"));
        dir.Write("data/datac.czc", "");
        // Both files are in place by now; opening earlier would meet an empty directory.
        database.Open();
    }
};

// The expected lists rely on this order: all, engines, FFA, networks, network total. The first
// value is not the number of records. In the lists expected here it equals engines + FFA + network
// total - networks, so a network counts for what it holds but not for itself: 3 + 2 + 15 - 2 = 18
// for the fixture.
QList<int> Leds(const DatabasePage& page)
{
    QList<int> values;
    for (const char* name : {"LEDAll", "LEDEngines", "LEDFFA", "LEDNetworks", "LEDNetworkTotal"})
        values << page.findChild<QLCDNumber*>(name)->intValue();
    return values;
}

// Qt delivers no click to a disabled button, so without these checks a press that did nothing
// would show only later, as a wrong value. A failed check marks the running test as failed but
// returns from this helper alone, not from the test that called it.
void Press(const DatabasePage& page, const char* button)
{
    auto* tool = page.findChild<QToolButton*>(button);
    QVERIFY(tool);
    QVERIFY2(tool->isEnabled(), button);
    QTest::mouseClick(tool, Qt::LeftButton);
}

QString Item(const DatabasePage& page, const char* column)
{
    const QString name = QStringLiteral("Item_") + QString::fromLatin1(column);
    if (auto* edit = page.findChild<QLineEdit*>(name))
        return edit->text();
    if (auto* pick = page.findChild<QComboBox*>(name))
        return pick->currentText();
    if (auto* number = page.findChild<QSpinBox*>(name))
        return QString::number(number->value());
    return QStringLiteral("<none>");
}

} // namespace

class EnginesUiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No button is pressed here: a new page stands on the first record, with every type shown and
    // the counters filled.
    void showsCountsAndTheFirstRecord()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        QCOMPARE(Leds(page), (QList<int>{18, 3, 2, 2, 15}));
        QVERIFY(page.findChild<QRadioButton*>("RadioAllTypes")->isChecked());
        QCOMPARE(page.findChild<QRadioButton*>("RadioFFA")->text(), QStringLiteral("FFA"));
        QCOMPARE(Item(page, "e_name"), QStringLiteral("Alpha Search"));
        QCOMPARE(Item(page, "enginetype"), QStringLiteral("ENGINE"));
        QCOMPARE(Item(page, "e_count"), QStringLiteral("1"));
    }

    void editorHasCaptionedItemsInColumnOrder()
    {
        Installation install;
        // Both pages exist side by side on one database; the number at the end of the editor's
        // name tells them apart, 1 for the main table and 2 for the custom one.
        DatabasePage main(install.database, EngineTableKind::Main, install.dialogs);
        DatabasePage custom(install.database, EngineTableKind::Custom, install.dialogs);
        QVERIFY(custom.findChild<QGroupBox*>("DBInspectorBar2"));
        auto* editor = main.findChild<QGroupBox*>("DBInspectorBar1");
        QVERIFY(editor);
        QCOMPARE(editor->title(), QStringLiteral("Search Engine Editor"));
        auto* form = editor->findChild<QFormLayout*>();
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 33); // 36 columns less id, db_type and trial
        // Reads the label cell of a row by its number, so a caption that is present but in the
        // wrong place fails too.
        auto caption = [&](int row) {
            return qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
        };
        QCOMPARE(caption(0), QStringLiteral("Engine name"));
        QCOMPARE(caption(1), QStringLiteral("Engine Type"));
        QCOMPARE(caption(2), QStringLiteral("Engine Country"));
        QCOMPARE(caption(32), QStringLiteral("Hidden Fields"));
        for (const char* absent : {"id", "db_type", "trial"})
            QVERIFY2(!main.findChild<QWidget*>(absent), absent);
        auto* catType = main.findChild<QComboBox*>("Item_cat_type");
        QCOMPARE(catType->count(), 41); // "Cat1" to "Cat40", and the record's own empty value
        QCOMPARE(catType->currentText(), QString());
        // Index 40 is the last of 41 entries, which leaves index 0 for the empty value, in front
        // of "Cat1".
        QCOMPARE(catType->itemText(40), QStringLiteral("Cat40"));
        QVERIFY(main.findChild<QSpinBox*>("Item_e_count"));

        QStringList hints;
        // findChildren returns the buttons in the order of the child list, so the comparison
        // covers their sequence as well as their texts.
        for (auto* tool : main.findChild<QWidget*>("Navigator")->findChildren<QToolButton*>())
            hints << tool->toolTip();
        QCOMPARE(hints, (QStringList{"First record", "Prior record", "Next record", "Last record", "Insert record",
                                     "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"}));
    }

    // Follows one record from an empty table to the file: the fields are locked, inserting unlocks
    // them and fills in defaults, and posting writes the line and moves the counters.
    void insertingInTheCustomTableShowsTheDefaultsAndWritesTheFile()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Custom, install.dialogs);
        QCOMPARE(Leds(page), (QList<int>{0, 0, 0, 0, 0}));
        // With no record in the table there is nothing to edit, so the fields must refuse input.
        QVERIFY(!page.findChild<QLineEdit*>("Item_e_name")->isEnabled());
        Press(page, "NavInsert");
        QCOMPARE(Item(page, "enginetype"), QStringLiteral("FFA"));
        QCOMPARE(Item(page, "e_count"), QStringLiteral("1"));
        QCOMPARE(Item(page, "e_freq"), QStringLiteral("Monthly"));
        QCOMPARE(Item(page, "e_index"), QStringLiteral("All"));
        QCOMPARE(Item(page, "method"), QStringLiteral("POST"));
        QCOMPARE(Item(page, "confirm"), QStringLiteral("NO"));
        QCOMPARE(Item(page, "e_name"), QString());
        QCOMPARE(Item(page, "cgi_url"), QString());
        // db_type has no field in the editor, so its default is read from the table's current
        // record.
        QCOMPARE(install.database.CustomTable().Current()[EngineColumn::DbType], "english");
        // Typing raises the signals of a user's edit; setText would not raise textEdited.
        QTest::keyClicks(page.findChild<QLineEdit*>("Item_e_name"), "My Target");
        QTest::keyClicks(page.findChild<QLineEdit*>("Item_hidden"), "&a=1,2");
        Press(page, "NavPost");
        // The whole file is compared, byte for byte. The line begins with a comma because the id
        // stays empty, the hidden fields are quoted because their value holds a comma, and the
        // line ends with CR LF.
        QCOMPARE(install.dir.Read("data/datac.czc"),
                 std::string(",My Target,FFA,english,,,1,Monthly,All,,,,POST,,,,,,,,,,,,,,,,,,,,,,NO,\"&a=1,2\"\r\n"));
        // The new record has the default type FFA, so it adds one to the FFA count and one to the
        // total.
        QCOMPARE(Leds(page), (QList<int>{1, 0, 1, 0, 0}));
        QVERIFY(install.dialogs.errors.empty());
    }

    void deletingANetworkLowersBothNetworkCounts()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        // The spy listens before the first step, so a signal raised merely by moving through the
        // records would be counted as well.
        QSignalSpy changed(&page, &DatabasePage::DatabaseChanged);
        // Walks from the first record to the first network, wherever the fixture holds it.
        while (Item(page, "enginetype") != QStringLiteral("NETWORKS"))
            Press(page, "NavNext");
        QCOMPARE(Item(page, "e_count"), QStringLiteral("10"));
        Press(page, "NavDelete");
        // The network stood for 10 engines. The network total falls from 15 to 5 and the networks
        // from 2 to 1, while the overall count loses 10 - 1 = 9 and goes from 18 to 9.
        QCOMPARE(Leds(page), (QList<int>{9, 3, 2, 1, 5}));
        QCOMPARE(changed.count(), 1);
        QVERIFY(install.dir.Read("data/data.czc").find("Delta Network") == std::string::npos);
    }

    void pickingATypeAndMovingOnPostsTheEdit()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        auto* type = page.findChild<QComboBox*>("Item_enginetype");
        // Setting the index from code does not raise activated, which Qt keeps for a choice made
        // by the user; the signal therefore has to be raised by hand.
        type->setCurrentIndex(type->findText("NETWORKS"));
        Q_EMIT type->activated(type->currentIndex()); // what a user's pick raises
        QVERIFY(page.findChild<QToolButton*>("NavPost")->isEnabled());
        Press(page, "NavNext"); // moving posts; the count returns to the first record
        // Alpha Search, with a count of 1, turns from an engine into a network: engines go from 3
        // to 2, networks from 2 to 3 and their total from 15 to 16. The overall count is then 2 +
        // 2 + 16 - 3 = 17.
        QCOMPARE(Leds(page), (QList<int>{17, 2, 2, 3, 16}));
        // Searching backwards from position 0 can match only at the start of the file, so this
        // means "begins with".
        QVERIFY(install.dir.Read("data/data.czc").rfind("1,Alpha Search,NETWORKS,", 0) == 0);
    }

    void filterChoicesShowOnlyTheirTypeWithoutRecounting()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        page.findChild<QRadioButton*>("RadioFFA")->click();
        QCOMPARE(Item(page, "e_name"), QStringLiteral("Beta FFA"));
        // The counters go on describing the whole table; the filter narrows only what the
        // navigator walks through.
        QCOMPARE(Leds(page), (QList<int>{18, 3, 2, 2, 15}));
        Press(page, "NavNext");
        QCOMPARE(Item(page, "e_name"), QStringLiteral("Eta Classifieds"));
        // The filter leaves two records, Beta FFA and Eta Classifieds, so Next is disabled on the
        // second although the table goes on.
        QVERIFY(!page.findChild<QToolButton*>("NavNext")->isEnabled());
        // "All Types" shows every record again, from the first.
        page.findChild<QRadioButton*>("RadioAllTypes")->click();
        QCOMPARE(Item(page, "e_name"), QStringLiteral("Alpha Search"));
        Press(page, "NavNext");
        QCOMPARE(Item(page, "e_name"), QStringLiteral("Beta FFA"));
        QCOMPARE(Leds(page), (QList<int>{18, 3, 2, 2, 15}));
    }

    void aFailedWriteIsShownAsAnError()
    {
        Installation install;
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        // Makes the write fail: a directory takes the name of the temporary file, which ends in
        // the process id. The file x inside keeps the directory from being empty, so it cannot
        // simply be replaced.
        install.dir.Write("data/data.czc.tmp-" + std::to_string(QCoreApplication::applicationPid()) + "/x", "");
        QTest::keyClicks(page.findChild<QLineEdit*>("Item_e_name"), "!");
        Press(page, "NavPost");
        QCOMPARE(install.dialogs.errors.size(), std::size_t(1));
        // The message has to name the file that could not be written.
        QVERIFY(install.dialogs.errors[0].find("data.czc") != std::string::npos);
    }

    // The same blocked write as in the test before, but handed to a queue, so the failure arrives
    // after the button press has returned.
    void aWriteThatFailsOffTheWindowsThreadIsShownAndDoneAgain()
    {
        Installation install;
        QtFileWriteQueue queue;
        install.database.SetWriteQueue(&queue);
        DatabasePage page(install.database, EngineTableKind::Main, install.dialogs);
        const std::string blocker = "data/data.czc.tmp-" + std::to_string(QCoreApplication::applicationPid());
        install.dir.Write(blocker + "/x", "");
        QTest::keyClicks(page.findChild<QLineEdit*>("Item_e_name"), "!");
        Press(page, "NavPost");
        // The error comes in through the event loop, so the check is repeated while events are
        // handled; a plain comparison here would be too early.
        QTRY_COMPARE(install.dialogs.errors.size(), std::size_t(1));
        QVERIFY(install.dialogs.errors[0].find("data.czc") != std::string::npos);
        // The failed write leaves the table marked as modified, and that mark is what lets Close
        // write the change again.
        QVERIFY(install.database.EnginesTable().Modified());
        // Once the write can be done, closing writes the change.
        std::filesystem::remove_all(install.dir.File(blocker));
        install.database.Close();
        QVERIFY(install.dir.Read("data/data.czc").rfind("1,!Alpha Search,", 0) == 0);
    }

    void manualEnginesRenderCellsAndOpenOnlyWebLinks()
    {
        RecordingDialogs dialogs;
        ManualEnginesView view(&dialogs);
        view.Load(ReadManualEngines(std::string(HALVORA_FIXTURES) + "/engines/datam.czc"));
        auto* grid = view.findChild<QTableWidget*>("ManualEngines");
        QVERIFY(grid);
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Submit Page"));
        // The line count is not the number of rows: it is 3 for two rows here, and 0 for an empty
        // list.
        QCOMPARE(view.LineCount(), 3);
        auto* cell = qobject_cast<QLabel*>(grid->cellWidget(0, 1));
        QVERIFY(cell);
        QCOMPARE(cell->textFormat(), Qt::RichText);

        QSignalSpy opened(&view, &ManualEnginesView::LinkOpened);
        // The label's signal is raised directly, so no click position inside the rich text is
        // needed. The web link is announced and opened; the file link after it must do neither.
        Q_EMIT cell->linkActivated(QStringLiteral("https://alpha.example.com/add"));
        Q_EMIT cell->linkActivated(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(dialogs.opened, (std::vector<std::string>{"https://alpha.example.com/add"}));

        // Loading replaces the earlier contents. The grid itself stays, so the pointer found above
        // is still good.
        view.Load(ManualEngineList{});
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(view.LineCount(), 0);
    }
};

QTEST_MAIN(EnginesUiTest)
#include "engines_ui_test.moc"
