// SPDX-License-Identifier: GPL-3.0-or-later
// The update stages driven by a fake client: the check, the database cabinet and the software
// cabinet, with their signatures, versions, files and status tree.
#include "core/messages.h"
#include "core/settings.h"
#include "support/cabinet_maker.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "update/updater.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace halvora;
using test::FakeReply;

namespace {

// The tests run whole updates against a fake HTTP client and compare the status tree, the
// addresses asked, the files on disk and the settings with what is expected. A test writes
// zaz.ini, fills a map of canned answers and calls Run(), which clicks the update button and
// answers requests until none is open. The stages come in a fixed order: the check, the database
// cabinet and its signature, then the software cabinet and its signature. Versions in the settings
// decide what is due, so each test sets them before it runs.
constexpr const char* kCheck = "http://up.test/enterprise/softup.php?db_type=english&rg=";
// This address is the updatefiles value that WriteSettings writes plus a fixed path, so the two
// must change together; a mismatch would show up as 404 answers.
constexpr const char* kDataCab = "http://files.test/enterprise/english-data.cab";
constexpr const char* kSoftwareCab = "http://files.test/enterprise/english-software.cab";

// Expected texts go through the updater's own colouring, so most tests check the wording and not
// the markup. Only the test for a file that cannot be written spells the font tag out.
std::string Red(const std::string& text)
{
    return Updater::RedLine(text);
}
std::string Green(const std::string& text)
{
    return Updater::GreenLine(text);
}

// Members are built in the order they are declared, so the folder, clock, dates, settings and
// client must stay above the updater that is built from them. The settings object exists before
// any test writes zaz.ini, so the tests count on the file being read later than that.
struct UpdaterFixture : ::testing::Test {
    test::TempDir dir;
    // The fixed day is what makes the expected dates constant: an installed update is dated
    // 3/31/2026, and where no date is stored the tests expect 2/28/2026.
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates;
    halvora::Settings settings{dir.Path(), clock, dates};
    test::FakeHttp client;
    test::UpdateSigner signer;
    Updater updater;
    // Records the order in which the updater calls its two data handlers. It stays empty when an
    // update never touches the installed databases.
    std::vector<std::string> hooks;
    // Replies by address; anything else is answered 404.
    std::map<std::string, FakeReply> server;

    // The flag is passed straight to the updater; true makes newer software something to report
    // and not to download.
    explicit UpdaterFixture(bool softwareFromPackageManager = false)
        : updater({dir.Path(), settings, client, clock, dates, softwareFromPackageManager})
    {
        dir.MakeInstallation();
        // These old contents are what the refusal tests look for afterwards to prove that nothing
        // was unpacked.
        dir.Write("data/data.czc", "old main\r\n");
        dir.Write("data/datam.czc", "old manual\r\n");
        updater.SetCloseDataHandler([this] { hooks.push_back("close"); });
        updater.SetReloadDataHandler([this] { hooks.push_back("reload"); });
    }

    // [Application] with the update server, the key and the given lines.
    void WriteSettings(const std::string& lines, bool withKey = true)
    {
        // The given lines land at the end of [Application], so they are read as keys of that
        // section unless they open another. Without the key the updatekey line is still written,
        // but blank.
        dir.Write("zaz.ini", "[Application]\r\nupdatecheck=http://up.test\r\nupdatefiles=http://files.test/\r\n"
                             "updatekey=" +
                                 (withKey ? signer.PublicKeyBase64() : std::string()) + "\r\n" + lines);
    }
    // The map is searched by the exact address, so the same answer is stored for local versions 0
    // to 5. A test with a local software version of 6 or more would get 404 for its check.
    void Check(const std::string& body, int status = 200)
    {
        // rg carries the local software version.
        for (const char* rg : {"0", "1", "2", "3", "4", "5"})
            server[std::string(kCheck) + rg] = FakeReply::Of(status, status == 200 ? "OK" : "Error", body);
    }
    // A cabinet and its signature at `address`.
    void Publish(const std::string& address, const std::string& cabinet)
    {
        server[address] = FakeReply::Of(200, "OK", cabinet);
        // The signature covers the exact cabinet bytes and is served at the cabinet's address plus
        // ".sig". Tests that need a wrong or absent signature fill the map themselves.
        server[address + ".sig"] = FakeReply::Of(200, "OK", signer.Sign(cabinet));
    }
    // The files are the same whatever the info text says, so a test can give a component an
    // unchanged version and still see its file replaced.
    static std::string DataCabinet(const std::string& info)
    {
        return test::MakeCabinet({{"update-info.txt", info},
                                  {"data/data.czc", "new main\r\n"},
                                  {"data/datam.czc", "new manual\r\n"},
                                  {"data/ranking.czc", "[List]\r\nEngine\r\n"}});
    }

