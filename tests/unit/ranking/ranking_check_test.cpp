// SPDX-License-Identifier: GPL-3.0-or-later
// The ranking check run against scripted replies: the order of its requests, the tree it shows,
// Stop, and how it treats failures and bad input.
#include "core/dialogs.h"
#include "core/messages.h"
#include "core/settings.h"
#include "ranking/ranking_check.h"
#include "support/fake_http.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

using namespace halvora;
using test::FakeReply;

namespace {

constexpr const char* kMine = "http://mine.test/";

// A results page with one marker per address.
std::string ResultsPage(const std::vector<std::string>& addresses)
{
    // The text put before each address is exactly the search marker that the fixture gives Alpha
    // and beta. Change one and the other has to follow, or the scans find no results.
    std::string page = "<html>";
    for (const std::string& address : addresses)
        page += "<li><a href=\"" + address + "\">result</a></li>\r\n";
    return page + "</html>";
}

// Filler results that do not match kMine. A test overwrites single entries to place its own
// address: index 2 becomes position 3 of that page.
std::vector<std::string> Others(int count)
{
    return std::vector<std::string>(static_cast<std::size_t>(count), "http://other.test/");
}

// The check runs against a fake client that holds each request until the test replies, so a test
// can look at the tree between two steps. Members are built in the order they are declared and
// destroyed in reverse: settings needs dir, clock and dates before it, and the two watches go
// before the check, the list and the counter that their callbacks use.
struct RankingFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock;
    DateTexts dates;
    test::RecordingDialogs dialogs;
    Settings settings{dir.Path(), clock, dates};
    test::FakeHttp client;
    std::unique_ptr<RankingCheck> check;
    // The key is the complete request address with phrase and page already filled in, so a wrongly
    // formed address misses its script and gets the empty page.
    std::map<std::string, FakeReply> replies;
    std::vector<std::string> finished; // name and final status of every finished engine
    int ended = 0;
    Subscription finishedWatch;
    Subscription endedWatch;

    // The engine file has to exist before ReloadEngines reads it. Alpha's expression gives the
    // number of the first result (1, 11, 21) and beta's the page number (1, 2, 3), so the
    // requested addresses show which rule was applied. "No Address" has a list entry but no
    // section.
    RankingFixture()
    {
        dir.Write("data/ranking.czc", "[List]\r\nbeta\r\nAlpha\r\nNo Address\r\n\r\n"
                                      "[Alpha]\r\nurl=http://alpha.test/s?q=$keyword&start=$page\r\n"
                                      "page=1+($curpage-1)*10\r\nsearch=<li><a href=\"\r\n\r\n"
                                      "[beta]\r\nurl=http://beta.test/?q=$keyword&p=$page\r\npage=$curpage\r\n"
                                      "remove=<b>,</b>,\r\nsearch=<li><a href=\"\r\n");
        check = std::make_unique<RankingCheck>(dir.Path(), settings, client, dialogs);
        finishedWatch = check->EngineFinished().Connect([this](const RankingCheck::Branch& branch) {
            finished.push_back(branch.name + ": " + RankingCheck::FinalStatus(branch));
        });
        endedWatch = check->Ended().Connect([this] { ++ended; });
        check->ReloadEngines();
        check->SetRankUrl(kMine);
        check->SetRankKey("red widgets");
    }

    // A failing ASSERT_TRUE leaves only this helper, not the test that called it, so the test then
    // goes on with fewer engines checked.
    void Check(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE(check->CheckEngine(name)) << name;
    }

    // Answers every request with its scripted reply (others: an empty page) until none is made.
    void AnswerAll()
    {
        // A reply can trigger the next request at once, which is why the loop runs until the
        // client is idle. The guard ends it after 1000 replies, so a check that never stops asking
        // fails the test instead of hanging it.
        for (int guard = 0; client.Busy() && guard < 1000; ++guard) {
            const auto found = replies.find(client.LastRequest().Url());
            client.Reply(found == replies.end() ? FakeReply::Of(200, "OK", "<html></html>") : found->second);
        }
    }

