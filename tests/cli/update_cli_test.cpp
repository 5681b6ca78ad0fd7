// SPDX-License-Identifier: GPL-3.0-or-later
// An update published with tools/make-update on a local server, installed by `duzuzidur-cli update`.
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvora;
using test::ScriptedReply;

namespace {

// Publishes a signed update on a local server and prepares an older installation that points at
// it. The constructor must keep its order: the key pair comes first because the installation's
// settings need the public line and the build needs the private file, and the site must be built
// before its files can become server replies.
struct UpdateCli : ::testing::Test {
    test::TestHttpServer server;
    test::TempDir dir;
    std::string updateKey;

    UpdateCli()
    {
        dir.MakeInstallation();
        dir.Write("data/data.czc", "1,Old,ENGINE\r\n");
        dir.Write("data/datac.czc", "");
        dir.Write("data/datam.czc", "Name,Url,Notes\r\n");
        const test::ShellResult keygen =
            test::RunShell("'" + std::string(HALVORA_MAKE_UPDATE) + "' keygen '" + dir.File("keys") + "'");
        // A fatal ASSERT cannot be used in a constructor, so a failed tool run is only recorded
        // here and the setup goes on.
        EXPECT_EQ(keygen.status, 0);
        // The first line that keygen prints goes unchanged into zaz.ini, where it joins the
        // [Application] section.
        updateKey = keygen.out.substr(0, keygen.out.find('\n'));
        // The installation stands at update 1 and the published data is built as update 2, so the
        // databases count as outdated. software=1 is reported as current.
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nsoftware=1\r\nmandb=1\r\nupdatecheck=" + server.Url("") +
                                 "\r\n" + updateKey + "\r\n");

        // The data of the update: a main database with two engines and an FFA page.
        dir.Write("new/data.czc", "1,One,ENGINE\r\n2,Two,ENGINE\r\n3,Three,FFA\r\n");
        dir.Write("new/datam.czc", "Name,Url,Notes\r\nManual,http://m.test/,\r\n");
        const test::ShellResult build = test::RunShell(
            "'" + std::string(HALVORA_MAKE_UPDATE) + "' build --key '" + dir.File("keys/update-key.pem") + "' --out '" +
            dir.File("site") + "' --update 2 --data '" + dir.File("new") + "' --mandb 1 >/dev/null");
        EXPECT_EQ(build.status, 0);
        // The replies hold the files as they were read here. A test that wants other content
        // served must call SetReply again, since changing the site folder has no effect.
        for (const char* file : {"softup.php", "english-data.cab", "english-data.cab.sig"})
            server.SetReply(std::string("/enterprise/") + file,
                            ScriptedReply::Ok(dir.Read(std::string("site/enterprise/") + file)));
    }

    test::ShellResult Cli(const std::string& arguments) const
    {
        // The private XDG_CONFIG_HOME keeps the settings of whoever runs the test out of it. 2>&1
        // puts error text into the same output, so the tests look for messages in one place.
        return test::RunShell("XDG_CONFIG_HOME='" + dir.File("config") + "' '" + HALVORA_CLI + "' --appdir '" +
                              dir.Path() + "' " + arguments + " 2>&1");
    }
};

} // namespace

TEST_F(UpdateCli, InstallsAPublishedDataUpdateAndTheNewEnginesAreCounted)
{
    const test::ShellResult result = Cli("update");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "<b>Checking for updates</b>\n"
                          "  Status: <b>Update Completed</b>\n"
                          "  Databases: <b>Update available</b>\n"
                          "    <font color=\"#008800\">Main Database Updated</font>\n"
                          "    <font color=\"#008800\">Database Categories Updated</font>\n"
                          "    <font color=\"#008800\">Ranking Database Updated</font>\n"
                          "  Software Updates: <b>Current</b>\n");
    EXPECT_EQ(dir.Read("data/datam.czc"), "Name,Url,Notes\r\nManual,http://m.test/,\r\n");
    // The stored number moves from 1 to 2, and this is what makes the second update below find
    // nothing newer.
    EXPECT_NE(dir.Read("zaz.ini").find("update=2\r\n"), std::string::npos);
    ASSERT_EQ(server.RequestCount("/enterprise/softup.php"), 1u);
    EXPECT_EQ(server.Requests().front().query, "db_type=english&rg=1");
    EXPECT_EQ(server.Requests().front().Header("User-Agent"), "tessel updater");

    const test::ShellResult engines = Cli("engines");
    // The three rows of the new main database are two ENGINE and one FFA, hence all=3, engines=2
    // and ffa=1. The old database had a single engine.
    EXPECT_EQ(engines.out.substr(0, engines.out.find('\n')), "main all=3 engines=2 ffa=1 networks=0 network_total=0");

    // Nothing newer now.
    const test::ShellResult again = Cli("update");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("Databases: <b>Current</b>"), std::string::npos);
}

TEST_F(UpdateCli, ATamperedCabinetChangesNothingAndFails)
{
    std::string cabinet = dir.Read("site/enterprise/english-data.cab");
    // Flipping one bit of the third byte from the end always changes the content but keeps the
    // length, so a size check could not notice it.
    cabinet[cabinet.size() - 3] ^= 0x20;
    // Only the cabinet is replaced. The signature served beside it still belongs to the original
    // bytes, so the two no longer match.
    server.SetReply("/enterprise/english-data.cab", ScriptedReply::Ok(cabinet));
    const std::string before = dir.Read("zaz.ini");
    const test::ShellResult result = Cli("update");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("    <font color=\"#FF0000\">The cabinet was refused: its signature does not match it."
                              "</font>\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(dir.Read("data/data.czc"), "1,Old,ENGINE\r\n");
    // The settings must stay identical too: if update had moved to 2, the installation would pass
    // for current while holding the old data.
    EXPECT_EQ(dir.Read("zaz.ini"), before);
    // The refused download must not stay behind in the installation folder.
    EXPECT_FALSE(dir.Exists("data.cab"));
}

TEST_F(UpdateCli, WithoutAnUpdateServerNothingIsSent)
{
    // Rewriting the file drops both the updatecheck address and the key line, and the command must
    // then fail with a message before it makes a request.
    dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n");
    const test::ShellResult result = Cli("update");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("No update server is set"), std::string::npos);
    EXPECT_TRUE(server.Requests().empty());
}
