// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli submit run as a script runs it, against a local server.
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace halvora;
using test::ScriptedReply;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct CliSubmit : ::testing::Test {
    test::TempDir dir;
    test::TestHttpServer server;
    std::string out, err;

    CliSubmit()
    {
        dir.MakeInstallation();
        dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nports=2\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        dir.Write("data/domains/example.com.zro", "[Projects]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n");
        dir.Write("data/domains/projects/example.com/Index.zro",
                  "[Index]\r\ntitle=Two Words\r\nsubmitengines=-1\r\nsubmitcustom=-1\r\n");
        dir.Write("data/domains/projects/example.com/_b.htm.zro", "[_b.htm]\r\ntitle=B\r\nsubmitffa=-1\r\n");
        dir.Write("data/data.czc", "1,Ok,ENGINE,,,,1,Daily,All,,http://home.test/ok," + server.Url("/ok") +
                                       ",GET,t\r\n"
                                       "2,Gone,ENGINE,,,,2,Daily,All,,http://home.test/gone," +
                                       server.Url("/gone") +
                                       ",GET,t\r\n"
                                       "3,Form,ENGINE,,,,1,Daily,All,,http://home.test/form," +
                                       server.Url("/form") + ",POST,t" + std::string(22, ',') +
                                       "&h=1\r\n"
                                       "4,Links,FFA,,,,1,Daily,All,,http://home.test/ffa," +
                                       server.Url("/ffa") + ",GET,t\r\n");
        dir.Write("data/datac.czc",
                  "5,Mine,ENGINE,,,,1,Daily,All,,http://home.test/mine," + server.Url("/mine") + ",GET,t\r\n");
        server.SetReply("/ok", ScriptedReply::Ok("body"));
        server.SetReply("/gone", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
        server.SetReply("/form", ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /thanks"}));
        server.SetReply("/mine", ScriptedReply::Status("HTTP/1.1 200"));
    }

    // Runs the command in the C locale with its own configuration folder; returns its exit status.
    int Run(const std::string& arguments) { return test::RunCli(HALVORA_CLI, dir, arguments, out, err); }
};

TEST_F(CliSubmit, SubmitsTheNamedProjectAndPrintsEveryRowAndTheTallies)
{
    // Three requests in flight, and the main table's three targets answer only once all three
    // arrived: a custom-table request that started too early would take one of the three places.
    dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\nports=3\r\n");
    for (const char* path : {"/ok", "/gone", "/form"}) {
        ScriptedReply held = server.ReplyFor(path);
        held.holdUntilRequests = 3;
        server.SetReply(path, held);
    }
    ASSERT_EQ(Run("submit example.com Index"), 0) << err;
    std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 5u) << out;
    // Rows print as they end, in no promised order; the tallies come last.
    std::vector<std::string> rows(lines.begin(), lines.begin() + 4);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Form\tENGINE\tOK", "Gone\tENGINE\tNot Found", "Mine\tENGINE\tOK",
                                              "Ok\tENGINE\tOK"}));
    EXPECT_EQ(lines[4], "example.com [Index]\tOK 3\tFailed 2\tTimeout 0");

    // The custom table is walked only after every main-table request has started.
    const std::vector<test::ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].path, "/mine");

    EXPECT_EQ(server.RequestCount("/ffa"), 0u);
    for (const test::ReceivedRequest& request : server.Requests()) {
        if (request.path == "/form") {
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.body, "t=Two%20Words&h=1");
        } else {
            EXPECT_EQ(request.method, "GET");
            EXPECT_EQ(request.query, "t=Two%20Words");
        }
    }
    EXPECT_NE(dir.Read("data/domains/projects/example.com/Index.zro").find("lastsub="), std::string::npos);

    // The same day again: refused as "Add Checked Projects" refuses it.
    ASSERT_EQ(Run("submit example.com Index"), 0);
    EXPECT_EQ(err, "One or more of your projects has already been submitted today and will be skipped.\n"
                   "Nothing to submit.\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(server.RequestCount("/ok"), 1u);
}

TEST_F(CliSubmit, ADatabaseNeverUpdatedIsToldAndNothingIsSent)
{
    dir.Write("zaz.ini", "[Application]\r\nupdate=0\r\n");
    EXPECT_EQ(Run("submit example.com Index"), 1);
    EXPECT_EQ(err, "Your database needs to be updated. Do you want to update now?\n(answered No)\n");
    EXPECT_TRUE(server.Requests().empty());
}

// A name that is not listed is a failure (1); a missing argument is a usage error (2).
TEST_F(CliSubmit, UnknownNamesAreRefusedBeforeAnythingIsDone)
{
    EXPECT_EQ(Run("submit example.com /nothere.htm"), 1);
    EXPECT_EQ(err, "duzuzidur-cli: no project '/nothere.htm' in domain 'example.com'\n");
    EXPECT_EQ(Run("submit other.org Index"), 1);
    EXPECT_EQ(Run("submit example.com"), 2);
    EXPECT_TRUE(server.Requests().empty());
}

// The command loads the settings that the window loads: the saved report options shape the
// report.
TEST_F(CliSubmit, TheSavedReportOptionsShapeTheReport)
{
    dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\n[Report]\r\nborder=3\r\ncellpadding=7\r\ntemplatefile=" +
                             dir.File("report.htm") + "\r\n");
    dir.Write("report.htm", "<table border=\"$border\" cellpadding=\"$cellpadding\"><!--STARTDATA--><tr><td>$engname"
                            "</td></tr><!--ENDDATA--></table>");
    dir.Write("data/domains/projects/example.com/_b.htm.zro",
              "[_b.htm]\r\ntitle=B\r\nsubmitffa=-1\r\ngenreport=-1\r\n");
    ASSERT_EQ(Run("submit example.com /b.htm"), 0) << err;
    std::string report;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("data/domains/projects/example.com")))
        if (entry.path().extension() == ".htm")
            report = dir.Read("data/domains/projects/example.com/" + entry.path().filename().string());
    EXPECT_NE(report.find("border=\"3\" cellpadding=\"7\""), std::string::npos) << report;
}

// Names from the database and server text reach the terminal with their control characters
// escaped: they can neither move the cursor nor fake a line.
TEST_F(CliSubmit, ControlCharactersAreEscapedOnTheTerminal)
{
    dir.Write("data/data.czc",
              "4,Lin\x1b[2Jks\x07,FFA,,,,1,Daily,All,,http://home.test/ffa," + server.Url("/ffa") + ",GET,t\r\n");
    server.SetReply("/ffa", ScriptedReply::Status("HTTP/1.1 404 Not\x1b]0;owned\x07"
                                                  "Found"));
    EXPECT_EQ(Run("submit example.com /b.htm"), 0) << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Lin\\x1b[2Jks\tFFA\tNot ]0;owned Found");
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

TEST_F(CliSubmit, SeveralProjectsRunOneAfterTheOtherInTheOrderGiven)
{
    EXPECT_EQ(Run("submit example.com /b.htm Index"), 0) << err;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 7u) << out;
    // "/b.htm" selects FFAs only: one target, which answers 404.
    EXPECT_EQ(lines[0], "Links\tFFA\tNot Found");
    EXPECT_EQ(lines[1], "example.com [/b.htm]\tOK 0\tFailed 1\tTimeout 0");
    EXPECT_EQ(lines[6], "example.com [Index]\tOK 3\tFailed 2\tTimeout 0");
    EXPECT_EQ(server.RequestCount("/ffa"), 1u);
}

} // namespace
