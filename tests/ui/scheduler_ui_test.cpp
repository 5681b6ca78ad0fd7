// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler in the window: closing while it runs puts the window away, "Open" brings it back,
// a stopped scheduler lets the close end the program; a start with `schedule`=1 comes up in the
// tray; the editor's schedule fields write through.
#include "core/ini_file.h"
#include "scheduler/scheduler.h"
#include "support/manual_clock.h"
#include "ui/main_window.h"
#include "ui/tray.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

using namespace halvora;

namespace {

template <class T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

void WriteProject(test::UiFixture& fixture, const std::string& extra = {})
{
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    fixture.dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=1\r\n\r\n[List]\r\n/a.htm\r\n\r\n");
    fixture.dir.Write("data/domains/projects/example.com/_a.htm.zro",
                      "[_a.htm]\r\nurl=http://example.com/a.htm\r\nstartdate=4/10/2026\r\nenddate=12/31/2026\r\n"
                      "besttime=9:00:00 AM\r\n" +
                          extra + "\r\n");
}

std::string Setting(const test::UiFixture& fixture)
{
    return IniFile(fixture.dir.File("zaz.ini")).ReadString("Application", "schedule", "<absent>");
}

} // namespace

class SchedulerUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closeWhileRunningHidesStopThenCloseQuits_data();
    void closeWhileRunningHidesStopThenCloseQuits();
    void aScheduleLeftRunningComesUpInTheTray();
    void theScheduleFieldsWriteThrough();
};

void SchedulerUiTest::closeWhileRunningHidesStopThenCloseQuits_data()
{
    QTest::addColumn<bool>("tray");
    QTest::newRow("with a tray") << true;
    QTest::newRow("without a tray") << false;
}

void SchedulerUiTest::closeWhileRunningHidesStopThenCloseQuits()
{
    QFETCH(bool, tray);
    test::UiFixture fixture;
    fixture.trayAvailable = tray;
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("Open2"));
    QVERIFY(window.isVisible());

    QTest::mouseClick(Child<QPushButton>(window, "StartSch"), Qt::LeftButton);
    QVERIFY(root.Tray()->Icon()->isVisible());
    QCOMPARE(Child<QLabel>(window, "Label15")->text(), QStringLiteral("Status: Running"));
    QCOMPARE(Setting(fixture), std::string("1"));
    QCOMPARE(fixture.autostart.entries.size(), std::size_t{1});

    // Closed while running: put away (the close is refused), the program goes on.
    QVERIFY(!window.close());
    if (tray) {
        QVERIFY(window.isHidden());
    } else {
        QVERIFY(window.isVisible());
        QVERIFY(window.isMinimized());
    }

    // The tray's "Open" brings it back, with the status line still saying so.
    QMenu* menu = root.Tray()->Menu();
    QCOMPARE(menu->objectName(), QStringLiteral("PopupMenu2"));
    menu->findChild<QAction*>(QStringLiteral("Maximize1"))->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(Child<QLabel>(window, "Label15")->text(), QStringLiteral("Status: Running"));

    // Stopped, the close is accepted: the last window closes and the program ends.
    window.Command(QStringLiteral("Stop1"));
    QVERIFY(!root.Tray()->Icon()->isVisible());
    QCOMPARE(Setting(fixture), std::string("0"));
    QVERIFY(fixture.autostart.entries.empty());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(window.close());
    QVERIFY(window.isHidden());
}

void SchedulerUiTest::aScheduleLeftRunningComesUpInTheTray()
{
    test::UiFixture fixture;
    fixture.dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nschedule=1\r\n");
    WriteProject(fixture, "scheduled=-1\r\n");
    fixture.dir.Write("data/schedule.sch", "[scheduled]\r\nexample.com|/a.htm=4/10/2026|12/31/2026|9:00:00 AM|30\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    Scheduler& scheduler = *root.GetWorkspace().Scheduler();
    QVERIFY(scheduler.Running());
    QVERIFY(window.isHidden());
    QVERIFY(root.Tray()->Icon()->isVisible());
    const QStringList log = Child<QPlainTextEdit>(window, "Schedulerlog")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(log.value(0), QStringLiteral("Windows shutdown detected..."));
    QCOMPARE(log.value(1), QStringLiteral("Restarting Sheduler..."));
    auto* list = Child<QTableWidget>(window, "ScheduledList");
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->item(0, 2)->text(), QStringLiteral("4/10/2026"));

    // The tray icon follows the frames the scheduler shows.
    const qint64 before = root.Tray()->Icon()->icon().cacheKey();
    scheduler.TrayIcon1Cycle(3);
    QVERIFY(root.Tray()->Icon()->icon().cacheKey() != before);

    // The end of the session ends the program and leaves the scheduler flag for the next start.
    root.Tray()->OpenAction()->trigger();
    QVERIFY(window.isVisible());
    window.SetSessionEnding(true);
    QVERIFY(window.close());
    QCOMPARE(Setting(fixture), std::string("1"));
}

void SchedulerUiTest::theScheduleFieldsWriteThrough()
{
    test::UiFixture fixture;
    WriteProject(fixture, "daysbetween=30\r\n");
    app::AppRoot& root = fixture.Start();
    ui::TForm1& window = root.MainWindow();
    window.Command(QStringLiteral("Shedualer1"));
    auto* schedule = Child<QCheckBox>(window, "schedule");
    QVERIFY(!schedule->isChecked());
    QVERIFY2(!fixture.dir.Exists("data/schedule.sch"), "loading writes nothing");

    // On the box itself: the check box spans the panel, wider than its box and text.
    QTest::mouseClick(schedule, Qt::LeftButton, {}, QPoint(6, schedule->height() / 2));
    QCOMPARE(fixture.dir.Read("data/schedule.sch"),
             std::string("[scheduled]\r\nexample.com|/a.htm=4/10/2026|12/31/2026|9:00:00 AM|30\r\n\r\n"));
    auto* days = Child<QLineEdit>(window, "daysbetween");
    days->setFocus();
    days->selectAll();
    QTest::keyClicks(days, QStringLiteral("7x"));
    QCOMPARE(days->text(), QStringLiteral("7"));
    QVERIFY(fixture.dir.Read("data/schedule.sch").find("|9:00:00 AM|7\r\n") != std::string::npos);

    // Running, the list shows the project; its sort column stays one pixel wide.
    window.Command(QStringLiteral("Start1"));
    window.Command(QStringLiteral("Open2"));
    auto* list = Child<QTableWidget>(window, "ScheduledList");
    QCOMPARE(list->rowCount(), 1);
    list->resize(list->width() + 120, list->height());
    QCOMPARE(list->horizontalHeader()->sectionSize(4), 1);
}

QTEST_MAIN(SchedulerUiTest)
#include "scheduler_ui_test.moc"
