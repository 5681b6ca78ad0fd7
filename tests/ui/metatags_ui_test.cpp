// SPDX-License-Identifier: GPL-3.0-or-later
// The MetaTags and Doorways pages driven as a user drives them.
#include "core/ini_file.h"
#include "doorway/doorway_builder.h"
#include "metatags/meta_tag_editor.h"
#include "support/test_http_server.h"
#include "ui/doorway_page.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

using namespace halvora;
using halvora::ui::TDialog97;

namespace {

// Works the pages through the main window's own widgets and checks both what they show and what
// reaches the disk. Each test builds a UiFixture, lets StartWithProjects write a small domain and
// open the window, then finds controls by object name with Child and switches pages with Command
// where needed. Results are read back from the project files, the saved pages or the workspace's
// editor, so a value that is only displayed doesn't pass. File names and message answers are
// scripted through statics of QtDialogs and TDialog97, and have to be set before the click that
// uses them.
const std::string kIndex = "data/domains/projects/example.com/Index.zro";
// The slash of "/b.htm" becomes an underscore in the file name, and in the section name inside the
// file.
const std::string kB = "data/domains/projects/example.com/_b.htm.zro";

// The shipped installation with a domain of two projects; "/b.htm" sorts first and is loaded at
// start. Index has meta tags, "/b.htm" none.
ui::TForm1& StartWithProjects(test::UiFixture& fixture)
{
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    // Index is listed first here, but '/' sorts before 'I', so in SesList "/b.htm" is row 0 and
    // Index is row 1. Count has to agree with the number of names under [List].
    fixture.dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n\r\n");
    fixture.dir.Write(kIndex, "[Index]\r\nurl=http://example.com/\r\ntitle=Home of the widgets\r\nkey1=a,b\r\n\r\n"
                              "[MetaTags]\r\nTitle=Widgets\r\nTitleck=-1\r\nKeywords=red, green ,blue\r\n"
                              "Keywordsck=-1\r\nCopyright=(c) Ann\r\n\r\n");
    fixture.dir.Write(kB, "[_b.htm]\r\nurl=http://example.com/b.htm\r\ntitle=B page\r\n\r\n");
    // Start has to follow the writes, because the first project is loaded then. Callers keep the
    // fixture in scope for as long as they use the returned window.
    ui::TForm1& window = fixture.Start().MainWindow();
    window.Command(QStringLiteral("Tab_MetaTags"));
    return window;
}

std::string Stored(const test::UiFixture& fixture, const std::string& file, const char* key)
{
    // The default tells a key that was not written from one stored empty. The file is opened anew
    // on each call, so the answer is what is on disk at that moment.
    return IniFile(fixture.dir.File(file)).ReadString("MetaTags", key, "<absent>");
}

template <class T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    // findChild matches the class as well as the name, so a control that changed its type also
    // ends here. qFatal aborts the run, which is why callers use the pointer unchecked.
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Types text as key presses, each with its character (keyClicks takes Latin-1 letters only).
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // The edit widgets insert the event's text, so the key code can stay unknown. sendEvent
        // delivers before it returns, so events on the stack are enough and the result can be
        // checked right after Type.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

int TagRow(ui::TForm1& window, const char* name)
{
    // Rows are looked up by their text, so the tests don't depend on where a tag stands in the
    // list.
    auto* list = Child<QListWidget>(window, "TagList");
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QLatin1String(name))
            return i;
    qFatal("no tag %s", name);
}

} // namespace

// There is no shared init or cleanup: each slot builds its own fixture, and a test that reads
// TDialog97's recorded calls clears them first.
class MetaTagsUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void creatorShowsAndStoresTheSelectedProjectsTags();
    void listTagsUseTheComboAndChecksStoreTheirEntry();
    void editorKeepsLatin1AndPastesAtTheCaret();
    void loadUrlShowsProgressAndThePage();
    void doorwayPreviewSaveAndTheEditorsPage();
    void doorwayPropertiesAreStoredBySaveProperties();
    void theViewerGoesNowhere();
};

