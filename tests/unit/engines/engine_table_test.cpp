// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/file_write_queue.h"
#include "core/files.h"
#include "engines/engine_file_format.h"
#include "engines/engine_table.h"
#include "support/manual_write_queue.h"
#include "support/temp_dir.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace halvora;

namespace {

using C = EngineColumn;

// Exercises the engine table against real files: opening, moving, editing, filtering, walking and
// writing back, first with direct writes and then through a write queue. A table keeps the lines
// of its file in memory and has one cursor; a change is started, filled in and then posted, and
// the post writes the file. Walkers hold their own place in the same table and follow its changes.
// The queue tests run or fail each write by hand, so the state between a post and its write can be
// checked.
std::string Fixture(const std::string& name)
{
    return *ReadFileBytes(std::string(HALVORA_FIXTURES) + "/engines/" + name);
}

// Gives each test its own directory and a closed table on a file that does not exist yet. The
// directory is declared first because the table takes its path from it; it is also removed last.
struct TableFixture : ::testing::Test {
    test::TempDir dir;
    EngineTable table{dir.File("data.czc")};

    void OpenWith(const std::string& bytes)
    {
        dir.Write("data.czc", bytes);
        table.Open();
    }
    std::string File() const { return dir.Read("data.czc"); }
    // Collects the names through the cursor, so afterwards the table stands past its last record.
    // Tests that go on to use the current record must call First again.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (table.First(); !table.Eof(); table.Next())
            names.push_back(table.Text("e_name"));
        return names;
    }
};

TEST_F(TableFixture, AMissingFileIsAnErrorNamingItAndTheTableStaysClosed)
{
    try {
        table.Open();
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        // The message must hold the full path, so that a user can tell which file is missing.
        EXPECT_NE(std::string(error.what()).find(dir.File("data.czc")), std::string::npos) << error.what();
    }
    EXPECT_FALSE(table.IsOpen());
    EXPECT_TRUE(table.Eof());
}

TEST_F(TableFixture, AnEmptyFileHasNoRecordsAndWidth250)
{
    OpenWith("");
    EXPECT_EQ(table.LineCount(), 0u);
    EXPECT_EQ(table.Width(), 250u);
    EXPECT_TRUE(table.Eof());
    EXPECT_FALSE(table.HasRecord());
}

