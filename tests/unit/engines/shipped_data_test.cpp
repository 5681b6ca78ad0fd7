// SPDX-License-Identifier: GPL-3.0-or-later
// The databases that ship with the program: readable, consistent with the category maps, and the
// IndexNow records form the request that IndexNow expects.
#include "core/files.h"
#include "core/ini_file.h"
#include "engines/category_map.h"
#include "engines/engine_database.h"
#include "engines/engine_file_format.h"
#include "engines/manual_engines.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <set>

using namespace halvora;

namespace {

using C = EngineColumn;

// Reads the data files from the application directory given at build time and checks their content
// rather than the code that reads them. The main database goes through a helper that decodes each
// line and proves that encoding gives the same line back. Its records are then checked by kind,
// and its category types are looked up in the category file. The custom database, the manual list
// and the settings file are checked as they ship.
const std::string kAppDir = HALVORA_SHIPPED_APP;

// Decodes a data file into records. The check inside means that a hand-edited line with stray
// blanks, needless quotes or trailing commas fails the test that calls this.
std::vector<EngineRecord> Records(const std::string& file)
{
    const std::string bytes = *ReadFileBytes(kAppDir + "/data/" + file);
    const auto lines = EngineFileFormat::SplitLines(bytes);
    std::vector<EngineRecord> records;
    for (const std::string_view line : lines) {
        // The width is that of the longest line in the file, so no value can be cut and the
        // comparison below sees full values.
        records.push_back(EngineFileFormat::DecodeLine(line, EngineFileFormat::FieldWidth(lines)));
        // Shipped lines are written as the program writes them.
        EXPECT_EQ(EngineFileFormat::EncodeRecord(records.back()), line);
    }
    return records;
}

bool OnExampleDomain(const std::string& url)
{
    // The address must begin with the host and the slash after it. Without that slash a longer
    // host name that starts the same way would pass.
    for (const char* host : {"https://www.example.com/", "https://www.example.org/"})
        if (url.rfind(host, 0) == 0)
            return true;
    return false;
}

TEST(ShippedData, MainDatabaseHoldsIndexNowTargetsAndIllustrationsOfEachType)
{
    const std::vector<EngineRecord> records = Records("data.czc");
    int indexNow = 0;
    std::set<std::string> illustratedTypes;
    for (const EngineRecord& r : records) {
        SCOPED_TRACE(r[C::EName]);
        EXPECT_TRUE(r[C::EngineType] == "ENGINE" || r[C::EngineType] == "FFA" || r[C::EngineType] == "NETWORKS");
        // The end of the submit address decides which set of rules a record must meet. A record
        // that is no IndexNow target must be an illustration on an example domain.
        if (r[C::CgiUrl].ends_with("/indexnow")) {
            ++indexNow;
            // One submission to the shared endpoint reaches every engine that takes part.
            EXPECT_EQ(r[C::CgiUrl], "https://api.indexnow.org/indexnow");
            EXPECT_EQ(r[C::Method], "GET");
            EXPECT_EQ(r[C::Url], "url");
            // The key is the domain's own, filled into the hidden text; the password is not asked for.
            EXPECT_EQ(r[C::Hidden], "&key=$indexnowkey");
            // Nothing else of the project goes to IndexNow.
            for (const C column :
                 {C::Title, C::Descr, C::Cat, C::CatType, C::FName, C::LName, C::Company, C::Add1, C::Add2, C::Email,
                  C::City, C::State, C::Zip, C::Country, C::Phone, C::Fax, C::Key1, C::Username, C::Password})
                EXPECT_EQ(r[column], "") << EngineColumnName(column);
        } else {
            EXPECT_TRUE(OnExampleDomain(r[C::EUrl])) << r[C::EUrl];
            EXPECT_TRUE(OnExampleDomain(r[C::CgiUrl])) << r[C::CgiUrl];
            illustratedTypes.insert(r[C::EngineType]);
            // Illustrations ask for no personal data.
            for (const C column : {C::FName, C::LName, C::Company, C::Add1, C::Add2, C::Email, C::City, C::State,
                                   C::Zip, C::Country, C::Phone, C::Fax, C::Username, C::Password})
                EXPECT_EQ(r[column], "") << EngineColumnName(column);
        }
    }
    // One record is enough, since the shared endpoint passes the addresses on; a second one would
    // submit them twice.
    EXPECT_EQ(indexNow, 1);
    // Only illustrations are collected here, so the IndexNow record cannot stand in for a missing
    // type.
    EXPECT_EQ(illustratedTypes, (std::set<std::string>{"ENGINE", "FFA", "NETWORKS"}));
}

TEST(ShippedData, EveryCategoryTypeInUseHasAFullMap)
{
    const std::vector<std::string> categories = {
        "Miscellaneous", "Automotive", "Business",      "Communications", "Community",  "Computers",
        "Consumer",      "Education",  "Employment",    "Entertainment",  "Finance",    "Government",
        "Health",        "Internet",   "Manufacturing", "Media",          "Medical",    "News",
        "Opportunities", "Personal",   "Politics",      "Publishing",     "Recreation", "Reference",
        "Religion",      "Sci-Tech",   "Services",      "Transportation", "Travel",     "Web_Stuff"};
    // Each category type has a section named "Sub" plus the type, so "Cat1" is looked up in
    // "SubCat1". A missing section or key reads as the empty default and fails the check for that
    // category.
    const IniFile maps(kAppDir + "/data/category.zro");
    for (const EngineRecord& r : Records("data.czc")) {
        if (r[C::CatType].empty())
            continue;
        SCOPED_TRACE(r[C::CatType]);
        for (const std::string& category : categories)
            EXPECT_NE(maps.ReadString("Sub" + r[C::CatType], category, ""), "") << category;
    }
}

TEST(ShippedData, CustomDatabaseIsEmptyAndTheInstallationCountsAsUpdated)
{
    // The result is empty-handed for a file that cannot be read, and that does not equal an empty
    // string. The file must therefore exist and hold no bytes.
    EXPECT_EQ(ReadFileBytes(kAppDir + "/data/datac.czc"), std::string());
    test::TempDir dir;
    // The database is opened on copies in a temporary directory, so the test cannot change the
    // shipped files.
    for (const char* file : {"data/data.czc", "data/datac.czc"})
        dir.Write(file, *ReadFileBytes(kAppDir + "/" + file));
    EngineDatabase db(dir.Path(), "Halvora Enterprise", "english");
    db.Open();
    EXPECT_GT(db.Counts(EngineTableKind::Main).all, 0);
    EXPECT_EQ(db.Counts(EngineTableKind::Custom), EngineCounts{});
    EXPECT_EQ(IniFile(kAppDir + "/zaz.ini").ReadString("Application", "update", "0"), "1");
}

TEST(ShippedData, ManualListLinksToWebmasterConsoles)
{
    const ManualEngineList list = ReadManualEngines(kAppDir + "/data/datam.czc");
    ASSERT_TRUE(list.hasHeading);
    ASSERT_FALSE(list.rows.empty());
    for (const auto& row : list.rows) {
        // The second value of a row is a piece of HTML, and the link starts after the six
        // characters of href='. The search result must be asserted first: with no match, adding 6
        // would wrap round to position 5 and test some other text.
        const std::size_t at = row[1].find("href='");
        ASSERT_NE(at, std::string::npos) << row[1];
        EXPECT_TRUE(IsWebLink(row[1].substr(at + 6))) << row[1];
    }
}

} // namespace
