// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli indexnow run as a script runs it, against a local site and endpoint.
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

using namespace halvora;
using test::ScriptedReply;

namespace {

// Runs the indexnow command in its key, check and submit forms against a local server that plays
// both the site and the endpoint. The constructor writes the settings, one domain and three
// projects, two of them with addresses on the local server and one on another host. The tests then
// script replies, call Run and compare the exit status, the output, the stored files and the
// requests received. A test that needs the key must run the key form first, because its value is
// not known beforehand.
struct CliIndexNow : ::testing::Test {
    test::TempDir dir;
    test::TestHttpServer server;
    // Each Run replaces both, so a test copies what it still needs before the next call, as with
    // the key below.
    std::string out, err;

    CliIndexNow()
    {
        dir.MakeInstallation();
        // Points submissions at the local server, so a test run does not post to a real endpoint.
        dir.Write("zaz.ini", "[IndexNow]\r\nendpoint=" + server.Url("/indexnow") + "\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        dir.Write("data/domains/example.com.zro", "[Projects]\r\nCount=3\r\n\r\n[List]\r\nIndex\r\n/b.htm\r\n/c\r\n");
        dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\nurl=" + server.Url("/") + "\r\n");
        dir.Write("data/domains/projects/example.com/_b.htm.zro", "[_b.htm]\r\nurl=" + server.Url("/b.htm") + "\r\n");
        dir.Write("data/domains/projects/example.com/_c.zro", "[_c]\r\nurl=https://elsewhere.test/c\r\n");
    }

    // Runs the command in the C locale with its own configuration folder; returns its exit status.
    int Run(const std::string& arguments) { return test::RunCli(HALVORA_CLI, dir, arguments, out, err); }
};

TEST_F(CliIndexNow, KeyIsMadeOnceAndKept)
{
    ASSERT_EQ(Run("indexnow key example.com"), 0) << err;
    const std::string key = out;
    // 32 hexadecimal digits and the line end. The next check finds the first other character at
    // index 32, which is that line end.
    ASSERT_EQ(key.size(), 33u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), 32u);
    ASSERT_EQ(Run("indexnow key example.com"), 0) << err;
    EXPECT_EQ(out, key);
    EXPECT_NE(dir.Read("data/domains/example.com.zro").find("[IndexNow]\r\nkey=" + key.substr(0, 32)),
              std::string::npos);

    // An unknown domain exits with 1 and leaves no file behind; a malformed command line exits
    // with 2.
    EXPECT_EQ(Run("indexnow key other.com"), 1);
    EXPECT_EQ(err, "duzuzidur-cli: no domain 'other.com'\n");
    EXPECT_FALSE(dir.Exists("data/domains/other.com.zro"));
    EXPECT_EQ(Run("indexnow key"), 2);
    EXPECT_EQ(Run("indexnow fetch example.com"), 2);
    EXPECT_EQ(Run("indexnow check example.com extra"), 2);
}

TEST_F(CliIndexNow, CheckSaysOkOrWhatCameBack)
{
    ASSERT_EQ(Run("indexnow key example.com"), 0);
    const std::string key = out.substr(0, 32);
    // The key file is named after the key and holds it as its whole text, so it can be served only
    // once the key is known.
    server.SetReply("/" + key + ".txt", ScriptedReply::Ok(key));
    EXPECT_EQ(Run("indexnow check example.com"), 0) << err;
    EXPECT_EQ(out, "ok\n");

    server.SetReply("/" + key + ".txt", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(Run("indexnow check example.com"), 1);
    // The address is on the server of the projects' own addresses, not on example.com, the name of
    // the domain. This answer goes to standard output although the status is 1.
    EXPECT_EQ(out, "The key file " + server.Url("/" + key + ".txt") +
                       " was not found: the server answered 404 Not Found.\n");
}

TEST_F(CliIndexNow, SubmitPrintsTheReplyAndExitsByIt)
{
    server.SetReply("/indexnow", ScriptedReply::Status("HTTP/1.1 200 OK"));
    EXPECT_EQ(Run("indexnow submit example.com"), 0) << err;
    EXPECT_EQ(out, "200 OK\t2 URLs\tThe URLs were received and the key was accepted.\n");
    // An address on another host is reported and skipped without making the run fail. Three
    // projects are listed, hence "2 URLs".
    EXPECT_EQ(err, "left out, not on 127.0.0.1: https://elsewhere.test/c\n");
    ASSERT_EQ(server.RequestCount("/indexnow"), 1u);
    // The addresses are sent in the order of the domain's list.
    EXPECT_NE(server.Requests().back().body.find("\"urlList\":[\"" + server.Url("/") + "\",\"" + server.Url("/b.htm") +
                                                 "\"]"),
              std::string::npos);
    // A history file appears for each submitted project and not for the one left out.
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/Index.hst"));
    EXPECT_TRUE(dir.Exists("data/domains/projects/example.com/_b.htm.hst"));
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_c.hst"));

    // Named projects, another endpoint, a refusal.
    server.SetReply("/other", ScriptedReply::Status("HTTP/1.1 429 Too Many Requests"));
    // The option overrides the endpoint of the settings for this run, and naming a project narrows
    // the submission to one address.
    EXPECT_EQ(Run("indexnow submit example.com /b.htm --endpoint " + server.Url("/other")), 1);
    EXPECT_EQ(out, "429 Too Many Requests\t1 URLs\tToo many requests: the search engine suspects spam. Wait before "
                   "you submit again.\n");
    EXPECT_EQ(server.RequestCount("/other"), 1u);

    EXPECT_EQ(Run("indexnow submit example.com /none"), 1);
    EXPECT_EQ(err, "duzuzidur-cli: no project '/none' in domain 'example.com'\n");
}

} // namespace
