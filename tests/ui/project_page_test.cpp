// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"
#include "core/secret.h"
#include "ranking/ranking_check.h"
#include "store/project_editor.h"
#include "support/file_snapshot.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLCDNumber>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <filesystem>

using namespace halvora;
using halvora::ui::TDialog97;

namespace {

// Exercises the Projects page of the main window and compares its widgets with what the project
// files hold. StartWithProjects must write the domain and project files before the fixture starts
// the window; the tests then type, paste, click or use menus, and Value reads the result back from
// disk. Line edits store on a key release, so text set from code stays unsaved until a key is
// sent, while check boxes and the category box store as soon as they change. Scripted dialog
// answers and the list of shown errors are reached through static calls, not through the window.
const std::string kIndex = "data/domains/projects/example.com/Index.zro";
// The project listed as "/b.htm" is kept under "_b.htm", in the file name and in the section name
// alike: the slash becomes an underscore.
const std::string kB = "data/domains/projects/example.com/_b.htm.zro";

// A domain with two projects; "/b.htm" sorts first and is loaded at start.
ui::TForm1& StartWithProjects(test::UiFixture& fixture)
{
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    fixture.dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n\r\n");
    // Later tests count on these exact values: the title has 4 characters, the description 13, and
    // the keywords split into 4 pieces, the last one empty. The password is in clear, to show that
    // loading accepts it and leaves the file as it is.
    fixture.dir.Write(kIndex, "[Index]\r\nurl=http://example.com/\r\ntitle=Home\r\nkey1=a, b ,c,\r\n"
                              "description=The home page\r\npassword=plain\r\n\r\n");
    fixture.dir.Write(kB, "[_b.htm]\r\nurl=http://example.com/b.htm\r\ntitle=B page\r\nsubmitcustom=-1\r\n\r\n");
    // Row 0 of the project list is now "/b.htm" and row 1 is "Index", the reverse of the order in
    // the session file.
    ui::TForm1& window = fixture.Start().MainWindow();
    window.Command(QStringLiteral("Tab_Projects"));
    return window;
}

std::string Value(const test::UiFixture& fixture, const std::string& file, const char* key)
{
    // Any file other than kIndex is taken to be the second project. A new IniFile is built on each
    // call, so the value comes from disk, and "<absent>" tells a missing key from an empty one.
    const std::string section = file == kIndex ? "Index" : "_b.htm";
    return IniFile(fixture.dir.File(file)).ReadString(section, key, "<absent>");
}

template <class T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

void SelectProject(ui::TForm1& window, int row)
{
    // Changing the current row is what loads the project into the fields. Asking for the row that
    // is already current changes nothing, so tests move to the other row first when they need a
    // load.
    Child<QListWidget>(window, "SesList")->setCurrentRow(row);
}

} // namespace

class ProjectPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writeThroughOncePerKeyRelease();
    void everyFieldWritesItsKey();
    void optionsWriteOnClick();
    void loadingShowsTheProjectAndWritesNothing();
    // Qt Test pairs this with counters() by the _data suffix and runs counters() once for each
    // row.
    void counters_data();
    void counters();
    void theRankingPageGetsTheKeywords();
    void aFailedWriteIsToldAndDoesNotLookSaved();
    void formResize();
    void withoutAProjectTheFieldsCannotBeEdited();
    void deleteAllDomainsFromTheMenu();
    void pastedAndDroppedTextKeepsToWhatTheLineHolds();
    void aUrlThatIsNoWebAddressIsNotStored();
};