void MetaTagsUiTest::creatorShowsAndStoresTheSelectedProjectsTags()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* list = Child<QListWidget>(window, "TagList");
    QVERIFY(list->count() >= 6);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(Child<QLabel>(window, "TagName")->text(), QStringLiteral("Title"));
    // The loaded project has no Title tag, so the empty value already brings up the warning about
    // its length.
    QCOMPARE(Child<QLabel>(window, "Warnings")->text(), QStringLiteral("Important! Title to short"));
    QVERIFY(Child<QPushButton>(window, "MetaCopy")->isVisible());

    // Typing stores the value and the include flag of the selected tag; the counters follow.
    auto* value = Child<QLineEdit>(window, "TagValue");
    value->setFocus();
    Type(value, QString::fromUtf8("Caf\xC3\xA9 widgets"));
    QCOMPARE(Stored(fixture, kB, "Title"), std::string("Caf\xC3\xA9 widgets"));
    // Typing writes the flag together with the value, and it is 0 because the tag hasn't been
    // checked yet.
    QCOMPARE(Stored(fixture, kB, "Titleck"), std::string("0"));
    // Characters are counted, not bytes: "Café" is 4, the space 1 and "widgets" 7, which makes 12,
    // while the stored UTF-8 text has 13 bytes.
    QCOMPARE(Child<QLCDNumber>(window, "CharCount")->intValue(), 12);
    QCOMPARE(Child<QLCDNumber>(window, "WordCount")->intValue(), 2);
    QCOMPARE(Child<QPlainTextEdit>(window, "TagView")->toPlainText(),
             QString::fromUtf8("<TITLE>Caf\xC3\xA9 widgets</TITLE>"));
    Child<QCheckBox>(window, "TagCheck")->click();
    QCOMPARE(Stored(fixture, kB, "Titleck"), std::string("-1"));
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);

    // Copy from project, on Description.
    list->setCurrentRow(TagRow(window, "Description"));
    QCOMPARE(Child<QLabel>(window, "TagName")->text(), QStringLiteral("Description"));
    Child<QPushButton>(window, "MetaCopy")->click();
    // The project file of "/b.htm" has no description to copy, so an empty value is written. The
    // comparison passes only if the key now exists, since Stored would otherwise answer
    // "<absent>".
    QCOMPARE(Stored(fixture, kB, "Description"), std::string(""));
    list->setCurrentRow(TagRow(window, "Author"));
    QVERIFY(!Child<QPushButton>(window, "MetaCopy")->isVisible());

    // Selecting the other project shows its marks and values.
    Child<QListWidget>(window, "SesList")->setCurrentRow(1);
    // Author was the selected tag, so changing the project also moves the selection back to the
    // first one.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(value->text(), QStringLiteral("Widgets"));
    QCOMPARE(list->item(TagRow(window, "Keywords"))->checkState(), Qt::Checked);
    QCOMPARE(list->item(TagRow(window, "Author"))->checkState(), Qt::Unchecked);
}

void MetaTagsUiTest::listTagsUseTheComboAndChecksStoreTheirEntry()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    auto* list = Child<QListWidget>(window, "TagList");
    list->setCurrentRow(TagRow(window, "Robots"));
    auto* combo = Child<QComboBox>(window, "TagValue2");
    // Robots is picked from a list, so the combo takes the place of the line edit. isVisible is
    // true only if the page itself is showing too.
    QVERIFY(combo->isVisible());
    QVERIFY(!Child<QLineEdit>(window, "TagValue")->isVisible());
    QVERIFY(combo->count() > 2);
    QVERIFY(Child<QLabel>(window, "Hints")->text().contains(QStringLiteral("robots")));
    combo->setCurrentIndex(combo->findText(QStringLiteral("noindex")));
    QCOMPARE(Stored(fixture, kB, "Robots"), std::string("noindex"));
    // The line edit is hidden here but still follows the combo's choice.
    QCOMPARE(Child<QLineEdit>(window, "TagValue")->text(), QStringLiteral("noindex"));

    // A check mark of another entry stores that entry's flag.
    list->item(TagRow(window, "Author"))->setCheckState(Qt::Checked);
    QCOMPARE(Stored(fixture, kB, "Authorck"), std::string("-1"));
    // Robots is still the selected row, so a flag stored by selection instead of by the changed
    // item would turn up here.
    QCOMPARE(Stored(fixture, kB, "Robotsck"), std::string("0"));
    list->setCurrentRow(TagRow(window, "Title"));
    QVERIFY(Child<QLineEdit>(window, "TagValue")->isVisible());
}