    // Presses "Update" and answers every request until the update ends.
    void Run()
    {
        bool ended = false;
        // The subscription is held in a local variable so that the handler, which refers to
        // another local, stays connected for just this run.
        const Subscription watch = updater.Ended().Connect([&] { ended = true; });
        updater.dbupdateClick();
        // Answering one request may make the updater send the next at once, which keeps the client
        // busy and the loop going. The longest update here needs five answers, so the limit of 20
        // only stops a run that would never end.
        for (int guard = 0; client.Busy() && guard < 20; ++guard) {
            const auto found = server.find(client.LastRequest().Url());
            client.Reply(found != server.end() ? found->second : FakeReply::Of(404, "Not Found"));
        }
        // This also holds for an update that sends nothing: the loop is then skipped, and the end
        // must have been announced during the click itself.
        EXPECT_TRUE(ended);
        EXPECT_FALSE(updater.Running());
    }

    // Addresses come in the order sent and add up over the whole test, since nothing clears them
    // between two runs.
    std::vector<std::string> Urls() const
    {
        std::vector<std::string> urls;
        for (const HttpRequest& request : client.Requests())
            urls.push_back(request.Url());
        return urls;
    }

    // The tree as the command line prints it: one node a line, children indented by two blanks.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const HtmlTree& tree = updater.UpdateView();
        // The lambda is held in a std::function because it has to call itself by name. A node is
        // added before its children, so the lines keep the tree's order; a node at depth 2 gets
        // four blanks, which is why the expected messages begin with four.
        const std::function<void(HtmlTree::NodeId, int)> add = [&](HtmlTree::NodeId node, int depth) {
            lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + tree.Text(node));
            for (const HtmlTree::NodeId child : tree.Children(node))
                add(child, depth + 1);
        };
        for (const HtmlTree::NodeId root : tree.Roots())
            add(root, 0);
        return lines;
    }

    std::string Value(const TextKey& key) const { return settings.Get(key); }
};

const std::string kRoot = "<b>Checking for updates</b>";
// This status means that the update ran through its stages, not that all went well: a refused
// cabinet gives the same line with a red message further down.
const std::string kCompleted = "  Status: <b>Update Completed</b>";
const std::string kDbCurrent = "  Databases: <b>Current</b>";
// The line tells what the check found and stays as it is when the download or the unpacking fails
// afterwards.
const std::string kDbAvailable = "  Databases: <b>Update available</b>";
const std::string kSwCurrent = "  Software Updates: <b>Current</b>";
const std::string kSwAvailable = "  Software Updates: <b>Update available</b>";

// A program installed by the package manager.
struct PackagedUpdaterFixture : UpdaterFixture {
    PackagedUpdaterFixture() : UpdaterFixture(true) {}
};

} // namespace

// Both local versions equal the offered ones, 5 and 3, so the check is the only request. It
// carries the local software version, hence the 3 at the end of the address.
TEST_F(UpdaterFixture, EverythingCurrentDownloadsNothing)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=5\r\nsoftware=3\r\n");
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{kRoot, kCompleted, kDbCurrent, kSwCurrent}));
    ASSERT_EQ(Urls(), (std::vector<std::string>{std::string(kCheck) + "3"}));
    EXPECT_EQ(client.LastRequest().Agent(), "tessel updater");
    EXPECT_TRUE(hooks.empty());
    EXPECT_EQ(updater.ErrorLineCount(), 0);
    EXPECT_FALSE(dir.Exists("data.cab"));
    EXPECT_FALSE(dir.Exists("software.cab"));
}

