// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/secret.h"
#include "store/project_lists.h"
#include "store/project_store.h"
#include "store/url.h"
#include "support/file_snapshot.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace halvora;

namespace {

// Runs ProjectLists, which holds the domain list, the projects of the current domain and the
// project in the editor, against real files in a temporary installation. Changes go through the
// lists to the store, and the tests compare memory, files, events and dialogs afterwards. Restart
// puts new objects over the same files to show what was stored; later tests add a second set of
// lists or a forked process on the same folder. Where a question is expected, the answer is set
// before the call, and the recorded dialogs are examined after it.
struct ListsFixture : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    DateTexts dates;
    test::FixedSecretKey key;
    SecretBox secrets{key};
    test::RecordingDialogs dialogs;
    std::unique_ptr<ProjectStore> store;
    std::unique_ptr<ProjectLists> lists;
    // Filled by the subscription below. Setting up a test raises events too, so tests clear this
    // just before the step they examine.
    std::vector<ListEvent> events;
    // Declared last, so it is destroyed first and the callback is disconnected while lists and
    // events still exist.
    Subscription watch;

    ListsFixture()
    {
        dir.MakeInstallation();
        Restart();
    }

    // Fresh lists over the same files, as after a restart of the program.
    void Restart()
    {
        // Taken down in the reverse of the order in which they were built: the subscription, then
        // the lists it listens to, then the store they use.
        watch.Reset();
        lists.reset();
        store = std::make_unique<ProjectStore>(dir.Path(), dates, clock, &secrets);
        lists = std::make_unique<ProjectLists>(*store, dialogs);
        // Connected before Load, so that events raised by loading are recorded as well.
        watch = lists->Events().Connect([this](ListEvent event) { events.push_back(event); });
        lists->Load();
    }

    static IntakeRecord Project(const std::string& name)
    {
        IntakeRecord r;
        r.projectName = name;
        r.url = "http://example.com" + (name == "Index" ? std::string("/") : name);
        r.category = "Business";
        r.firstName = "Ann";
        return r;
    }

    // Adding a domain makes it the current one, so the projects that follow land in it. The domain
    // added last in a test is therefore the one on screen.
    void AddDomain(const std::string& domain, std::initializer_list<const char*> projects)
    {
        lists->AddDomain(domain);
        for (const char* name : projects)
            lists->AddProject(Project(name));
    }

    std::vector<std::string> ProjectNames() const
    {
        std::vector<std::string> names;
        for (const ProjectListEntry& entry : lists->ProjectList())
            names.push_back(entry.name);
        return names;
    }
    // Gives an empty text when the index is -1, that is, with nothing selected.
    std::string Selected() const
    {
        const int at = lists->SelectedProject();
        return at < 0 ? "" : lists->ProjectList()[static_cast<std::size_t>(at)].name;
    }
    // The name must be in the list: a missing one would give an index one past the last line.
    void Check(const std::string& name)
    {
        const auto names = ProjectNames();
        lists->SetProjectChecked(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()), true);
    }
    // Goes by name because the index of a project shifts as others are added or deleted. As in
    // Check, the name must be listed.
    void SelectProject(const std::string& name)
    {
        const auto names = ProjectNames();
        lists->SelectProject(static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()));
    }
    // The path is relative to the temporary folder, the form in which Write, Exists and the
    // snapshot keys take it; dir.File makes it absolute.
    std::string ProjectFile(const std::string& domain, const std::string& file) const
    {
        return "data/domains/projects/" + domain + "/" + file;
    }
};

TEST_F(ListsFixture, AddedDomainsAndProjectsAreSortedSelectedAndStored)
{
    AddDomain("zeta.org", {"Index"});
    AddDomain("Alpha.com", {"/b.htm", "Index"});
    Check("/b.htm");
    lists->AddProject(Project("/a.htm"));

    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"Alpha.com", "zeta.org"}));
    EXPECT_EQ(lists->CurrentDomain(), "Alpha.com");
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a.htm", "/b.htm", "Index"}));
    EXPECT_EQ(Selected(), "/a.htm");
    EXPECT_EQ(lists->CurrentProjectFile(), "_a.htm");
    EXPECT_TRUE(lists->ProjectList()[1].checked) << "a check mark stays when a project is added";
    EXPECT_EQ(dir.Read("data/domains/domains.zro"),
              "[Domains]\r\nCount=2\r\n\r\n[List]\r\nAlpha.com\r\nzeta.org\r\n\r\n");
    // A project list counts under [Session], the domain list under [Domains]; both keep their
    // names as bare lines under [List].
    EXPECT_EQ(dir.Read("data/domains/Alpha.com.zro"),
              "[Session]\r\nCount=3\r\n\r\n[List]\r\n/a.htm\r\n/b.htm\r\nIndex\r\n\r\n");
    EXPECT_TRUE(dir.Exists(ProjectFile("Alpha.com", "_a.htm.zro")));
}

