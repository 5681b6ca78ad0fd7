// SPDX-License-Identifier: GPL-3.0-or-later
// The libcurl client in the Qt event loop against a real server on 127.0.0.1.
#include "platform/curl_http_client.h"
#include "platform/curl_multi.h"
#include "support/run_until.h"
#include "support/test_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

using namespace halvora;
using test::ScriptedReply;

using test::RunFor;
using test::RunUntil;

namespace {

// A port on which nothing listens.
int ClosedPort()
{
    // The socket is bound but never put into listening, then closed, so a connection to its port
    // on the loopback address is refused. The port number outlives the socket only as the returned
    // value.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // sin_port stays 0 from the value-initialisation, which makes bind pick a free port;
    // getsockname below reads back which one it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // In and out parameter: getsockname needs the buffer size on entry and overwrites it with the
    // length of the address.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// What a client told its handlers.
struct Events {
    // The counters run for the life of the object and nothing resets them, so each request that is
    // waited for or counted needs a fresh Events.
    int headerEnds = 0;
    int docBegins = 0;
    int dataEvents = 0;
    int dones = 0;
    // -1 means that the header-end handler did not run, which no real status can be mistaken for.
    int statusAtHeader = -1;
    std::string reasonAtHeader;
    std::string data;
    // One letter for each event: H header end, B document begin, D data, E request done. A run of
    // data events gives a single D, so a whole reply reads "HBDE" however many pieces the body
    // came in.
    std::string order;
    bool abortAtHeaderEnd = false;

    // The handlers hold a pointer to this object and a reference to the client, so neither may be
    // moved or destroyed while events can still arrive. Attaching replaces the handlers set
    // before; a test that wants a different one sets it after this call.
    void Attach(HttpClient& client)
    {
        client.SetOnHeaderEnd([this, &client] {
            ++headerEnds;
            order += 'H';
            // Status and reason are copied before a possible Abort, because an aborted request no
            // longer reports the server's status: a 200 seen here is not 200 afterwards.
            statusAtHeader = client.StatusCode();
            reasonAtHeader = client.ReasonPhrase();
            if (abortAtHeaderEnd)
                client.Abort();
        });
        client.SetOnDocBegin([this] {
            ++docBegins;
            order += 'B';
        });
        client.SetOnDocData([this](std::string_view chunk) {
            ++dataEvents;
            // Tests for an empty string first, since back() on one is undefined; a D is added only
            // when the last letter is another.
            if (order.empty() || order.back() != 'D')
                order += 'D';
            data.append(chunk);
        });
        client.SetOnRequestDone([this] {
            ++dones;
            order += 'E';
        });
    }
};

// Each test gets its own fixture, so request counts and the replies set on the server start
// afresh. Clients are locals of the test bodies and therefore go before the multi that they run
// on.
struct NetTest : ::testing::Test {
    test::TestHttpServer server;
    CurlMulti multi;
    // Built from multi, so it must be declared after it; members are destroyed in reverse order,
    // which takes the factory down first.
    CurlHttpClientFactory factory{multi};

    // A client made directly on the shared multi instead of by the factory. The tests rely on the
    // difference: this kind follows relocations, while a factory client, called a submission
    // client below, reports the 302 or 301 itself.
    std::unique_ptr<HttpClient> LongLived()
    {
        auto client = std::make_unique<CurlHttpClient>(multi);
        // Tests about time limits set their own shorter value over this one.
        client->Request().SetTimeoutSeconds(10);
        return client;
    }

    // Starts a GET and waits for its request-done.
    void GetAndWait(HttpClient& client, Events& events, const std::string& url)
    {
        client.Request().SetUrl(url);
        ASSERT_TRUE(client.Get());
        // Good for one request per Events object: with dones already above 0 the wait would end at
        // once. A failed ASSERT leaves only this helper, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
    }
};

// Aborting from inside the header-end handler must give exactly "HE": no document begin, no data
// and one request-done, whether the body never comes or is ready to be read.
TEST_F(NetTest, AbortAtHeaderEndReadsNoBodyAndEndsOnce)
{
    // The header announces 100000 bytes that do not follow, so a client that waited for the body
    // before ending would hang here. "/whole" is the opposite case, where 64 KiB could be handed
    // on by mistake.
    ScriptedReply hanging = ScriptedReply::With(ScriptedReply::Action::HeaderThenHang);
    hanging.statusLine = "HTTP/1.1 404 Gone Fishing";
    hanging.body = std::string(100000, 'x'); // announced, never sent
    server.SetReply("/hang", hanging);
    server.SetReply("/whole", ScriptedReply::Status("HTTP/1.1 200 Fine", {}, std::string(64 * 1024, 'y')));

    struct Case {
        const char* path;
        int status;
        const char* reason;
    };
    for (const Case& c : {Case{"/hang", 404, "Gone Fishing"}, Case{"/whole", 200, "Fine"}}) {
        SCOPED_TRACE(c.path);
        const std::unique_ptr<HttpClient> client = factory.Create();
        Events events;
        events.abortAtHeaderEnd = true;
        events.Attach(*client);
        GetAndWait(*client, events, server.Url(c.path));
        // Keeps the event loop turning after the request-done, so that a late data event or a
        // second request-done would still be counted.
        RunFor(100);
        EXPECT_EQ(events.headerEnds, 1);
        EXPECT_EQ(events.statusAtHeader, c.status);
        EXPECT_EQ(events.reasonAtHeader, c.reason);
        EXPECT_EQ(events.dataEvents, 0) << "the body is never handed on";
        EXPECT_EQ(events.dones, 1);
        EXPECT_EQ(events.order, "HE");
        EXPECT_EQ(client->Failure(), HttpFailure::Aborted);
        // Matters for "/whole", where the server did say 200: code that looks only at the status
        // must not take an aborted request for a success.
        EXPECT_NE(client->StatusCode(), 200);
        EXPECT_FALSE(client->Busy());
    }
    // The clients are already destroyed; their transfers may need further turns of the loop to
    // leave the multi, hence a wait instead of a plain check.
    EXPECT_TRUE(RunUntil([&] { return multi.TransferCount() == 0; }));
}

TEST_F(NetTest, AbortWhileConnectingOrBeforeTheLoopRunsEndsOnce)
{
    server.SetReply("/hang", ScriptedReply::With(ScriptedReply::Action::Hang));
    // Aborted at once, before the request reached the loop; and aborted while the server is silent.
    for (const bool waitFirst : {false, true}) {
        const std::unique_ptr<HttpClient> client = LongLived();
        Events events;
        events.Attach(*client);
        client->Request().SetUrl(server.Url("/hang"));
        ASSERT_TRUE(client->Get());
        // Waiting until the server has counted the request makes this round abort an open
        // exchange; the other round aborts before the loop has run at all.
        if (waitFirst) {
            ASSERT_TRUE(RunUntil([&] { return server.RequestCount("/hang") > 0; }));
        }
        client->Abort();
        // The second call must change nothing: the request still ends with a single request-done.
        // That event comes from the loop and not from inside Abort, which is why the client is
        // still busy on the next line.
        client->Abort();
        EXPECT_TRUE(client->Busy()) << "busy until its request-done";
        ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
        RunFor(50);
        EXPECT_EQ(events.dones, 1);
        EXPECT_EQ(events.headerEnds, 0);
        EXPECT_EQ(client->Failure(), HttpFailure::Aborted);
        EXPECT_FALSE(client->ReasonPhrase().empty());
    }
}

TEST_F(NetTest, RelocationIsSeenBySubmissionClientsAndFollowedByTheOthers)
{
    server.SetReply("/found", ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /target"}, "moving"));
    server.SetReply("/moved", ScriptedReply::Status("HTTP/1.1 301 Moved Permanently", {"Location: /target"}));
    server.SetReply("/target", ScriptedReply::Ok("arrived"));

    struct Case {
        const char* path;
        bool post;
        bool submission;
        int status;
        const char* reason;
        const char* body;
        // Also decides the expected number of requests: an empty string starts with a NUL, so
        // *targetMethod is false and one request is expected, otherwise two.
        const char* targetMethod; // empty: the target is not asked
    };
    const Case cases[] = {
        {"/found", false, true, 302, "Found", "moving", ""},
        {"/found", true, true, 302, "Found", "moving", ""},
        {"/moved", false, true, 301, "Moved Permanently", "", ""},
        {"/found", false, false, 200, "OK", "arrived", "GET"},
        {"/found", true, false, 200, "OK", "arrived", "GET"},
        {"/moved", true, false, 200, "OK", "arrived", "GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.post ? " POST" : " GET") + (c.submission ? " submission" : ""));
        // The server keeps its list across the rounds, so this round's first request is at index
        // before and a followed relocation at before + 1.
        const std::size_t before = server.Requests().size();
        const std::unique_ptr<HttpClient> client = c.submission ? factory.Create() : LongLived();
        Events events;
        events.Attach(*client);
        client->Request().SetUrl(server.Url(c.path));
        // Set for GET as well. After a relocation the body must be dropped along with the POST
        // method, which the check on the target's request shows.
        client->Request().SetBody("a=1");
        ASSERT_TRUE(c.post ? client->Post() : client->Get());
        ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
        EXPECT_EQ(events.headerEnds, 1) << "an intermediate relocation is not the header end";
        EXPECT_EQ(events.statusAtHeader, c.status);
        EXPECT_EQ(client->StatusCode(), c.status);
        EXPECT_EQ(client->ReasonPhrase(), c.reason);
        EXPECT_EQ(client->Body(), c.body);
        const std::vector<test::ReceivedRequest> requests = server.Requests();
        // Guards the indexing below: without the second request, requests[before + 1] would read
        // past the end.
        ASSERT_EQ(requests.size(), before + (*c.targetMethod ? 2 : 1));
        EXPECT_EQ(requests[before].method, c.post ? "POST" : "GET");
        if (*c.targetMethod) {
            EXPECT_EQ(requests[before + 1].path, "/target");
            EXPECT_EQ(requests[before + 1].method, c.targetMethod) << "a POST becomes a GET";
            EXPECT_TRUE(requests[before + 1].body.empty());
        }
    }
}

// A relocation that points to itself must stop at the client's limit and be reported as a failure,
// not as the last 302 and not as a success.
TEST_F(NetTest, EndlessRelocationsEndAsFailed)
{
    server.SetReply("/loop", ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /loop"}));
    const std::unique_ptr<HttpClient> client = LongLived();
    Events events;
    events.Attach(*client);
    GetAndWait(*client, events, server.Url("/loop"));
    EXPECT_EQ(client->Failure(), HttpFailure::TooManyRedirects);
    EXPECT_NE(client->StatusCode(), 200);
    // The first request is not a relocation, so a limit of N gives N + 1 requests; the reply to
    // the last of them is no longer followed.
    EXPECT_EQ(server.RequestCount("/loop"), static_cast<std::size_t>(HttpClient::kMaxRedirects) + 1);
}

TEST_F(NetTest, StatusCodeAndReasonPhraseComeFromTheRawStatusLine)
{
    struct Case {
        const char* statusLine;
        int status;
        const char* reason;
    };
    // A missing reason, with or without the space after the code, gives an empty phrase and not a
    // standard text made up for the code. In the last row each control character becomes one
    // space: ESC before "[2J" and the bell at the end.
    const Case cases[] = {
        {"HTTP/1.1 200", 200, ""},
        {"HTTP/1.1 404 ", 404, ""},
        {"HTTP/1.0 503 Service Unavailable", 503, "Service Unavailable"},
        {"HTTP/1.1 200 Okay Then", 200, "Okay Then"},
        {"HTTP/1.1 408 Request Timeout", 408, "Request Timeout"},
        // An interim reply first: the final one counts.
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created", 201, "Created"},
        // Server text is flattened: no escape sequence or bell reaches a list or a terminal.
        {"HTTP/1.1 404 Not\x1b[2J Found\x07", 404, "Not [2J Found "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusLine);
        server.SetReply("/status", ScriptedReply::Status(c.statusLine, {}, "page"));
        const std::unique_ptr<HttpClient> client = factory.Create();
        Events events;
        events.Attach(*client);
        GetAndWait(*client, events, server.Url("/status"));
        // For the row with "100 Continue" the interim reply has a header block of its own, whose
        // end must not be reported.
        EXPECT_EQ(events.headerEnds, 1);
        EXPECT_EQ(events.statusAtHeader, c.status);
        EXPECT_EQ(events.reasonAtHeader, c.reason);
        EXPECT_EQ(client->StatusCode(), c.status);
        EXPECT_EQ(client->ReasonPhrase(), c.reason);
        EXPECT_EQ(client->Failure(), HttpFailure::None);
        EXPECT_EQ(events.order, "HBDE");
    }
}

// Even an address that cannot be used is accepted by Get, as GetAndWait asserts; the failure then
// arrives through the request-done handler. Callers thus have one path for failures, and both
// kinds of client must take it.
TEST_F(NetTest, FailuresBeforeAReplyEndOnceWithANamedReason)
{
    struct Case {
        std::string url;
        HttpFailure failure;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", HttpFailure::Connect},
        {"http://", HttpFailure::Other},
        {"file:///etc/hostname", HttpFailure::Other}, // only web addresses are fetched
        {"", HttpFailure::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        for (const bool submission : {true, false}) {
            const std::unique_ptr<HttpClient> client = submission ? factory.Create() : LongLived();
            Events events;
            events.Attach(*client);
            GetAndWait(*client, events, c.url);
            RunFor(20);
            EXPECT_EQ(events.dones, 1);
            EXPECT_EQ(events.headerEnds, 0);
            EXPECT_EQ(client->Failure(), c.failure);
            EXPECT_NE(client->StatusCode(), 200);
            // A failed request has a reason of its own to show, since there is no status line to
            // take one from.
            EXPECT_FALSE(client->ReasonPhrase().empty());
            EXPECT_NE(client->ReasonPhrase(), "OK");
            EXPECT_TRUE(client->Body().empty());
        }
    }
}

// A refused option must end the request before anything is sent, because sending it without the
// option would silently differ from what was asked for. The option's name in the reason tells
// which setting was at fault.
TEST_F(NetTest, AnOptionThatLibcurlRefusesEndsTheRequestWithItsName)
{
    // libcurl refuses a text option longer than 8,000,000 bytes; the request must not go out
    // without it.
    const std::string huge(9'000'000, 'x');
    const std::string port = std::to_string(server.Port());
    struct Case {
        const char* option;
        std::function<void(HttpRequest&)> change;
    };
    const Case cases[] = {
        {"CURLOPT_REFERER", [&](HttpRequest& r) { r.SetReference(huge); }},
        {"CURLOPT_USERAGENT", [&](HttpRequest& r) { r.SetAgent(huge); }},
        {"CURLOPT_PROXYUSERNAME",
         [&](HttpRequest& r) {
             // The oversized text is the proxy's user name; the other fields are usable, so only
             // that option can be refused.
             r.SetProxy({true, "127.0.0.1", port, huge, "pw"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::unique_ptr<HttpClient> client = LongLived();
        c.change(client->Request());
        Events events;
        events.Attach(*client);
        GetAndWait(*client, events, server.Url("/"));
        ASSERT_TRUE(RunUntil([&] { return multi.TransferCount() == 0; }));
        EXPECT_EQ(events.dones, 1);
        EXPECT_EQ(events.headerEnds, 0);
        EXPECT_EQ(client->Failure(), HttpFailure::Other);
        EXPECT_EQ(client->StatusCode(), HttpClient::kFailureStatus);
        EXPECT_NE(client->ReasonPhrase().find(c.option), std::string::npos) << client->ReasonPhrase();
    }
    // Holds for the three rounds together: none of them reached the server.
    EXPECT_TRUE(server.Requests().empty());
}

// libcurl on its own repeats a request when a reused connection dies before any reply. For a
// submission that could mean a double entry, so the client must report NoReply instead.
TEST_F(NetTest, ARequestThatTheServerDropsIsNotSentAgain)
{
    server.SetReply("/ok", ScriptedReply::Ok("fine"));
    server.SetReply("/drop", ScriptedReply::With(ScriptedReply::Action::CloseWithoutReply));
    const std::unique_ptr<HttpClient> longLived = LongLived();
    struct Case {
        bool submission;
        bool post;
    };
    for (const Case& c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.submission ? "submission " : "long-lived ") + (c.post ? "POST" : "GET"));
        // A kept-alive connection to the server waits in the pool; the server drops the next
        // request without a reply.
        Events warm;
        // Attached anew in each round, because warm ends with the round and the handlers point
        // into it. When the long-lived client is tested, Attach below replaces these handlers.
        warm.Attach(*longLived);
        GetAndWait(*longLived, warm, server.Url("/ok"));
        ASSERT_EQ(longLived->StatusCode(), 200);

        const std::unique_ptr<HttpClient> submitter = factory.Create();
        // The submission client is a different object from the one that warmed up, but it shares
        // the multi and so can be given the connection kept there.
        HttpClient& client = c.submission ? *submitter : *longLived;
        const std::size_t before = server.RequestCount("/drop");
        Events events;
        events.Attach(client);
        client.Request().SetUrl(server.Url("/drop"));
        client.Request().SetBody("name=value");
        ASSERT_TRUE(c.post ? client.Post() : client.Get());
        ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
        // Leaves time for a repeated request to reach the server before the count is checked.
        RunFor(100);
        EXPECT_EQ(server.RequestCount("/drop"), before + 1) << "sent once, not twice";
        EXPECT_EQ(events.dones, 1);
        EXPECT_EQ(client.Failure(), HttpFailure::NoReply);
        EXPECT_NE(client.StatusCode(), 200);
        EXPECT_FALSE(client.ReasonPhrase().empty());
    }
}

TEST_F(NetTest, TwentyFiveRequestsToOneHostAreOpenAtOnce)
{
    // No reply before all 25 arrived: a client that held some back would never finish.
    ScriptedReply slow = ScriptedReply::Ok("done");
    // The server holds its replies until 25 requests are in, so the test passes only if the client
    // side neither queues them nor limits connections to a host below that number.
    slow.holdUntilRequests = 25;
    server.SetReply("/slow", slow);
    std::vector<std::unique_ptr<HttpClient>> clients;
    int dones = 0, ok = 0;
    for (int i = 0; i < 25; ++i) {
        clients.push_back(factory.Create());
        HttpClient& client = *clients.back();
        client.Request().SetUrl(server.Url("/slow?n=" + std::to_string(i)));
        // Capturing the reference client refers to the HttpClient itself. It stays at its address
        // while the vector grows, since the vector moves only the unique_ptrs.
        client.SetOnRequestDone([&] {
            ++dones;
            ok += client.StatusCode() == 200 ? 1 : 0;
        });
        ASSERT_TRUE(client.Get());
    }
    ASSERT_TRUE(RunUntil([&] { return dones == 25; }));
    EXPECT_EQ(ok, 25);
    EXPECT_EQ(server.MaxConcurrent(), 25);
}

// The test server plays the proxy: its own port is given as the proxy port, and it answers for a
// host name that does not resolve.
TEST_F(NetTest, ProxyCredentialsReachTheProxy)
{
    server.SetReply("/page", ScriptedReply::Ok("through the proxy"));
    const std::string port = std::to_string(server.Port());
    struct Case {
        ProxySettings proxy;
        const char* authorization; // base64 of "user:password"
    };
    // The password contains a colon on purpose. In Basic authorization only the first colon
    // separates user from password, so the later one must go through unchanged. With an empty user
    // no authorization header is expected.
    const Case cases[] = {
        {{true, "127.0.0.1", port, "bob", "s3cr:et"}, "Basic Ym9iOnMzY3I6ZXQ="},
        {{true, "127.0.0.1", port, "", ""}, ""},
    };
    for (const Case& c : cases) {
        for (const bool post : {false, true}) {
            SCOPED_TRACE(std::string(c.authorization) + (post ? " POST" : " GET"));
            // Set before Create, so that the client made next is given these settings.
            factory.SetProxy(c.proxy);
            const std::unique_ptr<HttpClient> client = factory.Create();
            Events events;
            events.Attach(*client);
            // Never looked up here: the proxy gets the whole address.
            client->Request().SetUrl("http://target.invalid/page?q=1");
            client->Request().SetBody("x=1");
            const std::size_t before = server.Requests().size();
            ASSERT_TRUE(post ? client->Post() : client->Get());
            ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
            EXPECT_EQ(client->StatusCode(), 200);
            EXPECT_EQ(client->Body(), "through the proxy");
            const std::vector<test::ReceivedRequest> requests = server.Requests();
            // A client that waited for the proxy to demand credentials would need a second
            // request, and this count would be 2.
            ASSERT_EQ(requests.size(), before + 1) << "credentials go with the first request";
            const test::ReceivedRequest& got = requests.back();
            EXPECT_EQ(got.target, "http://target.invalid/page?q=1");
            EXPECT_EQ(got.Header("Proxy-Authorization"), c.authorization);
            // The body is set in both rounds but must travel only with the POST.
            EXPECT_EQ(got.body, post ? "x=1" : "");
        }
    }
}

// A port that is not a number fails through the request-done handler, not through the result of
// Get. The request address is the server's own, so falling back to a direct connection would show
// up as a received request.
TEST_F(NetTest, AnUnusableProxyPortEndsTheRequestWithAReason)
{
    const std::unique_ptr<HttpClient> client = LongLived();
    client->SetProxy({true, "127.0.0.1", "eighty", "", ""});
    Events events;
    events.Attach(*client);
    GetAndWait(*client, events, server.Url("/"));
    EXPECT_EQ(events.dones, 1);
    EXPECT_NE(client->StatusCode(), 200);
    EXPECT_NE(client->ReasonPhrase().find("proxy port"), std::string::npos) << client->ReasonPhrase();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NetTest, ADocumentOverTheCapEndsWithAFailure)
{
    const std::string big(5000, 'z');
    ScriptedReply plain = ScriptedReply::Ok(big);
    ScriptedReply chunked = ScriptedReply::Ok(big);
    chunked.chunked = true;
    // The cap of 1000 then falls inside the second chunk: 700 bytes fit and 300 more are kept. The
    // cut must therefore be made within a piece, not only between pieces.
    chunked.chunkSize = 700;
    server.SetReply("/plain", plain);
    server.SetReply("/chunked", chunked);
    // With a header-end handler the body waits for it; without one it flows at once.
    for (const char* path : {"/plain", "/chunked"}) {
        for (const bool headerHandler : {true, false}) {
            SCOPED_TRACE(std::string(path) + (headerHandler ? " with" : " without") + " header-end handler");
            const std::unique_ptr<HttpClient> client = LongLived();
            client->Request().SetMaxBodyBytes(1000);
            Events events;
            events.Attach(*client);
            // Attach has set a handler, so this round has to remove it again; statusAtHeader then
            // stays at -1.
            if (!headerHandler)
                client->SetOnHeaderEnd(nullptr);
            GetAndWait(*client, events, server.Url(path));
            EXPECT_EQ(events.statusAtHeader, headerHandler ? 200 : -1);
            EXPECT_EQ(client->Failure(), HttpFailure::TooLarge);
            EXPECT_NE(client->StatusCode(), 200);
            EXPECT_FALSE(client->ReasonPhrase().empty());
            // The bytes up to the cap are kept and the rest is dropped, so the body is exactly the
            // first 1000 bytes and the received count agrees with it.
            EXPECT_EQ(client->Body(), big.substr(0, 1000));
            EXPECT_EQ(client->RcvdCount(), 1000);
        }
    }
}

TEST_F(NetTest, RequestsCarryTheirBodyAndHeadersAsSet)
{
    server.SetReply("/form", ScriptedReply::Ok("thanks"));
    struct Case {
        std::string body;
        bool updater;
    };
    // The second body is 2 MiB, a size at which libcurl by default sends "Expect: 100-continue"
    // and holds the body back for an answer. The check for a missing Expect header covers this.
    const Case cases[] = {
        {"title=My+Site&url=http%3A%2F%2Fexample.com%2F&email=a%40b.c", false},
        {std::string(2 * 1024 * 1024, 'a'), true}, // large: no wait for "100 Continue"
    };
    for (const Case& c : cases) {
        const std::unique_ptr<HttpClient> client = factory.Create();
        if (c.updater)
            client->Request().SetAgent(std::string(HttpRequest::kUpdaterAgent));
        client->Request().SetReference("http://example.com/from");
        client->Request().SetUrl(server.Url("/form"));
        client->Request().SetBody(c.body);
        Events events;
        events.Attach(*client);
        ASSERT_TRUE(client->Post());
        ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
        ASSERT_EQ(client->StatusCode(), 200);
        const test::ReceivedRequest got = server.Requests().back();
        EXPECT_EQ(got.method, "POST");
        // Compared inside EXPECT_TRUE, so a mismatch does not print both large bodies.
        EXPECT_TRUE(got.body == c.body) << "the body arrives as sent";
        EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(got.Header("User-Agent"), c.updater ? "tessel updater" : "Mozilla/3.0 (compatible)");
        EXPECT_EQ(got.Header("Accept"), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
        EXPECT_EQ(got.Header("Referer"), "http://example.com/from");
        EXPECT_FALSE(got.HasHeader("Expect"));
    }

    const std::unique_ptr<HttpClient> client = LongLived();
    Events events;
    events.Attach(*client);
    GetAndWait(*client, events, server.Url("/form?q=a+b&page=2"));
    const test::ReceivedRequest got = server.Requests().back();
    EXPECT_EQ(got.method, "GET");
    // The query arrives as written: the plus sign is neither decoded nor escaped again.
    EXPECT_EQ(got.query, "q=a+b&page=2");
    EXPECT_FALSE(got.HasHeader("Referer")) << "no referring page set";
}

TEST_F(NetTest, DocumentArrivesInPiecesAfterItsBeginning)
{
    std::string page;
    // The text is "0,1,2," up to "4999,", 23890 bytes. As the numbers differ, a lost, doubled or
    // swapped piece changes the result, which a run of one letter would not show.
    for (int i = 0; i < 5000; ++i)
        page += std::to_string(i) + ",";
    ScriptedReply chunked = ScriptedReply::Ok(page);
    chunked.chunked = true;
    server.SetReply("/page", chunked);
    const std::unique_ptr<HttpClient> client = LongLived();
    Events events;
    std::int64_t lastCount = 0;
    bool countsGrow = true;
    events.Attach(*client);
    // Replaces the data handler from Attach and therefore fills data and order itself. It requires
    // that RcvdCount already includes the piece being handed over: after 100 bytes, a piece of 50
    // must find the count at 150.
    client->SetOnDocData([&](std::string_view chunk) {
        events.data.append(chunk);
        countsGrow = countsGrow && client->RcvdCount() == lastCount + static_cast<std::int64_t>(chunk.size());
        lastCount = client->RcvdCount();
        // back() needs a letter to be there already, which the header-end and document-begin
        // events provide before the first data.
        events.order += events.order.back() == 'D' ? "" : "D";
    });
    GetAndWait(*client, events, server.Url("/page"));
    EXPECT_EQ(events.order, "HBDE");
    EXPECT_EQ(events.data, page);
    EXPECT_EQ(client->Body(), page);
    EXPECT_EQ(client->RcvdCount(), static_cast<std::int64_t>(page.size()));
    EXPECT_TRUE(countsGrow);
}

TEST_F(NetTest, BusyClientRefusesAndRequestDoneMayStartTheNext)
{
    server.SetReply("/a", ScriptedReply::Ok("a"));
    const std::unique_ptr<HttpClient> client = LongLived();
    std::vector<std::string> bodies;
    // Starting the next request from here works only if the client has stopped being busy, and its
    // body is still readable, when the handler runs. The chain asks for "/a", "/a?n=1" and
    // "/a?n=2", then stops at three bodies.
    client->SetOnRequestDone([&] {
        bodies.push_back(client->Body());
        if (bodies.size() < 3) {
            client->Request().SetUrl(server.Url("/a?n=" + std::to_string(bodies.size())));
            EXPECT_TRUE(client->Get());
        }
    });
    client->Request().SetUrl(server.Url("/a"));
    ASSERT_TRUE(client->Get());
    // Refused while the first request is running. The refusal carries a reason, leaves the running
    // request alone and gives no request-done, so the count of three at the end is unaffected.
    const HttpStartResult refused = client->Get();
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason.empty());
    ASSERT_TRUE(RunUntil([&] { return bodies.size() == 3; }));
    RunFor(50);
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "a", "a"}));
    EXPECT_EQ(server.RequestCount("/a"), 3u);
}

// Destroying the client from any of its four handlers must be possible: the code that called the
// handler may not touch the client afterwards, and no further event may follow.
TEST_F(NetTest, HandlersMayDestroyTheirClient)
{
    server.SetReply("/page", ScriptedReply::Ok(std::string(20000, 'p')));
    for (const char where : {'H', 'B', 'D', 'E'}) {
        SCOPED_TRACE(std::string(1, where));
        std::unique_ptr<HttpClient> client = LongLived();
        std::string seen;
        // The reset comes last because the handler that is running may be destroyed together with
        // its client; nothing captured is used after it.
        const auto event = [&](char what) {
            seen += what;
            if (what == where)
                client.reset();
        };
        client->SetOnHeaderEnd([&] { event('H'); });
        client->SetOnDocBegin([&] { event('B'); });
        client->SetOnDocData([&](std::string_view) { event('D'); });
        client->SetOnRequestDone([&] { event('E'); });
        client->Request().SetUrl(server.Url("/page"));
        ASSERT_TRUE(client->Get());
        // Waits for the client to be gone and not for a request-done, which comes only in the
        // round that destroys it there.
        ASSERT_TRUE(RunUntil([&] { return client == nullptr; }));
        RunFor(50);
        EXPECT_EQ(seen.back(), where) << seen;
        // The first place of the letter must be the last place in the text. With 'D', "HBD" gives
        // 2 and 3 - 1, while a further piece would give "HBDD", 2 against 3.
        EXPECT_EQ(seen.find(where), seen.size() - 1) << "nothing after the client is gone: " << seen;
    }
    EXPECT_TRUE(RunUntil([&] { return multi.TransferCount() == 0; }));
}

TEST_F(NetTest, ASilentServerIsGivenUpAfterTheTimeOut)
{
    server.SetReply("/silent", ScriptedReply::With(ScriptedReply::Action::Hang));
    const std::unique_ptr<HttpClient> client = LongLived();
    // Shorter than the 10 seconds set by LongLived, so the silent server is given up soon.
    client->Request().SetTimeoutSeconds(1);
    Events events;
    events.Attach(*client);
    client->Request().SetUrl(server.Url("/silent"));
    ASSERT_TRUE(client->Get());
    ASSERT_TRUE(RunUntil([&] { return events.dones > 0; }));
    EXPECT_EQ(client->Failure(), HttpFailure::TimedOut);
    EXPECT_NE(client->StatusCode(), 200);
    EXPECT_FALSE(client->ReasonPhrase().empty());
}

// A body that drips a byte at a time never falls below the speed floor: the overall deadline
// ends it.
TEST_F(NetTest, ADrippingBodyEndsAtTheDeadline)
{
    ScriptedReply drip = ScriptedReply::Ok(std::string(600, 'x'));
    drip.dripMs = 50; // 30 seconds in all, 20 bytes a second
    server.SetReply("/drip", drip);
    const std::unique_ptr<HttpClient> client = LongLived();
    // The time-out stays at the 10 seconds from LongLived, so the one-second deadline is the limit
    // that has to act here.
    client->Request().SetDeadlineSeconds(1);
    Events events;
    events.Attach(*client);
    GetAndWait(*client, events, server.Url("/drip"));
    EXPECT_EQ(client->Failure(), HttpFailure::TimedOut);
    EXPECT_NE(client->StatusCode(), 200);
    // Shows that the transfer was cut before its end without depending on exact timing; about 20
    // bytes arrive in one second.
    EXPECT_LT(events.data.size(), 600u);
}

// libcurl reads an address up to its first NUL: such an address, or one with another control
// character, is refused instead of being sent cut.
TEST_F(NetTest, AnAddressWithAControlCharacterIsRefusedNotCut)
{
    server.SetReply("/a", ScriptedReply::Ok("a"));
    // The explicit length 5 is needed: built from the literal alone, the string would stop at the
    // leading NUL and be empty.
    for (const std::string& url : {server.Url("/a") + std::string("\0.php", 5), server.Url("/a\x1b.htm")}) {
        const std::unique_ptr<HttpClient> client = LongLived();
        Events events;
        events.Attach(*client);
        GetAndWait(*client, events, url);
        EXPECT_EQ(client->Failure(), HttpFailure::Other);
        // rfind with position 0 can match only at the start, so this asks whether the reason
        // begins with the text.
        EXPECT_EQ(client->ReasonPhrase().rfind("Invalid URL", 0), 0u) << client->ReasonPhrase();
    }
    // "/a" has a reply, so an address cut at the NUL would have been answered and counted here.
    EXPECT_EQ(server.Requests().size(), 0u);
}

// Each failure is told with its own text: not what an earlier step of the same transfer left in
// libcurl's error buffer, and libcurl's text of the failure when the buffer holds nothing.
TEST_F(NetTest, FailureTextsNameTheirOwnFailure)
{
    // Every relocation closes its connection, so a kept-alive one is found dead on the way.
    ScriptedReply loop = ScriptedReply::Status("HTTP/1.1 302 Found", {"Location: /loop"});
    server.SetReply("/loop", loop);
    // A header line of 300 KiB is more than libcurl accepts, so the transfer fails while the
    // header is still being read.
    ScriptedReply huge = ScriptedReply::Status("HTTP/1.1 200 OK", {"X-Big: " + std::string(300 * 1024, 'h')}, "x");
    server.SetReply("/huge", huge);
    struct Case {
        const char* path;
        HttpFailure failure;
        // Must be in lower case, since the reason is lowered before the search.
        const char* says;
    };
    for (const Case& c :
         {Case{"/loop", HttpFailure::TooManyRedirects, "redirect"}, Case{"/huge", HttpFailure::Other, "header"}}) {
        SCOPED_TRACE(c.path);
        const std::unique_ptr<HttpClient> client = LongLived();
        Events events;
        events.Attach(*client);
        GetAndWait(*client, events, server.Url(c.path));
        EXPECT_EQ(client->Failure(), c.failure);
        std::string reason = client->ReasonPhrase();
        // The parameter is unsigned char because tolower is undefined for the negative values a
        // plain char can hold.
        std::transform(reason.begin(), reason.end(), reason.begin(), [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_NE(reason.find(c.says), std::string::npos) << client->ReasonPhrase();
    }
}

// An https address is fetched over TLS, and its peer is checked against the certificates the
// request trusts.
TEST_F(NetTest, HttpsAddressesAreFetchedFromACheckedPeer)
{
    // Comes before the addresses are asked for, since the test needs https ones.
    server.EnableTls();
    server.SetReply("/page", ScriptedReply::Ok("over tls"));
    const std::unique_ptr<HttpClient> trusting = LongLived();
    trusting->Request().SetCaFile(server.CaFile());
    Events events;
    events.Attach(*trusting);
    GetAndWait(*trusting, events, server.Url("/page"));
    EXPECT_EQ(trusting->Failure(), HttpFailure::None) << trusting->ReasonPhrase();
    EXPECT_EQ(trusting->StatusCode(), 200);
    EXPECT_EQ(events.data, "over tls");

    // Same server and address, but without the server's certificate file. The peer cannot be
    // verified, so the handshake fails before a request is sent and the count stays at the one
    // from the trusting client.
    const std::unique_ptr<HttpClient> checking = LongLived();
    Events refused;
    refused.Attach(*checking);
    GetAndWait(*checking, refused, server.Url("/page"));
    EXPECT_EQ(checking->Failure(), HttpFailure::Other);
    EXPECT_EQ(server.RequestCount("/page"), 1u) << "an unchecked peer gets no request";
}

} // namespace

// The tests bring their own main because the client runs in the Qt event loop, which needs a
// QCoreApplication that exists before the first test and outlasts the last.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
