// SPDX-License-Identifier: GPL-3.0-or-later
// What IndexNow is sent and what its replies mean, as functions of text.
#include "core/http_client.h"
#include "indexnow/indexnow_protocol.h"

#include <gtest/gtest.h>

using namespace halvora;
using namespace halvora::indexnow;

namespace {

// Checks the IndexNow rules as plain functions, with no network involved. An address is split into
// its site, which gives the address of the key file and decides which addresses belong to the same
// host. Those are split into batches, and each batch becomes a JSON body. On the way back, a
// status code is turned into a message and a verdict, and a fetched key file is compared with the
// key.
TEST(IndexNowProtocol, SiteOfAnAddress)
{
    struct Case {
        std::string url;
        std::optional<Site> site;
    };
    // Scheme and host come out in lower case, and a user name and password are dropped. The third
    // value is the host with its port, if one was given. Only http and https addresses with a host
    // give a site.
    const Case cases[] = {
        {"https://www.Example.com/a?b#c", Site{"https", "www.example.com", "www.example.com"}},
        {"HTTP://example.com:8080/x", Site{"http", "example.com", "example.com:8080"}},
        {"http://user:pw@example.com/", Site{"http", "example.com", "example.com"}},
        {"http://[::1]:81/", Site{"http", "[::1]", "[::1]:81"}},
        {"ftp://example.com/", std::nullopt},
        {"example.com/a", std::nullopt},
        {"http:///a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteOf(c.url), c.site) << c.url;
    // The key file address is built from the value with the port; with the bare host the file
    // would be looked for on the default port.
    EXPECT_EQ(KeyFileUrl(Site{"https", "example.com", "example.com:8443"}, "abcdef12"),
              "https://example.com:8443/abcdef12.txt");
}

TEST(IndexNowProtocol, JsonStringsAreEscaped)
{
    struct Case {
        std::string text, json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},
        // Bytes that are no UTF-8 (Latin-1 text) cannot break the body.
        {"caf\xE9", "\"caf\\ufffd\""},
        {"\xC3", "\"\\ufffd\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(IndexNowProtocol, BatchBodyIsExactJson)
{
    // The body is compared as text, so the order of the fields and the lack of blanks are fixed
    // too. The quotes inside the second address must come out escaped.
    EXPECT_EQ(BatchBody("www.example.com", "k3y-1234", "https://www.example.com/k3y-1234.txt",
                        {"https://www.example.com/", "https://www.example.com/a \"b\".htm"}),
              "{\"host\":\"www.example.com\",\"key\":\"k3y-1234\","
              "\"keyLocation\":\"https://www.example.com/k3y-1234.txt\","
              "\"urlList\":[\"https://www.example.com/\",\"https://www.example.com/a \\\"b\\\".htm\"]}");
    EXPECT_EQ(BatchBody("h", "k", "l", {}), "{\"host\":\"h\",\"key\":\"k\",\"keyLocation\":\"l\",\"urlList\":[]}");
}

TEST(IndexNowProtocol, BatchesHoldAtMostTenThousandUrls)
{
    std::vector<std::string> urls;
    // 20001 addresses make two full batches and one of a single address, "u20000". Exactly 10000
    // still fit in one batch, and an empty list gives no batch at all, so there is no empty
    // request to send.
    for (int i = 0; i < 20001; ++i)
        urls.push_back("u" + std::to_string(i));
    const auto batches = SplitBatches(urls);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 10000u);
    EXPECT_EQ(batches[1].size(), 10000u);
    EXPECT_EQ(batches[2], std::vector<std::string>{"u20000"});
    EXPECT_EQ(batches[1].front(), "u10000");
    EXPECT_EQ(SplitBatches(std::vector<std::string>(10000, "x")).size(), 1u);
    EXPECT_TRUE(SplitBatches({}).empty());
}

TEST(IndexNowProtocol, OtherHostsAreLeftOut)
{
    // The whole host is compared without regard to case, and the scheme does not matter.
    // "example.com" without "www" is another host, and so is a longer name that merely begins with
    // this one. The repeated address is kept once and is not reported as left out.
    const Site site{"https", "www.example.com", "www.example.com"};
    const HostFilter filter =
        FilterHost(site, {"https://www.example.com/", "http://WWW.example.com/b", "https://example.com/c",
                          "https://www.example.com.evil.test/", "not an address", "https://www.example.com/", ""});
    EXPECT_EQ(filter.kept, (std::vector<std::string>{"https://www.example.com/", "http://WWW.example.com/b"}));
    EXPECT_EQ(filter.leftOut, (std::vector<std::string>{"https://example.com/c", "https://www.example.com.evil.test/",
                                                        "not an address", ""}));
}

TEST(IndexNowProtocol, EveryReplyCodeHasItsMeaning)
{
    struct Case {
        int status;
        std::string_view text;
        bool accepted;
    };
    const Case cases[] = {
        {200, "The URLs were received and the key was accepted.", true},
        {202, "The URLs were received; the key is not validated yet.", true},
        {400, "malformed (bad request)", false},
        {403, "The key is not valid", false},
        {422, "The URLs do not belong to the host, or the key does not match", false},
        {429, "Too many requests", false},
        {500, "a status that IndexNow does not describe", false},
        {HttpClient::kFailureStatus, "No reply came: Connection refused", false},
    };
    for (const Case& c : cases) {
        // Only a part of each message is compared, so the wording around it may change. The reason
        // is passed every time, but the table expects it just where no reply came.
        EXPECT_NE(ReplyMeaning(c.status, "Connection refused").find(c.text), std::string::npos) << c.status;
        // 202 counts as accepted although the key is still to be validated.
        EXPECT_EQ(Accepted(c.status), c.accepted) << c.status;
    }
}

TEST(IndexNowProtocol, KeyFileVerdicts)
{
    const std::string url = "https://example.com/abcdef12.txt";
    struct Case {
        int status;
        std::string reason, body;
        bool ok;
        std::string message;
    };
    // The byte order mark is a literal of its own because a hex escape would swallow the
    // "abcdef12" after it as further digits. A wrong body is quoted on one line and cut to 80
    // characters: "<html> <body>" is 13, so 67 of the 200 x follow before the dots.
    const Case cases[] = {
        {200, "OK", "abcdef12", true, "The key file https://example.com/abcdef12.txt holds the key."},
        {200, "OK",
         "\xEF\xBB\xBF"
         "abcdef12\r\n",
         true, "The key file https://example.com/abcdef12.txt holds the key."},
        {200, "OK", "abcdef13", false,
         "The key file https://example.com/abcdef12.txt does not hold the key; it holds: abcdef13"},
        {200, "OK", "<html>\n<body>" + std::string(200, 'x'), false,
         "The key file https://example.com/abcdef12.txt does not hold the key; it holds: <html> <body>" +
             std::string(67, 'x') + "..."},
        {200, "OK", " \r\n", false, "The key file https://example.com/abcdef12.txt is empty; it must hold the key."},
        {404, "Not Found", "abcdef12", false,
         "The key file https://example.com/abcdef12.txt was not found: the server answered 404 Not Found."},
        {HttpClient::kFailureStatus, "Connection refused", "", false,
         "The key file https://example.com/abcdef12.txt could not be fetched: Connection refused"},
    };
    for (const Case& c : cases) {
        // The status comes before the body: a 404 fails even though its body holds the right key.
        // With a good status, a byte order mark and a line break around the key are ignored, and a
        // body of blanks only counts as empty.
        const KeyFileCheck check = JudgeKeyFile(url, "abcdef12", c.status, c.reason, c.body);
        EXPECT_EQ(check.ok, c.ok) << c.body;
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.url, url);
    }
    // A percent-encoded address stays as it is in the message.
    EXPECT_EQ(JudgeKeyFile("http://h/%2F%3.txt", "k", 404, "%1", "").message,
              "The key file http://h/%2F%3.txt was not found: the server answered 404 %1.");
}

} // namespace
