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
        // Absolute links are kept as written when they are http on the host, refused otherwise.
        {"http://site.test/a/b.htm", "http://site.test/x/y.htm", "http://site.test/x/y.htm"},
        {"http://site.test/a/b.htm", "http://other.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "https://site.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "HTTP://site.test/c.htm", nullptr},
        {"http://site.test/a/b.htm", "http://SITE.test/c.htm", nullptr},
        // The base's directory: a last part without "." is a directory.
        {"http://site.test/a", "c.htm", "http://site.test/a/c.htm"},
        {"http://site.test", "c.htm", "http://site.test/c.htm"},
        {"HTTP://site.test/a/", "c.htm", "http://site.test/a/c.htm"},
        {"http://site.test:8080/a/b.htm", "c.htm", "http://site.test:8080/a/c.htm"},
        // A doubled "/" drops the path's first character, and with it the "/" after the host.
        {"http://site.test/a/b.htm", "a//b.htm", "http://site.testa/a/b.htm"},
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

TEST(NormalizeLink, HostOfAnAddress)
{
    EXPECT_EQ(LinkHost("http://site.test/a/b.htm"), "site.test");
    EXPECT_EQ(LinkHost("HTTP://site.test:81"), "site.test:81");
    EXPECT_EQ(LinkHost("www.site.test/a/"), "www.site.test");
}

} // namespace
