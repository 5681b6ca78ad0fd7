// SPDX-License-Identifier: GPL-3.0-or-later
// duzuzidur-cli add, run as a user runs it, on a scratch installation.
#include "core/clock.h"
#include "core/ini_file.h"
#include "core/secret.h"
#include "intake/wizards.h"
#include "support/file_snapshot.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace halvora;

namespace {

// Wraps a text in single quotes so that the shell passes it on unchanged, spaces and dollar signs
// included. A single quote can't stand inside such a text, so each one closes the quoting, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What one run left behind. The status stays -1 when the process did not exit by itself, a value
// no exit status can have, so a test that expects 0, 1 or 2 fails on it.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own installation, and the program runs as a child process on it. Key file and
// captured streams have folders of their own, so a snapshot of `dir` holds only what the command
// did to the installation.
struct CliFixture : ::testing::Test {
    test::TempDir dir;    // the installation
    test::TempDir config; // the user's config folder (the key file)
    test::TempDir io;

    CliFixture() { dir.MakeInstallation(); }

    // Runs the program on `dir` with each argument quoted, so an empty string or one with spaces
    // arrives as a single argument. The streams go through files in `io`, which the next run
    // overwrites; the texts are therefore copied into the result.
    Result Run(const std::vector<std::string>& args, const std::string& input = "")
    {
        // Written even when empty: the program then meets the end of its input at once instead of
        // waiting on the terminal the tests were started from.
        io.Write("in", input);
        std::string command =
            "env XDG_CONFIG_HOME=" + Quote(config.Path()) + " " + Quote(HALVORA_CLI) + " --appdir " + Quote(dir.Path());
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " <" + Quote(io.File("in")) + " >" + Quote(io.File("out")) + " 2>" + Quote(io.File("err"));
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256, which WEXITSTATUS turns back into 1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, io.Read("out"), io.Read("err")};
    }