// Going from update 5 to 6 triggers the download, but the lines depend on each component: db 2 to
// 3, cats 2 to 3 and rank 2 to 4 get one, while mandb stays at 2 and gets none.
TEST_F(UpdaterFixture, ANewerDatabaseIsUnpackedAndOnlyNewerComponentsGetALine)
{
    WriteSettings("update=5\r\nsoftware=3\r\ndb=2\r\nmandb=2\r\ncats=2\r\nrank=2\r\n");
    Check("update=6\r\nsoftware=3\r\n");
    const std::string cabinet = DataCabinet("db=3\r\nmandb=2\r\ncats=3\r\nrank=4\r\nsoftware=3\r\nupdate=6\r\n");
    Publish(kDataCab, cabinet);
    Run();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{kRoot, kCompleted, kDbAvailable, "    " + Green("Main Database Updated"),
                                        "    " + Green("Database Categories Updated"),
                                        "    " + Green("Ranking Database Updated"), kSwCurrent}));
    // The cabinet is asked for first and its signature second, and nothing follows because the
    // software is current.
    EXPECT_EQ(Urls(), (std::vector<std::string>{std::string(kCheck) + "3", kDataCab, std::string(kDataCab) + ".sig"}));
    // Every file was unpacked, the manual list too although its version is not newer.
    EXPECT_EQ(dir.Read("data/data.czc"), "new main\r\n");
    EXPECT_EQ(dir.Read("data/datam.czc"), "new manual\r\n");
    EXPECT_EQ(dir.Read("data/ranking.czc"), "[List]\r\nEngine\r\n");
    EXPECT_EQ(dir.Read("data.cab"), cabinet);
    EXPECT_TRUE(dir.Exists("update-info.txt"));
    // The data is closed before the files are replaced and read again afterwards, once each for
    // the whole cabinet.
    EXPECT_EQ(hooks, (std::vector<std::string>{"close", "reload"}));
    EXPECT_EQ(Value(keys::kDb), "3");
    EXPECT_EQ(Value(keys::kManDb), "2");
    EXPECT_EQ(Value(keys::kCats), "3");
    EXPECT_EQ(Value(keys::kRank), "4");
    EXPECT_EQ(Value(keys::kUpdate), "6");
    EXPECT_EQ(Value(keys::kSoftware), "3");
    EXPECT_EQ(settings.DbUpText(), "3/31/2026");
    EXPECT_EQ(updater.DatabasesDate(), "3/31/2026");
    EXPECT_FALSE(dir.Exists("software.cab"));
}

// Software 4 against 3 is downloaded and stored with its signature but not unpacked, so the
// program inside must not appear in the folder.
TEST_F(UpdaterFixture, NewerSoftwareOnlyIsLeftForTheRestartProgram)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=5\r\nsoftware=4\r\n");
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "#!/bin/sh\n"}});
    Publish(kSoftwareCab, cabinet);
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           kRoot, kCompleted, kDbCurrent, kSwAvailable,
                           "    " + Red("To complete this update please shut down and restart this software")}));
    // The restart notice is red, yet it is not counted as an error.
    EXPECT_EQ(updater.ErrorLineCount(), 0);
    EXPECT_EQ(dir.Read("software.cab"), cabinet);
    EXPECT_EQ(dir.Read("software.cab.sig"), signer.Sign(cabinet));
    EXPECT_FALSE(dir.Exists("duzuzidur"));
    // The new version is recorded as soon as the cabinet is stored, before the restart has
    // installed it.
    EXPECT_EQ(Value(keys::kSoftware), "4");
    EXPECT_EQ(settings.SoftUpText(), "3/31/2026");
    EXPECT_EQ(updater.SoftwareDate(), "3/31/2026");
    EXPECT_TRUE(hooks.empty());
}

