// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/indexnow_key.h"
#include "submit/request_builder.h"
#include "submit_fixture.h"

#include <gtest/gtest.h>

using namespace halvora;
using test::Target;

namespace {

// Turns engine records and project files into request verdicts and compares the resulting address,
// method and parameter text with literal expectations. A test puts form field names into a record,
// writes project values to disk and builds; the builder reads the project from disk and answers
// Request, NotSelected or Skipped. The clock decides whether a record is due, and the targets text
// decides which kinds of record are let through. The text below lets all the kinds used here
// through, so a test that is not about selection can ignore it.
constexpr std::string_view kAllKinds = "Submits to: Engines,FFAs,Networks,Custom Database,";

// The order of the members matters: the store takes the directory, the date texts, the clock and
// the box, and the sources take the store. C++ initialises members in the order of declaration, so
// moving one up would hand it objects that are not constructed yet.
struct BuilderTest : ::testing::Test {
    test::TempDir dir;
    test::ManualClock clock{{{2026, 3, 31}, {10, 30, 0}}};
    // Last submission dates in the project files are written in this format, which is why the
    // tests spell them as 3/31/2026.
    DateTexts dates{"M/d/yyyy", "h:mm:ss AP"};
    test::FixedSecretKey key;
    // The store gets this same box, so a password that a test seals with it can be opened again
    // when the request is built.
    SecretBox box{key};
    ProjectStore store{dir.Path(), dates, clock, &box};
    RequestSources sources{store, dates, clock};

    // The default project has a title and no last submission date, so a record is due for it
    // whatever the clock says.
    BuilderTest()
    {
        dir.MakeInstallation();
        Project("Index", {{"title", "Two Words"}});
    }

    // Writes the whole project file, so values from an earlier call are gone unless they are
    // passed again. The section has the name of the file. The map sorts its keys, so the order of
    // lines on disk is alphabetical and cannot be the source of the parameter order that the tests
    // expect.
    void Project(const std::string& file, const std::map<std::string, std::string>& values) const
    {
        std::string text = "[" + file + "]\r\n";
        for (const auto& [k, v] : values)
            text += k + "=" + v + "\r\n";
        dir.Write("data/domains/projects/example.com/" + file + ".zro", text);
    }

    // The domain is fixed because Project writes under example.com; the two have to agree or the
    // build finds no project values.
    RequestVerdict Build(const EngineRecord& record, std::string_view file = "Index",
                         std::string_view targets = kAllKinds, bool main = true) const
    {
        return BuildEngineRequest(record, RequestEntry{targets, "example.com", file}, main, sources);
    }
    // EXPECT is used because the ASSERT macros need a function that returns void. After a wrong
    // verdict the test therefore goes on and compares whatever parameters the verdict holds.
    std::string Parameters(const EngineRecord& record, std::string_view file = "Index", bool main = true) const
    {
        const RequestVerdict verdict = Build(record, file, kAllKinds, main);
        EXPECT_EQ(verdict.kind, RequestVerdict::Kind::Request);
        return verdict.request.parameters;
    }
};

// Encoding works byte by byte with upper-case hex digits: the two UTF-8 bytes C3 A9 become %C3%A9.
// It is stricter than usual URL encoding, since "-", ".", "_" and "~" are escaped as well, and a
// space becomes %20 and not "+".
TEST(EncodeFormValue, KeepsOnlyAsciiLettersAndDigits)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Two Words", "Two%20Words"},
        {"http://www.example.com/a", "http%3A%2F%2Fwww%2Eexample%2Ecom%2Fa"},
        {"-._~+", "%2D%2E%5F%7E%2B"},
        {"azAZ09", "azAZ09"},
        {"\xC3\xA9", "%C3%A9"},
        {"a&b=c", "a%26b%3Dc"},
        {"", ""},
    };
    for (const auto& [value, encoded] : cases)
        EXPECT_EQ(EncodeFormValue(value), encoded) << value;
}

