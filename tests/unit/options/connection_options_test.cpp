// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret.h"
#include "core/settings.h"
#include "options/connection_options.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace halvora;

namespace {

// Checks how timeout, port count and proxy travel between the settings file, the options object
// and the HTTP clients. Timeout and ports are live values that reach the file when they are
// applied. A proxy is stored and handed to the registered clients and the listener in one step.
// The fixture uses a real settings file in a temporary folder, so tests can write it beforehand or
// read back its text.
struct ConnectionOptionsFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::FixedSecretKey key;
    SecretBox box{key};
    // The members are built in the order of their declaration, and this one takes the folder,
    // clock, dates and box, so it has to stay below them.
    Settings settings{dir.Path(), clock, dates, &box};
};

TEST_F(ConnectionOptionsFixture, FreshSettingsGiveNinetySecondsFivePortsAndNoProxy)
{
    ConnectionOptions options(settings);
    EXPECT_EQ(options.TimeoutSeconds(), 90);
    EXPECT_EQ(options.Ports(), 5);
    const ProxySettings proxy = options.LoadProxySettings();
    EXPECT_FALSE(proxy.enabled);
    EXPECT_TRUE(proxy.host.empty());
    EXPECT_FALSE(dir.Exists("zaz.ini")) << "reading writes nothing";
}

TEST_F(ConnectionOptionsFixture, StoredValuesAreBroughtIntoTheirRanges)
{
    struct Case {
        const char* timeout;
        const char* ports;
        int wantTimeout;
        int wantPorts;
    };
    // Numbers outside the range go to the nearest end: timeouts to 30 or 120 seconds, ports to 1
    // or 25. Text that is no number, or an empty value, gives the default of 90 or 5 instead.
    for (const Case& c :
         {Case{"45", "12", 45, 12}, Case{"10", "0", 30, 1}, Case{"500", "99", 120, 25}, Case{"abc", "", 90, 5}}) {
        // The file is replaced behind the same Settings object, so each pass depends on the values
        // being read afresh.
        dir.Write("zaz.ini", std::string("[Application]\r\ntimeout=") + c.timeout + "\r\nports=" + c.ports + "\r\n");
        ConnectionOptions options(settings);
        EXPECT_EQ(options.TimeoutSeconds(), c.wantTimeout) << c.timeout;
        EXPECT_EQ(options.Ports(), c.wantPorts) << c.ports;
    }
}

TEST_F(ConnectionOptionsFixture, LiveValuesActAtOnceAndApplyStoresThem)
{
    ConnectionOptions options(settings);
    options.SetPorts(1);
    options.SetTimeoutSeconds(31);
    EXPECT_EQ(options.Ports(), 1);
    EXPECT_EQ(options.TimeoutSeconds(), 31);
    EXPECT_EQ(settings.Get(keys::kPorts), 5) << "not stored before Apply";
    // One step outside the range on purpose: 26 ports become 25, and 29 seconds become 30. The
    // setters limit the value at once, so the limited one is what gets stored.
    options.SetPorts(26);
    options.SetTimeoutSeconds(29);
    EXPECT_EQ(options.Ports(), 25);
    EXPECT_EQ(options.TimeoutSeconds(), 30);
    options.ApplyTimeouts();
    EXPECT_EQ(settings.Get(keys::kPorts), 25);
    EXPECT_EQ(settings.Get(keys::kTimeout), 30);
    EXPECT_NE(dir.Read("zaz.ini").find("ports=25\r\n"), std::string::npos) << "decimal text";
}

TEST_F(ConnectionOptionsFixture, ApplyOfTimeoutsIgnoresAFailedWrite)
{
    ConnectionOptions options(settings);
    // A folder where the writer puts its temporary file: the write fails, even for root.
    std::filesystem::create_directory(dir.File("zaz.ini.tmp-" + std::to_string(::getpid())));
    options.SetPorts(7);
    // The failure is swallowed here, so a caller learns nothing of it.
    EXPECT_NO_THROW(options.ApplyTimeouts());
    EXPECT_EQ(options.Ports(), 7) << "the field keeps its value";
}

