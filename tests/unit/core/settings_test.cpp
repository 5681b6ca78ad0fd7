// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/secret.h"
#include "core/settings.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks Settings over a zaz.ini in a temporary folder: defaults, values of the wrong form,
// immediate writing and the handling of the proxy password. WriteIni replaces the file behind the
// object's back, and the next read sees the new text, so tests can change the stored state between
// calls. The fixed clock makes defaults that depend on the day predictable, and the box with its
// fixed key seals and opens the password. Set and SetProxy need no separate save: the file can be
// compared right after them.
struct SettingsFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 0, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::FixedSecretKey key;
    SecretBox box{key};
    // Stands last because it is built from the members above, and members are initialized in the
    // order of their declaration.
    Settings settings{dir.Path(), clock, dates, &box};
    void WriteIni(const std::string& text) { dir.Write("zaz.ini", text); }
};

TEST_F(SettingsFixture, NoFileGivesEveryDefault)
{
    EXPECT_EQ(settings.Get(keys::kApp), "Halvora Enterprise");
    EXPECT_EQ(settings.Get(keys::kAppName), "duzuzidur");
    EXPECT_EQ(settings.Get(keys::kLang), "english");
    EXPECT_FALSE(settings.Get(keys::kSchedule));
    EXPECT_EQ(settings.Get(keys::kPorts), 5);
    EXPECT_EQ(settings.Get(keys::kTimeout), 90);
    EXPECT_EQ(settings.Get(keys::kUpdate), "0");
    EXPECT_EQ(settings.Get(keys::kReportBorder), 10);
    EXPECT_EQ(settings.Get(keys::kReportCellpadding), 5);
    EXPECT_TRUE(settings.Get(keys::kBands));
    EXPECT_EQ(settings.TemplateFile(), dir.Path() + "/data/domains/report-template.htm");
    EXPECT_EQ(settings.Get(keys::kDoorBorderColor), 0x00C0C0C0u);
    EXPECT_EQ(settings.Get(keys::kDoorTitleColor), 0x000000FFu);
    EXPECT_EQ(settings.Get(keys::kDoorTitleFace), "Arial");
    EXPECT_EQ(settings.Get(keys::kDoorJava), "OFF");
    EXPECT_FALSE(settings.Proxy().enabled);
    // Asking for defaults must not store them.
    EXPECT_FALSE(dir.Exists("zaz.ini")) << "reading creates nothing";
}

TEST_F(SettingsFixture, DefaultsThatDependOnTheDay)
{
    // Today is 3/31/2026: a month back clips to 2/28; a month after yesterday (3/30) is 4/30.
    EXPECT_EQ(settings.DbUpText(), "2/28/2026");
    EXPECT_EQ(settings.SoftUpText(), "2/28/2026");
    WriteIni("[Application]\r\ndbup=\r\nsoftup=\r\n");
    // An empty dbup is not the same as a missing one: missing gives a month back from today, empty
    // gives a month after yesterday. For softup both give a month back.
    EXPECT_EQ(settings.DbUpText(), "4/30/2026");
    EXPECT_EQ(settings.SoftUpText(), "2/28/2026");
    WriteIni("[Application]\r\ndbup=not a date\r\n");
    EXPECT_EQ(settings.DbUpText(), "not a date") << "shown as stored";
    settings.SetDbUp({2026, 1, 2});
    // The date is stored as text in the format from dates, month first and without leading zeros.
    EXPECT_EQ(settings.DbUpText(), "1/2/2026");
}

TEST_F(SettingsFixture, ValuesOfTheWrongFormGiveTheDefault)
{
    WriteIni("[Application]\r\nports=many\r\nschedule=True\r\ntimeout=0x3C\r\n[Report]\r\ntemplatefile=\r\n"
             "[Doorway]\r\nbordercolor=silver\r\ntitlecolor=\r\n");
    EXPECT_EQ(settings.Get(keys::kPorts), 5);
    // "True" is no integer, so the default, false, is returned.
    EXPECT_FALSE(settings.Get(keys::kSchedule));
    // Hex is accepted for integers: 0x3C is 3 * 16 + 12 = 60.
    EXPECT_EQ(settings.Get(keys::kTimeout), 60);
    EXPECT_EQ(settings.TemplateFile(), settings.DefaultTemplateFile());
    // Colours are stricter than the other values: a stored text that is no hex number throws, and
    // so does an empty one.
    EXPECT_THROW(settings.Get(keys::kDoorBorderColor), PlatformError);
    EXPECT_THROW(settings.Get(keys::kDoorTitleColor), PlatformError);
}

TEST_F(SettingsFixture, WritesAreOnDiskAtOnce)
{
    settings.Set(keys::kPorts, 25);
    settings.Set(keys::kSchedule, true);
    settings.Set(keys::kDoorPageBgColor, 0x00FF8000);
    // The keys written are the sole ones in the file; defaults are not filled in. A flag is stored
    // as 1 and a colour as eight hex digits.
    EXPECT_EQ(dir.Read("zaz.ini"),
              "[Application]\r\nports=25\r\nschedule=1\r\n\r\n[Doorway]\r\npagebgcolor=00FF8000\r\n\r\n");
}