TEST_F(ListsFixture, EditsSurviveARestart)
{
    AddDomain("example.com", {"Index"});
    // The URL field takes web addresses only.
    auto value = [](const EditorFieldInfo& info) {
        // The control name in the value makes a mix-up between two fields visible.
        return (info.field == EditorField::Url ? "http://v-" : "v-") + std::string(info.control);
    };
    for (const EditorFieldInfo& info : EditorFields())
        EXPECT_TRUE(lists->WriteEditorField(info.field, value(info)));
    // Set to the opposite of its default, so an option that was not stored would fall back and
    // show after the restart.
    for (const EditorOptionInfo& info : EditorOptions())
        lists->WriteEditorOption(info.option, !OptionValue(ProjectRecord{}, info.option));

    Restart();
    const ProjectRecord& loaded = lists->CurrentProject();
    for (const EditorFieldInfo& info : EditorFields())
        EXPECT_EQ(FieldValue(loaded, info.field), value(info));
    for (const EditorOptionInfo& info : EditorOptions())
        EXPECT_EQ(OptionValue(loaded, info.option), !OptionValue(ProjectRecord{}, info.option)) << info.control;
}

TEST_F(ListsFixture, LoadingWritesNothing)
{
    AddDomain("b.org", {"Index"});
    AddDomain("a.com", {"Index", "/x.htm"});
    // Written by hand with few keys: a load that filled in the missing ones would change the
    // snapshot.
    dir.Write(ProjectFile("a.com", "Index.zro"), "[Index]\r\nscheduled=-1\r\ntitle=A\r\n");
    dir.Write(ProjectFile("a.com", "_x.htm.zro"), "[_x.htm]\r\nscheduled=0\r\ntitle=X\r\n");
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());

    SelectProject("Index");
    SelectProject("/x.htm");
    lists->SelectDomain(1);
    lists->SelectDomain(0);
    Restart();

    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    // a.com is the first domain and "/x.htm" sorts before "Index", so its project is the one
    // loaded at the start.
    EXPECT_EQ(lists->CurrentProject().title, "X");
}

// A date or time that cannot be read leaves the rest of the project loaded, with the default for
// the value that could not be read.
TEST_F(ListsFixture, AnUnreadableDateOrTimeLoadsEverythingElse)
{
    AddDomain("example.com", {"Index"});
    dir.Write(ProjectFile("example.com", "Index.zro"),
              "[Index]\r\nurl=http://example.com/\r\nstartdate=someday\r\nenddate=4/30/2026\r\n"
              "besttime=noon\r\ntitle=Widgets\r\nkey1=a,b\r\npassword=plain\r\ngenreport=0\r\n");
    // The file was replaced behind the lists, which still hold the old record; this reads it
    // again.
    lists->LoadProject();
    const ProjectRecord& p = lists->CurrentProject();
    EXPECT_EQ(p.title, "Widgets");
    EXPECT_EQ(p.keywords, "a,b");
    EXPECT_EQ(p.password, "plain");
    EXPECT_FALSE(p.genReport);
    // The defaults come from the fixture's clock, set to 3/31/2026 10:30. The end date between the
    // two bad values is read as written.
    EXPECT_EQ(p.startDate, (Date{2026, 3, 31}));
    EXPECT_EQ(p.endDate, (Date{2026, 4, 30}));
    EXPECT_EQ(p.bestTime, (TimeOfDay{10, 30, 0}));
    // Names the keys that could not be read, so a default can be told from a stored value.
    EXPECT_EQ(p.unreadable, (std::vector<std::string>{"startdate", "besttime"}));
}

TEST_F(ListsFixture, WithoutASelectedProjectTheEditorWritesNothing)
{
    AddDomain("b.org", {});
    AddDomain("a.com", {"Index"});
    lists->SelectDomain(1); // b.org has no project; the editor still shows a.com's Index
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    EXPECT_FALSE(lists->HasCurrentProject());
    EXPECT_FALSE(lists->WriteEditorField(EditorField::Title, "lost"));
    EXPECT_FALSE(lists->WriteEditorOption(EditorOption::SubmitCustom, true));
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    // The editor still holds the file name "Index" while b.org is current. Joining the two would
    // have created this file.
    EXPECT_FALSE(dir.Exists(ProjectFile("b.org", "Index.zro")));
}

