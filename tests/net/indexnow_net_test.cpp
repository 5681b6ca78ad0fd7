// SPDX-License-Identifier: GPL-3.0-or-later
// IndexNow with the program's HTTP client against an endpoint and a site on 127.0.0.1.
#include "core/settings.h"
#include "indexnow/indexnow_service.h"
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "reports/report_options.h"
#include "store/indexnow_key.h"
#include "store/project_store.h"
#include "submit/history.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/run_until.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace halvora;
using test::ScriptedReply;

namespace {

// A port on which nothing listens.
int ClosedPort()
{
    // The port in the address stays zero, so bind takes a free one from the system. The socket
    // never listens, and after close a connection to that port is refused, which gives the key
    // file check a server that is not there.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A fresh set for each test. Members are built from top to bottom and destroyed from bottom to
// top: the client takes the multi above it and the service takes the client, so their order
// matters, and the subscriptions go before the service and the results they write to.
struct NetIndexNow : ::testing::Test {
    test::TempDir dir;
    test::TestHttpServer site;
    test::TestHttpServer endpoint;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::RecordingDialogs dialogs;
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    Settings settings{dir.Path(), clock, dates};
    ReportOptionsEditor reports{settings, dir.Path(), dialogs, clock, dates};
    HistoryView history{store};
    CurlMulti multi;
    CurlHttpClient client{multi};
    std::unique_ptr<IndexNowService> service;
    std::optional<IndexNowOutcome> outcome;
    std::optional<indexnow::KeyFileCheck> check;
    std::vector<Subscription> watches;
    std::string key;

    NetIndexNow()
    {
        dir.MakeInstallation();
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\n127.0.0.1\r\n");
        Restart(indexnow::kMaxUrlsPerBatch);
        // The endpoint setting is written after the service is built, so the tests count on the
        // service reading it no earlier than Submit.
        settings.Set(keys::kIndexNowEndpoint, endpoint.Url("/indexnow"));
        // Kept because Projects writes the domain's file anew and has to put the same key back.
        key = EnsureIndexNowKey(store, "127.0.0.1");
    }

    // A service that sends at most `batchSize` URLs in one POST.
    void Restart(std::size_t batchSize)
    {
        // Subscriptions go first, while the signals of the old service still exist.
        watches.clear();
        service.reset();
        IndexNowService::Services services{store, settings, clock, dates, dialogs, reports, history};
        services.batchSize = batchSize;
        service = std::make_unique<IndexNowService>(services, client);
        watches.push_back(service->Submitted().Connect([this](const IndexNowOutcome& o) { outcome = o; }));
        watches.push_back(service->KeyFileChecked().Connect([this](const indexnow::KeyFileCheck& c) { check = c; }));
    }

    // The domain's projects: one line of the list and one project file each.
    void Projects(const std::vector<std::pair<std::string, std::string>>& namesAndUrls) const
    {
        std::string list = "[Projects]\r\nCount=" + std::to_string(namesAndUrls.size()) + "\r\n\r\n[List]\r\n";
        for (const auto& [name, url] : namesAndUrls) {
            list += name + "\r\n";
            std::string file = name;
            // The list keeps the name with its slash, while the file and its section take an
            // underscore: /p1 becomes _p1.zro with [_p1].
            std::replace(file.begin(), file.end(), '/', '_');
            dir.Write("data/domains/projects/127.0.0.1/" + file + ".zro", "[" + file + "]\r\nurl=" + url + "\r\n");
        }
        dir.Write("data/domains/127.0.0.1.zro", list + "\r\n[IndexNow]\r\nkey=" + key + "\r\n");
    }

    std::optional<indexnow::KeyFileCheck> Check()
    {
        // Dropped first, so that the wait below ends on this check's result and not on that of an
        // earlier one.
        check.reset();
        // ASSERT would not compile here, since it returns without a value. After a time-out the
        // caller gets an empty optional.
        EXPECT_EQ(service->CheckKeyFile("127.0.0.1"), "");
        EXPECT_TRUE(test::RunUntil([this] { return check.has_value(); }));
        return check;
    }
};

// Batches of three here: the split at 10,000 is the same function (indexnow_protocol_test.cpp).
TEST_F(NetIndexNow, BatchesGoInOnePostEachOtherHostsLeftOut)
{
    // Five URLs are on the site's host; /elsewhere reaches the same port under the name localhost,
    // so only the host name sets it apart. /q holds quotes and a backslash, which JSON has to
    // escape.
    const std::vector<std::pair<std::string, std::string>> projects = {
        {"Index", site.Url("/")},
        {"/elsewhere", "http://localhost:" + std::to_string(site.Port()) + "/x"},
        {"/q", site.Url("/q?a=\"b\"&c=\\")},
        {"/p1", site.Url("/p1")},
        {"/p2", site.Url("/p2")},
        {"/p3", site.Url("/p3")},
    };
    Projects(projects);
    // Five URLs in batches of three make two POSTs, of three and two.
    Restart(3);
    endpoint.SetReply("/indexnow", ScriptedReply::Status("HTTP/1.1 202 Accepted"));

    ASSERT_EQ(service->Submit("127.0.0.1", {}), "");
    ASSERT_TRUE(test::RunUntil([this] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->accepted);
    EXPECT_EQ(outcome->statusCode, 202);
    EXPECT_EQ(outcome->reason, "Accepted");
    EXPECT_EQ(outcome->urlsSent, 5u);
    EXPECT_EQ(outcome->leftOut, std::vector<std::string>{projects[1].second});

    const std::vector<test::ReceivedRequest> requests = endpoint.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both bodies open alike: each batch carries the host without its port, the key and the key
    // file's address.
    const std::string head = "{\"host\":\"127.0.0.1\",\"key\":\"" + key + "\",\"keyLocation\":\"" +
                             site.Url("/" + key + ".txt") + "\",\"urlList\":[";
    for (const test::ReceivedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/indexnow");
        EXPECT_EQ(request.Header("Content-Type"), "application/json; charset=utf-8");
    }
    // The URL left out takes no place in the batch, so /p1 is still the third here. Each quote and
    // backslash of /q gets a backslash before it.
    EXPECT_EQ(requests[0].body, head + "\"" + site.Url("/") + "\",\"" + site.Url("/q?a=\\\"b\\\"&c=\\\\") + "\",\"" +
                                    site.Url("/p1") + "\"]}");
    EXPECT_EQ(requests[1].body, head + "\"" + site.Url("/p2") + "\",\"" + site.Url("/p3") + "\"]}");
    for (const char* file : {"Index", "_q", "_p1", "_p2", "_p3"})
        EXPECT_EQ(dir.Read(std::string("data/domains/projects/127.0.0.1/") + file + ".hst"),
                  "3/31/2026,No,Completed,No,\r\n")
            << file;
    EXPECT_FALSE(dir.Exists("data/domains/projects/127.0.0.1/_elsewhere.hst"));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(NetIndexNow, ARefusedBatchIsToldAndTheRestIsNotSent)
{
    Projects({{"Index", site.Url("/")}});
    endpoint.SetReply("/indexnow", ScriptedReply::Status("HTTP/1.1 422 Unprocessable Entity", {}, "{\"x\":1}"));
    ASSERT_EQ(service->Submit("127.0.0.1", {}), "");
    ASSERT_TRUE(test::RunUntil([this] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->accepted);
    EXPECT_EQ(outcome->statusCode, 422);
    EXPECT_EQ(outcome->meaning, "The URLs do not belong to the host, or the key does not match the key file.");
    // The history gets the same line as for an accepted batch; the refusal is told through the
    // outcome.
    EXPECT_EQ(dir.Read("data/domains/projects/127.0.0.1/Index.hst"), "3/31/2026,No,Completed,No,\r\n");
}

TEST_F(NetIndexNow, KeyFileCheckMatchMismatchMissingAndNoServer)
{
    // The project's page only gives the server: the key file is looked for at the root, under the
    // key's own name.
    Projects({{"Index", site.Url("/page.htm")}});
    // A line break after the key does not spoil the match.
    site.SetReply("/" + key + ".txt", ScriptedReply::Ok(key + "\r\n"));
    auto result = Check();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok) << result->message;
    EXPECT_EQ(result->url, site.Url("/" + key + ".txt"));

    // Status 200 is not enough: the body is compared, and the message quotes what was found.
    site.SetReply("/" + key + ".txt", ScriptedReply::Ok("<html>soft 404</html>"));
    result = Check();
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message, "The key file " + site.Url("/" + key + ".txt") +
                                   " does not hold the key; it holds: <html>soft 404</html>");

    site.SetReply("/" + key + ".txt", ScriptedReply::Status("HTTP/1.1 404 Not Found"));
    result = Check();
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->message,
              "The key file " + site.Url("/" + key + ".txt") + " was not found: the server answered 404 Not Found.");

    // The check takes its address from the project's URL, so a project on the closed port sends it
    // there. The message is compared only up to the colon, as the rest depends on how the
    // connection failed.
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort());
    Projects({{"Index", closed + "/"}});
    result = Check();
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->message.starts_with("The key file " + closed + "/" + key + ".txt could not be fetched: "))
        << result->message;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
