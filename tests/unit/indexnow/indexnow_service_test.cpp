// SPDX-License-Identifier: GPL-3.0-or-later
// The IndexNow service over a scripted client: what it sends, what it tells, what it writes.
#include "core/messages.h"
#include "core/secret.h"
#include "core/settings.h"
#include "indexnow/indexnow_service.h"
#include "reports/report_options.h"
#include "store/indexnow_key.h"
#include "store/project_store.h"
#include "submit/history.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

using namespace halvora;
using test::FakeReply;

namespace {

// Runs the IndexNow service against a scripted HTTP client, a temporary directory and a clock that
// stands still. A test calls Submit, CheckKeyFile or SaveKeyFile, looks at the captured request,
// and then hands in the reply itself; nothing is answered before that. Results come back through
// the service's signals, which the subscriptions copy into outcome, check and recorded. Members
// are built in the order they are declared, so the service has to follow the objects it is given,
// and the subscriptions have to follow the service.
struct IndexNowFixture : ::testing::Test {
    test::TempDir dir;
    // With the "M/d/yyyy" format below, this instant is the "3/31/2026" that the tests expect in
    // the history and in lastSub.
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    ProjectStore store{dir.Path(), dates, clock, nullptr};
    test::RecordingDialogs dialogs;
    Settings settings{dir.Path(), clock, dates};
    ReportOptionsEditor reports{settings, dir.Path(), dialogs, clock, dates};
    HistoryView history{store};
    test::FakeHttp http;
    IndexNowService service{{store, settings, clock, dates, dialogs, reports, history}, http};
    std::optional<IndexNowOutcome> outcome;
    std::optional<indexnow::KeyFileCheck> check;
    std::vector<std::string> recorded;
    // The subscriptions stand after the fields their lambdas write: members are destroyed in
    // reverse order, so these go first.
    Subscription submitted = service.Submitted().Connect([this](const IndexNowOutcome& o) { outcome = o; });
    Subscription checked = service.KeyFileChecked().Connect([this](const indexnow::KeyFileCheck& c) { check = c; });
    Subscription projects = service.ProjectRecorded().Connect([this](std::string_view domain, std::string_view file) {
        recorded.push_back(std::string(domain) + " " + std::string(file));
    });

