// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/ini_file.h"
#include "core/secret.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Drives a ProjectStore against real files in a temporary directory and checks both the returned
// values and the exact text on disk. A test seeds files through dir, calls store, then reads back
// through the store or the raw file. Members are built in declaration order, so dir, dates, clock,
// key and box must stay above store, which is constructed from them. GoogleTest builds a new
// fixture for each test, so one test's files never reach the next.
struct StoreFixture : ::testing::Test {
    test::TempDir dir;
    // A fixed time makes date defaults comparable: a missing start date must read as 2026-03-31
    // and a missing best time as 14:05:00.
    test::ManualClock clock{{{2026, 3, 31}, {14, 5, 0}}};
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::FixedSecretKey key;
    SecretBox box{key};
    ProjectStore store{dir.Path(), dates, clock, &box};

    // The body runs after all members are built, so store is constructed before MakeInstallation
    // is called and its constructor must not rely on the result.
    StoreFixture() { dir.MakeInstallation(); }

    // Fields not set here keep their IntakeRecord defaults, which show up in a created file as
    // empty values such as "last=" and "company=".
    IntakeRecord Intake(const std::string& project, const std::string& url)
    {
        IntakeRecord r;
        r.projectName = project;
        r.url = url;
        r.title = "Title";
        r.category = "Business";
        r.firstName = "Ann";
        r.email = "ann@example.com";
        return r;
    }
};

TEST_F(StoreFixture, AddingTheFirstDomainWritesTheListAndMakesTheFolder)
{
    // The second argument names the domain being added, and its project folder is the one made;
    // the first is the whole list to write.
    store.StoreDomainList({"example.com"}, "example.com");
    // Compared as raw text, so the CRLF line ends, the blank line after each section and a Count
    // equal to the number of entries are part of the format.
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/domains/projects/example.com")));
    store.StoreDomainList({"a.org", "example.com"}, "a.org");
    EXPECT_EQ(store.ReadDomainList(), (std::vector<std::string>{"a.org", "example.com"}));
    EXPECT_EQ(dir.Read("data/domains/domains.zro"),
              "[Domains]\r\nCount=2\r\n\r\n[List]\r\na.org\r\nexample.com\r\n\r\n");
}

TEST_F(StoreFixture, UnusableNamesAreRefusedBeforeAnythingIsWritten)
{
    EXPECT_THROW(store.StoreDomainList({".."}, ".."), PlatformError);
    EXPECT_THROW(store.StoreDomainList({"a/b"}, "a/b"), PlatformError);
    EXPECT_FALSE(dir.Exists("data/domains/domains.zro"));
    // The C++ literal is one backslash and an x. The domain is valid, so the refusal comes from
    // the project name, and it must come before the domain's list file is written.
    EXPECT_THROW(store.CreateProjectFile("example.com", {"\\x"}, Intake("\\x", "http://example.com/")), PlatformError);
    EXPECT_FALSE(dir.Exists("data/domains/example.com.zro"));
    EXPECT_THROW(store.WriteProjectField("..", "Index", "Index", "v", "title"), PlatformError);
}

TEST_F(StoreFixture, ANewProjectHoldsTheCreationKeysInOrder)
{
    store.StoreDomainList({"example.com"}, "example.com");
    IntakeRecord r = Intake("/dir/page.htm", "http://example.com/dir/page.htm");
    store.CreateProjectFile("example.com", {"/dir/page.htm"}, r);
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"), "[Session]\r\nCount=1\r\n\r\n[List]\r\n/dir/page.htm\r\n\r\n");
    // The slashes of "/dir/page.htm" become underscores in both the file name and the section
    // name, while the list above keeps the original text. Key order and spelling are matched
    // exactly, "catagory" included.
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/_dir_page.htm.zro"),
              "[_dir_page.htm]\r\n"
              "url=http://example.com/dir/page.htm\r\ntitle=Title\r\nemail=ann@example.com\r\nalt_email=\r\n"
              "description=\r\ncatagory=Business\r\nname=Ann\r\nlast=\r\ncompany=\r\naddress1=\r\naddress2=\r\n"
              "country=\r\ncity=\r\nstate=\r\nphone=\r\nfax=\r\nzip=\r\nkey1=\r\npassword=\r\n"
              "submitcustom=0\r\nsubmitengines=-1\r\nsubmitffa=-1\r\nsubmitnetworks=-1\r\ngenreport=-1\r\n\r\n");
}