    std::vector<std::string> RequestedUrls() const
    {
        std::vector<std::string> urls;
        for (const HttpRequest& request : client.Requests())
            urls.push_back(request.Url());
        return urls;
    }

    // A branch appears when the run reaches its engine, not when the engine is checked. Asking for
    // one too early throws, which fails the test with the name in the message.
    const RankingCheck::Branch& BranchNamed(const std::string& name) const
    {
        for (const RankingCheck::Branch& branch : check->Branches())
            if (branch.name == name)
                return branch;
        throw std::out_of_range(name);
    }

    // The children of an engine's node have fixed places: 0 is the status, 1 the depth, 2 the
    // results. at() throws if the child is not there.
    std::string Line(const std::string& engine, int child) const
    {
        const RankingCheck::Branch& branch = BranchNamed(engine);
        return check->Tree().Text(check->Tree().Children(branch.node).at(static_cast<std::size_t>(child)));
    }
};

// A depth of 20 means two pages of ten for each engine. The second page of Alpha is asked for
// before the first of beta, and beta gets its node only when its turn comes.
TEST_F(RankingFixture, ChecksEngineByEngineAndPageByPage)
{
    EXPECT_EQ(check->Engines().size(), 3u);
    EXPECT_EQ(check->Engines()[0].name, "Alpha") << "sorted";
    EXPECT_TRUE(check->StartEnabled());
    EXPECT_FALSE(check->StopEnabled());
    Check({"Alpha", "beta"});
    check->SetRankPage("20");
    ASSERT_TRUE(check->StartRankClick());
    EXPECT_FALSE(check->StartEnabled());
    EXPECT_TRUE(check->StopEnabled());
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Connecting...</b>");
    EXPECT_EQ(Line("Alpha", 1), "Searching Top: <b>10</b>");
    EXPECT_EQ(Line("Alpha", 2), "Results:");
    EXPECT_EQ(check->Tree().Roots().size(), 1u) << "one request at a time";

    AnswerAll();
    EXPECT_EQ(RequestedUrls(),
              (std::vector<std::string>{"http://alpha.test/s?q=red+widgets&start=1",
                                        "http://alpha.test/s?q=red+widgets&start=11",
                                        "http://beta.test/?q=red+widgets&p=1", "http://beta.test/?q=red+widgets&p=2"}));
    ASSERT_EQ(check->Tree().Roots().size(), 2u);
    EXPECT_EQ(check->Tree().Text(check->Tree().Roots()[0]), "Alpha");
    for (const char* engine : {"Alpha", "beta"}) {
        EXPECT_EQ(Line(engine, 0), "Status: <b>Finished</b>");
        EXPECT_EQ(Line(engine, 1), "Searching Top: <b>20</b>");
        EXPECT_EQ(Line(engine, 2), "Results:");
    }
    // One entry for each engine, not for each page, and in the order of the run.
    EXPECT_EQ(finished, (std::vector<std::string>{"Alpha: Finished", "beta: Finished"}));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(check->StartEnabled());
    EXPECT_FALSE(check->StopEnabled());
    EXPECT_TRUE(check->Engines()[0].checked) << "the check marks stay";
}