void MetaTagsUiTest::editorKeepsLatin1AndPastesAtTheCaret()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    window.Command(QStringLiteral("MetaTagEditor1"));
    Child<QListWidget>(window, "SesList")->setCurrentRow(1); // Index, with Title and Keywords included
    // The file is Latin-1 with bare line feeds: \xE9 is a single byte that the editor has to show
    // as é.
    fixture.dir.Write("in.htm",
                      "<html><head>\n<meta name=\"old\">\n<title>Caf\xE9</title>\n</head>\n<p>\xE9t\xE9</p>\n");
    ui::QtDialogs::ScriptFileNames({fixture.dir.File("in.htm")});
    Child<QPushButton>(window, "MetaLF")->click();
    auto* source = Child<QPlainTextEdit>(window, "MetaSource");
    QCOMPARE(source->toPlainText(),
             QString::fromUtf8(
                 "<html><head>\n<meta name=\"old\">\n<title>Caf\xC3\xA9</title>\n</head>\n<p>\xC3\xA9t\xC3\xA9</p>\n"));

    Child<QPushButton>(window, "MetaDelete")->click();
    // Three line breaks stood between <head> and </head> and two remain, so the delete takes one
    // break along with the two tags.
    QCOMPARE(source->toPlainText(), QString::fromUtf8("<html><head>\n\n</head>\n<p>\xC3\xA9t\xC3\xA9</p>\n"));

    // Typing in the box: the page stays Latin-1.
    QTextCursor end = source->textCursor();
    end.movePosition(QTextCursor::End);
    source->setTextCursor(end);
    source->setFocus();
    Type(source, QString::fromUtf8("\xC3\xBC"));
    // The box shows \n, but the source keeps \r\n, and the typed ü is held as the single byte
    // \xFC.
    QCOMPARE(fixture.root->GetWorkspace().MetaEditor().Source(),
             std::string("<html><head>\r\n\r\n</head>\r\n<p>\xE9t\xE9</p>\r\n\xFC"));

    // Paste at the start of the third line.
    QTextCursor third(source->document()->findBlockByNumber(2));
    source->setTextCursor(third);
    Child<QPushButton>(window, "MetaPaste")->click();
    QCOMPARE(fixture.root->GetWorkspace().MetaEditor().Source(),
             std::string(
                 "<html><head>\r\n\r\n<TITLE>Widgets</TITLE>\r<META name=\"Keywords\" CONTENT=\"red, green ,blue\">\r"
                 "</head>\r\n<p>\xE9t\xE9</p>\r\n\xFC"));

    ui::QtDialogs::ScriptFileNames({fixture.dir.File("out")});
    Child<QPushButton>(window, "MetaSave")->click();
    // The scripted name "out" has no extension and gets .html. Saving turns the lone \r of the
    // pasted lines into \r\n and ends the file with one more \r\n.
    QCOMPARE(fixture.dir.Read("out.html"),
             std::string(
                 "<html><head>\r\n\r\n<TITLE>Widgets</TITLE>\r\n<META name=\"Keywords\" CONTENT=\"red, green ,blue\">"
                 "\r\n</head>\r\n<p>\xE9t\xE9</p>\r\n\xFC\r\n"));
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