    // The body runs after the members are built, so the store and the service must read the
    // project files when they are asked, not when they are constructed.
    IndexNowFixture()
    {
        dir.MakeInstallation();
        dir.Write("data/default.hst", "Date,Scheduled,Status,Report\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        // List names differ from file names: "/a.htm" is kept in "_a.htm.zro", while "Index" keeps
        // its name. The order matters too, because the first project with an address decides the
        // host of the whole batch.
        dir.Write("data/domains/example.com.zro",
                  "[Projects]\r\nCount=4\r\n\r\n[List]\r\n/a.htm\r\n/b.htm\r\nIndex\r\n/other\r\n");
        Project("Index", "https://www.example.com/");
        Project("_a.htm", "https://www.example.com/a.htm");
        Project("_b.htm", "https://WWW.example.com/b \"1\".htm");
        Project("_other", "https://other.example/");
    }

    void Project(const std::string& file, const std::string& url) const
    {
        dir.Write("data/domains/projects/example.com/" + file + ".zro", "[" + file + "]\r\nurl=" + url + "\r\n");
    }
    // Goes through the same store as the service, so it has to return the key the service has
    // already used and not make a new one.
    std::string Key() { return EnsureIndexNowKey(store, "example.com"); }
};

TEST_F(IndexNowFixture, SubmitsTheDomainInOnePostAndWritesEachProjectsHistory)
{
    // An empty text means the request has started; otherwise the text is the message that says why
    // not.
    ASSERT_EQ(service.Submit("example.com", {}), "");
    EXPECT_TRUE(service.Busy());
    const std::string key = Key();
    ASSERT_EQ(http.Requests().size(), 1u);
    const HttpRequest& request = http.LastRequest();
    EXPECT_EQ(request.Method(), HttpMethod::Post);
    EXPECT_EQ(request.Url(), "https://api.indexnow.org/indexnow");
    EXPECT_EQ(request.ContentTypePost(), "application/json; charset=utf-8");
    // With redirects off, the status that is reported is the endpoint's own answer.
    EXPECT_FALSE(request.FollowRedirects());
    // The host of the first project in list order; the other host is left out.
    EXPECT_EQ(request.Body(), "{\"host\":\"www.example.com\",\"key\":\"" + key +
                                  "\",\"keyLocation\":\"https://www.example.com/" + key +
                                  ".txt\",\"urlList\":[\"https://www.example.com/a.htm\","
                                  "\"https://WWW.example.com/b \\\"1\\\".htm\",\"https://www.example.com/\"]}");
    // Nothing is recorded while the request is in flight; the histories wait for the reply.
    EXPECT_TRUE(recorded.empty());

    http.Reply(FakeReply::Of(202, "Accepted"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(service.Busy());
    EXPECT_TRUE(outcome->accepted);
    EXPECT_EQ(outcome->statusCode, 202);
    // Four projects are listed and one is on another host, which leaves three.
    EXPECT_EQ(outcome->urlsSent, 3u);
    EXPECT_EQ(outcome->leftOut, std::vector<std::string>{"https://other.example/"});
    EXPECT_EQ(outcome->Summary(),
              "IndexNow: 202 Accepted for 3 URL(s) of www.example.com sent to https://api.indexnow.org/indexnow.\n"
              "The URLs were received; the key is not validated yet. The search engines will fetch your key file "
              "to check it.\n1 address(es) were left out because they are not on www.example.com: "
              "https://other.example/");

    // The header line is the one in data/default.hst. Each project sent gets one row below it,
    // dated by the clock.
    for (const std::string file : {"Index", "_a.htm", "_b.htm"}) {
        EXPECT_EQ(dir.Read("data/domains/projects/example.com/" + file + ".hst"),
                  "Date,Scheduled,Status,Report\r\n3/31/2026,No,Completed,No,\r\n")
            << file;
        EXPECT_EQ(store.ReadProject("example.com", file).lastSub, "3/31/2026") << file;
    }
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_other.hst"));
    EXPECT_EQ(store.ReadProject("example.com", "_other").lastSub, "");
    // The signals follow the project list, so Index comes last, and they carry file names, not
    // list names.
    EXPECT_EQ(recorded, (std::vector<std::string>{"example.com _a.htm", "example.com _b.htm", "example.com Index"}));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(IndexNowFixture, NamedProjectsARefusedBatchAndAFailedRequestAreWrittenAsSent)
{
    // The endpoint in the settings is used when Submit gets none; an endpoint passed as the third
    // argument, as further down, wins over it.
    settings.Set(keys::kIndexNowEndpoint, "http://127.0.0.1:9/indexnow");
    ASSERT_EQ(service.Submit("example.com", {"Index"}), "");
    EXPECT_EQ(http.LastRequest().Url(), "http://127.0.0.1:9/indexnow");
    EXPECT_NE(http.LastRequest().Body().find("\"urlList\":[\"https://www.example.com/\"]"), std::string::npos);
    http.Reply(FakeReply::Of(403, "Forbidden"));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->accepted);
    EXPECT_EQ(outcome->meaning, MessageText("indexnow403"));
    // A refusal still sets the date of the last submission, since the addresses did go out.
    EXPECT_EQ(store.ReadProject("example.com", "Index").lastSub, "3/31/2026");
    // Only the named project is written; the others of the domain get no history.
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_a.htm.hst"));

    // Cleared so that the check after the next reply cannot pass on the outcome of the first
    // submission.
    outcome.reset();
    ASSERT_EQ(service.Submit("example.com", {"/a.htm"}, "https://endpoint.test/in"), "");
    EXPECT_EQ(http.LastRequest().Url(), "https://endpoint.test/in");
    http.Reply(FakeReply::Failed(HttpFailure::Connect, "Connection refused"));
    ASSERT_TRUE(outcome);
    // A failed connection has no HTTP status, so the client's own constant takes its place and the
    // failure text goes into the meaning.
    EXPECT_EQ(outcome->statusCode, HttpClient::kFailureStatus);
    EXPECT_EQ(outcome->meaning, "No reply came: Connection refused");
    EXPECT_EQ(store.ReadProject("example.com", "_a.htm").lastSub, "3/31/2026");
}

TEST_F(IndexNowFixture, RefusesWhatCannotBeSent)
{
    // Refusals are returned at once: a scheme that is not for the web, a project that is not
    // listed, a domain that is not known. None of them reaches the client.
    EXPECT_EQ(service.Submit("example.com", {}, "ftp://x/"), MessageWith("indexnowbadendpoint", {"ftp://x/"}));
    EXPECT_EQ(service.Submit("example.com", {"/none"}), MessageWith("indexnownoaddress", {"example.com"}));
    EXPECT_EQ(service.Submit("gone.com", {}), MessageWith("indexnownoaddress", {"gone.com"}));
    EXPECT_TRUE(http.Requests().empty());
    // Asking about an unknown domain must not create its list file.
    EXPECT_FALSE(dir.Exists("data/domains/gone.com.zro"));

    // This request is never answered, so the service stays busy for the two calls below.
    // Submitting and checking share that one state.
    ASSERT_EQ(service.Submit("example.com", {}), "");
    EXPECT_EQ(service.Submit("example.com", {}), MessageText("indexnowbusy"));
    EXPECT_EQ(service.CheckKeyFile("example.com"), MessageText("indexnowbusy"));
    EXPECT_EQ(http.Requests().size(), 1u);
}

TEST_F(IndexNowFixture, ChecksTheKeyFileOnTheProjectsSite)
{
    // The domain's first project with a web address, when no address is given.
    ASSERT_EQ(service.CheckKeyFile("example.com"), "");
    const std::string key = Key();
    EXPECT_EQ(http.LastRequest().Method(), HttpMethod::Get);
    EXPECT_EQ(http.LastRequest().Url(), "https://www.example.com/" + key + ".txt");
    // The key file ends in a line break here, which must not make the key count as different.
    http.Reply(FakeReply::Of(200, "OK", key + "\n"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->ok);

    check.reset();
    ASSERT_EQ(service.CheckKeyFile("example.com", "http://other.example:8080/x/y.htm"), "");
    // Scheme, host and port come from the given address; its path is dropped, as the key file is
    // looked for at the root of the site.
    EXPECT_EQ(http.LastRequest().Url(), "http://other.example:8080/" + key + ".txt");
    http.Reply(FakeReply::Of(404, "Not Found"));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->ok);
    EXPECT_EQ(check->message, "The key file http://other.example:8080/" + key +
                                  ".txt was not found: the server answered 404 Not Found.");
    // A check is no submission, so no project is recorded for it.
    EXPECT_TRUE(recorded.empty());
}

TEST_F(IndexNowFixture, SavesTheKeyFileWhereTheUserSays)
{
    // Answers for two file dialogs in turn: a chosen path, then a cancelled dialog.
    dialogs.fileNames = {dir.File("KEY.txt"), std::nullopt};
    const std::optional<std::string> saved = service.SaveKeyFile("example.com", "https://www.example.com/a.htm");
    const std::string key = Key();
    ASSERT_EQ(saved, dir.File("KEY.txt"));
    // The file holds the bare key, with no line break after it.
    EXPECT_EQ(dir.Read("KEY.txt"), key);
    ASSERT_EQ(dialogs.fileChoices.size(), 1u);
    // The dialog proposes the name the file must have on the site, although the user is free to
    // save it under another.
    EXPECT_EQ(dialogs.fileChoices[0].startPath, key + ".txt");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // After saving, the user is told the address at which the file has to be reachable.
    EXPECT_NE(dialogs.messages[0].find("https://www.example.com/" + key + ".txt"), std::string::npos);

    // Cancelled: nothing written, nothing said.
    EXPECT_EQ(service.SaveKeyFile("example.com", ""), std::nullopt);
    // Still the one message from the first save.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