    // The exit status of the command line `arguments` (a shell text, --appdir not added); its
    // output lands in io's "out" and "err".
    int Status(const std::string& arguments)
    {
        // `arguments` goes in unquoted so that one text can hold several words or none; callers
        // quote the paths in it themselves.
        const std::string command = "XDG_CONFIG_HOME=" + Quote(config.Path()) + " " + Quote(HALVORA_CLI) + " " +
                                    arguments + " >" + Quote(io.File("out")) + " 2>" + Quote(io.File("err"));
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Appends the five contact fields without which add refuses a new project. The list is taken
    // by value, so a test can pass a braced list and put its own options before these.
    static std::vector<std::string> Contact(std::vector<std::string> args)
    {
        for (const char* part : {"--category", "Business", "--first", "Ann", "--last", "Lee", "--email",
                                 "ann@example.com", "--alt-email", "sales@example.com"})
            args.emplace_back(part);
        return args;
    }
};

TEST_F(CliFixture, AddsADomainThenProjectsOfIt)
{
    Result r = Run(Contact({"add", "http://www.example.com/", "--company", "Widgets", "--country", "Freedonia"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    r = Run(Contact({"add", "http://example.com/shop/a.htm", "--phone", "555"}));
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"list"});
    // The root address became the project Index. It was added first but is listed last, as "/"
    // sorts before "I".
    EXPECT_EQ(r.out, "example.com\n  /shop/a.htm\n  Index\n");
    // Slashes of the project name become underscores in both the file name and the section:
    // /shop/a.htm is kept in _shop_a.htm.zro under [_shop_a.htm].
    const IniFile project(dir.File("data/domains/projects/example.com/_shop_a.htm.zro"));
    EXPECT_EQ(project.ReadString("_shop_a.htm", "phone", ""), "555");
    // The fallback differs from the expected value, so this passes only if the key is present and
    // empty; a key left out would read as "absent".
    EXPECT_EQ(project.ReadString("_shop_a.htm", "title", "absent"), "");
    EXPECT_FALSE(std::filesystem::exists(config.File("Halvora"))) << "no key is made without a password";
}

// The same additions through the wizards' logic give the same files, byte for byte.
TEST_F(CliFixture, FilesEqualThoseOfTheWizardFlows)
{
    ASSERT_EQ(Run(Contact({"add", "http://www.example.com/", "--zip", "12345"})).status, 0);
    ASSERT_EQ(Run(Contact({"add", "http://example.com/b.htm", "--fax", "9"})).status, 0);
    // a.org is not listed yet, so this page makes a domain and its project in one step. The wizard
    // side below uses the domain form for it too, and the project form only for b.htm.
    ASSERT_EQ(Run(Contact({"add", "http://a.org/x/y.php"})).status, 0);

    test::TempDir other;
    other.MakeInstallation();
    const SystemClock clock;
    const DateTexts dates;
    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    // The members left out keep their defaults, so this workspace has no HTTP clients and no
    // submission subsystem; adding needs neither. The fixed key leaves no trace in the files,
    // because no form sets a password.
    Workspace::Services services{other.Path(), &clock, &dates, &key, &dialogs};
    Workspace workspace(std::move(services));
    // Must come before the wizards are used: it reads the lists that the additions are checked
    // against and written to.
    workspace.LoadAtStart();
    IntakeWizards wizards(workspace.Lists(), workspace.Dialogs(), workspace.Secrets(), nullptr);
    auto contact = [](const std::string& url) {
        WizardForm f;
        f.url = url;
        f.category = "Business";
        f.firstName = "Ann";
        f.lastName = "Lee";
        f.email = "ann@example.com";
        f.altEmail = "sales@example.com";
        return f;
    };
    wizards.DomainForm() = contact("http://www.example.com/");
    wizards.DomainForm().zip = "12345";
    ASSERT_EQ(wizards.AddDomainClick(AddChoice::JustAdd), AddOutcome::Added);
    wizards.ProjectForm() = contact("http://example.com/b.htm");
    wizards.ProjectForm().fax = "9";
    ASSERT_EQ(wizards.AddProjectClick(AddChoice::JustAdd), AddOutcome::Added);
    wizards.DomainForm() = contact("http://a.org/x/y.php");
    ASSERT_EQ(wizards.AddDomainClick(AddChoice::JustAdd), AddOutcome::Added);

    test::FileSnapshot cli = test::SnapshotFiles(dir.Path());
    test::FileSnapshot flows = test::SnapshotFiles(other.Path());
    // Equal counts together with the lookup of each path below prove that both sides have the same
    // set of files, so a file that only the command line wrote fails here.
    ASSERT_EQ(cli.size(), flows.size());
    for (const auto& [path, state] : flows) {
        ASSERT_TRUE(cli.count(path)) << path;
        EXPECT_EQ(cli.at(path).bytes, state.bytes) << path;
    }
}

TEST_F(CliFixture, EachFailureIsItsMessageAndWritesNothing)
{
    // Gives the duplicate cases below a project to collide with.
    ASSERT_EQ(Run(Contact({"add", "http://example.com/"})).status, 0);
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"add", ""}, "You forgot to enter a URL.\n"},
        {{"add", "http://new.org/"}, "You forgot to enter a Category.\n"},
        {{"add", "http://new.org/", "--category", "News", "--last", "Lee"}, "You forgot to enter your first name.\n"},
        {{"add", "http://new.org/", "--category", "News", "--first", "A"}, "You forgot to enter your last name.\n"},
        {{"add", "http://new.org/", "--category", "News", "--first", "A", "--last", "B", "--alt-email", "x"},
         "You forgot to enter your email address.\n"},
        {{"add", "http://new.org/", "--category", "News", "--first", "A", "--last", "B", "--email", "x"},
         "You forgot to enter your alternate email address.\n"},
        {Contact({"add", "http://www.example.com/"}),
         "This project is already in your Projects list. Please use a different url to make a new project.\n"},
        {{"add", "http://example.com/"},
         "This project is already in your Projects list. Please use a different url to make a new project.\n"},
        {{"add", "http://example.com/new.htm"}, "You forgot to enter a Category.\n"},
        {Contact({"add", "HTTP://new.org/"}), "\"HTTP://new.org/\" is not a web address. Enter an address that "
                                              "begins with http:// or https:// and names a host, such as "
                                              "https://www.example.com/.\n"},
        {Contact({"add", "127.0.0.1:8080/x.htm"}), "\"127.0.0.1:8080/x.htm\" is not a web address. Enter an address "
                                                   "that begins with http:// or https:// and names a host, such as "
                                                   "https://www.example.com/.\n"},
        {Contact({"add", "http://www.domains/"}), "\"domains\" cannot be used as a domain name: its list file would "
                                                  "be one of the program's own files.\n"},
        {Contact({"add", "http://[::1]:8080/"}), "\"[::1]\" cannot be kept in a list: a name may not begin with "
                                                 "\"[\", \";\" or \"#\", and may not hold \"=\".\n"},
        {Contact({"add", "http://new.org/", "--company", std::string(61, 'x')}),
         "The value of --company is longer than 60 bytes.\n"},
        {Contact({"add", "http://new.org/" + std::string(90, 'p')}),
         "The value of the URL is longer than 100 bytes.\n"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_EQ(r.err, message) << args[1];
        EXPECT_EQ(r.out, "");
    }
    // Compared once after all cases; a file written, changed or removed by one of them shows up
    // here.
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);

    // Mistakes in the command line itself exit with 2, not 1: no address, two addresses, an option
    // that add does not take, and an option without its value.
    for (const std::vector<std::string>& usage :
         std::vector<std::vector<std::string>>{{"add"},
                                               {"add", "http://a.org/", "http://b.org/"},
                                               {"add", "http://a.org/", "--title", "T"},
                                               {"add", "http://a.org/", "--first"}})
        EXPECT_EQ(Run(usage).status, 2) << usage.back();
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
}

