// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "core/files.h"
#include "engines/engine_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace halvora;

namespace {

using C = EngineColumn;
using K = EngineTableKind;

// Checks the engine database, which holds a main and a custom table, each backed by its own file,
// and keeps counts by type for both. Opening a table, or posting or deleting a record, updates its
// counts and its file; choosing a filter changes what is visible but leaves the counts alone.
// Records named KESTRA are removed from the main table unless the program title contains "KES".
// The tests write the files first, open the database, and then compare counts, cursor and file
// contents. This helper reads a prepared table from the fixtures folder.
std::string Fixture(const std::string& name)
{
    return *ReadFileBytes(std::string(HALVORA_FIXTURES) + "/engines/" + name);
}

struct DatabaseFixture : ::testing::Test {
    test::TempDir dir;

    // Open() throws when either file is missing, so an empty custom table is always laid down;
    // each test writes data.czc itself if it needs one.
    DatabaseFixture() { dir.Write("data/datac.czc", ""); }
};

TEST_F(DatabaseFixture, CountsByTypeWithTheNetworkTotal)
{
    dir.Write("data/data.czc", Fixture("counts.czc"));
    dir.Write("data/datac.czc", Fixture("counts.czc"));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    // The order is total, engines, FFA pages, networks, network pages. A network adds its page
    // count less one to the total: 3 + 2 + 15 - 2 = 18.
    const EngineCounts expected{18, 3, 2, 2, 15};
    EXPECT_EQ(db.Counts(K::Main), expected);
    EXPECT_EQ(db.Counts(K::Custom), expected);
    // After counting, the cursor is back on the first record.
    EXPECT_EQ(db.EnginesTable().Text("e_name"), "Alpha Search");
}

TEST_F(DatabaseFixture, AMissingDatabaseFileStopsTheStart)
{
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    // data.czc was never written here, so now both files are missing. The object must stay usable
    // after the exception, with closed tables and counts of zero.
    std::filesystem::remove(dir.File("data/datac.czc"));
    EXPECT_THROW(db.Open(), PlatformError);
    EXPECT_FALSE(db.EnginesTable().IsOpen());
    EXPECT_FALSE(db.CustomTable().IsOpen());
    EXPECT_EQ(db.Counts(K::Main), EngineCounts{});
}

// One file that cannot be opened leaves the other table open and counted; the error names it.
TEST_F(DatabaseFixture, EachTableOpensOnItsOwn)
{
    dir.Write("data/datac.czc", Fixture("counts.czc"));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    try {
        db.Open();
        ADD_FAILURE() << "a missing data.czc is told";
    } catch (const PlatformError& error) {
        // "data.czc" is not part of "datac.czc", so the two searches tell the file names apart.
        EXPECT_NE(std::string(error.what()).find("data.czc"), std::string::npos) << error.what();
        EXPECT_EQ(std::string(error.what()).find("datac.czc"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(db.EnginesTable().IsOpen());
    EXPECT_TRUE(db.CustomTable().IsOpen());
    EXPECT_EQ(db.Counts(K::Custom), (EngineCounts{18, 3, 2, 2, 15}));

    dir.Write("data/data.czc", Fixture("counts.czc"));
    // The same the other way round: the custom file is missing and the main table must still open
    // and be counted.
    std::filesystem::remove(dir.File("data/datac.czc"));
    EngineDatabase other(dir.Path(), "Halvora Enterprise", "english");
    EXPECT_THROW(other.Open(), PlatformError);
    EXPECT_TRUE(other.EnginesTable().IsOpen());
    EXPECT_EQ(other.Counts(K::Main), (EngineCounts{18, 3, 2, 2, 15}));
}

// A negative or zero page count counts as 1: the network total never goes down.
TEST_F(DatabaseFixture, PageCountsBelowOneCountAsOne)
{
    // -5 and 0 each count as 1, and 4 stays 4, which makes 6 pages; the total is 6 less the 3
    // networks, that is 3.
    dir.Write("data/data.czc", "1,A,NETWORKS,,,,-5\r\n2,B,NETWORKS,,,,0\r\n3,C,NETWORKS,,,,4\r\n");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{3, 0, 0, 3, 6}));
}

TEST_F(DatabaseFixture, KestraRecordsStayOnlyWithKesInTheTitle)
{
    // Only the exact name KESTRA is pruned, whatever the type, so "Kestra" stays. With all four
    // records the total is 3 engines + 9 pages - 1 network = 11.
    const std::string kestra = "1,Alpha,ENGINE\r\n2,KESTRA,ENGINE\r\n3,Kestra,ENGINE\r\n4,KESTRA,NETWORKS,,,,9\r\n";
    struct Case {
        const char* title;
        EngineCounts main;
        std::string mainFile;
    };
    // The title is compared with regard to case: "Kestrel" holds "Kes" but not "KES", so the
    // records are pruned as with a title that lacks the letters altogether.
    const std::vector<Case> cases = {
        {"Halvora Enterprise", {2, 2, 0, 0, 0}, "1,Alpha,ENGINE\r\n3,Kestra,ENGINE\r\n"},
        {"Kestrel", {2, 2, 0, 0, 0}, "1,Alpha,ENGINE\r\n3,Kestra,ENGINE\r\n"},
        {"KESTRA Submitter", {11, 3, 0, 1, 9}, kestra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Written anew for each title, because opening the database may have pruned the file in
        // the round before.
        dir.Write("data/data.czc", kestra);
        dir.Write("data/datac.czc", kestra);
        EngineDatabase db(dir.Path(), c.title, "english");
        db.Open();
        EXPECT_EQ(db.Counts(K::Main), c.main);
        // Pruned records are gone from the file at once; the custom table is never pruned.
        EXPECT_EQ(dir.Read("data/data.czc"), c.mainFile);
        EXPECT_EQ(db.Counts(K::Custom), (EngineCounts{11, 3, 0, 1, 9}));
        EXPECT_EQ(dir.Read("data/datac.czc"), kestra);
    }
}

TEST_F(DatabaseFixture, AKestraRecordHiddenByTheFilterIsNotPruned)
{
    dir.Write("data/data.czc", "2,B,FFA\r\n");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    db.ChooseFilter(K::Main, EngineFilter::Ffa);
    EngineTable& table = db.EnginesTable();
    table.Insert();
    table.SetValue(C::EName, "KESTRA");
    // The type must differ from the filter. A new record starts as FFA and would otherwise be
    // visible, and so be counted and pruned.
    table.SetValue(C::EngineType, "ENGINE");
    table.Post(); // counted with the filter "FFA": the new record is not visible
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{1, 0, 1, 0, 0}));
    EXPECT_EQ(table.LineCount(), 2u);
    EXPECT_NE(dir.Read("data/data.czc").find("KESTRA"), std::string::npos);
}

TEST_F(DatabaseFixture, PostsAndDeletesRecountOnlyTheVisibleRecords)
{
    dir.Write("data/data.czc", Fixture("counts.czc"));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    EngineTable& table = db.EnginesTable();

    db.ChooseFilter(K::Main, EngineFilter::Ffa);
    EXPECT_EQ(db.Filter(K::Main), EngineFilter::Ffa);
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{18, 3, 2, 2, 15})); // a filter choice does not count
    table.Insert();
    // The type is not set because a new record is FFA by default, which keeps it visible under
    // this filter.
    table.SetValue(C::EName, "Iota FFA");
    table.Post();
    // The post counts only what the filter shows, so engines and networks drop to 0 and the total
    // is the 3 FFA records.
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{3, 0, 3, 0, 0}));
    EXPECT_EQ(table.Text("e_name"), "Iota FFA"); // the count returns to the first visible record

    db.ChooseFilter(K::Main, EngineFilter::AllTypes);
    EXPECT_EQ(db.Filter(K::Main), EngineFilter::AllTypes);
    // Going back to all types does not count by itself, so the full figures need this call: 3 + 3
    // + 15 - 2 = 19.
    db.Count(K::Main);
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{19, 3, 3, 2, 15}));
}