void MetaTagsUiTest::loadUrlShowsProgressAndThePage()
{
    test::UiFixture fixture;
    test::TestHttpServer server;
    test::ScriptedReply reply = test::ScriptedReply::Ok("<html><head></head><body>R\xE9sum\xE9</body></html>");
    // Holds the reply back so that the download is still running when the progress label is
    // checked.
    reply.delayMs = 200;
    server.SetReply("/page.htm", reply);
    ui::TForm1& window = StartWithProjects(fixture);
    window.Command(QStringLiteral("MetaTagEditor1"));
    auto* bar = Child<QWidget>(window, "MetaUrlBar");
    QVERIFY(!bar->isVisible());
    Child<QPushButton>(window, "MetaLURL")->click();
    QVERIFY(bar->isVisible());
    auto* label = Child<QLabel>(window, "MetaUrlLabel");
    QCOMPARE(label->text(), QStringLiteral("URL:"));
    auto* url = Child<QLineEdit>(window, "MetaUrl");
    url->setText(QString::fromStdString(server.Url("/page.htm")));
    Child<QPushButton>(window, "MetaGo")->click();
    QCOMPARE(label->text(), QStringLiteral("Connecting..."));
    QVERIFY(!url->isVisible());
    // QTRY_VERIFY runs the event loop while it waits, which lets the download finish; the bar
    // hides once the page is in.
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(Child<QPlainTextEdit>(window, "MetaSource")->toPlainText(),
             QString::fromUtf8("<html><head></head><body>R\xC3\xA9sum\xC3\xA9</body></html>"));
    QCOMPARE(label->text(), QStringLiteral("URL:"));

    // A download that fails keeps the page and says why.
    Child<QPushButton>(window, "MetaLURL")->click();
    server.SetReply("/gone", test::ScriptedReply::With(test::ScriptedReply::Action::CloseWithoutReply));
    url->setText(QString::fromStdString(server.Url("/gone")));
    // Clearing the calls makes front() the message of this download. The default answer lets the
    // message box return without a user.
    TDialog97::ClearCalls();
    TDialog97::SetDefaultAnswer(ResultOk);
    Child<QPushButton>(window, "MetaGo")->click();
    QTRY_VERIFY(!TDialog97::Calls().empty());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    QVERIFY(TDialog97::Calls().front().message.rfind("The page ", 0) == 0);
    QCOMPARE(fixture.root->GetWorkspace().MetaEditor().Source(),
             std::string("<html><head></head><body>R\xE9sum\xE9</body></html>"));
}

void MetaTagsUiTest::doorwayPreviewSaveAndTheEditorsPage()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    Workspace& workspace = fixture.root->GetWorkspace();
    // Gives the editor a page of its own, to show at the end that building and saving a doorway
    // page leaves it alone.
    workspace.MetaEditor().SetSource("<html>my page</html>");
    window.Command(QStringLiteral("Preview1"));
    auto* save = Child<QPushButton>(window, "DoorSave");
    // Nothing can be saved until a preview has been made; the first click on DoorPre enables the
    // button.
    QVERIFY(!save->isEnabled());
    QCOMPARE(Child<QListWidget>(window, "DoorTemplateList")->count(), 8);
    QVERIFY(!Child<QListWidget>(window, "DoorTemplateList")->item(0)->icon().isNull());

    // "/b.htm" has no meta tags: message 176, and the page is still shown.
    TDialog97::ClearCalls();
    TDialog97::SetDefaultAnswer(ResultOk);
    Child<QPushButton>(window, "DoorPre")->click();
    QCOMPARE(TDialog97::Calls().size(), std::size_t(1));
    QVERIFY(TDialog97::Calls().front().message.rfind("Your doorway page is incomplete.", 0) == 0);
    QCOMPARE(Child<QListWidget>(window, "DoorTemplateList")->currentRow(), 0);
    QVERIFY(save->isEnabled());

    Child<QListWidget>(window, "SesList")->setCurrentRow(1);
    Child<QListWidget>(window, "DoorTemplateList")->setCurrentRow(6);
    TDialog97::ClearCalls();
    Child<QPushButton>(window, "DoorPre")->click();
    QVERIFY(TDialog97::Calls().empty());
    auto* browser = Child<ui::DoorwayBrowser>(window, "WebBrowser1");
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Widgets")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("(c) Ann")));
    const std::string preview = fixture.dir.Read("data/doorways/templates/temp.html");
    QVERIFY(preview.find("<TITLE>Widgets</TITLE>\r\n") != std::string::npos);

    ui::QtDialogs::ScriptFileNames({fixture.dir.File("door.htm")});
    save->click();
    // The saved file has to match the preview file byte for byte, so what is saved is the page
    // that was shown.
    QCOMPARE(fixture.dir.Read("door.htm"), preview);
    QCOMPARE(workspace.MetaEditor().Source(), std::string("<html>my page</html>"));
}