// The type may match any part of the line, whatever its case: "ENGINE" is found within "Engines"
// and "NETWORK" within "Networks". Record types in the singular and in the plural therefore both
// work.
TEST(IsSelectedType, TheTypeMustOccurInTheTargetsLine)
{
    constexpr std::string_view line = "Submits to: Engines,Networks,";
    EXPECT_TRUE(IsSelectedType("ENGINE", line));
    EXPECT_TRUE(IsSelectedType("NETWORKS", line));
    EXPECT_TRUE(IsSelectedType("NETWORK", line));
    EXPECT_TRUE(IsSelectedType("engine", line));
    EXPECT_FALSE(IsSelectedType("FFA", line));
    // An empty text occurs in every string, so a plain search would select a record without a
    // type. It has to be refused explicitly.
    EXPECT_FALSE(IsSelectedType("", line));
    EXPECT_TRUE(IsSelectedType("FFA", "Submits to: FFAs,"));
}

TEST_F(BuilderTest, GetAndPostCarryTheSameParameterText)
{
    EngineRecord record = Target("e", "ENGINE", "http://t.test/add.cgi");
    RequestVerdict verdict = Build(record);
    ASSERT_EQ(verdict.kind, RequestVerdict::Kind::Request);
    EXPECT_EQ(verdict.request.parameters, "t=Two%20Words");
    EXPECT_EQ(verdict.request.method, HttpMethod::Get);
    EXPECT_EQ(verdict.request.url, "http://t.test/add.cgi?t=Two%20Words");
    EXPECT_EQ(verdict.request.body, "");
    // The reference comes from the record's own page as Target fills it, not from the address that
    // receives the form.
    EXPECT_EQ(verdict.request.reference, "http://home.test/e");

    // Only the method changes here. The same text moves from the address to the body, and the
    // address loses its "?" part.
    record[EngineColumn::Method] = "POST";
    verdict = Build(record);
    EXPECT_EQ(verdict.request.method, HttpMethod::Post);
    EXPECT_EQ(verdict.request.url, "http://t.test/add.cgi");
    EXPECT_EQ(verdict.request.body, "t=Two%20Words");

    // Only "POST" exactly posts; an address with a query still gets "?".
    record[EngineColumn::Method] = "post";
    record[EngineColumn::CgiUrl] = "http://t.test/add.cgi?x=1";
    verdict = Build(record);
    EXPECT_EQ(verdict.request.method, HttpMethod::Get);
    EXPECT_EQ(verdict.request.url, "http://t.test/add.cgi?x=1?t=Two%20Words");
}

// The expected text fixes the order of the pairs, because the target receives them in exactly this
// sequence. A column contributes the name of a pair and the project contributes its value.
TEST_F(BuilderTest, EveryFieldGoesUnderTheTargetsNameInItsOrder)
{
    // Both mail addresses are given on purpose: the request carries em=alt%40x%2Etest, so
    // alt_email is taken before email. The password is stored sealed and has to come out as plain
    // s3cret.
    Project("Index", {{"url", "http://example.com/"},
                      {"title", "T"},
                      {"description", "D"},
                      {"name", "Ann"},
                      {"last", "Lee"},
                      {"company", "Co"},
                      {"address1", "A1"},
                      {"address2", "A2"},
                      {"email", "main@x.test"},
                      {"alt_email", "alt@x.test"},
                      {"city", "Ci"},
                      {"state", "St"},
                      {"zip", "Z"},
                      {"country", "Cn"},
                      {"phone", "P"},
                      {"fax", "F"},
                      {"key1", "k1,k2"},
                      {"username", "U"},
                      {"password", box.Seal("s3cret")}});
    EngineRecord record = Target("e");
    // Password2 and Confirm are filled too, yet the expected text has no pair for them: it ends
    // with pw.
    const std::pair<EngineColumn, const char*> names[] = {
        {EngineColumn::Url, "u"},        {EngineColumn::Title, "t"},     {EngineColumn::Descr, "d"},
        {EngineColumn::FName, "fn"},     {EngineColumn::LName, "ln"},    {EngineColumn::Company, "co"},
        {EngineColumn::Add1, "a1"},      {EngineColumn::Add2, "a2"},     {EngineColumn::Email, "em"},
        {EngineColumn::City, "ci"},      {EngineColumn::State, "st"},    {EngineColumn::Zip, "zp"},
        {EngineColumn::Country, "cn"},   {EngineColumn::Phone, "ph"},    {EngineColumn::Fax, "fx"},
        {EngineColumn::Key1, "kw"},      {EngineColumn::Username, "us"}, {EngineColumn::Password, "pw"},
        {EngineColumn::Password2, "p2"}, {EngineColumn::Confirm, "YES"},
    };
    for (const auto& [column, name] : names)
        record[column] = name;
    EXPECT_EQ(Parameters(record), "u=http%3A%2F%2Fexample%2Ecom%2F&t=T&d=D&fn=Ann&ln=Lee&co=Co&a1=A1&a2=A2"
                                  "&em=alt%40x%2Etest&ci=Ci&st=St&zp=Z&cn=Cn&ph=P&fx=F&kw=k1%2Ck2&us=U&pw=s3cret");
}

