// SPDX-License-Identifier: GPL-3.0-or-later
// `duzuzidur-cli rank` against search engines served on 127.0.0.1, and `duzuzidur-cli eval`.
#include "support/run_cli.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace halvora;
using test::ScriptedReply;

namespace {

// Checks the rank command against three scripted search engines and the eval command on arithmetic
// expressions. The constructor serves the result pages and writes the engine definitions and a
// key, and Run starts the program in a chosen locale and collects its status and both streams. The
// rank tests also read the server's request log, which grows over the runs of one test, so its
// indexes count from the first run.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

struct RankCli : ::testing::Test {
    test::TestHttpServer server;
    test::TempDir dir;

    RankCli()
    {
        dir.MakeInstallation();
        // Each <r> begins a result, so the wanted site is second here and absent from the other
        // engine's page. The reply is the same for any query, so later result pages look alike.
        server.SetReply("/a", ScriptedReply::Ok("<r>http://other.test/<r>http://mine.test/deep.htm<r>x"));
        server.SetReply("/b", ScriptedReply::Ok("<r>http://other.test/"));
        // Alpha's formula gives the number of the first result on a page: 1+(1-1)*10 is 1 for page
        // one and 1+(2-1)*10 is 11 for page two.
        dir.Write("data/ranking.czc", "[List]\r\nBeta\r\nAlpha\r\nGamma\r\n\r\n[Alpha]\r\nurl=" + server.Url("/a") +
                                          "?q=$keyword&s=$page\r\npage=1+($curpage-1)*10\r\nsearch=<r>\r\n"
                                          "[Beta]\r\nurl=" +
                                          server.Url("/b") +
                                          "?q=$keyword&k=$key\r\nsearch=<r>\r\n"
                                          "[Gamma]\r\nurl=" +
                                          server.Url("/missing") + "\r\nsearch=<r>\r\n");
        dir.Write("zaz.ini", "[RankingKeys]\r\nBeta=k 1\r\n");
    }

    // Runs the command with the user's configuration folder inside the temp folder; `prefix` goes
    // before it (environment or a pipe into its standard input).
    Result Run(const std::string& arguments, const std::string& prefix = "LC_ALL=C ") const
    {
        // The prefix is joined on directly, so it must end in a space or the next assignment runs
        // into it.
        const std::string command = prefix + "XDG_CONFIG_HOME='" + dir.File("config") + "' '" + HALVORA_CLI +
                                    "' --appdir '" + dir.Path() + "' " + arguments + " 2>'" + dir.File("stderr.txt") +
                                    "'";
        const test::ShellResult shell = test::RunShell(command);
        return {shell.status, shell.out, dir.Read("stderr.txt")};
    }
};

TEST_F(RankCli, ChecksTheListedEnginesAndPrintsTheirPositions)
{
    Result result = Run("rank http://mine.test/ 'red widgets' --engine Alpha --engine Beta --top 20");
    EXPECT_EQ(result.status, 0) << result.err;
    // The top 20 take two pages. Second place on the page starting at 1 is position 2, on the page
    // starting at 11 it is 12. Beta has no match, so its last column is empty, yet it counts as
    // finished.
    EXPECT_EQ(result.out, "Alpha\tFinished\t2 12\nBeta\tFinished\t\n");
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(server.Requests().size(), 4u);
    EXPECT_EQ(server.Requests()[0].query, "q=red+widgets&s=1");
    EXPECT_EQ(server.Requests()[1].query, "q=red+widgets&s=11");
    EXPECT_EQ(server.Requests()[2].query, "q=red+widgets&k=k+1") << "the key from zaz.ini";

    // All engines when none is named; one that fails makes the status 1.
    result = Run("rank http://mine.test/deep 'c++ tips'");
    EXPECT_EQ(result.status, 1) << result.err;
    // Alpha comes before Beta although the engine list has them the other way round. Without --top
    // only Alpha's first page is counted, and the address matches as the beginning of a longer
    // one.
    EXPECT_EQ(result.out, "Alpha\tFinished\t2\nBeta\tFinished\t\nGamma\tError 404 Not Found\t\n");
    // Index 4 is the first request after the four of the earlier run. The plus signs of the words
    // are sent as %2B, since a bare plus stands for a space.
    EXPECT_EQ(server.Requests()[4].query, "q=c%2B%2B+tips&s=1");
}

TEST_F(RankCli, RefusesWrongArguments)
{
    // "--top 5" is refused although it is a number, while 20 is accepted above: the option does
    // not take just any count.
    for (const std::string& arguments :
         std::vector<std::string>{"rank", "rank http://mine.test/", "rank http://mine.test/ a b",
                                  "rank http://mine.test/ a --top 5", "rank http://mine.test/ a --top ten",
                                  "rank http://mine.test/ a --engine", "rank http://mine.test/ a --engine Nobody"}) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_NE(result.err.find("duzuzidur-cli"), std::string::npos) << arguments << ": " << result.err;
    }
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(RankCli, EvalPrintsEachValueInTheUsersLocale)
{
    Result result = Run("eval '1+2*3' '10-2-3' '1/3' '' 'foo(1)' '-5'");
    EXPECT_EQ(result.status, 0) << result.err;
    // Subtraction groups from the right: 10-(2-3) is 11, not 5. An expression that fails prints
    // its message in place of a value and the status stays 0.
    EXPECT_EQ(result.out, "7\n11\n0.333333333333333\nsyntax error\nunknown function foo(1)\n-5\n");
    // In this locale the comma is the decimal sign, for input as for output: 1,5*2 gives 3 and 1.5
    // is refused. The locale must be installed on the machine.
    result = Run("eval '1/4' '1,5*2' '1.5'", "LC_ALL=de_DE.UTF-8 ");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0,25\n3\n'1.5' is not a valid floating point value\n");
    // A lone dash reads one expression per line from standard input. The carriage return after
    // 2^10 is ignored and the empty line is evaluated too, giving a syntax error. The locale is
    // set after the pipe so that it applies to the program, not to printf.
    result = Run("eval -", "printf '2^10\\r\\n((1)\\n\\n' | LC_ALL=en_US.UTF-8 ");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "1024\nmissing ')'\nsyntax error\n");
    result = Run("eval");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("usage"), std::string::npos);
}

} // namespace