// A position counts through the pages: the third result of page 2 is 10 + 3 = 13. Repeated hits on
// one page are listed one by one, each linking to the page it was found on.
TEST_F(RankingFixture, ListsEveryPositionAsALinkToItsPage)
{
    Check({"Alpha", "beta"});
    check->SetRankPage("20");
    const std::string page2 = "http://alpha.test/s?q=red+widgets&start=11";
    std::vector<std::string> second = Others(10);
    second[2] = std::string(kMine) + "deeper/page.htm"; // the beginning must match
    replies[page2] = FakeReply::Of(200, "OK", ResultsPage(second));
    std::vector<std::string> beta = Others(12);
    beta[0] = kMine;
    beta[1] = kMine;
    beta[4] = "HTTP://MINE.TEST/"; // another case is another address
    beta[10] = kMine;              // beyond the ten results of the page
    replies["http://beta.test/?q=red+widgets&p=1"] = FakeReply::Of(200, "OK", ResultsPage(beta));
    ASSERT_TRUE(check->StartRankClick());
    AnswerAll();

    // The link text is markup, so the ampersand of the address appears escaped here, while the
    // address handed to the click handler below has it plain.
    EXPECT_EQ(Line("Alpha", 2), "Results:<a href=\"http://alpha.test/s?q=red+widgets&amp;start=11\">Position 13</a> ");
    EXPECT_EQ(Line("beta", 2), "Results:<a href=\"http://beta.test/?q=red+widgets&amp;p=1\">Position 1</a> "
                               "<a href=\"http://beta.test/?q=red+widgets&amp;p=1\">Position 2</a> ");
    EXPECT_EQ(BranchNamed("Alpha").positions, (std::vector<int>{13}));
    EXPECT_EQ(BranchNamed("beta").positions, (std::vector<int>{1, 2}));

    // A link opens in the user's browser, web addresses only.
    check->RankViewParamClick(BranchNamed("beta").results, "http://beta.test/?q=red+widgets&p=1");
    // The scheme is recognised in either case, and the address is passed on as it was written.
    check->RankViewParamClick(BranchNamed("beta").results, "HTTPS://beta.test/");
    check->RankViewParamClick(BranchNamed("beta").results, "file:///etc/passwd");
    check->RankViewParamClick(BranchNamed("beta").results, "javascript:alert(1)");
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"http://beta.test/?q=red+widgets&p=1", "HTTPS://beta.test/"}));
}

// Forming a request and scanning its reply each use the engine record as it stands at that moment,
// so an edit between the two affects only the scan.
TEST_F(RankingFixture, TheFileIsReadAfreshForEveryPage)
{
    Check({"beta"});
    check->SetRankPage("20");
    // This page carries the marker of the edited file, not the one the run started with. Its only
    // result is the first of page 2, hence position 11; with the old marker nothing would be
    // found.
    replies["http://beta.test/?q=red+widgets&p=2"] = FakeReply::Of(200, "OK", "<i>" + std::string(kMine));
    ASSERT_TRUE(check->StartRankClick());
    client.Reply(FakeReply::Of(200, "OK", "<html></html>"));
    dir.Write("data/ranking.czc", "[List]\r\nbeta\r\n[beta]\r\nurl=http://new.test/$keyword/$page\r\n"
                                  "page=$curpage*5\r\nsearch=<i>\r\n");
    // The request of page 2 was formed before the edit; the page is cleaned and scanned after it.
    AnswerAll();
    EXPECT_EQ(RequestedUrls().back(), "http://beta.test/?q=red+widgets&p=2");
    EXPECT_EQ(BranchNamed("beta").positions, (std::vector<int>{11}));
}

// Stop has two stages. The buttons turn idle at once, but the run ends only when the client
// reports the aborted request as done; then the partial page is scanned and Ended fires. Four of
// the five pages were still to come, so the engine does not count as finished.
TEST_F(RankingFixture, StopEndsTheRunAfterTheRequestInFlight)
{
    Check({"Alpha", "beta"});
    check->SetRankPage("50");
    ASSERT_TRUE(check->StartRankClick());
    client.FireHeaderEnd(200, "OK");
    client.FireDocData("<li><a href=\"" + std::string(kMine) + "\">");
    // The count covers the body received so far: 13 characters before the address and 2 after it
    // make the 15, and the 17 of the address bring the total to 32.
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Downloading...</b>" + std::to_string(15 + std::string(kMine).size()));
    check->StopRankClick();
    EXPECT_TRUE(check->StartEnabled()) << "idle at once";
    EXPECT_FALSE(check->StopEnabled());
    EXPECT_EQ(client.AbortCount(), 1);
    EXPECT_EQ(ended, 0) << "the request in flight still ends";
    client.FinishAbort();
    EXPECT_EQ(client.Requests().size(), 1u) << "no page 2, no further engine";
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(BranchNamed("Alpha").positions, (std::vector<int>{1})) << "what arrived is scanned";
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Downloading...</b>" + std::to_string(15 + std::string(kMine).size()))
        << "the status keeps its last text";
    EXPECT_EQ(check->Tree().Roots().size(), 1u);
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(ended, 1);
}

