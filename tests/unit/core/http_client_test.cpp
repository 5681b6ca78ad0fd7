// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/http_client.h"
#include "support/fake_http.h"

#include <gtest/gtest.h>

#include <memory>

using namespace halvora;

namespace {

// Checks the parsing of status lines and proxy ports, then the request life cycle that HTTP
// clients share, driven without a network through test::FakeHttp. A started request stays busy
// until the test fires its events or replies, and the handlers run in the order header end, body
// begin, body data, request done. The tests hold the client to one request at a time, a single
// request-done for each, and handlers that may abort, restart or destroy the client. The last test
// covers the factory that answers by URL.
TEST(HttpStatusLine, TakesCodeAndReasonFromTheRawLine)
{
    struct Case {
        const char* line;
        bool ok;
        int code;
        const char* reason;
    };
    // The code has exactly three digits, so 20 and 2000 are refused while 999 passes. One blank
    // after the code is the separator and further ones belong to the reason: "500  Two" gives "
    // Two". The line end is dropped.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n", true, 200, "OK"},
        {"HTTP/1.0 404 Not Found\r\n", true, 404, "Not Found"},
        {"HTTP/1.1 302 Found\n", true, 302, "Found"},
        {"HTTP/1.1 200\r\n", true, 200, ""},
        {"HTTP/1.1 200 \r\n", true, 200, ""},
        {"HTTP/1.1 500  Two  blanks \r\n", true, 500, " Two  blanks "},
        {"HTTP/1.1 999 Whatever\r\n", true, 999, "Whatever"},
        {"HTTP/1.1 20 Short\r\n", false, 0, ""},
        {"HTTP/1.1 2000 Long\r\n", false, 0, ""},
        {"HTTP/1.1 abc Text\r\n", false, 0, ""},
        {"Content-Type: text/html\r\n", false, 0, ""},
        {"\r\n", false, 0, ""},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string reason = "unchanged";
        EXPECT_EQ(ParseHttpStatusLine(c.line, code, reason), c.ok) << c.line;
        // The code and reason of a refused line are not compared; the zeros and empty texts in
        // those rows are fillers.
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.line;
            EXPECT_EQ(reason, c.reason) << c.line;
        }
    }
}