void ProjectPageTest::writeThroughOncePerKeyRelease()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* title = Child<QLineEdit>(window, "title");
    QCOMPARE(title->text(), QStringLiteral("B page"));
    title->setFocus();
    QTest::keyClick(title, Qt::Key_End);
    // A save puts a new file in place of the old one, so a changed inode shows that a write took
    // place and an equal one shows that none did. Comparing contents could not reveal a rewrite
    // with the same text.
    ino_t inode = test::InodeOf(fixture.dir.File(kB));
    QString typed = QStringLiteral("B page");
    for (char c : std::string("xyz")) {
        QTest::keyClick(title, c);
        typed += QLatin1Char(c);
        QCOMPARE(QString::fromStdString(Value(fixture, kB, "title")), typed);
        const ino_t now = test::InodeOf(fixture.dir.File(kB));
        QVERIFY2(now != inode, "each key release writes once");
        inode = now;
    }
    // Keys that change nothing do not rewrite the file.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Shift})
        QTest::keyClick(title, key);
    QCOMPARE(test::InodeOf(fixture.dir.File(kB)), inode);
    // A change without a key release (pasted with the mouse) waits for the next key release.
    title->setText(QStringLiteral("Pasted"));
    // setText brings no key event, so the file still holds "B pagexyz". The End key below alters
    // no text either, but on its release the field differs from what is stored, and that is enough
    // to write.
    QCOMPARE(QString::fromStdString(Value(fixture, kB, "title")), typed);
    QTest::keyClick(title, Qt::Key_End);
    QCOMPARE(Value(fixture, kB, "title"), std::string("Pasted"));
}

void ProjectPageTest::everyFieldWritesItsKey()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    // The loop follows the EditorFields table, so a field added there is tested too and needs a
    // line edit with the listed name. Category is left out because it is a combo box; it is tested
    // at the end.
    for (const EditorFieldInfo& info : EditorFields()) {
        if (info.field == EditorField::Category)
            continue;
        const QString control = QString::fromLatin1(info.control.data(), qsizetype(info.control.size()));
        auto* edit = window.findChild<QLineEdit*>(control);
        QVERIFY2(edit, qPrintable(control));
        // clear() sends no key event, so the old value stays in the file until typing starts. For
        // the URL field the first releases leave text such as "http", which is not an address yet;
        // the last one leaves a text that is stored.
        edit->clear();
        // The URL field stores web addresses only.
        const QString typed = info.field == EditorField::Url ? QStringLiteral("http://Qz") : QStringLiteral("Qz");
        QTest::keyClicks(edit, typed);
        // The store returns the password in readable form, while the raw file must hold it sealed.
        // The other fields must read the same both ways.
        const ProjectRecord stored = fixture.root->GetWorkspace().Store().ReadProject("example.com", "_b.htm");
        QCOMPARE(QString::fromStdString(FieldValue(stored, info.field)), typed);
        if (info.field == EditorField::Password) {
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            QVERIFY(SecretBox::IsSealed(Value(fixture, kB, "password")));
        } else {
            QCOMPARE(QString::fromStdString(Value(fixture, kB, std::string(info.key).c_str())), typed);
        }
        // The longest text the field accepts.
        if (info.maxBytes > 0) {
            // Filling to one byte under the limit leaves room for a single letter. With a limit of
            // 60, 59 times m plus "abc" ends as 60 characters closing in "ma"; b and c are
            // dropped.
            edit->setText(QString(int(info.maxBytes) - 1, QLatin1Char('m')));
            QTest::keyClicks(edit, QStringLiteral("abc"));
            QCOMPARE(edit->text().size(), qsizetype(info.maxBytes));
            QVERIFY(edit->text().endsWith(QLatin1String("ma")));
        }
    }
    // The limit counts bytes: a two-byte character does not fit into the last byte.
    auto* first = Child<QLineEdit>(window, "name");
    first->setText(QString(59, QLatin1Char('m')));
    // The name field takes 60 bytes and this character needs two: 59 + 2 = 61 is refused, while 58
    // + 2 = 60 below fits exactly. sendKeyEvent is used because the text of the key is not ASCII.
    QTest::sendKeyEvent(QTest::Click, first, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
    QCOMPARE(first->text().size(), qsizetype(59));
    first->setText(QString(58, QLatin1Char('m')));
    QTest::sendKeyEvent(QTest::Click, first, Qt::Key_Eacute, QString(QChar(0xE9)), Qt::NoModifier);
    QCOMPARE(Value(fixture, kB, "name"), std::string(58, 'm') + "\xC3\xA9");

    // The category: typed or chosen from the list.
    auto* category = Child<QComboBox>(window, "catagory");
    QCOMPARE(category->count(), 30);
    // Choosing an entry stores it without any key event. The typed x then goes to the combo box's
    // inner line edit and extends the chosen text.
    category->setCurrentIndex(category->findText(QStringLiteral("Travel")));
    QCOMPARE(Value(fixture, kB, "catagory"), std::string("Travel"));
    QTest::keyClick(category->lineEdit(), 'x');
    QCOMPARE(Value(fixture, kB, "catagory"), std::string("Travelx"));
}