TEST_F(StoreFixture, CreatingOverAnExistingProjectKeepsOtherKeysAndSections)
{
    // title is a key that creation writes, so "Old" must give way to "Title". lastsub and the
    // MetaTags section are not written by creation and must survive it.
    dir.Write("data/domains/projects/example.com/Index.zro",
              "[Index]\r\nlastsub=3/1/2026\r\ntitle=Old\r\n[MetaTags]\r\nrobots=index\r\n");
    store.CreateProjectFile("example.com", {"Index"}, Intake("Index", "http://example.com/"));
    const ProjectRecord p = store.ReadProject("example.com", "Index");
    EXPECT_EQ(p.title, "Title");
    EXPECT_EQ(p.lastSub, "3/1/2026");
    IniFile file(dir.File("data/domains/projects/example.com/Index.zro"));
    EXPECT_EQ(file.ReadString("MetaTags", "robots", ""), "index");
}

TEST_F(StoreFixture, ReadingGivesDefaultsForMissingKeysAndFiles)
{
    // Neither a folder nor a file exists for this domain: reading gives a full record of defaults
    // instead of throwing.
    const ProjectRecord missing = store.ReadProject("nowhere.com", "Index");
    EXPECT_EQ(missing.url, "");
    EXPECT_TRUE(missing.submitEngines);
    EXPECT_TRUE(missing.genReport);
    EXPECT_FALSE(missing.submitCustom);
    EXPECT_FALSE(missing.emailReport);
    EXPECT_EQ(missing.startDate, (Date{2026, 3, 31}));
    EXPECT_EQ(missing.bestTime, (TimeOfDay{14, 5, 0}));
    EXPECT_EQ(missing.daysBetween, "30");
    // Absent keys are not reported as unreadable; only keys that are present with unusable text
    // are.
    EXPECT_TRUE(missing.unreadable.empty());
    EXPECT_TRUE(store.ReadDomainList().empty());
    EXPECT_TRUE(store.ReadProjectList("nowhere.com").empty());

    // The section and one key differ in case from what the store writes, so submitEngines reads as
    // false only if names match without regard to case.
    dir.Write("data/domains/projects/a.com/Index.zro",
              "[index]\r\nSUBMITENGINES=0\r\nsubmitffa=yes\r\nstartdate=\r\nenddate=2/30/2026\r\nbesttime=\r\n"
              "description=" +
                  std::string(250, 'd') + "\r\n");
    const ProjectRecord odd = store.ReadProject("a.com", "Index");
    EXPECT_FALSE(odd.submitEngines);
    EXPECT_TRUE(odd.submitFfa) << "text that is no integer gives the default";
    EXPECT_EQ(odd.startDate, (Date{2026, 3, 31})) << "an empty date is today";
    EXPECT_EQ(odd.endDate, (Date{2026, 3, 31}));
    // February 30 does not exist, so enddate falls back to today and is listed. An empty startdate
    // also gives today but is not listed, whereas an empty besttime is.
    EXPECT_EQ(odd.unreadable, (std::vector<std::string>{"enddate", "besttime"}));
    // "description=" takes 12 characters, so keeping 243 of the 250 leaves a line of 255.
    EXPECT_EQ(odd.description.size(), 243u);
}

TEST_F(StoreFixture, WriteProjectFieldWritesOnlyRealChanges)
{
    store.StoreDomainList({"example.com"}, "example.com");
    // The value comes before the key in the argument list: this call writes "title=T". The result
    // tells whether the file was changed, so the identical second call returns false.
    EXPECT_TRUE(store.WriteProjectField("example.com", "Index", "Index", "T", "title"));
    EXPECT_FALSE(store.WriteProjectField("example.com", "Index", "Index", "T", "title"));
    EXPECT_TRUE(store.WriteProjectField("example.com", "Index", "MetaTags", "x", "robots"));
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.zro"),
              "[Index]\r\ntitle=T\r\n\r\n[MetaTags]\r\nrobots=x\r\n\r\n");
}

