// SPDX-License-Identifier: GPL-3.0-or-later
// `duzuzidur-cli import` run as a user runs it, against a small site on 127.0.0.1.
#include "core/secret.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace halvora;
using test::ScriptedReply;

namespace {

// Runs the built program's import command through a shell against a scripted local site, then
// checks the exit status, both output streams, the files it leaves and the requests the server
// saw. The fixture's constructor makes an installation in a temp folder and scripts three pages
// before a test body starts. Run joins the arguments into one shell line, takes standard output
// from the shell helper and reads standard error back from a file in the same folder. Tests that
// run the command more than once build on the files of the earlier runs, so the order of their
// steps matters.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

struct ImportCli : ::testing::Test {
    test::TestHttpServer server;
    test::TempDir dir;

    ImportCli()
    {
        dir.MakeInstallation();
        // The start page links one page beside it, one a folder deeper and one on another host.
        // The first two tell the depth limits apart; the third must not turn up in the printed
        // results.
        server.SetReply("/", ScriptedReply::Ok("<title>Home</title><a href=\"a.htm\"><a href=\"sub/b.htm\">"
                                               "<a href=\"http://elsewhere.test/x.htm\">"));
        server.SetReply("/a.htm", ScriptedReply::Ok("<title>Page A</title><meta name=\"keywords\" content=\"k\">"));
        server.SetReply("/sub/b.htm", ScriptedReply::Ok("<title>B</title>"));
    }

    // Runs the command with the user's configuration folder inside the temp folder.
    Result Run(const std::string& arguments) const
    {
        // The arguments go into the line unquoted, so a caller quotes any value that holds a space
        // or a character special to the shell, as with 'se cret'.
        const std::string command = "XDG_CONFIG_HOME='" + dir.File("config") + "' '" + HALVORA_CLI + "' --appdir '" +
                                    dir.Path() + "' " + arguments + " 2>'" + dir.File("stderr.txt") + "'";
        const test::ShellResult shell = test::RunShell(command);
        // Read after the shell has finished. The redirection empties the file at each run, so this
        // is the standard error of this run alone.
        return {shell.status, shell.out, dir.Read("stderr.txt")};
    }
};

TEST_F(ImportCli, ImportsASiteAsProjectsOfItsDomain)
{
    const std::string home = server.Url("/");
    Result result = Run("import " + home +
                        " --max-pages 5 --levels 1 --category Business --first Ann --last Lee "
                        "--email ann@example.com --alt-email a2@example.com --city Oslo "
                        "--password 'se cret'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // home ends in a slash, so adding "a.htm" gives the full address. With --levels 1 the page in
    // sub/ is left out although --max-pages 5 has room for it.
    EXPECT_EQ(result.out, home + "\n  Status: OK Succesfully added new project\n" + home +
                              "a.htm\n  Status: OK Succesfully added new project\n");
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=1\r\n\r\n[List]\r\n127.0.0.1\r\n\r\n");
    // The domain is the host without its port. The start page is listed as Index and the other
    // page by its path, and /a.htm stands first although the start page was reported first.
    EXPECT_EQ(dir.Read("data/domains/127.0.0.1.zro"), "[Session]\r\nCount=2\r\n\r\n[List]\r\n/a.htm\r\nIndex\r\n\r\n");
    // The slash of the project name /a.htm becomes an underscore in its file name.
    const std::string project = dir.Read("data/domains/projects/127.0.0.1/_a.htm.zro");
    // Title and key1 come from the fetched page, the others from the options. The leading line
    // break ties a match to the start of a line, but its end is left open, which is why the
    // password can be compared by its marker alone.
    for (const std::string& line : std::vector<std::string>{
             "title=Page A", "key1=k", "catagory=Business", "name=Ann", "last=Lee", "email=ann@example.com",
             "alt_email=a2@example.com", "city=Oslo", "password=" + std::string(SecretBox::kMarker)})
        EXPECT_NE(project.find("\r\n" + line), std::string::npos) << line << "\n" << project;
    // The marker alone would not prove that the password is hidden: its plain text must appear
    // nowhere in the file.
    EXPECT_EQ(project.find("se cret"), std::string::npos);

    // Again, to a domain that is listed now: the pages are offered for an update.
    result = Run("import " + home + " --max-pages 2 --levels 1 --mode justspider");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, home + "\n  Status: OK Project already exists. Update it?\n" + home +
                              "a.htm\n  Status: OK Project already exists. Update it?\n");
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=1\r\n\r\n[List]\r\n127.0.0.1\r\n\r\n");

    // Only spidered: the deeper page is offered to be added.
    result = Run("import " + home + " --max-pages 3 --mode justspider");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(home + "sub/b.htm\n  Status: OK Add to projects\n"), std::string::npos) << result.out;
}