TEST(HttpProxyPort, EmptyIsEightyAndNonsenseIsRefused)
{
    // Zero is the answer for a refused port, and also for the text "0". Blanks around the number
    // are ignored, but a sign or a trailing letter is not accepted, and 65535 is the highest port.
    const std::pair<const char*, int> cases[] = {
        {"", 80},     {"  ", 80}, {"3128", 3128}, {" 8080 ", 8080}, {"65535", 65535}, {"0", 0},
        {"65536", 0}, {"-1", 0},  {"+80", 0},     {"80a", 0},       {"port", 0},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(ParseProxyPort(text), port) << '"' << text << '"';
}

TEST(HttpClientBase, DefaultsOfEveryClient)
{
    test::FakeHttp client;
    EXPECT_EQ(client.Request().Agent(), "Mozilla/3.0 (compatible)");
    EXPECT_EQ(client.Request().Accept(), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    EXPECT_EQ(client.Request().ContentTypePost(), "application/x-www-form-urlencoded");
    EXPECT_TRUE(client.Request().FollowRedirects());
    EXPECT_FALSE(client.Request().FreshConnection());
    EXPECT_GT(client.Request().TimeoutSeconds(), 0) << "long-lived clients have a time-out of their own";
    EXPECT_GT(client.Request().MaxBodyBytes(), 0u);
    EXPECT_EQ(client.Request().DeadlineSeconds(), 120) << "a body that drips a byte at a time ends too";
    EXPECT_FALSE(client.Busy());
}

TEST(HttpClientBase, FactoryClientsSeeRelocationsAndCarryTheProxy)
{
    test::FakeHttpFactory factory;
    // The proxy is set before the client is created, and the client's request must then carry it.
    factory.SetProxy({true, "proxy.local", "3128", "bob", "secret"});
    const std::unique_ptr<HttpClient> client = factory.Create();
    // These settings are the reverse of the defaults in the test above: a redirect is reported
    // instead of followed, and zero means that the client sets no time limit.
    EXPECT_FALSE(client->Request().FollowRedirects());
    EXPECT_TRUE(client->Request().FreshConnection());
    EXPECT_EQ(client->Request().TimeoutSeconds(), 0) << "the run has its own time-out";
    EXPECT_EQ(client->Request().DeadlineSeconds(), 0);
    EXPECT_EQ(client->Request().Proxy().host, "proxy.local");
    EXPECT_EQ(client->Request().Proxy().password, "secret");
}

TEST(HttpClientBase, StartingWhileBusyIsRefusedWithAReason)
{
    test::FakeHttp client;
    client.Request().SetUrl("http://a/");
    ASSERT_TRUE(client.Get());
    const HttpStartResult second = client.Get();
    EXPECT_FALSE(second);
    EXPECT_FALSE(second.reason.empty());
    EXPECT_EQ(client.Requests().size(), 1u) << "the refused start sends nothing";
    // An empty reply ends the first request, which is what makes the next start possible.
    client.Reply({});
    EXPECT_TRUE(client.Get()) << "idle again after request-done";
}

TEST(HttpClientBase, ResultsAndEventsOfAReply)
{
    test::FakeHttp client;
    std::string events;
    std::string data;
    // The status and reason must already be set when this handler runs, as it reads them from the
    // client.
    client.SetOnHeaderEnd([&] { events += "H" + std::to_string(client.StatusCode()) + client.ReasonPhrase() + ";"; });
    client.SetOnDocBegin([&] { events += "B;"; });
    client.SetOnDocData([&](std::string_view chunk) {
        data.append(chunk);
        events += "D" + std::to_string(client.RcvdCount()) + ";";
    });
    // The client has to be idle before request-done is reported, otherwise "busy" would land in
    // the event text.
    client.SetOnRequestDone([&] { events += client.Busy() ? "busy" : "E;"; });
    client.Request().SetUrl("http://a/");
    ASSERT_TRUE(client.Get());
    client.FireHeaderEnd(404, "Not Found");
    client.FireDocData("abc");
    client.FireDocData("de");
    client.FireDone();
    // The number after D is the running total: 3 after "abc", 5 after "de". Body begin comes once,
    // before the first data, though the test never fires it itself.
    EXPECT_EQ(events, "H404Not Found;B;D3;D5;E;");
    EXPECT_EQ(data, "abcde");
    EXPECT_EQ(client.Body(), "abcde");
    EXPECT_EQ(client.StatusCode(), 404) << "a reply keeps its own status";
    EXPECT_EQ(client.Failure(), HttpFailure::None);

    // The next request starts from empty results.
    ASSERT_TRUE(client.Get());
    // Nothing of the 404 reply may show through while the new request is still waiting.
    EXPECT_EQ(client.StatusCode(), 0);
    EXPECT_TRUE(client.Body().empty());
    EXPECT_EQ(client.RcvdCount(), 0);
}

TEST(HttpClientBase, FailuresEndWithANon200StatusAndANamedReason)
{
    test::FakeHttp client;
    client.Request().SetMaxBodyBytes(4);
    struct Case {
        HttpFailure failure;
        const char* reason;
    };
    for (const Case& c :
         {Case{HttpFailure::Connect, "Connection refused"}, Case{HttpFailure::NameLookup, "No such host"},
          Case{HttpFailure::TimedOut, "Timed out\r\nafter 60 s"}}) {
        ASSERT_TRUE(client.Get());
        // A good status arrives first, so the failure has to overwrite a 200 that was already
        // taken in.
        client.FireHeaderEnd(200, "OK");
        client.FireFailure(c.failure, c.reason);
        EXPECT_EQ(client.StatusCode(), HttpClient::kFailureStatus);
        EXPECT_NE(client.StatusCode(), 200);
        EXPECT_EQ(client.Failure(), c.failure);
        EXPECT_FALSE(client.ReasonPhrase().empty());
        // The time-out reason holds a line break, which must not reach the stored phrase.
        EXPECT_EQ(client.ReasonPhrase().find('\n'), std::string::npos) << "one line";
    }
    // Over the cap: the bytes up to it, then a failure.
    ASSERT_TRUE(client.Get());
    client.FireHeaderEnd(200, "OK");
    // Six bytes against a cap of four: "1234" is kept and the client ends the request by itself,
    // without a call to FireDone.
    client.FireDocData("123456");
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(client.Failure(), HttpFailure::TooLarge);
    EXPECT_EQ(client.Body(), "1234");
    EXPECT_NE(client.StatusCode(), 200);
}

// A reason phrase is server text: it goes to lists, reports and terminals on one line, without
// the control characters that would move a terminal's cursor.
TEST(HttpClientBase, ReasonPhrasesAreFlattenedLikeFailureTexts)
{
    test::FakeHttp client;
    ASSERT_TRUE(client.Get());
    client.FireHeaderEnd(404, "Not\x1b[2J Found\rFAKE\x07");
    // The escape, carriage return and bell characters each become a blank, while the printable
    // "[2J" stays.
    EXPECT_EQ(client.ReasonPhrase(), "Not [2J Found FAKE ");
    client.Reply({});
    ASSERT_TRUE(client.Get());
    // A phrase that is too long is cut to its first kMaxReasonBytes bytes.
    client.FireHeaderEnd(500, std::string(1000, 'x'));
    EXPECT_EQ(client.ReasonPhrase(), std::string(HttpRequest::kMaxReasonBytes, 'x'));
}

TEST(HttpClientBase, AbortAtHeaderEndGivesExactlyOneDone)
{
    test::FakeHttp client;
    int headers = 0, data = 0, done = 0;
    client.SetOnHeaderEnd([&] {
        ++headers;
        client.Abort();
        client.Abort(); // twice is once
    });
    client.SetOnDocData([&](std::string_view) { ++data; });
    client.SetOnRequestDone([&] { ++done; });
    ASSERT_TRUE(client.Get());
    // The whole reply is offered, but the abort at header end must keep its body from the data
    // handler.
    client.Reply(test::FakeReply::Of(302, "Found", "body"));
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(data, 0) << "no body after an abort";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(client.Failure(), HttpFailure::Aborted);
    EXPECT_NE(client.ReasonPhrase(), "OK");
    // Late completions of the aborted request arrive here, after request-done was already
    // reported, and must not report it again.
    client.FinishAbort();
    client.FireDone();
    EXPECT_EQ(done, 1) << "nothing after request-done";
}

TEST(HttpClientBase, HandlersMayStartTheNextRequestOrDestroyTheClient)
{
    // Request-done starts the next request on the same client.
    test::FakeHttp chained;
    int started = 0;
    // Get is called from inside the handler, so the client must be ready for a new request before
    // it reports the old one as done.
    chained.SetOnRequestDone([&] {
        if (started < 3) {
            chained.Request().SetUrl("http://a/" + std::to_string(++started));
            EXPECT_TRUE(chained.Get());
        }
    });
    ASSERT_TRUE(chained.Get());
    for (int i = 0; i < 4; ++i)
        chained.Reply({});
    // The start above plus three from the handler make four. The fourth reply finds `started` at 3
    // and leaves the client idle.
    EXPECT_EQ(chained.Requests().size(), 4u);
    EXPECT_FALSE(chained.Busy());

    // Every handler may destroy its client; nothing more is delivered.
    for (int at = 0; at < 4; ++at) {
        auto client = std::make_unique<test::FakeHttp>();
        int events = 0;
        const auto maybeDestroy = [&](int here) {
            ++events;
            if (here == at)
                client.reset();
        };
        client->SetOnHeaderEnd([&] { maybeDestroy(0); });
        client->SetOnDocBegin([&] { maybeDestroy(1); });
        client->SetOnDocData([&](std::string_view) { maybeDestroy(2); });
        client->SetOnRequestDone([&] { maybeDestroy(3); });
        ASSERT_TRUE(client->Get());
        // `client` becomes null in the middle of the reply, so the call goes through a plain
        // pointer that is not used again afterwards.
        test::FakeHttp* raw = client.get();
        raw->Reply(test::FakeReply::Of(200, "OK", "x"));
        EXPECT_EQ(events, at + 1);
        EXPECT_EQ(client, nullptr);
    }
}

TEST(FakeHttpFactoryTest, RepliesByUrlAndRecordsEveryRequest)
{
    test::FakeHttpFactory factory;
    factory.SetReply("http://a/missing", test::FakeReply::Of(404, "Not Found"));
    factory.SetReply("http://a/down", test::FakeReply::Failed(HttpFailure::NameLookup, "no host"));
    std::vector<std::unique_ptr<HttpClient>> clients;
    std::vector<std::string> results;
    for (const char* url : {"http://a/ok", "http://a/missing", "http://a/down"}) {
        clients.push_back(factory.Create());
        HttpClient& client = *clients.back();
        client.Request().SetUrl(url);
        // The handler refers to the client object, which the unique_ptr keeps in place even when
        // the vector grows.
        client.SetOnRequestDone(
            [&] { results.push_back(std::to_string(client.StatusCode()) + client.ReasonPhrase()); });
        ASSERT_TRUE(client.Get());
    }
    EXPECT_EQ(factory.BusyClients().size(), 3u);
    EXPECT_EQ(factory.ReplyAll(), 3);
    // A URL without a set reply gets 200 OK, and a failed request shows the failure status 0 with
    // its reason.
    EXPECT_EQ(results, (std::vector<std::string>{"200OK", "404Not Found", "0no host"}));
    EXPECT_EQ(factory.Requests().size(), 3u);
    clients.clear();
    // Destroyed clients leave the factory's list, while the count of created ones stays.
    EXPECT_TRUE(factory.Clients().empty());
    EXPECT_EQ(factory.CreatedCount(), 3);
    factory.SetCreateFails(true);
    EXPECT_EQ(factory.Create(), nullptr);
}

} // namespace