TEST_F(ListsFixture, AFailedWriteThrowsAndAnOptionKeepsItsValue)
{
    AddDomain("example.com", {"Index"});
    // A folder where the project file should be: the file cannot be replaced.
    std::filesystem::remove(dir.File(ProjectFile("example.com", "Index.zro")));
    // The inner folder keeps Index.zro from being an empty directory, which a plain remove could
    // take away.
    std::filesystem::create_directories(dir.File(ProjectFile("example.com", "Index.zro/x")));
    EXPECT_THROW(lists->WriteEditorField(EditorField::Title, "typed"), PlatformError);
    EXPECT_EQ(lists->CurrentProject().title, "typed") << "the field keeps what was typed";
    EXPECT_THROW(lists->WriteEditorOption(EditorOption::SubmitCustom, true), PlatformError);
    // An option differs from a text field here: after the failed write it stays at what the file
    // last held.
    EXPECT_FALSE(lists->CurrentProject().submitCustom);
}

// ---- Deletion ----

TEST_F(ListsFixture, DeletingTheSelectedProjectMovesTheSelection)
{
    struct Case {
        const char* deleted;
        const char* selectedAfter;
    };
    // The line after the deleted one takes the selection. "Index" is the last of the three, so
    // there the line before it is taken.
    const Case cases[] = {{"/a.htm", "/b.htm"}, {"/b.htm", "Index"}, {"Index", "/b.htm"}};
    int n = 0;
    for (const Case& c : cases) {
        // A new domain for each round starts again with three projects, unaffected by the round
        // before.
        const std::string domain = "d" + std::to_string(++n) + ".com";
        AddDomain(domain, {"/a.htm", "/b.htm", "Index"});
        SelectProject(c.deleted);
        events.clear();
        lists->DeleteSelectedProject();
        EXPECT_EQ(Selected(), c.selectedAfter) << c.deleted;
        EXPECT_EQ(lists->CurrentProjectFile(), ProjectFileName(c.selectedAfter));
        EXPECT_EQ(ProjectNames().size(), 2u);
        EXPECT_FALSE(dir.Exists(ProjectFile(domain, ProjectFileName(c.deleted) + ".zro")));
        EXPECT_NE(std::find(events.begin(), events.end(), ListEvent::ProjectDeleted), events.end());
        EXPECT_TRUE(dialogs.calls.empty()) << "no question for one project";
    }
}

TEST_F(ListsFixture, DeletingAProjectRemovesItsHistoryAndReportsAndKeepsTheFolder)
{
    AddDomain("example.com", {"Index"});
    const std::string folder = dir.File("data/domains/projects/example.com");
    dir.Write(ProjectFile("example.com", "Index3312026.htm"), "report");
    // Two reports are named but only the first exists, so the deletion must get past a missing
    // one. The paths are absolute, as the folder is.
    dir.Write(ProjectFile("example.com", "Index.hst"),
              "Date,Scheduled,Status,Report\r\n3/31/2026,No,Completed,<a href=\"" + folder +
                  "/Index3312026.htm\">View Report</a>,\r\n3/30/2026,No,Completed,<a href=\"" + folder +
                  "/Index3302026.htm\">View Report</a>,\r\n");
    lists->DeleteSelectedProject();
    EXPECT_FALSE(dir.Exists(ProjectFile("example.com", "Index.zro")));
    EXPECT_FALSE(dir.Exists(ProjectFile("example.com", "Index.hst")));
    EXPECT_FALSE(dir.Exists(ProjectFile("example.com", "Index3312026.htm")));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"), "[Session]\r\nCount=0\r\n\r\n");
    EXPECT_EQ(lists->SelectedProject(), -1);
    // A file name from CurrentProjectFile is thus no sign that a project is selected;
    // SelectedProject tells that.
    EXPECT_EQ(lists->CurrentProjectFile(), "Index") << "the editor keeps the deleted project";
}

TEST_F(ListsFixture, DeleteWithoutASelectionTellsWhy)
{
    AddDomain("example.com", {});
    lists->DeleteSelectedProject();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message, "You have not selected a project to Delete");
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Error);
    EXPECT_EQ(dialogs.calls[0].buttons, DialogButtons(ButtonOk));

    dialogs.calls.clear();
    // Answers the question of DeleteAllDomains, which is only preparation here. The calls are
    // cleared again so that the count below sees the last deletion alone.
    dialogs.answers = {ResultYes};
    lists->DeleteAllDomains();
    dialogs.calls.clear();
    lists->DeleteSelectedDomain();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].message, "You have not selected a domain to Delete");
}

