// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret.h"
#include "core/settings.h"
#include "options/connection_options.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "ui/options_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <memory>

#include <unistd.h>

using namespace halvora;

// Drives the options form through its widgets and checks the outcome in the ConnectionOptions
// object, the settings, the zaz.ini file and two fake HTTP clients. Each test builds its own World
// with its own temporary folder, so nothing stored by one test reaches the next. Input enters as
// ini text written before the options are constructed, or as clicks, keys and values on widgets
// found by object name. Results come from the widgets or from the proxy the registered clients
// were given.
class OptionsFormTest : public QObject {
    Q_OBJECT

    struct World {
        // Order matters here: members are constructed from top to bottom, and box needs key while
        // settings needs dir, clock, dates and box. Destruction runs in reverse, so the form goes
        // before the options it was built on.
        test::TempDir dir;
        test::ManualClock clock;
        DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
        test::FixedSecretKey key;
        SecretBox box{key};
        Settings settings{dir.Path(), clock, dates, &box};
        std::unique_ptr<ConnectionOptions> options;
        test::FakeHttp rank;
        test::FakeHttpFactory submit;
        std::unique_ptr<TOptionsForm> form;

        // The settings object already exists when this body runs, so the ini text reaches it
        // through later reads. An empty text writes no file, which lets
        // spinChangesActAtOnceAndApplyStoresThem tell that nothing is stored yet.
        explicit World(const std::string& ini = {})
        {
            if (!ini.empty())
                dir.Write("zaz.ini", ini);
            options = std::make_unique<ConnectionOptions>(settings);
            options->Register(rank);
            options->Register(submit);
            form = std::make_unique<TOptionsForm>(*options);
            form->show();
        }
        template <typename T>
        T* Find(const char* name) const
        {
            // findChild searches all descendants, so the panel that holds the widget does not
            // matter. Null means no child has both this name and this type; qFatal then ends the
            // run, so callers use the result unchecked.
            T* widget = form->findChild<T*>(QString::fromLatin1(name));
            if (!widget)
                qFatal("no widget %s", name);
            return widget;
        }
    };

private Q_SLOTS:
    void captionsAndWidgets()
    {
        World w;
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Options"));
        QVERIFY(!w.form->isModal());
        auto* panels = w.form->findChild<QTabWidget*>();
        QVERIFY(panels);
        QCOMPARE(panels->tabText(0), QStringLiteral("Timeouts Ports"));
        QCOMPARE(panels->tabText(1), QStringLiteral("Proxy Settings"));
        QCOMPARE(w.Find<QLineEdit>("HttpPass")->echoMode(), QLineEdit::Password);
        QCOMPARE(w.Find<QRadioButton>("RadioButton2")->text(), QStringLiteral("I am behind a firewall or proxy"));
        QCOMPARE(w.Find<QRadioButton>("RadioButton1")->text(), QStringLiteral("I am not behind a firewall or proxy"));
        QCOMPARE(w.Find<QPushButton>("Button1")->text(), QStringLiteral("Apply"));
        QCOMPARE(w.Find<QPushButton>("Button3")->text(), QStringLiteral("Apply"));
        QCOMPARE(w.Find<QPushButton>("Button2")->text(), QStringLiteral("Close"));
        bool timeoutsTip = false, proxyTip = false;
        for (const QLabel* label : w.form->findChildren<QLabel*>()) {
            timeoutsTip |= label->text().startsWith(QStringLiteral(
                "Timeouts and port settings are only for the Auto submissions and Scheduler.<br>If you"));
            proxyTip |= label->text() == QStringLiteral("If you are running any antivirus software or firewall make "
                                                        "sure this software has permission to access the internet.");
        }
        QVERIFY(timeoutsTip);
        QVERIFY(proxyTip);
    }

