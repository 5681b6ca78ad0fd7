// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/normalize_link.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

struct LinkCase {
    const char* base;
    const char* link;
    const char* expected; // nullptr: refused
};

TEST(NormalizeLink, MakesLinksAbsoluteOnTheSameHost)
{
    const LinkCase cases[] = {
        // A page in directory /a/ of the site.
        {"http://site.test/a/b.htm", "c.htm", "http://site.test/a/c.htm"},
        {"http://site.test/a/b.htm", "./c.htm", "http://site.test/a/c.htm"},
        {"http://site.test/a/b.htm", "../c.htm", "http://site.test/c.htm"},
        {"http://site.test/a/b.htm", "/c.htm", "http://site.test/c.htm"},
        {"http://site.test/a/b.htm", "../../c.htm", "http://site.test/a/c.htm"},
        {"http://site.test/a/b.htm", "sub/c.htm", "http://site.test/a/sub/c.htm"},
        {"http://site.test/a/b.htm", "index.htm", "http://site.test/a/"},
        {"http://site.test/a/b.htm", "sub/default.asp", "http://site.test/a/sub/"},
        {"http://site.test/a/b.htm", "c.htm#s", "http://site.test/a/c.htm#s"},
        {"http://site.test/a/b.htm", "c.php?x=1", "http://site.test/a/c.php?x=1"},
        {"http://site.test/a/b.htm", "", "http://site.test/"},
        {"http://site.test/a/b.htm", "/docs", "http://site.test/docs/"},
        // Absolute links are kept as written when they are http or https on the host, refused
        // otherwise.
        {"http://site.test/a/b.htm", "http://site.test/x/y.htm", "http://site.test/x/y.htm"},
        {"http://site.test/a/b.htm", "https://site.test/c.htm", "https://site.test/c.htm"},
        {"http://site.test/a/b.htm", "//site.test/c.htm", "http://site.test/c.htm"},
        {"http://site.test/a/b.htm", "http://other.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "//other.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "HTTP://site.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "http://SITE.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "http://site.test.evil/c.htm", nullptr},
        {"http://site.test/a/b.htm", "http://site.test@evil.test/c.htm", nullptr},
        // The base's directory: a last part without "." is a directory.
        {"http://site.test/a", "c.htm", "http://site.test/a/c.htm"},
        {"http://site.test", "c.htm", "http://site.test/c.htm"},
        {"HTTP://site.test/a/", "c.htm", "http://site.test/a/c.htm"},
        {"http://site.test:8080/a/b.htm", "c.htm", "http://site.test:8080/a/c.htm"},
        // A doubled "/" drops the path's first character, and with it the "/" after the host: the
        // address names another host and is refused.
        {"http://site.test/a/b.htm", "a//b.htm", nullptr},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.link);
        const std::optional<std::string> result = NormalizeLink(c.base, c.link);
        if (c.expected == nullptr)
            EXPECT_FALSE(result.has_value()) << *result;
        else
            EXPECT_EQ(result.value_or("(refused)"), c.expected);
    }
}

// Most sites are https only: their pages are found as an http site's are.
TEST(NormalizeLink, AnHttpsSiteIsFollowedLikeAnHttpSite)
{
    const LinkCase cases[] = {
        {"https://site.test/a/b.htm", "c.htm", "https://site.test/a/c.htm"},
        {"https://site.test/a/b.htm", "../c.htm", "https://site.test/c.htm"},
        {"https://site.test/a/b.htm", "/c.htm", "https://site.test/c.htm"},
        {"https://site.test/", "index.htm", "https://site.test/"},
        {"https://site.test:8443/a/", "c.htm", "https://site.test:8443/a/c.htm"},
        {"https://site.test/a/b.htm", "http://site.test/c.htm", "http://site.test/c.htm"},
        {"https://site.test/a/b.htm", "//site.test/c.htm", "https://site.test/c.htm"},
    };
    for (const LinkCase& c : cases)
        EXPECT_EQ(NormalizeLink(c.base, c.link).value_or("(refused)"), c.expected) << c.base << " + " << c.link;
}

// A link that only holds the host's name somewhere is another site; other schemes are never
// followed; a link with a NUL or a control character is refused rather than cut.
TEST(NormalizeLink, OnlyTheHostItselfAndOnlyWebAddresses)
{
    const std::string base = "https://site.test/a/b.htm";
    for (const std::string& link :
         {std::string("https://other.test/http://site.test/x.htm"),
          std::string("https://other.test/https://site.test/x.htm"), std::string("file:///etc/http://site.test/x.htm"),
          std::string("ftp://site.test/x.htm"), std::string("data:text/html,http://site.test/"),
          std::string("mailto:me@site.test"), std::string("javascript:http://site.test/"),
          std::string("x.htm\0.php", 9), std::string("x\r\n.htm"), std::string("x\x1b.htm")})
        EXPECT_FALSE(NormalizeLink(base, link).has_value()) << link;
    EXPECT_FALSE(NormalizeLink("ftp://site.test/", "a.htm").has_value()) << "a page that is no web address";
}

TEST(NormalizeLink, TheHostOfAnAddress)
{
    EXPECT_TRUE(SameSite("http://site.test/a/b.htm", "https://site.test/"));
    EXPECT_TRUE(SameSite("http://me@site.test:81/", "HTTP://site.test:81/x"));
    EXPECT_FALSE(SameSite("http://site.test/", "http://site.test:81/"));
    EXPECT_FALSE(SameSite("http://site.test/", "http://www.site.test/"));
    EXPECT_FALSE(SameSite("http://site.test/", "site.test/"));
    const std::optional<WebAddress> address = SplitWebAddress("HTTPS://user@site.test:81/a?b#c");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme, "https");
    EXPECT_EQ(address->authority, "user@site.test:81");
    EXPECT_EQ(address->host, "site.test:81");
    EXPECT_EQ(address->rest, "/a?b#c");
}

} // namespace