// The package manager brings newer software: it is told of, at every check until it is there,
// and never downloaded; the databases are updated as always.
TEST_F(PackagedUpdaterFixture, NewerSoftwareIsLeftToThePackageManager)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=6\r\nsoftware=4\r\n");
    Publish(kDataCab, DataCabinet("db=1\r\nmandb=1\r\ncats=1\r\nrank=1\r\nsoftware=4\r\nupdate=6\r\n"));
    Publish(kSoftwareCab, test::MakeCabinet({{"duzuzidur", "new"}}));
    const std::vector<std::string> told = {kSwAvailable,
                                           "    " + Red("Install it with your system's package manager.")};
    Run();
    const std::vector<std::string> lines = Lines();
    // The next check steps back two from the end, which is only valid with at least two lines, so
    // a shorter tree has to stop the test here.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), told);
    EXPECT_EQ(Urls(), (std::vector<std::string>{std::string(kCheck) + "3", kDataCab, std::string(kDataCab) + ".sig"}));
    EXPECT_EQ(Value(keys::kUpdate), "6");
    // The database cabinet's info names software 4, but the setting keeps the version that is
    // really installed. That is what makes the notice return at the next check.
    EXPECT_EQ(Value(keys::kSoftware), "3");
    EXPECT_FALSE(dir.Exists("software.cab"));
    EXPECT_EQ(updater.ErrorLineCount(), 0);

    // The first run raised update to 6, so the databases are now current, while software is still
    // 3 against 4 and is told of again.
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{kRoot, kCompleted, kDbCurrent, told[0], told[1]}));
    EXPECT_FALSE(dir.Exists("software.cab"));
}

// In the code the first two digits name the stage (00 the check, 01 the database cabinet, 02 the
// software cabinet) and the last three are the HTTP status, so a check answered with 500 gives
// 00-500. The two result lines stay blank because no versions were learned.
TEST_F(UpdaterFixture, AFailedCheckAddsOneRedLineAndDownloadsNothing)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("", 500);
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{kRoot, "  Status: <b>Update check completed</b>",
                                                 "    " + Red("There was an error downloading the update Code# 00-500"),
                                                 "  Software Databases: ", "  Software Updates: "}));
    EXPECT_EQ(client.Requests().size(), 1u);
    EXPECT_EQ(updater.ErrorLineCount(), 1);
}

TEST_F(UpdaterFixture, AMissingSoftwareCabinetOffersTheSoftwareAgain)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=5\r\nsoftware=4\r\n");
    Run();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{kRoot, kCompleted, kDbCurrent, kSwAvailable,
                                        "    " + Red("There was an error downloading the update Code# 02-404")}));
    // A failed software stage puts the version back to 1 instead of leaving 3. Since 1 is below
    // the offered 4, the next check finds the software due again.
    EXPECT_EQ(Value(keys::kSoftware), "1");
    EXPECT_FALSE(dir.Exists("software.cab"));
}

// Missing keys count as 0, so the check asks with rg=0. Components offered at 1 are newer and get
// a line; cats is offered at 0, equals the local value and gets none.
TEST_F(UpdaterFixture, ASettingsFileWithoutVersionsReadsEveryVersionAsZero)
{
    WriteSettings("");
    Check("update=1\r\nsoftware=0\r\n");
    Publish(kDataCab, DataCabinet("db=1\r\nmandb=1\r\ncats=0\r\nrank=1\r\nsoftware=0\r\nupdate=1\r\n"));
    Run();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{kRoot, kCompleted, kDbAvailable, "    " + Green("Main Database Updated"),
                                        "    " + Green("Manual Database Updated"),
                                        "    " + Green("Ranking Database Updated"), kSwCurrent}));
    EXPECT_EQ(client.Requests().front().Url(), std::string(kCheck) + "0");
    EXPECT_EQ(Value(keys::kUpdate), "1");
    EXPECT_EQ(Value(keys::kCats), "0");
}

