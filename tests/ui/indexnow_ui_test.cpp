// SPDX-License-Identifier: GPL-3.0-or-later
// IndexNow in the window: the key on the Options page, its key file, and the Submit menu's command.
#include "store/indexnow_key.h"
#include "ui/main_window.h"
#include "ui/message_dialog.h"
#include "ui/qt_dialogs.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"

#include "support/test_http_server.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace halvora;
using halvora::ui::TDialog97;

namespace {

// Takes one domain with two projects through making a key, checking its file on the site and
// sending the addresses, with a local HTTP server as both site and endpoint. The settings and
// stored projects are written before the program starts, which then reads them. Each step feeds
// the next: the key made by the first button names the file the server must offer, and that file
// is checked before the submission. Results are read from the recorded message boxes.
template <class T>
T* Child(QObject& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    // A missing control aborts the whole run, so callers may use the result without testing for
    // null.
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Compares only the beginning, since a message may go on with a path. The calls of the whole test
// are searched, so each step has to wait for a text that no earlier step has produced.
bool Told(std::string_view start)
{
    for (const TDialog97::Call& call : TDialog97::Calls())
        if (call.message.starts_with(start))
            return true;
    return false;
}

} // namespace

class IndexNowUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveCheckAndSubmitFromTheWindow();
};

void IndexNowUiTest::saveCheckAndSubmitFromTheWindow()
{
    test::TestHttpServer server;
    test::UiFixture fixture;
    // Points the endpoint at the local server, so the submission stays on this machine.
    fixture.dir.Write("zaz.ini", "[IndexNow]\r\nendpoint=" + server.Url("/indexnow") + "\r\n");
    fixture.dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\n127.0.0.1\r\n");
    fixture.dir.Write("data/domains/127.0.0.1.zro", "[Projects]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n");
    fixture.dir.Write("data/domains/projects/127.0.0.1/Index.zro", "[Index]\r\nurl=" + server.Url("/") + "\r\n");
    // The stored name replaces the slash of the project name: "/b.htm" becomes "_b.htm", in the
    // file name and the section alike.
    fixture.dir.Write("data/domains/projects/127.0.0.1/_b.htm.zro", "[_b.htm]\r\nurl=" + server.Url("/b.htm") + "\r\n");
    ui::TForm1& window = fixture.Start().MainWindow();
    window.Command(QStringLiteral("Options2"));

    // No key yet: loading a project makes none.
    auto* key = Child<QLineEdit>(window, "IndexNowKey");
    QVERIFY(key->text().isEmpty());
    QVERIFY(key->isReadOnly());
    // Showing the Options page must not write a key into the domain's file either.
    QVERIFY(fixture.dir.Read("data/domains/127.0.0.1.zro").find("IndexNow") == std::string::npos);

    // Save key file...: the key is made, written where the user says and shown.
    ui::QtDialogs::ScriptFileNames({fixture.dir.File("KEY.txt")});
    // The message boxes that follow are answered with OK, so none waits for a user.
    TDialog97::SetDefaultAnswer(ResultOk);
    Child<QPushButton>(window, "IndexNowSaveKeyFile")->click();
    // Read back from the store, not from the window. A missing key becomes an empty text and fails
    // the length check below.
    const std::string made = ReadIndexNowKey(fixture.root->GetWorkspace().Store(), "127.0.0.1").value_or("");
    QCOMPARE(made.size(), std::size_t(32));
    // The file holds the key and nothing else, not even a line end.
    QCOMPARE(fixture.dir.Read("KEY.txt"), made);
    QCOMPARE(key->text().toStdString(), made);
    QVERIFY(Told("The key file was saved as"));

    // Check key file: the site holds it.
    server.SetReply("/" + made + ".txt", test::ScriptedReply::Ok(made));
    Child<QPushButton>(window, "IndexNowCheckKeyFile")->click();
    // The check fetches the file over HTTP, so its result comes later, through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(Told("The key file " + server.Url("/" + made + ".txt") + " holds the key."), 20000);

    // The Submit menu's command: nothing checked, so every project of the domain.
    server.SetReply("/indexnow", test::ScriptedReply::Status("HTTP/1.1 200 OK"));
    QAction* submit = window.MenuAction(QStringLiteral("IndexNowSubmit1"));
    QVERIFY(submit);
    QCOMPARE(submit->text(), QStringLiteral("IndexNow: Submit Checked Projects"));
    submit->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Told("IndexNow: 200 OK for 2 URL(s) of 127.0.0.1"), 20000);
    // Both addresses travel in one request; one request per project would give 2 here.
    QCOMPARE(server.RequestCount("/indexnow"), std::size_t(1));
    // Each project gets its own history file, although the submission was a single request.
    QVERIFY(fixture.dir.Exists("data/domains/projects/127.0.0.1/Index.hst"));
    QVERIFY(fixture.dir.Exists("data/domains/projects/127.0.0.1/_b.htm.hst"));
    QVERIFY(ui::QtDialogs::ShownErrors().empty());
}

QTEST_MAIN(IndexNowUiTest)
#include "indexnow_ui_test.moc"