// The default depth of 10 is a single page, so no page of Alpha remains when the stopped request
// ends. That is why it reads Finished here, while beta is never started.
TEST_F(RankingFixture, StopDuringAnEnginesLastPageFinishesIt)
{
    Check({"Alpha", "beta"});
    ASSERT_TRUE(check->StartRankClick());
    check->StopRankClick();
    client.FinishAbort();
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Finished</b>");
    EXPECT_EQ(client.Requests().size(), 1u);
    EXPECT_EQ(ended, 1);
}

// The second start clears the tree at once but sends nothing while the aborted request is still
// open, because requests go out one at a time.
TEST_F(RankingFixture, StartAgainWhileAStoppedRequestEnds)
{
    Check({"beta"});
    ASSERT_TRUE(check->StartRankClick());
    check->StopRankClick();
    ASSERT_TRUE(client.Busy());
    ASSERT_TRUE(check->StartRankClick()) << "the buttons were idle";
    EXPECT_TRUE(check->Tree().Roots().empty());
    client.FinishAbort();
    AnswerAll();
    // One request belongs to the stopped run and one to the new run. Ended fires for both, but
    // only the new run reports beta as finished.
    EXPECT_EQ(client.Requests().size(), 2u);
    EXPECT_EQ(finished, (std::vector<std::string>{"beta: Finished"}));
    EXPECT_EQ(ended, 2);
}

// The run ends inside StartRankClick itself, so a listener to Ended has to be connected before the
// start.
TEST_F(RankingFixture, NoEngineCheckedEndsAtOnce)
{
    ASSERT_TRUE(check->StartRankClick());
    EXPECT_TRUE(check->Tree().Roots().empty());
    EXPECT_TRUE(check->StartEnabled());
    EXPECT_FALSE(check->StopEnabled());
    EXPECT_TRUE(client.Requests().empty());
    EXPECT_EQ(ended, 1);
}

// An error belongs to the engine, not to the page: it is kept in the branch while later pages show
// their own progress and comes back as the final status. A reply with an error code still has its
// body scanned, so beta gets both an error and a position.
TEST_F(RankingFixture, AFailedPageShowsItsErrorUntilTheEngineFinishes)
{
    Check({"Alpha", "beta"});
    check->SetRankPage("20");
    replies["http://alpha.test/s?q=red+widgets&start=1"] =
        FakeReply::Failed(HttpFailure::NameLookup, "Could not resolve host: alpha.test");
    std::vector<std::string> page = Others(10);
    page[0] = kMine;
    replies["http://beta.test/?q=red+widgets&p=1"] = FakeReply::Of(503, "Service <Unavailable>", ResultsPage(page));
    ASSERT_TRUE(check->StartRankClick());
    // The map is sorted by address and "alpha" comes before "beta", so the first entry is Alpha's
    // failure.
    client.Reply(replies.begin()->second);
    EXPECT_EQ(BranchNamed("Alpha").error, "Could not resolve host: alpha.test");
    EXPECT_EQ(client.Requests().size(), 2u) << "the run goes on with the next page";
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Connecting...</b>");
    AnswerAll();
    EXPECT_EQ(Line("Alpha", 0), "Status: <b>Error Could not resolve host: alpha.test</b>")
        << "a later good page does not make it a clean Finished";
    // The tree line is markup and shows the reason escaped, while the final status handed to
    // listeners keeps the plain text.
    EXPECT_EQ(Line("beta", 0), "Status: <b>Error 503 Service &lt;Unavailable&gt;</b>");
    EXPECT_EQ(BranchNamed("beta").positions, (std::vector<int>{1})) << "what arrived is scanned";
    EXPECT_EQ(finished, (std::vector<std::string>{"Alpha: Error Could not resolve host: alpha.test",
                                                  "beta: Error 503 Service <Unavailable>"}));
    EXPECT_EQ(client.Requests().size(), 4u);
}