// The counts after each post and delete are adjusted by the changed record; they must stay what a
// count of the whole table gives.
TEST_F(DatabaseFixture, CountsAfterEachChangeEqualAWholeCount)
{
    // The steps run one after another on the same table, so each starts from the records, filter
    // and cursor the last one left. The text names the step in a failure message.
    struct Step {
        const char* what;
        std::function<void(EngineDatabase&, EngineTable&)> act;
    };
    auto setValue = [](C column, const char* value) {
        // The values are captured by copy because the returned function runs long after this
        // helper has ended. The change goes to whichever record the cursor is on.
        return [column, value](EngineDatabase&, EngineTable& table) {
            table.SetValue(column, value);
            table.Post();
        };
    };
    auto insert = [](const char* type, const char* name, const char* count) {
        return [type, name, count](EngineDatabase&, EngineTable& table) {
            table.Insert();
            table.SetValue(C::EngineType, type);
            table.SetValue(C::EName, name);
            table.SetValue(C::ECount, count);
            table.Post();
        };
    };
    auto choose = [](K kind, EngineFilter filter) {
        return [kind, filter](EngineDatabase& db, EngineTable&) { db.ChooseFilter(kind, filter); };
    };
    auto toNetwork = [](EngineDatabase&, EngineTable& table) {
        // Searches forward from the cursor and stops at the last visible record if no network
        // follows, so the loop always ends.
        while (table.Text("enginetype") != "NETWORKS" && table.HasNext())
            table.Next();
    };
    for (const K kind : {K::Main, K::Custom}) {
        // The second title contains "KES" and keeps KESTRA records. Together with the two tables
        // this covers pruning and its absence; the custom table is not pruned under either title.
        for (const char* title : {"Halvora Enterprise", "KES Edition"}) {
            SCOPED_TRACE(std::string(title) + (kind == K::Main ? ", main" : ", custom"));
            dir.Write("data/data.czc", Fixture("counts.czc"));
            dir.Write("data/datac.czc", Fixture("counts.czc"));
            EngineDatabase db(dir.Path(), title, "english");
            db.Open();
            EngineTable& table = db.Table(kind);
            // The order matters: the second step changes the page count of the record that the
            // first has just turned into a network, since the cursor is on the first record again
            // after a post.
            const std::vector<Step> steps = {
                {"an engine becomes a network", setValue(C::EngineType, "NETWORKS")},
                {"a network's page count changes", setValue(C::ECount, "25")},
                {"a page count that is no number", setValue(C::ECount, "many")},
                {"a new FFA record", insert("FFA", "New FFA", "1")},
                {"a new network", insert("NETWORKS", "New Net", "4")},
                {"a new KESTRA record", insert("ENGINE", "KESTRA", "1")},
                {"an unknown type", insert("DIRECTORY", "Dir", "2")},
                {"the first record deleted", [](EngineDatabase&, EngineTable& t) { t.Delete(); }},
                {"a network deleted",
                 [&](EngineDatabase& d, EngineTable& t) {
                     toNetwork(d, t);
                     t.Delete();
                 }},
                {"FFA chosen, a record renamed",
                 [&](EngineDatabase& d, EngineTable& t) {
                     // The filter stays on FFA after this step, so the next three work on a table
                     // that is only partly visible.
                     choose(kind, EngineFilter::Ffa)(d, t);
                     setValue(C::EName, "Renamed")(d, t);
                 }},
                {"a visible record hidden by its new type", setValue(C::EngineType, "ENGINE")},
                {"a visible record renamed KESTRA", setValue(C::EName, "KESTRA")},
                {"a hidden new record", insert("ENGINE", "Hidden", "1")},
                {"All Types, a record deleted",
                 [&](EngineDatabase& d, EngineTable& t) {
                     // From here on the whole table is visible again, including records that were
                     // added or changed out of sight under the filter.
                     choose(kind, EngineFilter::AllTypes)(d, t);
                     t.Next();
                     t.Delete();
                 }},
                {"a network renamed KESTRA",
                 [&](EngineDatabase& d, EngineTable& t) {
                     // The renamed record is a network, so where it is pruned, the network count,
                     // its pages and the total must all follow.
                     toNetwork(d, t);
                     setValue(C::EName, "KESTRA")(d, t);
                 }},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.what);
                step.act(db, table);
                // Both values are taken before the whole count, which may itself remove records
                // and would hide a difference.
                const EngineCounts adjusted = db.Counts(kind);
                const std::size_t lines = table.LineCount();
                EXPECT_EQ(adjusted, CountEngines(table, title, kind == K::Main));
                EXPECT_EQ(table.LineCount(), lines); // nothing left that a whole count would remove
                // The file must match the table after each step, so a change may not wait in
                // memory for a later save.
                EXPECT_EQ(dir.Read(kind == K::Main ? "data/data.czc" : "data/datac.czc"), table.Serialize());
            }
        }
    }
}