// An empty value and an empty field name are different things. A named field with no value is
// still sent as "d=", while a column without a field name adds no pair at all.
TEST_F(BuilderTest, EmptyProjectValuesAreSentEmpty)
{
    EngineRecord record = Target("e");
    record[EngineColumn::Descr] = "d";
    EXPECT_EQ(Parameters(record), "t=Two%20Words&d=");
    // No project file of this name was written. Its values read as empty and the verdict is still
    // a request.
    EXPECT_EQ(Parameters(record, "_nofile.htm"), "t=&d=");
}

TEST_F(BuilderTest, TheCategoryIsTranslatedByTheRecordsCategoryMap)
{
    // The section name is "Sub" followed by the record's category type, so Cat3 reads [SubCat3].
    // The translated text holds a space and an ampersand to show that encoding comes after
    // translation.
    dir.Write("data/category.zro", "[SubCat3]\r\nBusiness=Biz & Trade\r\n");
    EngineRecord record = Target("e");
    // Without a title field the category pair stands alone, so the expected texts hold nothing
    // else.
    record[EngineColumn::Title] = "";
    record[EngineColumn::Cat] = "c";
    record[EngineColumn::CatType] = "Cat3";
    struct Case {
        std::string category, catType, catColumn, expected;
    };
    // A failed lookup falls back to the project's own category, whereas a missing category or
    // category type drops the pair. An empty field name does not drop it, unlike the other
    // columns.
    const Case cases[] = {
        {"Business", "Cat3", "c", "c=Biz%20%26%20Trade"},
        {"Health", "Cat3", "c", "c=Business"},          // the map lacks the key
        {"Business", "Cat9", "c", "c=Business"},        // the file lacks the section
        {"", "Cat3", "c", ""},                          // no category: no pair
        {"Business", "", "c", ""},                      // no category type: no pair
        {"Business", "Cat3", "", "=Biz%20%26%20Trade"}, // the field name is used as it is
    };
    for (const Case& c : cases) {
        // The key is spelled "catagory" in the project files; with another spelling the category
        // would read as empty.
        Project("Index", {{"catagory", c.category}});
        record[EngineColumn::CatType] = c.catType;
        record[EngineColumn::Cat] = c.catColumn;
        EXPECT_EQ(Parameters(record), c.expected) << c.category << " " << c.catType;
    }
}