void MetaTagsUiTest::doorwayPropertiesAreStoredBySaveProperties()
{
    test::UiFixture fixture;
    // Only the footer gets a file, and it is written before the start. The header box therefore
    // shows "$title" on its own, while the footer box shows the stored text without its final line
    // break.
    fixture.dir.Write("data/doorfooter.htm", "Stored footer\r\n");
    ui::TForm1& window = StartWithProjects(fixture);
    window.Command(QStringLiteral("PageOptions1"));
    QCOMPARE(Child<QSpinBox>(window, "DoorBorder")->value(), 1);
    QCOMPARE(Child<QToolButton>(window, "DoorTitleColor")->text(), QStringLiteral("#FF0000"));
    QCOMPARE(Child<QComboBox>(window, "DoorJava")->currentText(), QStringLiteral("OFF"));
    QCOMPARE(Child<QPlainTextEdit>(window, "Memo1")->toPlainText(), QStringLiteral("$title"));
    QCOMPARE(Child<QPlainTextEdit>(window, "Memo3")->toPlainText(), QStringLiteral("Stored footer"));

    Child<QSpinBox>(window, "DoorBorder")->setValue(3);
    auto* options = window.findChild<ui::DoorwayOptionsView*>();
    // The value has blue in the high byte and red in the low one: 0x00FF8000 is blue FF, green 80,
    // red 00. The title colour shows the same order, displayed as #FF0000 and stored as 000000FF.
    options->SetColour(Child<QToolButton>(window, "DoorPageBgColor"), 0x00FF8000);
    Child<QComboBox>(window, "DoorJava")->setCurrentText(QStringLiteral("ON"));
    auto* header = Child<QPlainTextEdit>(window, "Memo1");
    header->setPlainText(QStringLiteral("<h1>$title</h1>\nsecond"));
    // Edits stay in the controls until SaveDoorProp is clicked.
    QVERIFY(!fixture.dir.Exists("data/doorheader.htm"));

    Child<QPushButton>(window, "SaveDoorProp")->click();
    const IniFile ini(fixture.dir.File("zaz.ini"));
    QCOMPARE(ini.ReadString("Doorway", "border", ""), std::string("3"));
    QCOMPARE(ini.ReadString("Doorway", "pagebgcolor", ""), std::string("00FF8000"));
    QCOMPARE(ini.ReadString("Doorway", "java", ""), std::string("ON"));
    // The title colour wasn't touched, so this shows that settings left alone are written too.
    QCOMPARE(ini.ReadString("Doorway", "titlecolor", ""), std::string("000000FF"));
    // The box's \n becomes \r\n and a final \r\n is added. The footer, which had lost its own on
    // display, gets back exactly one and so stays the same after a save.
    QCOMPARE(fixture.dir.Read("data/doorheader.htm"), std::string("<h1>$title</h1>\r\nsecond\r\n"));
    QCOMPARE(fixture.dir.Read("data/doorfooter.htm"), std::string("Stored footer\r\n"));
}

void MetaTagsUiTest::theViewerGoesNowhere()
{
    test::UiFixture fixture;
    ui::TForm1& window = StartWithProjects(fixture);
    window.Command(QStringLiteral("Preview1"));
    // Index has meta tags, whereas a preview of "/b.htm" would bring up the message about an
    // incomplete page.
    Child<QListWidget>(window, "SesList")->setCurrentRow(1);
    Child<QPushButton>(window, "DoorPre")->click();
    auto* browser = Child<ui::DoorwayBrowser>(window, "WebBrowser1");
    const QString shown = browser->toHtml();
    // A QTextBrowser would normally load the address and replace its document. Here the page must
    // stay as it was and the source must stay empty.
    browser->setSource(QUrl(QStringLiteral("http://example.com/")));
    QCOMPARE(browser->toHtml(), shown);
    QVERIFY(browser->source().isEmpty());
    QVERIFY(!browser->openLinks());
    // An invalid QVariant means nothing was loaded, so an image address in a page can't pull in a
    // local file.
    QVERIFY(
        !browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
}

// QTEST_MAIN supplies main with a QApplication, which widgets need. The moc file is included
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MetaTagsUiTest)
#include "metatags_ui_test.moc"