TEST_F(DatabaseFixture, DeletingANetworkLowersBothNetworkCounts)
{
    dir.Write("data/data.czc", Fixture("counts.czc"));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    EngineTable& table = db.EnginesTable();
    while (table.Text("enginetype") != "NETWORKS")
        table.Next();
    ASSERT_EQ(table.Text("e_count"), "10");
    EXPECT_TRUE(table.Delete());
    // The deleted network has 10 pages: networks fall from 2 to 1, pages from 15 to 5, and the
    // total by 10 - 1, from 18 to 9.
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{9, 3, 2, 1, 5}));
    EXPECT_EQ(dir.Read("data/data.czc").find("Delta Network"), std::string::npos);
}

TEST_F(DatabaseFixture, ChoosingNetworksInTheTypeListCountsTheRecordAsANetwork)
{
    dir.Write("data/data.czc", Fixture("counts.czc"));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    EngineTable& table = db.EnginesTable();
    table.SetValue(C::EngineType, "NETWORKS"); // Alpha Search, page count 1
    table.Post();
    // The record leaves the engines, 3 to 2, and joins the networks, 2 to 3, with one page, 15 to
    // 16. A network of one page adds nothing to the total, which drops from 18 to 17.
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{17, 2, 2, 3, 16}));
    db.ChooseFilter(K::Main, EngineFilter::Networks);
    EXPECT_EQ(table.Text("e_name"), "Alpha Search");
}