    void showPanelBringsItToTheFront()
    {
        // World has already shown the form, and the visibility checks depend on that: a child of a
        // hidden window does not count as visible, even on the current tab.
        World w;
        w.form->ShowPanel(TOptionsForm::Panel::ProxySettings);
        QVERIFY(w.form->isVisible());
        QVERIFY(w.Find<QWidget>("ProxySettings")->isVisible());
        QVERIFY(!w.Find<QWidget>("TimeoutsPorts")->isVisible());
        w.form->ShowPanel(TOptionsForm::Panel::TimeoutsPorts);
        QVERIFY(w.Find<QWidget>("TimeoutsPorts")->isVisible());
        QTest::mouseClick(w.Find<QPushButton>("Button2"), Qt::LeftButton);
        QVERIFY(!w.form->isVisible());
    }

    void spinFields_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("ports");
        QTest::newRow("fresh") << QString() << 90 << 5;
        QTest::newRow("stored") << QStringLiteral("[Application]\r\ntimeout=45\r\nports=12\r\n") << 45 << 12;
        // Stored values are clamped to the nearer end of the range: 7 is under 30 and gives 30, 80
        // is over 25 and gives 25. In the next row text and an empty value fall back to 90 and 5,
        // as on a fresh start.
        QTest::newRow("out of range") << QStringLiteral("[Application]\r\ntimeout=7\r\nports=80\r\n") << 30 << 25;
        QTest::newRow("not numbers") << QStringLiteral("[Application]\r\ntimeout=x\r\nports=\r\n") << 90 << 5;
    }
    void spinFields()
    {
        QFETCH(QString, ini);
        QFETCH(int, timeout);
        QFETCH(int, ports);
        World w(ini.toStdString());
        QCOMPARE(w.Find<QSpinBox>("timeoutspin")->value(), timeout);
        QCOMPARE(w.Find<QSpinBox>("portsspin")->value(), ports);
        QCOMPARE(w.Find<QSpinBox>("timeoutspin")->minimum(), 30);
        QCOMPARE(w.Find<QSpinBox>("timeoutspin")->maximum(), 120);
        QCOMPARE(w.Find<QSpinBox>("portsspin")->minimum(), 1);
        QCOMPARE(w.Find<QSpinBox>("portsspin")->maximum(), 25);
    }

    void spinChangesActAtOnceAndApplyStoresThem()
    {
        World w;
        // Both new values differ from the starting 5 and 90, because setValue signals nothing when
        // the value stays the same. The options follow at once, while the file must still be
        // absent before Button1 is clicked.
        w.Find<QSpinBox>("portsspin")->setValue(1);
        w.Find<QSpinBox>("timeoutspin")->setValue(31);
        QCOMPARE(w.options->Ports(), 1);
        QCOMPARE(w.options->TimeoutSeconds(), 31);
        QVERIFY(!w.dir.Exists("zaz.ini"));
        QTest::mouseClick(w.Find<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(w.settings.Get(keys::kPorts), 1);
        QCOMPARE(w.settings.Get(keys::kTimeout), 31);
    }

    void proxyOffShowsEmptyFieldsWhateverIsStored()
    {
        World w("[Proxy]\r\nKeyProxy=0\r\nProxyHost=proxy.local\r\nProxyPort=3128\r\nProxyUserName=bob\r\n"
                "ProxyPassword=plain\r\n");
        // The form was built before this call, so its fields must follow a load that happens
        // later. With KeyProxy=0 the stored values stay out of the fields and the client gets no
        // host.
        w.options->LoadProxySettings();
        for (const char* name : {"HttpProxy", "HttpPort", "HttpUsername", "HttpPass"})
            QVERIFY2(w.Find<QLineEdit>(name)->text().isEmpty(), name);
        QVERIFY(!w.Find<QRadioButton>("RadioButton2")->isChecked());
        QVERIFY(w.Find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(w.rank.Request().Proxy().host.empty());
    }

    void proxyOnFillsFieldsAndClients()
    {
        // The literal is split after \xb6 because a hex escape swallows every hex digit that
        // follows, and the next letter, b, is one. C3 B6 is one UTF-8 character, so the name has
        // three characters in four bytes.
        World w("[Proxy]\r\nKeyProxy=1\r\nProxyHost=proxy.local\r\nProxyPort=3128\r\nProxyUserName=b\xc3\xb6"
                "b\r\n"
                "ProxyPassword=plain\r\n");
        w.options->LoadProxySettings();
        QCOMPARE(w.Find<QLineEdit>("HttpProxy")->text(), QStringLiteral("proxy.local"));
        QCOMPARE(w.Find<QLineEdit>("HttpPort")->text(), QStringLiteral("3128"));
        QCOMPARE(w.Find<QLineEdit>("HttpUsername")->text(), QString::fromUtf8("b\xc3\xb6"
                                                                              "b"));
        QCOMPARE(w.Find<QLineEdit>("HttpPass")->text(), QStringLiteral("plain"));
        QVERIFY(w.Find<QRadioButton>("RadioButton2")->isChecked());
        QCOMPARE(w.rank.Request().Proxy().host, std::string("proxy.local"));
        // A client created after the load must come out with the proxy already set, so the factory
        // has to remember it for later clients.
        QCOMPARE(w.submit.Create()->Request().Proxy().password, std::string("plain"));
    }

    void applyProxyWritesAndLoads()
    {
        World w;
        QTest::mouseClick(w.Find<QRadioButton>("RadioButton2"), Qt::LeftButton);
        QTest::keyClicks(w.Find<QLineEdit>("HttpProxy"), QStringLiteral("proxy.local"));
        QTest::keyClicks(w.Find<QLineEdit>("HttpPort"), QStringLiteral("8080"));
        QTest::keyClicks(w.Find<QLineEdit>("HttpUsername"), QStringLiteral("bob"));
        QTest::keyClicks(w.Find<QLineEdit>("HttpPass"), QStringLiteral("s3cret"));
        QTest::mouseClick(w.Find<QPushButton>("Button3"), Qt::LeftButton);
        QCOMPARE(w.rank.Request().Proxy().host, std::string("proxy.local"));
        QCOMPARE(w.rank.Request().Proxy().port, std::string("8080"));
        QCOMPARE(w.rank.Request().Proxy().password, std::string("s3cret"));
        const std::string ini = w.dir.Read("zaz.ini");
        QVERIFY(ini.find("KeyProxy=1") != std::string::npos);
        QVERIFY(ini.find("s3cret") == std::string::npos);

        // "Not behind a proxy" and Apply: every client goes direct, the typed values stay stored.
        QTest::mouseClick(w.Find<QRadioButton>("RadioButton1"), Qt::LeftButton);
        QTest::mouseClick(w.Find<QPushButton>("Button3"), Qt::LeftButton);
        QVERIFY(w.rank.Request().Proxy().host.empty());
        QVERIFY(w.rank.Request().Proxy().password.empty());
        QVERIFY(w.submit.Proxy().host.empty());
        QVERIFY(w.Find<QLineEdit>("HttpProxy")->text().isEmpty());
        // Switching off clears what the clients use, not what is stored: enabled turns false while
        // host, port and user name survive.
        const ProxySettings stored = w.settings.StoredProxy();
        QVERIFY(!stored.enabled);
        QCOMPARE(stored.host, std::string("proxy.local"));
        QCOMPARE(stored.port, std::string("8080"));
        QCOMPARE(stored.username, std::string("bob"));
    }

    void failedProxyWriteIsReported()
    {
        World w;
        QString reported;
        w.form->SetErrorHandler([&](const QString& text) { reported = text; });
        // A folder where the writer puts its temporary file: the write fails, even for root.
        std::filesystem::create_directory(w.dir.File("zaz.ini.tmp-" + std::to_string(::getpid())));
        // The process id in the folder's name has to match the one in the writer's temporary file
        // name, or nothing would block the write and no text would be reported.
        QTest::mouseClick(w.Find<QPushButton>("Button3"), Qt::LeftButton);
        QVERIFY(!reported.isEmpty());
    }
};

QTEST_MAIN(OptionsFormTest)
#include "options_form_test.moc"