TEST_F(ListsFixture, DeleteCheckedTouchesNoFileOfAnUncheckedProject)
{
    AddDomain("example.com", {"/a.htm", "/b.htm", "/c.htm", "Index"});
    dir.Write(ProjectFile("example.com", "_b.htm.hst"), "Date,Scheduled,Status,Report\r\n");
    Check("/a.htm");
    Check("/c.htm");
    // The selected project is an unchecked one, so the deletion is shown to go by check marks and
    // not by the selection.
    SelectProject("/b.htm");
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());

    lists->DeleteCheckedProjects();

    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/b.htm", "Index"}));
    const test::FileSnapshot after = test::SnapshotFiles(dir.Path());
    for (const char* kept : {"_b.htm.zro", "_b.htm.hst", "Index.zro"}) {
        const std::string path = ProjectFile("example.com", kept);
        // An assertion and not an expectation, because at() on the next line throws when the path
        // is missing.
        ASSERT_TRUE(after.count(path)) << path;
        EXPECT_EQ(after.at(path), before.at(path)) << path;
    }
    EXPECT_FALSE(after.count(ProjectFile("example.com", "_a.htm.zro")));
    EXPECT_FALSE(after.count(ProjectFile("example.com", "_c.htm.zro")));
    EXPECT_EQ(dir.Read("data/domains/example.com.zro"),
              "[Session]\r\nCount=2\r\n\r\n[List]\r\n/b.htm\r\nIndex\r\n\r\n");

    // Nothing checked: nothing happens, and nothing is said.
    const test::FileSnapshot now = test::SnapshotFiles(dir.Path());
    lists->DeleteCheckedProjects();
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), now);
    EXPECT_TRUE(dialogs.calls.empty());
}

// No, Cancel and the close box (which gives Cancel) delete nothing.
TEST_F(ListsFixture, OnlyYesDeletes)
{
    AddDomain("b.org", {"Index"});
    AddDomain("a.com", {"Index", "/x.htm"});
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    // The three deletions differ only in the call and the question, and a lambda without captures
    // fits a plain function pointer.
    struct Question {
        void (*run)(ProjectLists&);
        const char* message;
    };
    const Question questions[] = {
        {[](ProjectLists& l) { l.DeleteAllProjects(); }, "Are you sure you want to delete all projects?"},
        {[](ProjectLists& l) { l.DeleteSelectedDomain(); },
         "Are you sure you want to delete the domain and all projects?"},
        {[](ProjectLists& l) { l.DeleteAllDomains(); }, "Are you sure you want to delete all domains and projects?"},
    };
    for (const Question& question : questions) {
        for (int answer : {int(ResultNo), int(ResultCancel)}) {
            dialogs.calls.clear();
            // One answer for the one question of this round; the count below fails if a second
            // question is asked.
            dialogs.answers = {answer};
            question.run(*lists);
            ASSERT_EQ(dialogs.calls.size(), 1u);
            EXPECT_EQ(dialogs.calls[0].message, question.message);
            EXPECT_EQ(dialogs.calls[0].type, DialogType::Confirmation);
            EXPECT_EQ(dialogs.calls[0].buttons, DialogButtons(ButtonYes | ButtonNo));
        }
    }
    // One snapshot covers all six rounds, three questions with two answers each, so damage done in
    // an early round would still show here.
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    EXPECT_EQ(lists->DomainList().size(), 2u);
    EXPECT_EQ(ProjectNames().size(), 2u);

    // The same call with Yes does delete, which shows that the answer made the difference above.
    // Only a.com, the current domain, is emptied.
    dialogs.answers = {ResultYes};
    lists->DeleteAllProjects();
    EXPECT_TRUE(ProjectNames().empty());
    EXPECT_EQ(dir.Read("data/domains/a.com.zro"), "[Session]\r\nCount=0\r\n\r\n");
}

TEST_F(ListsFixture, DeletingADomainSelectsTheNextOrThePrevious)
{
    AddDomain("c.net", {"Index"});
    AddDomain("b.org", {"Index", "/p.htm"});
    AddDomain("a.com", {"Index"});
    lists->SelectDomain(1);
    dialogs.answers = {ResultYes};
    lists->DeleteSelectedDomain();
    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"a.com", "c.net"}));
    EXPECT_EQ(lists->CurrentDomain(), "c.net");
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"Index"}));
    EXPECT_FALSE(dir.Exists("data/domains/b.org.zro"));
    EXPECT_FALSE(dir.Exists(ProjectFile("b.org", "_p.htm.zro")));
    // The folder of a deleted domain stays, though its project files are gone.
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/domains/projects/b.org")));
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=2\r\n\r\n[List]\r\na.com\r\nc.net\r\n\r\n");

    dialogs.answers = {ResultYes};
    lists->DeleteSelectedDomain(); // the last line: the previous one follows
    EXPECT_EQ(lists->CurrentDomain(), "a.com");
    EXPECT_EQ(lists->SelectedDomain(), 0);
}