TEST_F(StoreFixture, PasswordsAreStoredProtected)
{
    // A password stored as plain text must still be readable.
    dir.Write("data/domains/projects/example.com/Index.zro", "[Index]\r\npassword=old-plain\r\n");
    EXPECT_EQ(store.ReadProject("example.com", "Index").password, "old-plain");
    EXPECT_TRUE(store.WriteProjectPassword("example.com", "Index", "old-plain")) << "sealed at its next write";
    const std::string sealed = dir.Read("data/domains/projects/example.com/Index.zro");
    EXPECT_EQ(sealed.find("old-plain"), std::string::npos);
    EXPECT_EQ(store.ReadProject("example.com", "Index").password, "old-plain");
    // The new text is compared with the opened password. Were it compared with the sealed text,
    // every save would count as a change.
    EXPECT_FALSE(store.WriteProjectPassword("example.com", "Index", "old-plain"));
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.zro"), sealed);

    // Too long for its line: refused with a message, not cut.
    const std::string longest(MaxProjectPasswordBytes(), 'p');
    // One byte over the limit is refused and leaves the file as it was; exactly the limit is
    // accepted and reads back whole.
    EXPECT_THROW(store.WriteProjectPassword("example.com", "Index", longest + "x"), PlatformError);
    EXPECT_EQ(dir.Read("data/domains/projects/example.com/Index.zro"), sealed);
    EXPECT_TRUE(store.WriteProjectPassword("example.com", "Index", longest));
    EXPECT_EQ(store.ReadProject("example.com", "Index").password, longest);
    // An empty password may replace one that can be opened, unlike the unopened case in the next
    // test.
    EXPECT_TRUE(store.WriteProjectPassword("example.com", "Index", ""));
    EXPECT_EQ(store.ReadProject("example.com", "Index").password, "");
}

// A password sealed with a key that is gone (or damaged) cannot be opened: it reads as unopened and
// is never replaced by an empty one, also not by a new project of the same file.
TEST_F(StoreFixture, APasswordThatCannotBeOpenedIsKept)
{
    // The second key lives in its own directory, so text sealed with it is foreign to the
    // fixture's box.
    test::TempDir otherDir;
    FileSecretKey otherKey(otherDir.File("key"));
    SecretBox other(otherKey);
    const std::string foreign = other.Seal("old");
    const std::string file = "data/domains/projects/example.com/Index.zro";
    dir.Write(file, "[Index]\r\npassword=" + foreign + "\r\n");
    const ProjectRecord read = store.ReadProject("example.com", "Index");
    EXPECT_TRUE(read.passwordUnopened);
    EXPECT_EQ(read.password, "");

    // An unopened password reads as empty, so a caller saving the record unchanged would pass ""
    // back. That must count as no change, or the sealed text would be lost.
    EXPECT_FALSE(store.WriteProjectPassword("example.com", "Index", ""));
    // This intake has no password of its own, so the other creation keys are written around the
    // sealed one.
    store.CreateProjectFile("example.com", {"Index"}, Intake("Index", "http://example.com/"));
    EXPECT_NE(dir.Read(file).find("password=" + foreign), std::string::npos);

    IntakeRecord tooLong = Intake("/b.htm", "http://example.com/b.htm");
    tooLong.password = std::string(MaxProjectPasswordBytes() + 1, 'p');
    // The length check has to precede both writes: afterwards there is no file for "/b.htm", and
    // the list still holds only the "Index" stored above.
    EXPECT_THROW(store.CreateProjectFile("example.com", {"/b.htm", "Index"}, tooLong), PlatformError);
    EXPECT_FALSE(dir.Exists("data/domains/projects/example.com/_b.htm.zro"));
    EXPECT_EQ(store.ReadProjectList("example.com"), (std::vector<std::string>{"Index"}));
}

TEST_F(StoreFixture, AMissingProjectsFolderMakesTheFirstProjectWriteFail)
{
    // StoreDomainList still succeeds without the parent folder; the failure surfaces as a
    // PlatformError when the project is created.
    std::filesystem::remove_all(dir.File("data/domains/projects"));
    store.StoreDomainList({"example.com"}, "example.com");
    EXPECT_THROW(store.CreateProjectFile("example.com", {"Index"}, Intake("Index", "http://example.com/")),
                 PlatformError);
}

} // namespace