// Hidden text is neither encoded nor joined by a separator: "b=x y" keeps its space, and "x=1"
// sticks directly to the title's value. The record has to bring its own "&".
TEST_F(BuilderTest, HiddenTextAndTheKestraMarkAreAppendedVerbatim)
{
    EngineRecord record = Target("e");
    struct Case {
        std::string name, hidden;
        bool main;
        std::string expected;
    };
    // The software pair comes after the hidden text, and only if the name is exactly KESTRA and
    // the record is built with the main flag set.
    const Case cases[] = {
        {"e", "&a=1&b=x y", true, "t=Two%20Words&a=1&b=x y"},
        {"e", "x=1", true,
         "t=Two%20Words"
         "x=1"},
        {"KESTRA", "", true, "t=Two%20Words&software=kestraFFF"},
        {"KESTRA", "&h=1", true, "t=Two%20Words&h=1&software=kestraFFF"},
        {"KESTRA", "", false, "t=Two%20Words"},
        {"kestra", "", true, "t=Two%20Words"},
    };
    for (const Case& c : cases) {
        record[EngineColumn::EName] = c.name;
        record[EngineColumn::Hidden] = c.hidden;
        EXPECT_EQ(Parameters(record, "Index", c.main), c.expected) << c.name << c.hidden;
    }
    // A record with nothing but hidden pairs loses the leading "&".
    record[EngineColumn::EName] = "e";
    record[EngineColumn::Title] = "";
    record[EngineColumn::Hidden] = "&only=1";
    EXPECT_EQ(Parameters(record), "only=1");
}

TEST_F(BuilderTest, IndexNowKeyIsFilledInTheHiddenTextOnly)
{
    // These files list the domain and its project in the installation, which the other tests of
    // this fixture do without.
    dir.Write("data/domains/domains.zro", "[Domains]\r\nCount=1\r\n\r\n[List]\r\nexample.com\r\n");
    dir.Write("data/domains/example.com.zro", "[Projects]\r\nCount=1\r\n\r\n[List]\r\nIndex\r\n");
    // A project value that holds the placeholder is sent as it is.
    Project("Index", {{"title", "$indexnowkey"}, {"url", "https://example.com/"}});
    EngineRecord record = Target("IndexNow", "ENGINE", "https://api.indexnow.org/indexnow");
    record[EngineColumn::Title] = "";
    record[EngineColumn::Url] = "url";

    // Without the placeholder nothing changes and no key is made.
    record[EngineColumn::Hidden] = "&k=1";
    EXPECT_EQ(Parameters(record), "url=https%3A%2F%2Fexample%2Ecom%2F&k=1");
    // Reading the key back shows that the build before it had no side effect on the store.
    EXPECT_EQ(ReadIndexNowKey(store, "example.com"), std::nullopt);

    record[EngineColumn::Title] = "t";
    // The placeholder stands twice so that replacing only the first occurrence would fail.
    record[EngineColumn::Hidden] = "&key=$indexnowkey&again=$indexnowkey";
    // The build has to come before the read: it is the build that makes the key and stores it, and
    // reading first would find none.
    const std::string parameters = Parameters(record);
    const std::optional<std::string> key = ReadIndexNowKey(store, "example.com");
    ASSERT_TRUE(key);
    // The title's placeholder is only encoded, its "$" becoming %24, while both placeholders in
    // the hidden text give way to the stored key.
    EXPECT_EQ(parameters, "url=https%3A%2F%2Fexample%2Ecom%2F&t=%24indexnowkey&key=" + *key + "&again=" + *key);
    // The same key every time.
    EXPECT_EQ(Parameters(record), parameters);
}

// NotSelected is kept apart from Skipped because a run shows a skipped record as a row and passes
// over an unselected one without a trace.
TEST_F(BuilderTest, RecordsOfKindsTheEntryDoesNotSelectAreNotSelected)
{
    const EngineRecord ffa = Target("f", "FFA");
    EXPECT_EQ(Build(ffa, "Index", "Submits to: Engines,").kind, RequestVerdict::Kind::NotSelected);
    EXPECT_EQ(Build(ffa, "Index", "Submits to: FFAs,").kind, RequestVerdict::Kind::Request);
    EXPECT_EQ(Build(Target("n", "NETWORK"), "Index", "Submits to: Networks,").kind, RequestVerdict::Kind::Request);
    EXPECT_EQ(Build(Target("x", ""), "Index", kAllKinds).kind, RequestVerdict::Kind::NotSelected);
}

