// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/url.h"

#include <gtest/gtest.h>

using namespace halvora;

// Checks the text rules that turn a typed address into parts, then into domain, project and file
// names, and finally decide whether a name or address is accepted. Tables of inputs drive most
// tests, and each expectation carries its input so a failing row can be identified. The Check
// functions return an empty string for acceptance and a message for refusal, so the tests compare
// with "" or search the message. No files are touched.
TEST(SplitUrl, Parts)
{
    struct Case {
        const char* url;
        UrlParts expected;
    };
    // Expected parts run scheme, user, password, host, port, path. The last "@" ends the user part
    // and the last colon starts the port, so "a@b@host:1:2/p" gives user "a@b", host "host:1" and
    // port "2". A query without a slash still begins the path. Text starting with a slash gets
    // scheme "http", and an upper-case "HTTP:" is dropped without being reported as a scheme.
    // After a bracketed host a port counts only directly behind the "]", so "[::1]x:1" stays
    // whole.
    const Case cases[] = {
        {"http://user:pw@www.example.com:8080/a/b?x=1", {"http", "user", "pw", "www.example.com", "8080", "/a/b?x=1"}},
        {"https://example.com", {"https", "", "", "example.com", "", ""}},
        {"example.com/page.htm", {"", "", "", "example.com", "", "/page.htm"}},
        {"example.com?q", {"", "", "", "example.com", "", "?q"}},
        {"//cdn.example.com/x", {"http", "", "", "cdn.example.com", "", "/x"}},
        {"/just/a/path", {"http", "", "", "", "", "/just/a/path"}},
        {"./rel", {"", "", "", "", "", "./rel"}},
        {"../rel", {"", "", "", "", "", "../rel"}},
        {"HTTP://www.example.com/a", {"", "", "", "", "", "//www.example.com/a"}},
        {"Http:x", {"", "", "", "", "", "x"}},
        {"mailto:me@example.com", {"mailto", "me", "", "example.com", "", ""}},
        {"a@b@host:1:2/p", {"", "a@b", "", "host:1", "2", "/p"}},
        // An IPv6 address keeps its colons; the refusal of "[::1]" as a domain named it "[:".
        {"http://[::1]:8080/x", {"http", "", "", "[::1]", "8080", "/x"}},
        {"https://u@[2001:db8::2]?q", {"https", "u", "", "[2001:db8::2]", "", "?q"}},
        {"http://[::1]x:1/", {"http", "", "", "[::1]x:1", "", "/"}},
    };
    for (const Case& c : cases) {
        const UrlParts p = SplitUrl(c.url);
        EXPECT_EQ(p.scheme, c.expected.scheme) << c.url;
        EXPECT_EQ(p.user, c.expected.user) << c.url;
        EXPECT_EQ(p.password, c.expected.password) << c.url;
        EXPECT_EQ(p.host, c.expected.host) << c.url;
        EXPECT_EQ(p.port, c.expected.port) << c.url;
        EXPECT_EQ(p.path, c.expected.path) << c.url;
    }
}

TEST(NamesFromUrls, DomainProjectAndFileName)
{
    struct Case {
        const char *url, *domain, *project, *file;
    };
    const Case cases[] = {
        {"http://www.example.com/", "example.com", "Index", "Index"},
        {"http://www.example.com", "example.com", "Index", "Index"},
        {"http://shop.example.com/dir/page.htm", "shop.example.com", "/dir/page.htm", "_dir_page.htm"},
        {"http://WWW.Example.com/", "WWW.Example.com", "Index", "Index"},
        {"HTTP://www.example.com/a", "", "//www.example.com/a", "__www.example.com_a"},
        {"http://user:pw@www.example.com:8080/x", "example.com", "/x", "_x"},
        {"http://www.example.com/?page=2", "example.com", "/", "_"},
        {"http://www.example.com?page=2", "example.com", "", ""},
        {"http://www.example.com/a.php?id=1", "example.com", "/a.php", "_a.php"},
        {"www.example.com/", "example.com", "Index", "Index"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DomainFromUrl(c.url), c.domain) << c.url;
        EXPECT_EQ(ProjectFromUrl(c.url), c.project) << c.url;
        // The file name is derived from the project name, not from the address, with each slash
        // turned into an underscore: "/dir/page.htm" becomes "_dir_page.htm".
        EXPECT_EQ(ProjectFileName(ProjectFromUrl(c.url)), c.file) << c.url;
    }
}