TEST_F(UpdaterFixture, BothDueFetchTheSoftwareAfterTheDatabase)
{
    // update-info.txt names the same software version as the check: the software found due at
    // the check is still fetched.
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=6\r\nsoftware=4\r\n");
    Publish(kDataCab, DataCabinet("db=1\r\nmandb=1\r\ncats=1\r\nrank=1\r\nsoftware=4\r\nupdate=6\r\n"));
    Publish(kSoftwareCab, test::MakeCabinet({{"duzuzidur", "new"}}));
    Run();
    // One check, then a cabinet and a signature for the databases, then the same pair for the
    // software.
    EXPECT_EQ(Urls().size(), 5u);
    EXPECT_EQ(Urls().back(), std::string(kSoftwareCab) + ".sig");
    EXPECT_TRUE(dir.Exists("software.cab"));
    EXPECT_EQ(Value(keys::kSoftware), "4");
    EXPECT_EQ(Value(keys::kUpdate), "6");
}

// No cabinet is published, so the database request is answered 404. The update stops there and
// asks for neither the signature nor the software.
TEST_F(UpdaterFixture, AFailedDatabaseStageOffersTheDueSoftwareAgain)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=6\r\nsoftware=4\r\n");
    Run();
    EXPECT_EQ(Lines().at(3), "    " + Red("There was an error downloading the update Code# 01-404"));
    EXPECT_EQ(Urls().size(), 2u);
    // The software was due but never reached, so its version is set back to 1 as if its own
    // download had failed. The update number keeps its 5, which leaves the databases due as well.
    EXPECT_EQ(Value(keys::kSoftware), "1");
    EXPECT_EQ(Value(keys::kUpdate), "5");
}