void ProjectPageTest::optionsWriteOnClick()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    window.Command(QStringLiteral("Options2"));
    for (const EditorOptionInfo& info : EditorOptions()) {
        auto* box =
            window.findChild<QCheckBox*>(QString::fromLatin1(info.control.data(), qsizetype(info.control.size())));
        QVERIFY(box);
        // The boxes do not all start in the same state, so the expected value is worked out from
        // the current one. A checked box is stored as -1 and an unchecked one as 0: submitcustom
        // starts checked, so its two clicks store 0 and then -1.
        const bool before = box->isChecked();
        box->click();
        QCOMPARE(Value(fixture, kB, info.control.data()), std::string(before ? "0" : "-1"));
        box->click();
        QCOMPARE(Value(fixture, kB, info.control.data()), std::string(before ? "-1" : "0"));
    }
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

void ProjectPageTest::loadingShowsTheProjectAndWritesNothing()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    QVERIFY(Child<QCheckBox>(window, "submitcustom")->isChecked());
    // Taken after the start, so that only writes caused by switching between projects would show
    // up in the final comparison.
    const test::FileSnapshot before = test::SnapshotFiles(fixture.dir.Path());
    SelectProject(window, 1);
    QCOMPARE(Child<QLineEdit>(window, "urllist")->text(), QStringLiteral("http://example.com/"));
    QCOMPARE(Child<QLineEdit>(window, "Password")->text(), QStringLiteral("plain"));
    QVERIFY(!Child<QCheckBox>(window, "submitcustom")->isChecked());
    // The counters follow the loaded text: "Home" has 4 characters, "The home page" has 13, and
    // "a, b ,c," has three commas and so counts as 4 keywords.
    QCOMPARE(Child<QLCDNumber>(window, "CLED2")->intValue(), 4);
    QCOMPARE(Child<QLCDNumber>(window, "CLED3")->intValue(), 13);
    QCOMPARE(Child<QLCDNumber>(window, "CLED4")->intValue(), 4);
    SelectProject(window, 0);
    QCOMPARE(Child<QLineEdit>(window, "title")->text(), QStringLiteral("B page"));
    // This project has no description key, so the field must be emptied instead of keeping the
    // text of the project shown before.
    QCOMPARE(Child<QLineEdit>(window, "Description")->text(), QString());
    QVERIFY(test::SnapshotFiles(fixture.dir.Path()) == before);
}