TEST_F(TableFixture, OpeningReadsLinesAndTheWidthOfTheLongest)
{
    OpenWith(Fixture("mixed.czc"));
    EXPECT_EQ(table.LineCount(), 4u);
    // The longest line is the first, and its trailing commas count towards the 59.
    EXPECT_EQ(table.Width(), 59u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha Search", "Beta FFA", "Smith, Jones Links", "Last One"}));
    table.First();
    table.Next();
    EXPECT_EQ(table.Text("id"), "2");
    EXPECT_EQ(table.Text(C::DbType), "english");
    table.Next();
    EXPECT_EQ(table.Integer("e_count"), 7);
    // The name is no number, so the given fallback of -1 comes back.
    EXPECT_EQ(table.Integer("e_name", -1), -1);
}

TEST_F(TableFixture, APostWritesTheFileAtOnceAndLeavesOtherLinesByteForByte)
{
    OpenWith(Fixture("mixed.czc"));
    table.Last();
    // SetValue starts the edit by itself; no call of Edit is needed. The new name has a comma, so
    // it is written in quotes. Just this line is encoded anew: the second line keeps blanks and
    // quotes that encoding would drop.
    table.SetValue(C::EName, "Last, Changed");
    EXPECT_EQ(table.State(), EngineTableState::Edit);
    EXPECT_TRUE(table.Post());
    // No Close: the file already holds the change.
    EXPECT_EQ(File(), "1,Alpha Search,ENGINE,english,,,1,Monthly,All,,,,,,,,,,,,,,\r\n"
                      "  2 ,  \"Beta FFA\",FFA,english  \r\n"
                      "3,\"Smith, Jones Links\",NETWORKS,english,,,7\r\n"
                      "4,\"Last, Changed\",ENGINE\r\n");
    EXPECT_FALSE(table.Modified());
}

TEST_F(TableFixture, APostThatChangesNothingWritesNothing)
{
    const std::string original = Fixture("mixed.czc");
    OpenWith(original);
    table.First();
    ASSERT_TRUE(table.Edit());
    table.SetValue(C::EName, "Alpha Search");
    // Post compares values, not text. The first line ends in commas that encoding would leave out,
    // so writing it again would change the file although no value changed.
    EXPECT_FALSE(table.Post());
    EXPECT_EQ(table.State(), EngineTableState::Browse);
    table.Close();
    EXPECT_EQ(File(), original);
}

TEST_F(TableFixture, InsertingOnTheThirdRecordWritesTheNewThirdLine)
{
    OpenWith("1,A\r\n2,B\r\n3,C\r\n4,D\r\n");
    table.First();
    table.Next();
    table.Next();
    // The new record takes the place of the current one, index 2, and pushes "3,C" down. Nothing
    // is written until Post.
    table.Insert();
    EXPECT_EQ(table.State(), EngineTableState::Insert);
    table.SetValue(C::Id, "9");
    table.SetValue(C::EName, "New");
    EXPECT_TRUE(table.Post());
    EXPECT_EQ(table.Text("e_name"), "New");
    EXPECT_EQ(table.CursorIndex(), 2u);
    EXPECT_EQ(File(), "1,A\r\n2,B\r\n9,New\r\n3,C\r\n4,D\r\n");
}

TEST_F(TableFixture, InsertingPastTheLastRecordOrIntoAnEmptyTableAppends)
{
    OpenWith("");
    // An empty table has no current record to insert before, so the new one becomes the first
    // line. Its id is empty, which gives the leading comma in the file.
    table.Insert();
    table.SetValue(C::EName, "First");
    table.Post();
    table.Last();
    table.Next(); // past the last record
    EXPECT_TRUE(table.Eof());
    table.Insert();
    table.SetValue(C::EName, "Second");
    table.Post();
    EXPECT_EQ(File(), ",First\r\n,Second\r\n");
}

TEST_F(TableFixture, InsertStartsFromTheDefaultsCutToTheWidth)
{
    // The only line is four bytes long, so the table's width is 4. Both the defaults and typed
    // values are cut to it: "NETWORKS" becomes "NETW" and "abcdefgh" becomes "abcd".
    OpenWith("1234\r\n");
    EngineRecord defaults;
    defaults[C::EngineType] = "NETWORKS";
    table.SetInsertDefaults(defaults);
    table.Insert();
    EXPECT_EQ(table.Current()[C::EngineType], "NETW");
    table.SetValue(C::EName, "abcdefgh");
    EXPECT_EQ(table.Text(C::EName), "abcd");
    // Cancel drops the inserted record altogether: the line count and the file are as before.
    table.Cancel();
    EXPECT_EQ(table.LineCount(), 1u);
    EXPECT_EQ(File(), "1234\r\n");
}

TEST_F(TableFixture, DeletingRemovesTheLineWritesTheFileAndMovesOn)
{
    OpenWith("1,A\r\n2,B\r\n3,C\r\n");
    table.First();
    table.Next();
    // After a delete the cursor stands on the record that followed, here C. When the last record
    // goes there is none after it, so the cursor steps back to A. With no record left, Delete
    // changes nothing and returns false.
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(table.Text("e_name"), "C");
    EXPECT_EQ(File(), "1,A\r\n3,C\r\n");
    table.Last();
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(table.Text("e_name"), "A");
    EXPECT_TRUE(table.Delete());
    EXPECT_FALSE(table.HasRecord());
    EXPECT_FALSE(table.Delete());
    EXPECT_EQ(File(), "");
}

TEST_F(TableFixture, MovingPostsAPendingEdit)
{
    OpenWith("1,A\r\n2,B\r\n");
    table.First();
    table.SetValue(C::EName, "AA");
    // Leaving the record posts the edit, so a move can write the file and can also fail like a
    // Post.
    table.Next();
    EXPECT_EQ(table.State(), EngineTableState::Browse);
    EXPECT_EQ(File(), "1,AA\r\n2,B\r\n");
}

TEST_F(TableFixture, CloseWritesWhatAFailedWriteLeftAndReopenReadsTheFile)
{
    OpenWith("1,A\r\n");
    table.First();
    table.SetValue(C::EName, "B");
    table.Close(); // the pending edit is posted
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(File(), "1,B\r\n");
    // The file is changed behind the closed table. Open must show this content and not the lines
    // held before Close.
    dir.Write("data.czc", "5,Outside\r\n");
    table.Open();
    EXPECT_EQ(table.Text("e_name"), "Outside");
    table.Reopen();
    EXPECT_EQ(table.Text("id"), "5");
}

TEST_F(TableFixture, TheFilterShowsOnlyRecordsOfItsTypeInEveryWalk)
{
    OpenWith(Fixture("counts.czc"));
    table.SetFilter("FFA");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta FFA", "Eta Classifieds"}));
    table.SetFilter("ENGINE");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha Search", "Gamma Search", "Epsilon Search"}));
    // The type is compared with its case, so "engine" matches none of the "ENGINE" records. An
    // empty filter shows all eight.
    table.SetFilter("engine");
    EXPECT_TRUE(Names().empty());
    table.SetFilter("");
    EXPECT_EQ(Names().size(), 8u);
}

TEST_F(TableFixture, ChangingTheFilterKeepsTheCursorOnAVisibleRecord)
{
    OpenWith(Fixture("counts.czc"));
    table.First();
    table.Next(); // Beta FFA
    table.SetFilter("FFA");
    EXPECT_EQ(table.Text("e_name"), "Beta FFA");
    // Beta FFA is hidden now, so the cursor moves on to the next record that matches. HasPrior and
    // HasNext look at visible records only, which is why nothing lies before Delta Network.
    table.SetFilter("NETWORKS");
    EXPECT_EQ(table.Text("e_name"), "Delta Network");
    EXPECT_FALSE(table.HasPrior());
    EXPECT_TRUE(table.HasNext());
    table.Insert(); // before "Delta Network", the fourth line
    table.SetValue(C::EName, "Hidden Engine");
    table.SetValue(C::EngineType, "ENGINE");
    table.Post();
    // The index counts all lines, hidden ones too. The new record has the type ENGINE and does not
    // match the filter, yet the cursor stays on it after the post.
    EXPECT_EQ(table.CursorIndex(), 3u);
    EXPECT_EQ(EngineFileFormat::Column(table.Line(3), C::EName, table.Width()), "Hidden Engine");
}

TEST_F(TableFixture, AWalkerKeepsItsPlaceWhileTheEditorChangesTheTable)
{
    OpenWith("1,A\r\n2,B\r\n3,C\r\n4,D\r\n");
    // The walker follows its record, not a line number. B starts at index 1, moves to 0 when A is
    // deleted and back to 1 when a record is inserted before it.
    EngineWalker walker(table);
    walker.Next(); // on B
    EXPECT_EQ(walker.Text("e_name"), "B");

    table.First();
    table.Delete(); // A goes: the walker stays on B
    EXPECT_EQ(walker.Text("e_name"), "B");

    table.First();
    table.Insert(); // before B
    table.SetValue(C::EName, "New");
    table.Post();
    EXPECT_EQ(walker.Text("e_name"), "B");

    table.Next();   // on B
    table.Delete(); // the walker's own record goes: it moves on to C
    EXPECT_EQ(walker.Text(C::EName), "C");

    table.SetFilter("X"); // nothing visible
    EXPECT_TRUE(walker.Eof());
    table.SetFilter("");
    // The walker reached its end while nothing was visible, so it is sent back to the start before
    // the next walk.
    walker.First();
    std::vector<std::string> seen;
    for (; !walker.Eof(); walker.Next())
        seen.push_back(walker.Record()[C::EName]);
    EXPECT_EQ(seen, (std::vector<std::string>{"New", "C", "D"}));
}

TEST_F(TableFixture, AWalkerReadsCountsAndSurvivesAReopen)
{
    // The seventh value is the count. The "x" in the second line is no number: PageCount turns it
    // into 1, while Integer returns the caller's fallback.
    OpenWith("1,A,NETWORKS,,,,12\r\n2,B,NETWORKS,,,,x\r\n");
    EngineWalker walker(table);
    EXPECT_EQ(walker.PageCount(), 12);
    EXPECT_EQ(walker.Integer("e_count"), 12);
    walker.Next();
    EXPECT_EQ(walker.PageCount(), 1);
    EXPECT_EQ(walker.Integer("e_count", -1), -1);
    table.Close();
    // A closed table has nothing to read, so the walker reports its end, but it keeps its place
    // and is on B again once the table is open.
    EXPECT_TRUE(walker.Eof());
    table.Open();
    EXPECT_EQ(walker.Text("e_name"), "B");
}

TEST_F(TableFixture, AFailedWriteKeepsTheChangeForTheNextTry)
{
    OpenWith("1,A\r\n");
    // Puts a directory with a file in it where the table's temporary file would go, so the write
    // fails. The process id is part of that name.
    dir.Write("data.czc.tmp-" + std::to_string(::getpid()) + "/blocker", "");
    table.First();
    table.SetValue(C::EName, "B");
    // The error reaches the caller, but the new value stays in the table and Modified stays true.
    // That is what lets Close write it once the obstacle is gone.
    EXPECT_THROW(table.Post(), PlatformError);
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.Text("e_name"), "B");
    std::filesystem::remove_all(dir.File("data.czc.tmp-" + std::to_string(::getpid())));
    table.Close();
    EXPECT_EQ(File(), "1,B\r\n");
}

