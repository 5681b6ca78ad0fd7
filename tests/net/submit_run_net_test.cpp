// SPDX-License-Identifier: GPL-3.0-or-later
// The submission run over the libcurl client against a real server on 127.0.0.1: the exact
// requests on the wire, and the judgement of real status lines.
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "support/run_until.h"
#include "support/test_http_server.h"
#include "unit/submit/submit_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace halvora;
using test::ScriptedReply;
using test::Target;

using test::RunFor;
using test::RunUntil;

namespace {

// Runs submissions over real sockets: Start writes a project, the category table and the target
// records, opens the world with the client factory, queues the project and starts the run. The
// event loop then carries the requests until Finished, after which a test compares what the server
// received with what the run judged. The factory uses the multi, so it is declared after it.
struct SubmitNet : ::testing::Test {
    test::TestHttpServer server;
    CurlMulti multi;
    CurlHttpClientFactory factory{multi};
    test::SubmitWorld world;

    void Start(const std::vector<EngineRecord>& records)
    {
        world.WriteProject("Index", {{"title", "Two Words"},
                                     {"url", "http://example.com/"},
                                     {"submitengines", "-1"},
                                     {"catagory", "Business"}});
        world.dir.Write("data/category.zro", "[SubCat1]\r\nBusiness=Business & Economy\r\n");
        world.WriteMain(records);
        world.Open(&factory);
        world.queue->AddCheckedProjects("example.com", {"Index"});
        world.run->startsubClick();
    }
    bool Finished() const { return !world.run->Active() && world.run->RequestsInFlight() == 0; }
    // The request the server received for a path.
    test::ReceivedRequest Request(const std::string& path) const
    {
        for (const test::ReceivedRequest& request : server.Requests())
            if (request.path == path)
                return request;
        // Not fatal: the caller gets an empty request, and its own checks then fail as well.
        ADD_FAILURE() << "no request for " << path;
        return {};
    }
};

TEST_F(SubmitNet, TheFormsGoOutExactlyAsBuilt)
{
    // This address already has a query; the form goes behind it with a second question mark, as
    // the expected target below shows.
    EngineRecord get = Target("get", "ENGINE", server.Url("/get.cgi?lang=en"), "GET");
    get[EngineColumn::Url] = "site";
    get[EngineColumn::Cat] = "c";
    get[EngineColumn::CatType] = "Cat1";
    EngineRecord post = Target("post", "ENGINE", server.Url("/post.cgi"), "POST");
    post[EngineColumn::Hidden] = "&mode=add";
    server.SetReply("/get.cgi", ScriptedReply::Ok("<html>a body that is never read</html>"));
    server.SetReply("/post.cgi", ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /thanks"}));
    Start({get, post});
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));

    const test::ReceivedRequest g = Request("/get.cgi");
    // Even the dot is percent-encoded, and the category is sent as the text that category.zro
    // gives for Business.
    EXPECT_EQ(g.method + " " + g.target,
              "GET /get.cgi?lang=en?site=http%3A%2F%2Fexample%2Ecom%2F&t=Two%20Words&c=Business%20%26%20Economy");
    EXPECT_EQ(g.body, "");
    EXPECT_EQ(g.Header("Referer"), "http://home.test/get");
    EXPECT_EQ(g.Header("User-Agent"), "Mozilla/3.0 (compatible)");

    const test::ReceivedRequest p = Request("/post.cgi");
    EXPECT_EQ(p.method + " " + p.target, "POST /post.cgi");
    EXPECT_EQ(p.body, "t=Two%20Words&mode=add");
    EXPECT_EQ(p.Header("Content-Type"), "application/x-www-form-urlencoded");
    // t=Two%20Words is 13 bytes and &mode=add is 9, together 22; the hidden text goes in as it
    // stands.
    EXPECT_EQ(p.Header("Content-Length"), "22");
    EXPECT_EQ(p.Header("Referer"), "http://home.test/post");
    // A relocation is judged, not followed.
    EXPECT_EQ(server.RequestCount("/thanks"), 0u);

    // The 302 counts as OK.
    EXPECT_EQ(world.Results(), (std::vector<std::string>{"OK", "OK"}));
    ASSERT_EQ(world.ends.size(), 1u);
    EXPECT_EQ(world.ends[0].lines.ok, "OK 2");
}

TEST_F(SubmitNet, RealStatusLinesAreJudgedAndASilentTargetTimesOut)
{
    // The server is destroyed when the lambda returns, so its port has no listener left and the
    // connection is refused.
    const int closed = [] {
        test::TestHttpServer gone;
        return gone.Port();
    }();
    server.SetReply("/missing", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
    // No phrase follows the code; the run judges such a line OK, as the results below show.
    server.SetReply("/bare", ScriptedReply::Status("HTTP/1.1 500"));
    server.SetReply("/slow", ScriptedReply::With(ScriptedReply::Action::Hang));
    Start({Target("missing", "ENGINE", server.Url("/missing")), Target("bare", "ENGINE", server.Url("/bare")),
           Target("slow", "ENGINE", server.Url("/slow")),
           Target("closed", "ENGINE", "http://127.0.0.1:" + std::to_string(closed) + "/x")});
    ASSERT_TRUE(RunUntil([&] { return world.run->RequestsInFlight() == 1; }));
    // Three of the four targets reach the server; the closed one never does.
    ASSERT_TRUE(server.WaitForRequests(3, 30000));
    // Past the time-out, the next check ends the silent one.
    world.connection->SetTimeoutSeconds(30);
    // Moving the clock ends nothing by itself: the time-out is noticed when the timer fires, which
    // the test does by hand.
    world.clock.AdvanceMs(31000);
    for (int i = 0; i < 17; ++i)
        world.timer.Fire();
    ASSERT_TRUE(RunUntil([&] { return Finished(); }));
    // In the order of the targets, not of their ends: the silent one is third though it ended
    // last.
    EXPECT_EQ(world.Results(),
              (std::vector<std::string>{"Not Found", "OK", "Request Timeout", "Could not resolve to host"}));
    EXPECT_EQ(world.ends[0].lines.ok, "OK 1");
    // The 404 and the refused connection; the time-out has its own line, and 1, 2 and 1 make the
    // four targets.
    EXPECT_EQ(world.ends[0].lines.failed, "Failed: 2");
    EXPECT_EQ(world.ends[0].lines.timeout, "Timeout: 1");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