TEST_F(ListsFixture, DeleteAllDomainsLeavesOnlyTheCount)
{
    AddDomain("b.org", {"Index", "/p.htm"});
    AddDomain("a.com", {"Index"});
    dir.Write(ProjectFile("a.com", "Index.hst"), "Date,Scheduled,Status,Report\r\n");
    dialogs.answers = {ResultYes};
    lists->DeleteAllDomains();

    EXPECT_EQ(dialogs.calls.size(), 1u) << "one question for all";
    EXPECT_TRUE(lists->DomainList().empty());
    EXPECT_TRUE(lists->ProjectList().empty());
    EXPECT_EQ(lists->SelectedDomain(), -1);
    EXPECT_EQ(dir.Read("data/domains/domains.zro"), "[Domains]\r\nCount=0\r\n\r\n");
    test::FileSnapshot left = test::SnapshotFiles(dir.Path());
    left.erase("data/domains/domains.zro");
    // The lock file is not removed with the data, since changes to the lists are made while
    // holding it.
    left.erase("data/domains/" + std::string(kListsLockName));
    // The message is evaluated only when the check fails, and then the map has a first entry to
    // name.
    EXPECT_TRUE(left.empty()) << left.begin()->first;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/domains/projects/a.com")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("data/domains/projects/b.org")));
}

TEST_F(ListsFixture, AListFileThatCannotBeWrittenDeletesNothing)
{
    AddDomain("example.com", {"Index", "/a.htm"});
    std::filesystem::remove(dir.File("data/domains/example.com.zro"));
    // A directory in place of the list file makes writing the list fail.
    std::filesystem::create_directories(dir.File("data/domains/example.com.zro/x"));
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    // The list has to be written before project files are removed. The other way round, this
    // failure would leave a list naming a project whose files are gone.
    EXPECT_THROW(lists->DeleteSelectedProject(), PlatformError);
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    // The list in memory must not run ahead of the file either: both projects are still shown.
    EXPECT_EQ(ProjectNames().size(), 2u);
}

// ---- Names that a list or a file name cannot keep ----

// "/a_b" and "/a/b" both have the file "_a_b.zro": the second is refused, and the first keeps its
// files and history.
TEST_F(ListsFixture, AProjectWhoseFilesAreAnothersIsRefused)
{
    AddDomain("example.com", {"/a_b"});
    dir.Write(ProjectFile("example.com", "_a_b.hst"), "Date,Scheduled,Status,Report\r\n3/1/2026,No,Completed,No,\r\n");
    lists->WriteEditorField(EditorField::Title, "First");
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());

    EXPECT_EQ(lists->NewProjectProblem("example.com", "/a/b"),
              "\"/a/b\" cannot be added: its files would be those of the project \"/a_b\" of this domain (\"/\" and "
              "\"_\" give the same file name).");
    // The reason that NewProjectProblem gives as text makes AddProject throw, so a caller that did
    // not ask first still cannot overwrite the files.
    EXPECT_THROW(lists->AddProject(Project("/a/b")), PlatformError);
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a_b"}));
    // The same name again is reported as a duplicate, although its files would clash as well: the
    // more exact reason is given.
    EXPECT_EQ(lists->NewProjectProblem("example.com", "/a_b"), MessageText("duplicateproject"));
    EXPECT_EQ(lists->NewProjectProblem("example.com", "/a/c"), "");
}