TEST_F(CliFixture, ThePasswordIsStoredProtectedUnderTheUsersKey)
{
    ASSERT_EQ(Run(Contact({"add", "http://example.com/", "--password", "s3cret"})).status, 0);
    // "-" reads the password from standard input. The line end is not part of it: the stored
    // password is compared with "from stdin" below.
    ASSERT_EQ(Run(Contact({"add", "http://example.com/b.htm", "--password", "-"}), "from stdin\n").status, 0);

    const std::string keyFile = config.File("Halvora/Halvora Enterprise/secret.key");
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // One box opens both passwords with the key file as it is now, so the second add must have
    // used the first one's key; a new key would make the first password unreadable.
    FileSecretKey key(keyFile);
    SecretBox box(key);
    const std::pair<const char*, const char*> projects[] = {{"Index", "s3cret"}, {"_b.htm", "from stdin"}};
    for (const auto& [file, password] : projects) {
        const std::string stored = IniFile(dir.File("data/domains/projects/example.com/" + std::string(file) + ".zro"))
                                       .ReadString(file, "password", "");
        // Checked before opening, so that a password stored as plain text is reported as such.
        EXPECT_TRUE(SecretBox::IsSealed(stored)) << file;
        EXPECT_EQ(box.Open(stored), password);
    }
}

// An add from a terminal while the window is open is not lost at the window's next add.
TEST_F(CliFixture, AnAddFromTheTerminalSurvivesTheWindowsNextAdd)
{
    ASSERT_EQ(Run(Contact({"add", "http://b.org/"})).status, 0);
    const SystemClock clock;
    const DateTexts dates;
    test::FixedSecretKey key;
    test::RecordingDialogs dialogs;
    Workspace window(Workspace::Services{dir.Path(), &clock, &dates, &key, &dialogs});
    window.LoadAtStart();

    // These two change the files after the window has read them: one adds a domain to the domain
    // list, the other a project to a domain the window already knows. Both list files are thus
    // newer than the window's copy.
    ASSERT_EQ(Run(Contact({"add", "http://c.net/"})).status, 0);
    ASSERT_EQ(Run(Contact({"add", "http://b.org/x.htm"})).status, 0);
    window.Lists().AddDomain("a.com");
    // The index counts from 0 in sorted order: a.com is 0 and b.org is 1. AddProject works on the
    // selected domain, so the selection has to come first.
    window.Lists().SelectDomain(1);
    IntakeRecord project;
    project.projectName = "/y.htm";
    project.url = "http://b.org/y.htm";
    window.Lists().AddProject(project);

    // a.com has no project line because AddDomain was called alone, whereas add on the command
    // line makes the domain and its Index together.
    EXPECT_EQ(Run({"list"}).out, "a.com\nb.org\n  /x.htm\n  /y.htm\n  Index\nc.net\n  Index\n");
}