// Each case breaks one thing and leaves the rest in order, so the red line shows which check
// refused the cabinet. None of them may change a file, a setting or the open data.
TEST_F(UpdaterFixture, ARefusedDatabaseCabinetChangesNothing)
{
    const std::string info = "db=3\r\nmandb=3\r\ncats=3\r\nrank=3\r\nsoftware=3\r\nupdate=6\r\n";
    const std::string good = DataCabinet(info);
    std::string tampered = good;
    // One flipped bit near the end leaves the length as it was, and the signature of the unchanged
    // cabinet no longer fits.
    tampered[tampered.size() - 20] ^= 0x01;
    // The cabinet is first made with a harmless name, which is then replaced in the stored bytes
    // by one of the same length, 11 characters. It is signed afterwards with the accepted key, so
    // only the check of file names can refuse it.
    const std::string escaping = test::RenameStored(
        test::MakeCabinet({{"update-info.txt", info}, {"data/data.czc", "new main"}, {"xx/evil.txt", "x"}}),
        "xx\\evil.txt", "..\\evil.txt");
    // A second signer stands for a key that differs from the one in updatekey; its signature is
    // well formed but must not match.
    const test::UpdateSigner stranger;
    const struct {
        const char* what;
        std::string cabinet, signature;
        int signatureStatus;
        bool withKey;
        std::string line;
    } cases[] = {
        {"unsigned", good, "", 404, true,
         "The cabinet was refused: its signature could not be downloaded. Code# 01-404"},
        {"tampered", tampered, signer.Sign(good), 200, true,
         "The cabinet was refused: its signature does not match it."},
        {"wrong key", good, stranger.Sign(good), 200, true,
         "The cabinet was refused: its signature does not match it."},
        {"malformed", good, "c2lnbmF0dXJl\n", 200, true, "The cabinet was refused: its signature is malformed."},
        {"no key", good, signer.Sign(good), 200, false,
         "The cabinet was refused: no valid update key is set (updatekey in zaz.ini)."},
        {"traversal", escaping, signer.Sign(escaping), 200, true,
         "The cabinet was refused: it holds a file name that leaves the installation folder: ..\\evil.txt"},
        {"not a cabinet", "<html>moved</html>", signer.Sign("<html>moved</html>"), 200, true,
         "The cabinet was refused: it is not a cabinet file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings("update=5\r\nsoftware=3\r\ndb=2\r\n", c.withKey);
        // The whole settings file is compared later, so a refused database cabinet may not alter
        // even one version or date in it.
        const std::string before = dir.Read("zaz.ini");
        // Answers and recorded calls from the case before would otherwise carry over, as all cases
        // share one fixture.
        server.clear();
        hooks.clear();
        Check("update=6\r\nsoftware=3\r\n");
        server[kDataCab] = FakeReply::Of(200, "OK", c.cabinet);
        server[std::string(kDataCab) + ".sig"] = FakeReply::Of(c.signatureStatus, "", c.signature);
        Run();
        EXPECT_EQ(Lines(),
                  (std::vector<std::string>{kRoot, kCompleted, kDbAvailable, "    " + Red(c.line), kSwCurrent}));
        // The same updater serves every case, so a count of 1 each time also shows that the count
        // starts afresh with each update.
        EXPECT_EQ(updater.ErrorLineCount(), 1);
        EXPECT_EQ(dir.Read("data/data.czc"), "old main\r\n");
        EXPECT_FALSE(dir.Exists("data.cab"));
        EXPECT_FALSE(dir.Exists("update-info.txt"));
        EXPECT_FALSE(dir.Exists("../evil.txt"));
        EXPECT_EQ(dir.Read("zaz.ini"), before);
        EXPECT_TRUE(hooks.empty());
    }
}

TEST_F(UpdaterFixture, AFileThatCannotBeWrittenEndsTheUpdateWithTheDataReadAgain)
{
    // "data/data.czc" is a file, so nothing can be unpacked below it.
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=6\r\nsoftware=3\r\n");
    // Unpacking inner.txt needs a folder named data/data.czc, where a file already stands. The
    // cabinet itself is in order and correctly signed, so the failure comes only once the data has
    // been closed.
    Publish(kDataCab,
            test::MakeCabinet({{"update-info.txt", "db=1\r\nmandb=1\r\ncats=1\r\nrank=1\r\nsoftware=3\r\nupdate=6\r\n"},
                               {"data/data.czc/inner.txt", "x"}}));
    Run();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    // Only the start of the message is compared, because what follows it is not the same on every
    // machine.
    const std::string expected =
        "    <font color=\"#FF0000\">The update could not be installed: Cannot create the folder";
    EXPECT_EQ(lines.at(3).substr(0, expected.size()), expected) << lines.at(3);
    // The reload must follow the close even after a failed unpacking, or the program would be left
    // without its data.
    EXPECT_EQ(hooks, (std::vector<std::string>{"close", "reload"}));
    EXPECT_EQ(Value(keys::kUpdate), "5");
    EXPECT_EQ(updater.ErrorLineCount(), 1);
}

TEST_F(UpdaterFixture, ARefusedSoftwareCabinetIsNotSavedAndOfferedAgain)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=5\r\nsoftware=4\r\n");
    const std::string cabinet = test::MakeCabinet({{"duzuzidur", "new"}});
    server[kSoftwareCab] = FakeReply::Of(200, "OK", cabinet);
    // A temporary signer with another key signs the right bytes, so the signature is well formed
    // but does not match updatekey.
    server[std::string(kSoftwareCab) + ".sig"] = FakeReply::Of(200, "OK", test::UpdateSigner().Sign(cabinet));
    Run();
    EXPECT_EQ(Lines().back(), "    " + Red("The cabinet was refused: its signature does not match it."));
    EXPECT_FALSE(dir.Exists("software.cab"));
    EXPECT_FALSE(dir.Exists("software.cab.sig"));
    EXPECT_EQ(Value(keys::kSoftware), "1");
    // The date is not moved to 3/31/2026, since nothing was installed; the value for an unset date
    // is still shown.
    EXPECT_EQ(settings.SoftUpText(), "2/28/2026");
}