void ProjectPageTest::counters_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("led");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("red");
    // The title counter turns red above 60, not at 60. It is only a warning, since the title field
    // itself accepts more than that.
    QTest::newRow("title 60") << "title"
                              << "CLED2" << QString(60, QLatin1Char('t')) << 60 << false;
    QTest::newRow("title 61") << "title"
                              << "CLED2" << QString(61, QLatin1Char('t')) << 61 << true;
    // The description's line keeps 243 characters: the field takes no more, and shows what is kept.
    QTest::newRow("description 243") << "Description"
                                     << "CLED3" << QString(243, QLatin1Char('d')) << 243 << false;
    QTest::newRow("description 251") << "Description"
                                     << "CLED3" << QString(251, QLatin1Char('d')) << 243 << false;
    // The counters count characters although the field limits count bytes: this text is 4
    // characters but 5 bytes in UTF-8.
    QTest::newRow("title in characters") << "title"
                                         << "CLED2" << QStringLiteral("Caf\u00e9") << 4 << false;
    // The keyword count is the number of commas plus one, with an empty field as the exception
    // that gives 0. So 249 commas make 250 and stay green, and 250 commas make 251 and turn red.
    QTest::newRow("keywords empty") << "Key1"
                                    << "CLED4" << QString() << 0 << false;
    QTest::newRow("keywords 250") << "Key1"
                                  << "CLED4" << QString(249, QLatin1Char(',')) << 250 << false;
    QTest::newRow("keywords 251") << "Key1"
                                  << "CLED4" << QString(250, QLatin1Char(',')) << 251 << true;
}

void ProjectPageTest::counters()
{
    QFETCH(QString, control);
    QFETCH(QString, led);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, red);
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    // No key is sent: the counters must follow each change of the text, unlike the file, which
    // waits for a key release.
    window.findChild<QLineEdit*>(control)->setText(text);
    auto* counter = window.findChild<QLCDNumber*>(led);
    QCOMPARE(counter->intValue(), value);
    QCOMPARE(counter->property("red").toBool(), red);
    QVERIFY(counter->styleSheet().contains(red ? QStringLiteral("rgb(255, 0, 0)") : QStringLiteral("rgb(0, 255, 0)")));
}

void ProjectPageTest::theRankingPageGetsTheKeywords()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    RankingCheck& ranking = *fixture.root->GetWorkspace().Ranking();
    SelectProject(window, 1); // on the Projects page: not handed over
    QVERIFY(ranking.RankKeyList().empty());
    QCOMPARE(ranking.RankUrl(), std::string("http://"));
    // Projects are handed over only while the Ranking page is open. Row 1 is still current here,
    // so row 0 is selected first to make the return to row 1 a real change.
    window.Command(QStringLiteral("Tab_Ranking"));
    SelectProject(window, 0);
    QCOMPARE(ranking.RankUrl(), std::string("http://example.com/b.htm"));
    SelectProject(window, 1);
    // Blanks around the keywords are trimmed, and the empty piece after the last comma is kept as
    // a fourth entry.
    QCOMPARE(ranking.RankKeyList(), (std::vector<std::string>{"a", "b", "c", ""}));
    QCOMPARE(ranking.RankUrl(), std::string("http://example.com/"));
}

void ProjectPageTest::aFailedWriteIsToldAndDoesNotLookSaved()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    // A folder in place of the project file: it cannot be replaced.
    std::filesystem::remove(fixture.dir.File(kB));
    // The extra folder x keeps the blocking folder from being empty, so it cannot simply be
    // replaced or removed as an empty one. It is also why remove_all is needed further down.
    std::filesystem::create_directories(fixture.dir.File(kB + "/x"));
    auto* title = Child<QLineEdit>(window, "title");
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, 'x');
    QVERIFY(!ui::QtDialogs::ShownErrors().empty());
    QVERIFY(title->property("unsaved").toBool());
    QCOMPARE(title->text(), QStringLiteral("B pagex"));
    auto* custom = Child<QCheckBox>(window, "submitcustom");
    QVERIFY(custom->isChecked());
    // Errors from the typing above are dropped, so that the one counted below belongs to the
    // click. A failed click puts the box back to checked, whereas a failed text edit keeps the
    // typed text and is marked unsaved.
    ui::QtDialogs::ShownErrors().clear();
    custom->click();
    QCOMPARE(ui::QtDialogs::ShownErrors().size(), std::size_t(1));
    QVERIFY2(custom->isChecked(), "the box shows what the file holds");

    // Once the file can be written, the next key release stores the whole text.
    std::filesystem::remove_all(fixture.dir.File(kB));
    // The x that failed earlier is still in the field, so this release must store "B pagexy" and
    // not just the new letter. It also has to work with no project file in place.
    QTest::keyClick(title, 'y');
    QVERIFY(!title->property("unsaved").toBool());
    QCOMPARE(Value(fixture, kB, "title"), std::string("B pagexy"));
}