using test::ManualWriteQueue;

// Adds a queue whose writes happen only when a test asks for them, and collects the errors the
// table reports. The subscription is declared after the list it fills, so it ends before that list
// is destroyed.
struct QueuedTableFixture : TableFixture {
    ManualWriteQueue queue;
    std::vector<std::string> failures;
    Subscription watch = table.WriteFailed().Connect([this](const std::string& error) { failures.push_back(error); });

    QueuedTableFixture() { table.SetWriteQueue(&queue); }
    // The queue goes before the table: the table must not wait for it any more.
    ~QueuedTableFixture() override
    {
        queue.Wait();
        table.SetWriteQueue(nullptr);
    }
    // Changes the current record and posts it. The name must differ from the present one, since a
    // post without a change returns false and fails the check.
    void Rename(const std::string& name)
    {
        table.SetValue(C::EName, name);
        ASSERT_TRUE(table.Post());
    }
};

TEST_F(QueuedTableFixture, EachChangeHandsOverTheFileAsItWasThenAndTheWritesLandInOrder)
{
    OpenWith("1,A,ENGINE\r\n2,B,FFA\r\n");
    Rename("X");
    EXPECT_EQ(File(), "1,A,ENGINE\r\n2,B,FFA\r\n"); // not written yet
    // Handing the bytes to the queue already counts as saved; Modified turns true again only if
    // the write fails.
    EXPECT_FALSE(table.Modified());
    table.Next();
    ASSERT_TRUE(table.Delete());
    // Each pending write holds its own copy of the file. The first still has record B, although B
    // was deleted before that write ran.
    ASSERT_EQ(queue.Pending(), 2u);
    queue.RunNext();
    EXPECT_EQ(File(), "1,X,ENGINE\r\n2,B,FFA\r\n");
    queue.RunNext();
    EXPECT_EQ(File(), "1,X,ENGINE\r\n");
    EXPECT_TRUE(failures.empty());
}