TEST_F(ImportCli, RefusesWrongArguments)
{
    const std::string home = server.Url("/");
    // In turn: no address, an unknown mode, a page count that is no number, an option without its
    // value, and two addresses.
    for (const std::string& arguments :
         std::vector<std::string>{"import", "import " + home + " --mode all", "import " + home + " --max-pages many",
                                  "import " + home + " --levels", "import " + home + " " + home}) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_NE(result.err.find("duzuzidur-cli"), std::string::npos) << arguments;
    }
    // Checked once after the loop, so it covers all five runs: arguments are refused before the
    // first request.
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
}

// An import whose start page could not be fetched failed: it says why and exits 1.
TEST_F(ImportCli, AStartPageThatCannotBeFetchedFails)
{
    server.SetReply("/gone.htm", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
    const Result result = Run("import " + server.Url("/gone.htm") + " --category Business --first Ann");
    EXPECT_EQ(result.status, 1) << result.err;
    // The reason is the text of the server's status line without its number: "404 Not Found" gives
    // "Not Found".
    EXPECT_EQ(result.err, "duzuzidur-cli: the start page could not be fetched: Not Found\n");
}

// Only web addresses are imported; the message says what is wrong before anything is written.
TEST_F(ImportCli, OnlyWebAddressesAreImported)
{
    // A bare word, a host and port without a scheme, and a scheme other than http or https. The
    // second would reach the running server if it were accepted, so the empty request list below
    // means something.
    for (const std::string& url : {std::string("notaurl"), "127.0.0.1:" + std::to_string(server.Port()) + "/",
                                   std::string("ftp://127.0.0.1/")}) {
        const Result result = Run("import '" + url + "'");
        EXPECT_EQ(result.status, 1) << url;
        EXPECT_EQ(result.err, "duzuzidur-cli: \"" + url +
                                  "\" is not a web address. Enter an address that begins with http:// or https:// "
                                  "and names a host, such as https://www.example.com/.\n");
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
}

// The command loads the settings that the window loads: the proxy of the settings file carries
// the import's requests.
TEST_F(ImportCli, TheProxyOfTheSettingsIsUsed)
{
    // Nothing listens at the start page's own port: only the proxy can answer it.
    const int closed = [] {
        // This server lives only inside the lambda: its port is read first, then it is destroyed.
        // The fixture's server is running meanwhile, so the two ports differ.
        test::TestHttpServer gone;
        return gone.Port();
    }();
    dir.Write("zaz.ini",
              "[Proxy]\r\nKeyProxy=1\r\nProxyHost=127.0.0.1\r\nProxyPort=" + std::to_string(server.Port()) + "\r\n");
    const std::string start = "http://127.0.0.1:" + std::to_string(closed) + "/";
    const Result result = Run("import " + start + " --max-pages 1 --category Business --first Ann");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<test::ReceivedRequest> requests = server.Requests();
    // Stops the test here if there is no request, since the next line reads the first one.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, start) << "a proxy gets the whole address";
}

} // namespace