void ProjectPageTest::formResize()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* scroll = Child<QScrollArea>(window, "ScrollBox1");
    auto* shader = Child<QWidget>(window, "Shader1");
    window.resize(650, 480);
    // The resize has to be processed before the layout is read. At a height of 480 the scroll area
    // keeps its content at a fixed 325, and at 491 it lets the content grow, so the switch lies
    // between the two.
    QCoreApplication::processEvents();
    QVERIFY(!scroll->widgetResizable());
    QCOMPARE(shader->height(), 325);
    // Forces any pending layout to run now, since the counter positions read below would otherwise
    // be out of date.
    shader->layout()->activate();
    for (const char* led : {"CLED2", "CLED3", "CLED4"})
        QCOMPARE(Child<QLCDNumber>(window, led)->geometry().left(), shader->width() - 65);
    window.resize(650, 491);
    QCoreApplication::processEvents();
    QVERIFY(scroll->widgetResizable());
}

void ProjectPageTest::withoutAProjectTheFieldsCannotBeEdited()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    // The answer must be waiting before the action is triggered, because the question is asked
    // while trigger() runs.
    TDialog97::ScriptAnswers({ResultYes});
    window.MenuAction(QStringLiteral("DeleteAll1"))->trigger();
    QCOMPARE(Child<QListWidget>(window, "SesList")->count(), 0);
    QCOMPARE(Child<QLCDNumber>(window, "CLEDLabel1")->intValue(), 0);
    QVERIFY(!Child<QWidget>(window, "Shader1")->isEnabled());
    QVERIFY(!Child<QCheckBox>(window, "genreport")->isEnabled());
    // The URL field is not left blank: it falls back to the address of the domain, without the
    // b.htm of the deleted project.
    QCOMPARE(Child<QLineEdit>(window, "urllist")->text(), QStringLiteral("http://example.com/"));
    QVERIFY(!fixture.dir.Exists(kIndex));
    QVERIFY(!fixture.dir.Exists(kB));
}

void ProjectPageTest::deleteAllDomainsFromTheMenu()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    const test::FileSnapshot before = test::SnapshotFiles(fixture.dir.Path());
    window.MenuAction(QStringLiteral("DeleteAll4"))->trigger(); // the close box: Cancel
    QVERIFY(test::SnapshotFiles(fixture.dir.Path()) == before);
    QCOMPARE(Child<QListWidget>(window, "DomainList")->count(), 1);

    TDialog97::ScriptAnswers({ResultYes});
    window.MenuAction(QStringLiteral("DeleteAll2"))->trigger();
    QCOMPARE(Child<QListWidget>(window, "DomainList")->count(), 0);
    QCOMPARE(Child<QLCDNumber>(window, "CLEDLabel2")->intValue(), 0);
    // The domain list file is rewritten with a count of 0 and no [List] section. The domain's
    // session file goes too, but the folder with its projects stays on disk.
    QCOMPARE(fixture.dir.Read("data/domains/domains.zro"), std::string("[Domains]\r\nCount=0\r\n\r\n"));
    QVERIFY(!fixture.dir.Exists("data/domains/example.com.zro"));
    QVERIFY(std::filesystem::is_directory(fixture.dir.File("data/domains/projects/example.com")));
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