// A has no section and so an empty address, B has a scheme that is not requested, and D has a
// space in its host. Each gets its error without a request, and the run moves on to the next
// engine, so only C and E reach the client.
TEST_F(RankingFixture, AnAddressThatCannotBeRequestedFailsOnlyItsEngine)
{
    dir.Write("data/ranking.czc", "[List]\r\nA\r\nB\r\nC\r\nD\r\nE\r\n[B]\r\nurl=ftp://b.test/$keyword\r\n"
                                  "[C]\r\nurl=http://c.test/$keyword\r\n[D]\r\nurl=http:// d.test/\r\n"
                                  "[E]\r\nurl=http://e.test/?q=$keyword\r\n");
    check->ReloadEngines();
    EXPECT_FALSE(check->Engines()[0].checked) << "a reload unchecks";
    check->SelectAll1Click();
    ASSERT_TRUE(check->StartRankClick());
    AnswerAll();
    EXPECT_EQ(RequestedUrls(), (std::vector<std::string>{"http://c.test/red+widgets", "http://e.test/?q=red+widgets"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"A: Error Invalid URL", "B: Error Invalid URL", "C: Finished",
                                                  "D: Error Invalid URL", "E: Finished"}));
    EXPECT_EQ(Line("A", 0), "Status: <b>Error Invalid URL</b>");
    EXPECT_EQ(Line("A", 1), "Searching Top: <b>10</b>");
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(check->StartEnabled());

    // An engine that is the last one keeps its error at the end of the run.
    check->DeselectAll1Click();
    // Index 3 is D in the sorted list. No request is made, so the whole run is over when
    // StartRankClick returns, and no reply is needed before looking at the status.
    check->SetEngineChecked(3, true);
    ASSERT_TRUE(check->StartRankClick());
    EXPECT_EQ(Line("D", 0), "Status: <b>Error Invalid URL</b>");
    EXPECT_EQ(ended, 2);
}

// A refused start leaves the buttons as they were, shows one message and does not fire Ended,
// since no run began. The last value is refused because it does not fit a 32-bit int.
TEST_F(RankingFixture, ADepthThatIsNoWholeNumberOfAtLeastTenIsRefused)
{
    Check({"Alpha"});
    for (const char* top : {"", "abc", "5", "9", "15.5", "-10", "99999999999"}) {
        check->SetRankPage(top);
        EXPECT_FALSE(check->StartRankClick()) << top;
        EXPECT_TRUE(check->StartEnabled()) << top;
        EXPECT_FALSE(check->StopEnabled()) << top;
    }
    EXPECT_TRUE(client.Requests().empty());
    // One message for each value in the list above, so a value added there changes this number.
    EXPECT_EQ(dialogs.messages.size(), 7u);
    EXPECT_EQ(dialogs.messages.front(), MessageText("rankbadtop"));
    EXPECT_EQ(ended, 0);
    // Blanks around the number are accepted, and the depth is divided by ten with the rest
    // dropped: 15 gives 1 page.
    check->SetRankPage(" 15 ");
    ASSERT_TRUE(check->StartRankClick());
    AnswerAll();
    EXPECT_EQ(client.Requests().size(), 1u) << "15 is one page";
}

