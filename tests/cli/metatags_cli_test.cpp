// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli metatags, inject, strip and doorway, run as a user runs them, on a scratch
// installation.
#include "support/file_snapshot.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace halvora;

namespace {

// Runs the metatags, inject, strip and doorway commands on a scratch installation and compares
// their output byte by byte. Words of the command line pass through Quote, so the shell hands them
// on unchanged whatever they hold. Run sends both output streams to files, waits for the program
// to end and returns what it wrote with its exit status. The fixture holds one domain with a
// filled project and an empty one, plus two doorway templates, and the tests add their own pages
// before they call Run.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A status of -1 means that the program did not exit by itself, for example because a signal ended
// it.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// What the Index project must give: each line ends in a lone carriage return and the uneven spaces
// around the commas are kept. The description is missing because the project has no Descriptionck
// entry, while Titleck and Keywordsck are -1.
constexpr const char* kBlock = "<TITLE>Widgets</TITLE>\r<META name=\"Keywords\" CONTENT=\"red, green ,blue\">\r";

struct MetaCliFixture : ::testing::Test {
    // The installation has a folder to itself. Configuration and captured output go to the other
    // two, so they cannot disturb a comparison of the files in this one.
    test::TempDir dir;
    test::TempDir config;
    test::TempDir io;

    MetaCliFixture()
    {
        dir.MakeInstallation();
        dir.Write("data/metatags.czc",
                  "[Tags]\r\nTitle\r\nDescription\r\nKeywords\r\n\r\n[Keywords]\r\ntype=name\r\n\r\n"
                  "[Description]\r\ntype=name\r\n");
        dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
        dir.Write("data/domains/example.com.zro", "[Session]\r\nCount=2\r\n\r\n[List]\r\nIndex\r\n/empty.htm\r\n");
        dir.Write("data/domains/projects/example.com/Index.zro",
                  "[Index]\r\nurl=http://example.com/\r\n\r\n[MetaTags]\r\nTitle=Widgets\r\nTitleck=-1\r\n"
                  "Description=Not included\r\nKeywords=red, green ,blue\r\nKeywordsck=-1\r\n");
        // This project has an address but no meta tags, for the cases where there is nothing to
        // write.
        dir.Write("data/domains/projects/example.com/_empty.htm.zro", "[_empty.htm]\r\nurl=http://example.com/e\r\n");
        dir.Write("data/doorways/templates/template1.html", "<head>\n$metatags</head>\n<h1>$title</h1>\n$vnav\n");
        dir.Write("data/doorways/templates/template2.html", "two: $url $bodysize\n");
    }

    Result Run(const std::vector<std::string>& args)
    {
        std::string command =
            "env XDG_CONFIG_HOME=" + Quote(config.Path()) + " " + Quote(HALVORA_CLI) + " --appdir " + Quote(dir.Path());
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        // Empty standard input keeps a command from waiting for a terminal. Sending the output to
        // files lets the tests compare line ends and bytes above 0x7F exactly.
        command += " </dev/null >" + Quote(io.File("out")) + " 2>" + Quote(io.File("err"));
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked first.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, io.Read("out"), io.Read("err")};
    }
};