TEST(NameChecks, RefuseNamesThatLeaveTheDataFolder)
{
    const std::string appDir = "/opt/halvora";
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "bad\nname", "tab\there", "\x7f"})
        EXPECT_NE(CheckDomainName(bad, appDir), "") << bad;
    // All 250 characters are harmless letters, so only the length can cause this refusal.
    EXPECT_NE(CheckDomainName(std::string(250, 'd'), appDir), "");
    EXPECT_EQ(CheckDomainName("example.com", appDir), "");

    for (const char* bad : {".", "..", "\\..\\x", "a\rb"})
        EXPECT_NE(CheckProjectName("example.com", bad, appDir), "") << bad;
    // Slashes are allowed in project names because they become underscores in the file name, which
    // makes "/.." harmless where ".." alone is refused. An empty project name passes, although an
    // empty domain does not.
    for (const char* good : {"Index", "/dir/page.htm", "", "/", "/.."})
        EXPECT_EQ(CheckProjectName("example.com", good, appDir), "") << good;
    EXPECT_NE(CheckProjectName("example.com", "/" + std::string(230, 'p'), appDir), "");
}

// A name is kept as a bare line of a list file: it must read back as that same line, and a
// domain's list file must not be the domain list itself.
TEST(NameChecks, RefuseNamesThatAListWouldNotReadBack)
{
    const std::string appDir = "/opt/halvora";
    // "domains" would share domains.zro with the domain list, in any letter case. The others would
    // read back from an INI list as a section header, a comment or a key with a value.
    for (const char* bad : {"domains", "Domains", "[::1]", "[x", ";comment", "#comment", "a=b"})
        EXPECT_NE(CheckDomainName(bad, appDir), "") << bad;
    // The reserved word is matched against the whole name, so names merely containing it pass.
    EXPECT_EQ(CheckDomainName("domains.example.com", appDir), "");
    EXPECT_EQ(CheckDomainName("my-domains", appDir), "");
    EXPECT_NE(CheckDomainName(DomainFromUrl("http://www.domains/"), appDir), "") << "also once \"www.\" is dropped";
    EXPECT_NE(CheckDomainName(DomainFromUrl("http://[::1]:8080/"), appDir).find("\"[::1]\""), std::string::npos);

    for (const char* bad : {"[x]", ";x", "#x", "/page=1.htm"})
        EXPECT_NE(CheckProjectName("example.com", bad, appDir), "") << bad;
    // A bracket matters only at the start of the line, where it would look like a section header;
    // an equals sign is refused further in as well.
    EXPECT_EQ(CheckProjectName("example.com", "/a[1].htm", appDir), "");
}

TEST(WebAddresses, OnlyHttpAndHttpsWithAHost)
{
    for (const char* good :
         {"http://example.com", "https://example.com/a/b.htm?x=1", "http://user@127.0.0.1:8080/x", "https://[::1]/"})
        EXPECT_EQ(CheckWebAddress(good), "") << good;
    for (const char* bad : {"notaurl", "127.0.0.1:8080/x.htm", "example.com/", "ftp://example.com/",
                            "file:///etc/passwd", "mailto:me@example.com", "http://", "https:///path", "http:/x",
                            "HTTP://example.com/", "javascript:alert(1)", "http://exa mple.com/",
                            // Control characters (found by the URL fuzz target): a spidered link kept them.
                            "http://site.\x01/a.htm", "http://site.test/a\r\nb", "http://site.test/\x7f"}) {
        const std::string problem = CheckWebAddress(bad);
        EXPECT_NE(problem.find("is not a web address"), std::string::npos) << bad;
        EXPECT_NE(problem.find(bad), std::string::npos) << "the message names what was typed";
    }
}