TEST_F(QueuedTableFixture, AFailedWriteIsToldAndTheTableIsWrittenAgain)
{
    OpenWith("1,A,ENGINE\r\n");
    Rename("X");
    Rename("Y");
    queue.FailNext("disk full"); // the newer write holds this change too
    EXPECT_EQ(failures, std::vector<std::string>{"disk full"});
    EXPECT_FALSE(table.Modified());
    // This was the newest write and nothing is pending behind it, so the change exists only in
    // memory and the table counts as modified again.
    queue.FailNext("disk still full");
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(File(), "1,A,ENGINE\r\n");
    // The next change writes the whole table again.
    Rename("Z");
    queue.RunNext();
    EXPECT_EQ(File(), "1,Z,ENGINE\r\n");
    EXPECT_FALSE(table.Modified());
}

TEST_F(QueuedTableFixture, CloseWaitsForTheWritesAndWritesWhatFailed)
{
    OpenWith("1,A,ENGINE\r\n");
    Rename("X");
    table.Close(); // the queue writes only when waited for
    EXPECT_EQ(File(), "1,X,ENGINE\r\n");

    table.Open();
    Rename("Y");
    // The queue has nothing left that holds "Y". Close therefore writes the file itself rather
    // than queue another write.
    queue.FailNext("disk full");
    table.Close(); // written in place
    EXPECT_EQ(File(), "1,Y,ENGINE\r\n");
    EXPECT_EQ(queue.Pending(), 0u);
}

} // namespace