// A record is due once the last submission plus its period is not later than today. Weekly from
// 3/24 gives 3/31 and is due on that day; from 3/25 it gives 4/1 and has to wait.
TEST_F(BuilderTest, ARecordIsDueByItsFrequencyAfterTheLastSubmission)
{
    struct Case {
        std::string freq, lastSub;
        Date today;
        bool due;
    };
    const Case cases[] = {
        {"Daily", "3/31/2026", {2026, 3, 31}, false},
        {"Daily", "3/30/2026", {2026, 3, 31}, true},
        {"Weekly", "3/25/2026", {2026, 3, 31}, false},
        {"Weekly", "3/24/2026", {2026, 3, 31}, true},
        {"Monthly", "1/31/2026", {2026, 2, 27}, false},
        {"Monthly", "1/31/2026", {2026, 2, 28}, true}, // the month's last day
        {"Yearly", "4/1/2025", {2026, 3, 31}, false},
        {"Yearly", "3/31/2025", {2026, 3, 31}, true},
        {"Fortnightly", "3/30/2026", {2026, 3, 31}, true}, // any other text: one day
        {"Fortnightly", "3/31/2026", {2026, 3, 31}, false},
        {"Yearly", "", {2026, 3, 31}, true},          // never submitted: due everywhere
        {"Yearly", "", {2024, 2, 29}, true},          // a year back is 28 February, a year on too
        {"Daily", "not a date", {2026, 3, 31}, true}, // unreadable: as never submitted
    };
    for (const Case& c : cases) {
        clock.SetToday(c.today);
        // For a record never submitted the key is left out of the file altogether, not written
        // with an empty value.
        Project("Index", c.lastSub.empty() ? std::map<std::string, std::string>{}
                                           : std::map<std::string, std::string>{{"lastsub", c.lastSub}});
        EngineRecord record = Target("e");
        record[EngineColumn::EFreq] = c.freq;
        EXPECT_EQ(Build(record).kind, c.due ? RequestVerdict::Kind::Request : RequestVerdict::Kind::Skipped)
            << c.freq << " " << c.lastSub;
    }
    // A day that the target month lacks is cut back to the month's last day: 31 January leads to
    // 28 February, and 29 February 2024 leads to 28 February 2025.
    EXPECT_EQ(NextSubmissionDate({2026, 1, 31}, "Monthly"), (Date{2026, 2, 28}));
    EXPECT_EQ(NextSubmissionDate({2024, 2, 29}, "Yearly"), (Date{2025, 2, 28}));
}

// The restriction is recognised by its exact text. With "index only" in lower case the record
// counts as unrestricted and takes the inner page too.
TEST_F(BuilderTest, IndexOnlyTargetsTakeOnlyTheRootPage)
{
    Project("_about.htm", {});
    EngineRecord record = Target("e");
    record[EngineColumn::EIndex] = "Index Only";
    EXPECT_EQ(Build(record, "Index").kind, RequestVerdict::Kind::Request);
    EXPECT_EQ(Build(record, "_about.htm").kind, RequestVerdict::Kind::Skipped);
    record[EngineColumn::EIndex] = "index only";
    EXPECT_EQ(Build(record, "_about.htm").kind, RequestVerdict::Kind::Request);
}

// The same sources object serves both builds, so a cached project would return the old title. An
// edit to the file takes effect from the next record on.
TEST_F(BuilderTest, TheProjectIsReadAnewForEveryRecord)
{
    const EngineRecord record = Target("e");
    EXPECT_EQ(Parameters(record), "t=Two%20Words");
    Project("Index", {{"title", "Changed"}});
    EXPECT_EQ(Parameters(record), "t=Changed");
}

} // namespace