// Projects added later wait in a group: they count for the name checks, and the group is written
// with each domain's list once, the current domain's list on screen taking its projects.
TEST_F(ListsFixture, ProjectsAddedLaterAreCheckedAndWrittenAsAGroup)
{
    // Added first so that example.com becomes current; the group then holds projects for the
    // domain on screen and for one that is not.
    AddDomain("other.com", {});
    AddDomain("example.com", {"Index"});
    EXPECT_EQ(lists->AddProjectLater("example.com", Project("/a_b")), "");
    EXPECT_EQ(lists->AddProjectLater("other.com", Project("/x.htm")), "");
    EXPECT_EQ(lists->AddProjectLater("example.com", Project("/c.htm")), "");
    // Clashes with "/a_b", which is itself still waiting and in no file yet.
    EXPECT_NE(lists->AddProjectLater("example.com", Project("/a/b")), "") << "the same file";
    EXPECT_EQ(lists->AddProjectLater("example.com", Project("/c.htm")), MessageText("duplicateproject"));
    EXPECT_EQ(lists->AddProjectLater("other.com", Project("/c.htm")), "") << "another domain";
    EXPECT_TRUE(lists->ProjectListed("other.com", "/x.htm"));
    // Nothing has reached the disk so far.
    EXPECT_EQ(store->ReadProjectList("example.com"), (std::vector<std::string>{"Index"}));
    // Six were offered and two refused, which leaves two for each domain.
    EXPECT_EQ(lists->LaterProjects(), 4u);

    events.clear();
    lists->WriteLaterProjects();
    EXPECT_EQ(lists->LaterProjects(), 0u);
    EXPECT_EQ(store->ReadProjectList("example.com"), (std::vector<std::string>{"/a_b", "/c.htm", "Index"}));
    EXPECT_EQ(store->ReadProjectList("other.com"), (std::vector<std::string>{"/c.htm", "/x.htm"}));
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a_b", "/c.htm", "Index"}));
    // The editor ends on the project added last to the current domain, not on the last of the
    // whole group, which went to other.com.
    EXPECT_EQ(lists->CurrentProjectFile(), "_c.htm");
    EXPECT_TRUE(dir.Exists(ProjectFile("other.com", "_x.htm.zro")));
    // One event for the whole group, so a listener refreshes once and not once for each project.
    EXPECT_EQ(std::count(events.begin(), events.end(), ListEvent::Changed), 1);
}

TEST_F(ListsFixture, ADomainThatAListCannotKeepIsRefused)
{
    AddDomain("example.com", {"Index"});
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    // The list file for "domains" would be domains.zro, the domain list itself. The other two
    // would not read back as names from an INI file: one looks like a section heading, the other
    // like a comment.
    for (const char* bad : {"domains", "[::1]", ";x"})
        EXPECT_THROW(lists->AddDomain(bad), PlatformError) << bad;
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    Restart();
    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"example.com"}));
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"Index"}));
}

// Lines edited by hand into the domain list name files outside their place: deleting them removes
// the lines and no file.
TEST_F(ListsFixture, DeletingAHandEditedDomainDeletesNothingOutsideItsPlace)
{
    AddDomain("example.com", {"Index"});
    dir.Write("x.zro", "outside the data folder");
    dir.Write("data/domains/projects/foo/bar.zro", "another domain's project");
    dir.Write("data/domains/domains.zro",
              "[Domains]\r\nCount=3\r\n\r\n[List]\r\n../../x\r\nexample.com\r\nprojects/foo/bar\r\n\r\n");
    Restart();
    ASSERT_EQ(lists->DomainList().size(), 3u);
    // A standing answer, because the loop below meets a question in each round.
    dialogs.defaultAnswer = ResultYes;
    for (const char* name : {"../../x", "projects/foo/bar"}) {
        const auto& domains = lists->DomainList();
        // The index is looked up anew in each round, since the first deletion shortens the list.
        lists->SelectDomain(static_cast<int>(std::find(domains.begin(), domains.end(), name) - domains.begin()));
        lists->DeleteSelectedDomain();
    }
    EXPECT_EQ(dir.Read("x.zro"), "outside the data folder");
    EXPECT_EQ(dir.Read("data/domains/projects/foo/bar.zro"), "another domain's project");
    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"example.com"}));
    EXPECT_TRUE(dir.Exists("data/domains/example.com.zro"));
}

// ---- Two processes on the same lists ----

// The window and the command line each hold the lists; every change starts from the files as they
// are, so neither loses what the other did.
TEST_F(ListsFixture, ChangesOfAnotherProcessAreNeitherLostNorHidden)
{
    AddDomain("b.org", {"Index"});
    // A second store with its own lists shares nothing with the first but the files, the clock,
    // the date texts and the key, and so behaves like another process.
    ProjectStore otherStore(dir.Path(), dates, clock, &secrets);
    test::RecordingDialogs otherDialogs;
    ProjectLists other(otherStore, otherDialogs); // the command line, started now
    other.Load();
    other.AddDomain("c.net");
    // Lands in c.net, which the line before made current, and not in b.org.
    other.AddProject(Project("/from-cli.htm"));

    lists->AddDomain("a.com"); // the window, with the lists it loaded before
    EXPECT_EQ(otherStore.ReadDomainList(), (std::vector<std::string>{"a.com", "b.org", "c.net"}));
    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"a.com", "b.org", "c.net"}));

    // A project the command line added to the domain the window shows, and one it deleted.
    lists->SelectDomain(1); // b.org
    other.Reload();
    other.SelectDomain(1);
    other.AddProject(Project("/x.htm"));
    // No reload comes before this one, so the addition itself has to find "/x.htm" in the file.
    lists->AddProject(Project("/y.htm"));
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/x.htm", "/y.htm", "Index"}));
    other.Reload();
    other.SelectProject(2);
    other.DeleteSelectedProject(); // Index
    // The window still holds "Index" in memory. Writing that list with "/z.htm" added would bring
    // the deleted project back.
    lists->AddProject(Project("/z.htm"));
    EXPECT_EQ(otherStore.ReadProjectList("b.org"), (std::vector<std::string>{"/x.htm", "/y.htm", "/z.htm"}));
    EXPECT_FALSE(dir.Exists(ProjectFile("b.org", "Index.zro")));
}