TEST_F(UpdaterFixture, MissingOrBadValuesAreNamedInARedLine)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    Check("update=6\r\nsoftware=three\r\n");
    Run();
    EXPECT_EQ(Lines().at(2), "    " + Red("A value is missing or not an integer: software (softup.php)"));
    // One unreadable value ends the update at the check, although update 6 against 5 would have
    // made the databases due.
    EXPECT_EQ(client.Requests().size(), 1u);
    EXPECT_EQ(Value(keys::kSoftware), "3");

    // update-info.txt: the cabinet is refused before anything is written.
    Check("update=6\r\nsoftware=3\r\n");
    // Here db is not a number and mandb is absent; both are reported, each in a line of its own,
    // and not just the first one found.
    Publish(kDataCab, DataCabinet("db=x\r\ncats=1\r\nrank=1\r\nsoftware=3\r\nupdate=6\r\n"));
    Run();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           kRoot, kCompleted, kDbAvailable,
                           "    " + Red("A value is missing or not an integer: db (update-info.txt)"),
                           "    " + Red("A value is missing or not an integer: mandb (update-info.txt)"), kSwCurrent}));
    EXPECT_EQ(dir.Read("data/data.czc"), "old main\r\n");
    EXPECT_FALSE(dir.Exists("data.cab"));
    EXPECT_EQ(Value(keys::kUpdate), "5");
}

TEST_F(UpdaterFixture, WithoutAnUpdateServerNothingIsSent)
{
    // With no updatecheck key there is no address to ask, so Run() has nothing to answer and the
    // update must end within the click.
    dir.Write("zaz.ini", "[Application]\r\nupdate=0\r\n");
    Run();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  kRoot, "  Status: <b>Connecting...</b>",
                  "    " + Red("No update server is set: put its address into updatecheck in the [Application] "
                               "section of zaz.ini."),
                  "  Software Databases: ", "  Software Updates: "}));
    EXPECT_TRUE(client.Requests().empty());
    EXPECT_EQ(updater.ErrorLineCount(), 1);
}

TEST_F(UpdaterFixture, ProgressShowsTheStageAndTheBytesSoFar)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    // The replies are fired piece by piece instead of through Run(), because the byte count is
    // visible only while an answer is coming in.
    updater.dbupdateClick();
    client.FireHeaderEnd(200, "OK");
    client.FireDocData("update=6\r\n");
    // The text "update=6" and its line end make 8 + 2 = 10 bytes.
    EXPECT_EQ(Lines().at(1), "  Status: <b>Checking for updates...</b> 10");
    client.FireDocData("software=3\r\n");
    client.FireDone();
    // The end of the check starts the database request at once. Without an open request the calls
    // below would have nothing to feed.
    ASSERT_TRUE(client.Busy());
    EXPECT_EQ(Lines().at(1), "  Status: <b>Connecting...</b>");
    client.FireHeaderEnd(200, "OK");
    client.FireDocData("MSCF1234");
    // The count starts again with each request: the 8 bytes of this piece, not added to those of
    // the check.
    EXPECT_EQ(Lines().at(1), "  Status: <b>Downloading database updates...</b> 8");
}

TEST_F(UpdaterFixture, ASecondClickRebuildsTheTreeAndTheFirstUpdateWritesIntoIt)
{
    WriteSettings("update=5\r\nsoftware=3\r\n");
    updater.dbupdateClick();
    ASSERT_TRUE(client.Busy());
    // A click during a running update sends no second request. The tree is built anew with one
    // root, and the answer to the first request must fill that new tree and not the old one.
    updater.dbupdateClick();
    EXPECT_EQ(client.Requests().size(), 1u);
    EXPECT_EQ(updater.UpdateView().Roots().size(), 1u);
    EXPECT_TRUE(updater.Running());
    client.Reply(FakeReply::Of(200, "OK", "update=5\r\nsoftware=3\r\n"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{kRoot, kCompleted, kDbCurrent, kSwCurrent}));
    EXPECT_FALSE(updater.Running());
}

TEST_F(UpdaterFixture, TheDatesComeFromTheSettings)
{
    // A stored date is shown as it stands, while a blank one is replaced by the value for an unset
    // date. LoadDates is enough for this; no update has to run.
    WriteSettings("dbup=1/2/2026\r\nsoftup=\r\n");
    updater.LoadDates();
    EXPECT_EQ(updater.DatabasesDate(), "1/2/2026");
    EXPECT_EQ(updater.SoftwareDate(), "2/28/2026");
}