// Whether another page follows is decided when a reply has been handled. After page 1 the depth is
// 50, after page 2 the invalid text leaves it at 50, and after page 3 it is 20, which two pages
// already cover, so the engine finishes.
TEST_F(RankingFixture, TheDepthIsReadAgainAfterEveryPage)
{
    Check({"Alpha"});
    check->SetRankPage("50");
    ASSERT_TRUE(check->StartRankClick());
    client.Reply(FakeReply::Of(200, "OK"));
    check->SetRankPage("not a number"); // keeps the last valid depth
    client.Reply(FakeReply::Of(200, "OK"));
    check->SetRankPage("20");
    client.Reply(FakeReply::Of(200, "OK"));
    EXPECT_EQ(client.Requests().size(), 3u) << "the third page was requested before the change to 20";
    EXPECT_FALSE(client.Busy());
    EXPECT_EQ(finished, (std::vector<std::string>{"Alpha: Finished"}));
}

// The key is looked up by the engine's name, stripped of the blanks around it and percent-encoded,
// so the ampersand in s3cr&t becomes %26 and does not start a new parameter. The engine's remove
// item is a single backslash: the JSON reply writes its slashes as \/ and would not match the
// wanted address uncleaned.
TEST_F(RankingFixture, TheKeyOfAnEngineComesFromTheSettings)
{
    dir.Write("data/ranking.czc", "[List]\r\nJSON API\r\n[JSON API]\r\n"
                                  "url=https://api.test/search?q=$keyword&api_key=$key&s=$page\r\n"
                                  "page=1+($curpage-1)*10\r\nremove=\\,\r\nsearch=\"url\":\"\r\n");
    // The Settings object already exists when this file is written, so the key has to be read
    // after construction to be found.
    dir.Write("zaz.ini", "[RankingKeys]\r\nJSON API= s3cr&t \r\n");
    check->ReloadEngines();
    Check({"JSON API"});
    check->SetRankKey("c++ tips");
    check->SetRankPage("20");
    replies["https://api.test/search?q=c%2B%2B+tips&api_key=s3cr%26t&s=11"] =
        FakeReply::Of(200, "OK", R"({"results":[{"url":"http:\/\/other.test\/"},{"url":"http:\/\/mine.test\/a"}]})");
    ASSERT_TRUE(check->StartRankClick());
    AnswerAll();
    EXPECT_EQ(RequestedUrls(),
              (std::vector<std::string>{"https://api.test/search?q=c%2B%2B+tips&api_key=s3cr%26t&s=1",
                                        "https://api.test/search?q=c%2B%2B+tips&api_key=s3cr%26t&s=11"}));
    EXPECT_EQ(BranchNamed("JSON API").positions, (std::vector<int>{12}));
    EXPECT_EQ(finished, (std::vector<std::string>{"JSON API: Finished"}));

    // A failure that quotes the address does not show the key.
    const std::string third = "https://api.test/search?q=c%2B%2B+tips&api_key=s3cr%26t&s=21";
    // The failure text holds the key twice, once encoded inside the address and once as typed.
    // Both forms have to be replaced, since hiding only one would leave the other readable in the
    // status.
    replies[third] = FakeReply::Failed(HttpFailure::Other, "Bad URL " + third + " (s3cr&t)");
    check->SetRankPage("30");
    ASSERT_TRUE(check->StartRankClick());
    AnswerAll();
    EXPECT_EQ(finished.back(), "JSON API: Error Bad URL https://api.test/search?q=c%2B%2B+tips&api_key=***&s=21 (***)");
}

// Setting a field to the value it already has raises no change. Of the three calls only the first
// counts, because the second repeats the list and the address was set by the fixture before the
// watch was connected.
TEST_F(RankingFixture, FieldsTellTheirChanges)
{
    int changes = 0;
    const Subscription watch = check->Changed().Connect([&changes] { ++changes; });
    EXPECT_EQ(check->RankPage(), "10");
    check->SetRankKeyList({"a", "b"});
    check->SetRankKeyList({"a", "b"});
    check->SetRankUrl(kMine);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(check->RankKeyList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(check->RankKey(), "red widgets") << "the list does not change the text";
    EXPECT_FALSE(check->CheckEngine("Nobody"));
}

} // namespace