// What another process changed shows at the next reload; the selection and the check marks stay
// with their names, and nothing is told when nothing changed.
TEST_F(ListsFixture, AReloadTakesInWhatAnotherProcessChanged)
{
    AddDomain("b.org", {"/p.htm", "/q.htm"});
    SelectProject("/q.htm");
    Check("/p.htm");
    events.clear();
    lists->Reload();
    EXPECT_TRUE(events.empty()) << "nothing changed";

    ProjectStore otherStore(dir.Path(), dates, clock, &secrets);
    test::RecordingDialogs otherDialogs;
    ProjectLists other(otherStore, otherDialogs);
    other.Load();
    other.AddDomain("a.com");
    other.SelectDomain(1);
    other.AddProject(Project("/a.htm"));
    lists->Reload();
    EXPECT_EQ(lists->DomainList(), (std::vector<std::string>{"a.com", "b.org"}));
    EXPECT_EQ(lists->CurrentDomain(), "b.org");
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a.htm", "/p.htm", "/q.htm"}));
    // All the indexes have moved: b.org from 0 to 1, "/p.htm" from 0 to 1 and "/q.htm" from 1 to
    // 2. Keeping the old numbers would have selected other lines.
    EXPECT_EQ(Selected(), "/q.htm");
    EXPECT_TRUE(lists->ProjectList()[1].checked);
    EXPECT_EQ(std::count(events.begin(), events.end(), ListEvent::ProjectLoaded), 0) << "the editor keeps its project";

    // The project in the editor is deleted elsewhere: the next one is loaded.
    other.Reload();
    other.SelectProject(2);
    other.DeleteSelectedProject();
    events.clear();
    lists->Reload();
    EXPECT_EQ(ProjectNames(), (std::vector<std::string>{"/a.htm", "/p.htm"}));
    // The deleted project was the last line, so the selection falls back to the one before it, the
    // same choice as when it is deleted here.
    EXPECT_EQ(Selected(), "/p.htm");
    EXPECT_EQ(lists->CurrentProjectFile(), "_p.htm");
    EXPECT_EQ(std::count(events.begin(), events.end(), ListEvent::ProjectLoaded), 1);
}

// Lists that were never loaded (start-up stopped early) are not what a change writes.
TEST_F(ListsFixture, AChangeNeverWritesAListThatWasNotLoaded)
{
    AddDomain("b.org", {"Index"});
    AddDomain("c.net", {"Index"});
    ProjectStore freshStore(dir.Path(), dates, clock, &secrets);
    ProjectLists fresh(freshStore, dialogs);
    // Load was not called, so these lists are empty in memory. Written as they stand, they would
    // reduce the file to a.com alone.
    fresh.AddDomain("a.com");
    EXPECT_EQ(freshStore.ReadDomainList(), (std::vector<std::string>{"a.com", "b.org", "c.net"}));
}

