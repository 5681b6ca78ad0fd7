// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile servers against each user of the program's HTTP client: a long-lived client as the
// workspace makes it, the site import over one, and the submission run over its own clients. Every
// case ends with one request-done and a failure that says what went wrong, within the time-outs
// that the settings give ([Application] deadline and timeout), and nothing hangs.
#include "intake/import.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "store/project_lists.h"
#include "support/recording_dialogs.h"
#include "support/run_until.h"
#include "support/test_http_server.h"
#include "unit/submit/submit_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace halvora;
using test::RunUntil;
using test::ScriptedReply;

namespace {

using Action = ScriptedReply::Action;

// A gzip stream of `bytes` zero bytes: some tens of kilobytes that inflate to all of it.
std::string GzipOfZeros(std::size_t bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (std::size_t done = 0; done < bytes; done += zeros.size()) {
        const bool last = done + zeros.size() >= bytes;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

ScriptedReply With(Action action, std::vector<std::string> headers = {}, std::string body = {})
{
    ScriptedReply reply = ScriptedReply::With(action);
    reply.headers = std::move(headers);
    reply.body = std::move(body);
    return reply;
}

// One hostile server. The long-lived client and the import end with a failure whose reason holds
// `reason`. The submission run judges the status line alone and never reads a body: a case whose
// status line is sound is the target's answer there (`submitResult`), and the body is cut off.
struct HostileCase {
    const char* name;
    std::function<void(test::TestHttpServer&)> serve;
    std::string reason;
    std::string submitResult;
    // The server never says enough for libcurl to end the request itself: the run's own time-out
    // ends it there.
    bool silent = false;
};

std::vector<HostileCase> Cases()
{
    const auto at = [](ScriptedReply reply) {
        return [reply](test::TestHttpServer& server) { server.SetReply("/", reply); };
    };
    ScriptedReply drip = ScriptedReply::Ok(std::string(1000, 'd'));
    drip.dripMs = 50;
    ScriptedReply loop = ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /"});
    ScriptedReply bomb = ScriptedReply::Ok(GzipOfZeros(std::size_t{64} << 20));
    bomb.headers = {"Content-Encoding: gzip", "Content-Type: text/html"};
    return {
        {"EndlessBody", at(With(Action::EndlessBody)), "document larger than", "OK"},
        {"AcceptsAndNeverAnswers", at(With(Action::Hang)), "timed out", "Request Timeout", true},
        {"HeaderThenSilence", at(With(Action::HeaderThenHang, {}, std::string(100, 'h'))), "timed out", "OK"},
        {"StatusLineWithoutCode", at(ScriptedReply::Status("HTTP/1.1 OK")), "unsupported http version",
         "Could not resolve to host"},
        {"StatusLineOfAnotherProtocol", at(ScriptedReply::Status("ICY 200 OK")), "http/0.9",
         "Could not resolve to host"},
        {"NoStatusLineAtAll", at(ScriptedReply::Status("<html>hello</html>")), "http/0.9", "Could not resolve to host"},
        {"HugeStatusCode", at(ScriptedReply::Status("HTTP/1.1 99999999999999999999 Big")), "unsupported response code",
         "Could not resolve to host"},
        {"MegabyteHeaderLine", at(ScriptedReply::Status("HTTP/1.1 200 OK", {"X-Big: " + std::string(1 << 20, 'a')})),
         "header too large", "Could not resolve to host"},
        {"RedirectLoop", at(loop), "redirects", "OK"},
        {"BodyDripsAByteAtATime", at(drip), "timed out", "OK"},
        {"ResetMidBody", at(With(Action::ResetMidBody, {}, std::string(5000, 'r'))), "reset", "OK"},
        {"GzipBomb", at(bomb), "content encoding", "OK"},
    };
}

class Hostile : public ::testing::TestWithParam<HostileCase> {
protected:
    test::TestHttpServer server;
    CurlMulti multi;
    test::SubmitWorld world;

    Hostile()
    {
        // Short limits, set as a user sets them.
        world.dir.Write("zaz.ini", "[Application]\r\nupdate=1\r\ndeadline=2\r\ntimeout=30\r\n");
        GetParam().serve(server);
    }

    // A client as the workspace gives one to the import, the updater and the other long-lived users.
    std::unique_ptr<HttpClient> LongLivedClient()
    {
        auto client = std::make_unique<CurlHttpClient>(multi);
        client->Request().SetDeadlineSeconds(world.connection->DeadlineSeconds());
        return client;
    }

    void ExpectReason(const std::string& reason) const
    {
        EXPECT_NE(reason, "OK");
        EXPECT_FALSE(reason.empty());
        std::string lower = reason;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find(GetParam().reason), std::string::npos) << reason;
    }
};

TEST_P(Hostile, TheLongLivedClientEndsOnceWithAFailure)
{
    world.Open();
    ASSERT_EQ(world.connection->DeadlineSeconds(), 2);
    std::unique_ptr<HttpClient> client = LongLivedClient();
    int dones = 0;
    client->SetOnRequestDone([&] { ++dones; });
    client->Request().SetUrl(server.Url("/"));
    ASSERT_TRUE(client->Get());
    ASSERT_TRUE(RunUntil([&] { return dones > 0; }));
    EXPECT_NE(client->Failure(), HttpFailure::None);
    EXPECT_EQ(client->StatusCode(), HttpClient::kFailureStatus);
    ExpectReason(client->ReasonPhrase());
    // Nothing more comes for it, and the client takes the next request.
    test::RunFor(100);
    EXPECT_EQ(dones, 1);
    EXPECT_FALSE(client->Busy());
    EXPECT_TRUE(server.Requests().empty() || server.Requests().front().Header("Accept-Encoding").empty());
}

TEST_P(Hostile, TheImportReportsThePageAsFailedAndEnds)
{
    world.Open();
    test::RecordingDialogs dialogs;
    const std::string domain = "127.0.0.1";
    world.store->StoreDomainList({domain}, domain);
    ProjectLists lists(*world.store, dialogs);
    lists.Load();
    std::unique_ptr<HttpClient> client = LongLivedClient();
    int ends = 0;
    {
        SiteImport import(lists, *client, dialogs, world.clock);
        Subscription ended = import.Ended().Connect([&](SiteImport::Outcome) { ++ends; });
        ImportRequest request;
        request.startUrl = server.Url("/");
        request.mode = importmode::kAddSpidered;
        request.maxPages = "5";
        request.levelsDeep = "2";
        request.extensions = "All";
        request.contact.category = "Business";
        import.Start(request);
        ASSERT_TRUE(RunUntil([&] { return ends > 0; }));
        ASSERT_EQ(import.Entries().size(), 1u);
        ExpectReason(import.Entries()[0].reason);
        test::RunFor(100);
        EXPECT_EQ(ends, 1);
    }
    EXPECT_TRUE(lists.ProjectList().empty());
}

TEST_P(Hostile, TheSubmissionRunJudgesTheTargetOnce)
{
    CurlHttpClientFactory factory(multi);
    world.WriteProject(
        "Index",
        {{"title", "Two Words"}, {"url", "http://example.com/"}, {"submitengines", "-1"}, {"catagory", "Business"}});
    world.dir.Write("data/category.zro", "[SubCat1]\r\nBusiness=Business & Economy\r\n");
    world.WriteMain({test::Target("hostile", "ENGINE", server.Url("/"))});
    world.Open(&factory);
    ASSERT_EQ(world.connection->TimeoutSeconds(), 30);
    world.queue->AddCheckedProjects("example.com", {"Index"});
    world.run->startsubClick();
    const auto finished = [&] { return !world.run->Active() && world.run->RequestsInFlight() == 0; };
    if (GetParam().silent) {
        ASSERT_TRUE(RunUntil([&] { return server.RequestCount("/") == 1; }));
        world.Pass(31000);
    }
    ASSERT_TRUE(RunUntil(finished));
    EXPECT_EQ(world.Results(), std::vector<std::string>{GetParam().submitResult});
    EXPECT_EQ(world.ends.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, Hostile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