TEST_F(ConnectionOptionsFixture, ProxyGoesToEveryClientAndOffClearsThemButKeepsTheFile)
{
    ConnectionOptions options(settings);
    test::FakeHttp rank, update;
    // A factory is registered like a client, but passes the proxy on to the requests it creates
    // later.
    test::FakeHttpFactory submit;
    options.Register(rank);
    options.Register(update);
    options.Register(submit);
    // Starts with a host that no check expects, so the checks below pass only if the listener was
    // called.
    ProxySettings shown{true, "x", "x", "x", "x"};
    options.SetProxyListener([&](const ProxySettings& proxy) { shown = proxy; });

    options.ApplyProxy({true, "proxy.local", "3128", "bob", "s3cret"});
    // The braces need one pointer type for all elements; the cast makes the address of the
    // non-const variable match the others.
    for (const ProxySettings* p : {&rank.Request().Proxy(), &update.Request().Proxy(), &submit.Proxy(),
                                   static_cast<const ProxySettings*>(&shown)}) {
        EXPECT_TRUE(p->enabled);
        EXPECT_EQ(p->host, "proxy.local");
        EXPECT_EQ(p->port, "3128");
        EXPECT_EQ(p->username, "bob");
        EXPECT_EQ(p->password, "s3cret") << "clients get the plain password";
    }
    EXPECT_EQ(submit.Create()->Request().Proxy().host, "proxy.local") << "each request of the run gets it";
    const std::string ini = dir.Read("zaz.ini");
    EXPECT_EQ(ini.find("s3cret"), std::string::npos) << "the password is protected at rest";
    // Host, password, port, user name, then the switch.
    const std::size_t host = ini.find("ProxyHost=proxy.local"), password = ini.find("ProxyPassword=HVSEAL1:"),
                      port = ini.find("ProxyPort=3128"), user = ini.find("ProxyUserName=bob"),
                      on = ini.find("KeyProxy=1");
    // One check for a missing key is enough: npos is the largest value, so if an earlier key were
    // missing, one of the comparisons below would fail.
    ASSERT_NE(on, std::string::npos);
    EXPECT_LT(host, password);
    EXPECT_LT(password, port);
    EXPECT_LT(port, user);
    EXPECT_LT(user, on);

    // "Not behind a proxy": every client goes direct at once, the typed values stay stored.
    options.ApplyProxy({false, "proxy.local", "3128", "bob", "s3cret"});
    // Clients get an empty record, not the typed values with the switch off.
    for (const ProxySettings* p : {&rank.Request().Proxy(), &update.Request().Proxy(), &submit.Proxy(),
                                   static_cast<const ProxySettings*>(&shown)}) {
        EXPECT_FALSE(p->enabled);
        EXPECT_TRUE(p->host.empty());
        EXPECT_TRUE(p->port.empty());
        EXPECT_TRUE(p->username.empty());
        EXPECT_TRUE(p->password.empty());
    }
    EXPECT_EQ(settings.StoredProxy().host, "proxy.local");
    EXPECT_EQ(settings.StoredProxy().username, "bob");
    // The stored password comes back in plain text, although the file holds it protected.
    EXPECT_EQ(settings.StoredProxy().password, "s3cret");

    options.Unregister(rank);
    options.ApplyProxy({true, "other", "", "", ""});
    // The host is empty from the step before, so "other" would show up here if the client were
    // still served.
    EXPECT_TRUE(rank.Request().Proxy().host.empty()) << "unregistered clients are left alone";
    EXPECT_EQ(update.Request().Proxy().host, "other");
}

TEST_F(ConnectionOptionsFixture, AStoredPlainPasswordIsAccepted)
{
    // The password has no protection prefix, as if typed into the file by hand, and is taken as it
    // stands.
    dir.Write("zaz.ini",
              "[Proxy]\r\nKeyProxy=1\r\nProxyHost=h\r\nProxyPort=8080\r\nProxyUsername=u\r\nProxyPassword=plain\r\n");
    ConnectionOptions options(settings);
    test::FakeHttp client;
    options.Register(client);
    // No ApplyProxy call is needed: registering and loading are enough to bring the stored proxy
    // to the client.
    options.LoadProxySettings();
    EXPECT_EQ(client.Request().Proxy().password, "plain");
    EXPECT_EQ(client.Request().Proxy().port, "8080");
}

} // namespace