// Every change holds an exclusive lock on a file in "data/domains" while it reads and writes: a
// change of another process waits for it.
TEST_F(ListsFixture, AChangeWaitsForTheLockOfAnotherProcess)
{
    AddDomain("b.org", {"Index"});
    const std::string lockPath = dir.File("data/domains/" + std::string(kListsLockName));
    int locked[2];
    // Two pipes keep the processes in step: through "locked" the child says that it has the lock,
    // and the parent closes "release" to let it go on.
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Forked before the parent opens the lock file, so the two processes share no descriptor for
    // it; a shared one would share the lock too.
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Another process: it holds the lock while it adds its domain.
        ProjectStore childStore(dir.Path(), dates, clock, &secrets);
        test::RecordingDialogs childDialogs;
        ProjectLists child(childStore, childDialogs);
        const ListsLock::Hold hold(childStore.Lock());
        (void)!::write(locked[1], "L", 1);
        // The child closes its own copy of the write end before reading. The read sees the end of
        // the pipe only when no process has that end open, so it would otherwise block for good.
        char go = 0;
        ::close(release[1]);
        (void)!::read(release[0], &go, 1); // ends when the parent closes its end
        // This change takes the lock that the process already holds through the same store, so a
        // hold must allow another one inside it. The _exit that follows ends the child without
        // returning to the test runner or unwinding the fixture it shares with the parent.
        child.AddDomain("c.net");
        ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char signal = 0;
    // Blocks until the child has the lock, so the attempt below cannot come too early.
    ASSERT_EQ(::read(locked[0], &signal, 1), 1);
    // A lock of flock belongs to the open file, so a separate open is needed to meet the child's
    // lock as a stranger would.
    const int fd = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the call return with EWOULDBLOCK. Without it the parent would wait for a child
    // that is itself waiting for the parent.
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock is held";
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
    ::close(locked[0]);
    ::close(release[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    // The child has ended by now, and c.net is in the file but not in these lists, so the change
    // has to read the file first to keep it.
    lists->AddDomain("a.com");
    EXPECT_EQ(store->ReadDomainList(), (std::vector<std::string>{"a.com", "b.org", "c.net"}));
}

// ---- Passwords and limits of the editor ----

TEST_F(ListsFixture, AStoredPasswordThatCannotBeOpenedIsToldOnceAndKept)
{
    AddDomain("example.com", {"Index", "/b.htm"});
    test::TempDir otherDir;
    // A key of its own in another folder, so what it seals cannot be opened with the fixture's
    // key.
    FileSecretKey otherKey(otherDir.File("key"));
    SecretBox other(otherKey);
    const std::string foreign = other.Seal("old");
    for (const char* file : {"Index.zro", "_b.htm.zro"}) {
        // Cuts the four characters of ".zro", since the section in a project file bears the file
        // name without them: "_b.htm.zro" gives "_b.htm".
        const std::string section = std::string(file).substr(0, std::string(file).size() - 4);
        dir.Write(ProjectFile("example.com", file), "[" + section + "]\r\npassword=" + foreign + "\r\n");
    }
    dialogs.calls.clear();
    // Both projects were loaded before their files were replaced. Selecting one and then the other
    // reads both new files, and either could raise the warning.
    SelectProject("Index");
    SelectProject("/b.htm");
    ASSERT_EQ(dialogs.calls.size(), 1u) << "told once";
    EXPECT_EQ(dialogs.calls[0].type, DialogType::Warning);
    EXPECT_NE(dialogs.calls[0].message.find("A stored password cannot be opened"), std::string::npos);
    EXPECT_TRUE(lists->CurrentProject().passwordUnopened);

    // An empty entry is not taken as a wish to clear a password that could not be opened; the
    // sealed text stays for the key that fits it. A new password does replace it.
    EXPECT_FALSE(lists->WriteEditorField(EditorField::Password, ""));
    EXPECT_NE(dir.Read(ProjectFile("example.com", "_b.htm.zro")).find("password=" + foreign), std::string::npos);
    EXPECT_TRUE(lists->WriteEditorField(EditorField::Password, "new"));
    EXPECT_EQ(store->ReadProject("example.com", "_b.htm").password, "new");
}

TEST_F(ListsFixture, TheEditorStoresNoUrlThatIsNoWebAddressAndNothingItsLineCannotHold)
{
    AddDomain("example.com", {"Index"});
    const std::string file = ProjectFile("example.com", "Index.zro");
    const test::FileSnapshot before = test::SnapshotFiles(dir.Path());
    // The middle one has a host, a port and a path, but no scheme; the last has a scheme that is
    // not for the web.
    for (const char* bad : {"notaurl", "127.0.0.1:8080/x.htm", "ftp://example.com/x"}) {
        EXPECT_NE(ProjectLists::EditorFieldProblem(EditorField::Url, bad), "") << bad;
        EXPECT_FALSE(lists->WriteEditorField(EditorField::Url, bad)) << bad;
    }
    // One character more than the field takes, 249 for the title and 60 for the first name. The
    // text is refused as a whole and not cut to fit.
    EXPECT_FALSE(lists->WriteEditorField(EditorField::Title, std::string(250, 't')));
    EXPECT_FALSE(lists->WriteEditorField(EditorField::FirstName, std::string(61, 'n')));
    EXPECT_EQ(test::SnapshotFiles(dir.Path()), before);
    // The record in memory keeps the old address as well, unlike after a write that fails on disk,
    // where the typed text stays.
    EXPECT_EQ(lists->CurrentProject().url, "http://example.com/");

    EXPECT_TRUE(lists->WriteEditorField(EditorField::Url, "https://example.com/a.htm"));
    EXPECT_TRUE(lists->WriteEditorField(EditorField::Title, std::string(249, 't')));
    Restart();
    EXPECT_EQ(lists->CurrentProject().title, std::string(249, 't')) << "what the field held is what is kept";
}

} // namespace