TEST_F(SettingsFixture, ProxyOffHidesTheStoredValuesWithoutDeletingThem)
{
    WriteIni("[Proxy]\r\nKeyProxy=0\r\nProxyHost=proxy.local\r\nProxyPort=3128\r\nProxyUsername=bob\r\n"
             "ProxyPassword=plain\r\n");
    const ProxySettings off = settings.Proxy();
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.host, "");
    // StoredProxy gives what the file holds whether or not the proxy is on, where Proxy shows an
    // empty host while it is off.
    EXPECT_EQ(settings.StoredProxy().host, "proxy.local");
    EXPECT_EQ(settings.StoredProxy().password, "plain") << "a plain stored value is accepted";

    settings.SetProxy({true, "proxy.local", "3128", "bob", "plain"});
    const std::string ini = dir.Read("zaz.ini");
    EXPECT_EQ(ini.find("=plain"), std::string::npos) << "the password is sealed at its next write";
    EXPECT_NE(ini.find("ProxyUserName=bob"), std::string::npos) << "written under the other spelling, same key";
    // The search minds case, so this shows that the line with the old spelling was replaced and
    // not joined by a second one.
    EXPECT_EQ(ini.find("ProxyUsername"), std::string::npos);
    EXPECT_EQ(settings.Proxy().password, "plain");
    EXPECT_EQ(settings.Proxy().host, "proxy.local");

    settings.SetProxy({true, "proxy.local", "3128", "bob", "plain"});
    // Sealing takes a fresh nonce, so a second seal of the same password would change these bytes.
    EXPECT_EQ(dir.Read("zaz.ini"), ini) << "an unchanged password is not sealed again";
}

// A proxy password sealed with a key that is gone stays as it is: an Apply with the empty field
// that shows it must not store an empty password in its place. A value too long for its line is
// refused, not cut.
TEST_F(SettingsFixture, AProxyPasswordIsNeitherLostNorCut)
{
    test::TempDir otherDir;
    FileSecretKey otherKey(otherDir.File("key"));
    SecretBox other(otherKey);
    // Sealed with a key from another folder, so the fixture's box cannot open it.
    const std::string foreign = other.Seal("old secret");
    WriteIni("[Proxy]\r\nKeyProxy=1\r\nProxyHost=proxy.local\r\nProxyPassword=" + foreign + "\r\n");
    const ProxySettings shown = settings.Proxy();
    // This flag is what separates a password that could not be opened from one that is really
    // empty.
    EXPECT_TRUE(shown.passwordUnopened);
    EXPECT_EQ(shown.password, "");

    // Gives back what was shown, with the empty password and the flag still set; the sealed text
    // in the file has to survive that.
    settings.SetProxy(shown);
    EXPECT_NE(dir.Read("zaz.ini").find("ProxyPassword=" + foreign), std::string::npos);
    // The flag is left at its default here, so the password given counts as newly typed.
    settings.SetProxy({true, "proxy.local", "", "", "new"});
    EXPECT_EQ(settings.Proxy().password, "new") << "a typed password replaces it";
    EXPECT_FALSE(settings.Proxy().passwordUnopened);

    const std::string before = dir.Read("zaz.ini");
    ProxySettings tooLong{true, "proxy.local", "", "", std::string(Settings::MaxProxyPasswordBytes() + 1, 'p')};
    EXPECT_THROW(settings.SetProxy(tooLong), PlatformError);
    // The password is now at its limit, so the host, one byte over its room, is the reason for the
    // second refusal.
    tooLong.password = std::string(Settings::MaxProxyPasswordBytes(), 'p');
    tooLong.host = std::string(Settings::ProxyValueRoom("ProxyHost") + 1, 'h');
    EXPECT_THROW(settings.SetProxy(tooLong), PlatformError);
    // Both refusals come before anything is written, so no part of the new values reaches the
    // file.
    EXPECT_EQ(dir.Read("zaz.ini"), before);
    tooLong.host = "proxy.local";
    settings.SetProxy(tooLong);
    EXPECT_EQ(settings.Proxy().password, tooLong.password) << "the longest password is kept whole";
}

TEST_F(SettingsFixture, IgnoredWriteErrors)
{
    // The folder does not exist, but building the object does not fail; the first write does.
    Settings broken(dir.File("no/such/folder"), clock, dates, &box);
    EXPECT_THROW(broken.Set(keys::kLang, "x"), PlatformError);
    // The same failed write is swallowed here, for callers that can go on without the value being
    // stored.
    EXPECT_NO_THROW(broken.SetIgnoringErrors(keys::kPorts, 3));
}

} // namespace