TEST_F(DatabaseFixture, ANewCustomRecordGetsTheDefaultsAndReachesTheFile)
{
    // An empty file is enough for the main table to open, so Open() does not throw.
    dir.Write("data/data.czc", "");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "francais");
    db.Open();
    EngineTable& custom = db.CustomTable();
    custom.Insert();
    // Insert() fills in the defaults at once, with the language given to the constructor, before a
    // value is set or posted.
    const EngineRecord record = custom.Current();
    EXPECT_EQ(record, NewEngineRecord("francais"));
    custom.SetValue(C::EName, "Mine");
    custom.Post();
    // The row shows the defaults by position: no number, type FFA, the language, page count 1.
    // Unset fields are written as empty ones.
    EXPECT_EQ(dir.Read("data/datac.czc"), ",Mine,FFA,francais,,,1,Monthly,All,,,,POST,,,,,,,,,,,,,,,,,,,,,,NO\r\n");
    EXPECT_EQ(db.Counts(K::Custom), (EngineCounts{1, 0, 1, 0, 0}));
}

TEST_F(DatabaseFixture, AllTypesPostsAPendingEditAndShowsTheFirstRecord)
{
    dir.Write("data/data.czc", "1,A,ENGINE\r\n2,B,FFA\r\n");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    db.ChooseFilter(K::Main, EngineFilter::Ffa);
    // Left without Post() on purpose: the filter change that follows has to store the edit and
    // return the table to browsing.
    db.EnginesTable().SetValue(C::EName, "Changed");
    db.ChooseFilter(K::Main, EngineFilter::AllTypes);
    EXPECT_EQ(db.EnginesTable().Filter(), "");
    EXPECT_EQ(db.EnginesTable().State(), EngineTableState::Browse);
    // The cursor goes to the first record of the whole table, not to the one just edited.
    EXPECT_EQ(db.EnginesTable().Text("e_name"), "A");
    EXPECT_EQ(dir.Read("data/data.czc"), "1,A,ENGINE\r\n2,Changed,FFA\r\n");
}

TEST_F(DatabaseFixture, AllTypesOpensATableThatCouldNotBeOpened)
{
    std::filesystem::remove(dir.File("data/datac.czc"));
    dir.Write("data/data.czc", "");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    EXPECT_THROW(db.Open(), PlatformError);
    dir.Write("data/datac.czc", "1,A,ENGINE\r\n");
    // The file exists by now, and choosing all types opens the closed table without a second call
    // of Open().
    db.ChooseFilter(K::Custom, EngineFilter::AllTypes);
    EXPECT_EQ(db.CustomTable().Text("e_name"), "A");
}

TEST_F(DatabaseFixture, TheUpdaterClosesAndReopensTheMainTable)
{
    dir.Write("data/data.czc", "1,A,ENGINE\r\n");
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    db.CloseMain();
    EXPECT_FALSE(db.EnginesTable().IsOpen());
    EXPECT_TRUE(db.CustomTable().IsOpen());
    // The file is replaced while the main table is closed, as an update would do it; the custom
    // table stays open throughout.
    dir.Write("data/data.czc", "1,A,ENGINE\r\n2,B,FFA\r\n3,KESTRA,FFA\r\n");
    db.ReopenMain();
    // Reopening reads the new file, prunes and counts as at the start: the KESTRA record is gone
    // from the counts and from the file.
    EXPECT_EQ(db.Counts(K::Main), (EngineCounts{2, 1, 1, 0, 0}));
    EXPECT_EQ(dir.Read("data/data.czc"), "1,A,ENGINE\r\n2,B,FFA\r\n");
}

} // namespace