// Failures exit 1 with their reason, usage errors 2, for every command.
TEST_F(CliFixture, ExitStatusesTellFailuresFromUsageErrors)
{
    const std::string missing = Quote(dir.File("not-there"));
    const std::pair<std::string, int> cases[] = {
        {"--appdir " + missing + " list", 1},
        {"--appdir " + missing + " engines", 1},
        {"--appdir", 2},
        {"list --appdir", 2},
        {"", 2},
        {"--appdir " + Quote(dir.Path()) + " nosuchcommand", 2},
        {"--appdir " + Quote(dir.Path()) + " list extra", 2},
        {"--appdir " + Quote(dir.Path()) + " engines extra", 2},
        {"--appdir " + Quote(dir.Path()) + " add", 2},
        {"--appdir " + Quote(dir.Path()) + " import", 2},
        {"--appdir " + Quote(dir.Path()) + " submit", 2},
        {"--appdir " + Quote(dir.Path()) + " engines", 1}, // no database files
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(Status(arguments), expected) << arguments;
        EXPECT_NE(io.Read("err"), "") << arguments << ": the reason is told";
    }
    // Run again because each run overwrites "err", which by now holds the message of the last
    // case.
    Status("--appdir " + missing + " list");
    EXPECT_EQ(io.Read("err"),
              "duzuzidur-cli: the installation folder '" + dir.File("not-there") + "' does not exist\n");
}

// --help lists every command on a line of its own; COMMAND --help prints that command's usage and
// succeeds, without needing an installation.
TEST_F(CliFixture, HelpDescribesEveryCommand)
{
    ASSERT_EQ(Status("--help"), 0);
    const std::string list = io.Read("out");
    const std::size_t start = list.find("commands:\n");
    ASSERT_NE(start, std::string::npos) << list;
    std::vector<std::string> names;
    // 10 is the length of "commands:\n", so reading starts at the first command. The loop stops at
    // the first empty line, which keeps any later section of the help out of the names.
    std::istringstream lines(list.substr(start + 10));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        std::istringstream words(line);
        std::string name;
        std::string summary;
        words >> name;
        // Takes the rest of the line after the name, leading blanks included; a command without a
        // description leaves nothing but blanks.
        std::getline(words, summary);
        EXPECT_NE(summary.find_first_not_of(' '), std::string::npos) << name << " has a description";
        names.push_back(name);
    }
    // Only asks that these are present, so a new command does not break the test; it still goes
    // through the usage checks below, which run over the names found.
    for (const char* expected : {"list", "add", "import", "submit", "rank", "update", "schedule", "indexnow"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    const std::string missing = Quote(dir.File("not-there"));
    for (const std::string& name : names) {
        // The third form names a folder that does not exist. With list alone that exits with 1, so
        // success here shows that help is answered before the installation is looked at.
        for (const std::string& form :
             {name + " --help", name + " -h", "--appdir " + missing + " " + name + " --help"}) {
            EXPECT_EQ(Status(form), 0) << form;
            const std::string usage = io.Read("out");
            EXPECT_TRUE(usage.starts_with("usage: duzuzidur-cli")) << form;
            // Looks at the first line only. The added blank lets a name at the very end match, and
            // the blanks around the name keep it from matching inside a longer word.
            EXPECT_NE(usage.substr(0, usage.find('\n')).append(" ").find(" " + name + " "), std::string::npos) << form;
            EXPECT_EQ(io.Read("err"), "") << form;
        }
    }
}

// A list line edited by hand reaches the terminal escaped.
TEST_F(CliFixture, ControlCharactersOfTheListsAreEscaped)
{
    // Holds an escape sequence that sets the title of many terminals (ESC ] 0 ; up to BEL).
    // Neither domain has a project list file, so each prints as a bare line.
    dir.Write("data/domains/domains.zro", "[List]\r\nevil\x1b]0;owned\x07.com\r\nfine.org\r\n");
    const Result r = Run({"list"});
    EXPECT_EQ(r.status, 0);
    // The doubled backslashes stand for single ones: the output has the four visible characters
    // \x1b in place of the one control byte.
    EXPECT_EQ(r.out, "evil\\x1b]0;owned\\x07.com\nfine.org\n");
}

} // namespace