TEST_F(MetaCliFixture, MetaTagsWritesTheBlockAsItIs)
{
    Result r = Run({"metatags", "example.com", "Index"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kBlock);
    EXPECT_EQ(r.err, "");
    r = Run({"metatags", "example.com", "/empty.htm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(MetaCliFixture, InjectDeletesThenInjectsAndWritesLikeSaveAs)
{
    // The page has bare line feeds, no line end at its close and a byte that is not valid UTF-8.
    // The result must have CRLF throughout, a final line end and that byte unchanged.
    dir.Write("page.htm", "<HTML><HEAD>\n<title>Old</title>\n<meta name=\"old\">\n</HEAD><p>\xE9</p>");
    Result r = Run({"inject", "example.com", "Index", dir.File("page.htm")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Two empty lines follow the block: injecting adds one, as the --keep run below shows, and the
    // deleted tags leave the other.
    EXPECT_EQ(r.out,
              "<HTML><HEAD>\r\n<TITLE>Widgets</TITLE>\r\n<META name=\"Keywords\" CONTENT=\"red, green ,blue\">\r\n"
              "\r\n\r\n</HEAD><p>\xE9</p>\r\n");

    // The same input still has its old tags, so this also shows that the first run did not write
    // to page.htm.
    r = Run({"inject", "example.com", "Index", dir.File("page.htm"), "--keep", "-o", dir.File("kept.htm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.Read("kept.htm"), "<HTML><HEAD>\r\n<TITLE>Widgets</TITLE>\r\n"
                                    "<META name=\"Keywords\" CONTENT=\"red, green ,blue\">\r\n\r\n"
                                    "<title>Old</title>\r\n<meta name=\"old\">\r\n</HEAD><p>\xE9</p>\r\n");
}

TEST_F(MetaCliFixture, InjectWithoutAHeadTagWritesThePageUnchanged)
{
    // The bare line feeds matter: a page that gets its tags is written with CRLF, but here the
    // bytes must come out as they went in, even though the status is 1.
    const std::string page = "<html><body>\n<meta name=\"x\">no head</body></html>\n";
    dir.Write("page.htm", page);
    const Result r = Run({"inject", "example.com", "Index", dir.File("page.htm"), "-o", dir.File("out.htm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "The page has no head tag: the meta tags were not injected.\n");
    EXPECT_EQ(dir.Read("out.htm"), page);
}

TEST_F(MetaCliFixture, StripRemovesMetaTagsAndTheTitle)
{
    dir.Write("page.htm", "<head>\n<META NAME=\"a\">\n<TITLE>t</TITLE>\n</head>\n");
    Result r = Run({"strip", dir.File("page.htm")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The tags are found in upper case as well, and the two removed lines leave a single empty
    // one.
    EXPECT_EQ(r.out, "<head>\r\n\r\n</head>\r\n");
    r = Run({"strip", dir.File("page.htm"), "-o", dir.File("stripped.htm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("stripped.htm"), "<head>\r\n\r\n</head>\r\n");
}

TEST_F(MetaCliFixture, DoorwayBuildsAsPreviewDoes)
{
    Result r = Run({"doorway", "example.com", "Index"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The keywords are split at the commas and each becomes a link to the project's address. "red,
    // green ,blue" gives "red", "green " and "blue": the space before a word is dropped, the one
    // after it stays. Without --template the first template is used.
    EXPECT_EQ(r.out, "<head>\r\n<TITLE>Widgets</TITLE>\r\n<META name=\"Keywords\" CONTENT=\"red, green ,blue\">\r\n"
                     "</head>\r\n<h1>Widgets</h1>\r\n<a href=\"http://example.com/\">red</a><br>"
                     "<a href=\"http://example.com/\">green </a><br><a href=\"http://example.com/\">blue</a><br>\r\n");
    EXPECT_FALSE(dir.Exists("data/doorways/templates/temp.html")) << "the window's preview is left alone";

    // Each run is a new process, so settings written between two runs take effect in the second.
    dir.Write("zaz.ini", "[Doorway]\r\nbodysize=15\r\n");
    r = Run({"doorway", "example.com", "Index", "--template", "2", "-o", dir.File("door.html")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("door.html"), "two: <a href=\"http://example.com/\">http://example.com/</a> 5\r\n");
}

TEST_F(MetaCliFixture, DoorwayWithoutTitleTellsAndStillWrites)
{
    const Result r = Run({"doorway", "example.com", "/empty.htm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Your doorway page is incomplete. You need to create your metatags for the doorway page to be "
                     "created properly.\n");
    // With no keywords one link is still made, with empty text. The message goes to standard error
    // and the status stays 0.
    EXPECT_EQ(r.out, "<head>\r\n</head>\r\n<h1></h1>\r\n<a href=\"http://example.com/e\"></a><br>\r\n");
}

TEST_F(MetaCliFixture, FailuresAndUsage)
{
    // Written before the snapshot, so that the page itself does not count as a change.
    dir.Write("page.htm", "<head></head>");
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    // Each row holds arguments, exit status and the start of standard error. Template 9 is refused
    // as an argument and exits with 2, while template 3 is accepted and exits with 1 because its
    // file does not exist.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"metatags", "example.org", "Index"}, 2, "duzuzidur-cli: no domain 'example.org'\n"},
        {{"metatags", "example.com", "Nope"}, 2, "duzuzidur-cli: no project 'Nope' in domain 'example.com'\n"},
        {{"metatags", "example.com"}, 2, "usage: duzuzidur-cli [--appdir DIR] metatags DOMAIN PROJECT\n"},
        {{"inject", "example.com", "Index"},
         2,
         "usage: duzuzidur-cli [--appdir DIR] inject DOMAIN PROJECT FILE [-o OUT] [--keep]\n"},
        {{"inject", "example.com", "Index", dir.File("page.htm"), "-o"},
         2,
         "usage: duzuzidur-cli [--appdir DIR] inject DOMAIN PROJECT FILE [-o OUT] [--keep]\n"},
        {{"strip"}, 2, "usage: duzuzidur-cli strip FILE [-o OUT]\n"},
        {{"doorway", "example.com", "Index", "--template", "9"},
         2,
         "usage: duzuzidur-cli [--appdir DIR] doorway DOMAIN PROJECT [--template N] [-o OUT]\n"},
        {{"doorway", "example.com", "Index", "--template", "3", "-o", dir.File("door.html")},
         1,
         "duzuzidur-cli: Cannot open file \"" + dir.File("data/doorways/templates/template3.html") +
             "\". The system cannot find the file specified.\n"},
        {{"strip", dir.File("missing.htm")},
         1,
         "duzuzidur-cli: Cannot open file \"" + dir.File("missing.htm") + "\". It is not a file that can be read.\n"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // A usage error answers with the command's whole usage: its first lines are compared.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    // A failed command leaves the installation as it was; the doorway row with -o must not create
    // door.html either.
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

} // namespace