// Typed, pasted or dropped (a drop and a middle-click insert as a paste does), a field takes no
// more than its line of the project file keeps: what it shows is what is stored.
void ProjectPageTest::pastedAndDroppedTextKeepsToWhatTheLineHolds()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* title = Child<QLineEdit>(window, "title");
    title->clear();
    QGuiApplication::clipboard()->setText(QString(320, QLatin1Char('a')));
    title->paste();
    // The limit comes from the whole line: "title=" takes 6 bytes and 249 more make 255. The same
    // sum gives 243 after "description=" and 246 after "catagory=".
    QCOMPARE(title->text().size(), qsizetype(249));
    QTest::keyClick(title, Qt::Key_End);
    QCOMPARE(Value(fixture, kB, "title"), std::string(249, 'a'));
    QCOMPARE(Child<QLCDNumber>(window, "CLED2")->intValue(), 249);

    // Two-byte characters: what fits of the insertion stays, the text around it stays whole.
    auto* first = Child<QLineEdit>(window, "name");
    first->setText(QStringLiteral("AB"));
    first->setCursorPosition(1);
    first->insert(QString(40, QChar(0xE9)));
    // A and B take 2 of the 60 bytes, which leaves 58, or 29 of the 40 two-byte characters. The
    // cut falls on the inserted text, so B keeps its place at the end.
    QCOMPARE(first->text(), QStringLiteral("A") + QString(29, QChar(0xE9)) + QStringLiteral("B"));
    QTest::keyClick(first, Qt::Key_End);
    QCOMPARE(Value(fixture, kB, "name").size(), std::size_t(60));

    auto* category = Child<QComboBox>(window, "catagory");
    category->lineEdit()->clear();
    category->lineEdit()->insert(QString(300, QLatin1Char('c')));
    QCOMPARE(Value(fixture, kB, "catagory"), std::string(246, 'c'));

    // A loaded value longer than the field's own limit is shown whole and is not cut by a key
    // that changes nothing.
    fixture.dir.Write(kIndex, "[Index]\r\nurl=http://example.com/" + std::string(120, 'p') + "\r\n");
    // Selecting the row reads the file again, so the text just written is what gets loaded: 19
    // characters of address plus 120 make 139.
    SelectProject(window, 1);
    auto* url = Child<QLineEdit>(window, "urllist");
    QCOMPARE(url->text().size(), qsizetype(139));
    QTest::keyClick(url, Qt::Key_End);
    QCOMPARE(Value(fixture, kIndex, "url").size(), std::size_t(139));
}

void ProjectPageTest::aUrlThatIsNoWebAddressIsNotStored()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* url = Child<QLineEdit>(window, "urllist");
    auto* problem = Child<QLabel>(window, "UrlProblem");
    // isHidden looks at the label's own state, so the result does not depend on whether its
    // parents are on screen.
    QVERIFY(problem->isHidden());
    url->clear();
    QTest::keyClicks(url, QStringLiteral("127.0.0.1:8080/x.htm"));
    // Not one of the texts passed through while typing counted as a web address, so the file still
    // holds the value from the start. The field is marked unsaved, just as after a failed write.
    QCOMPARE(Value(fixture, kB, "url"), std::string("http://example.com/b.htm"));
    QVERIFY(!problem->isHidden());
    QCOMPARE(problem->text(), QStringLiteral("\"127.0.0.1:8080/x.htm\" is not a web address. Enter an address that "
                                             "begins with http:// or https:// and names a host, such as "
                                             "https://www.example.com/."));
    QVERIFY(url->property("unsaved").toBool());

    url->setText(QStringLiteral("https://example.com/b.htm"));
    // Storing an accepted address must also take back the message and the unsaved mark; the key is
    // needed because setText alone stores nothing.
    QTest::keyClick(url, Qt::Key_End);
    QCOMPARE(Value(fixture, kB, "url"), std::string("https://example.com/b.htm"));
    QVERIFY(problem->isHidden());
    QVERIFY(!url->property("unsaved").toBool());
}

QTEST_MAIN(ProjectPageTest)
#include "project_page_test.moc"
