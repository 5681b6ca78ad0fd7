// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_file_format.h"

#include <gtest/gtest.h>

#include <utility>

using namespace halvora;

namespace {

using C = EngineColumn;

// Pins down the text format of an engine record in both directions, along with the helpers around
// it: line splitting, field width, column names, page counts and the defaults of a new record.
// Decoding turns a line into a record and cuts values to a width, while encoding writes the
// shortest line that holds the record. The two are checked apart with tables of cases and then
// together as a round trip. Most tests compare whole records, so a value that lands in the wrong
// column fails too.
struct DecodeCase {
    const char* name;
    std::string line;
    std::size_t width;
    std::vector<std::pair<C, std::string>> expected; // every other column must be empty
};

TEST(EngineFileFormat, DecodesLinesColumnByColumn)
{
    // The width counts bytes, not characters. In "ab\xC3\xA9z" with width 3 the cut would fall
    // between the two bytes of one character, so the value ends after "ab". An unclosed quote is
    // kept as part of the value, while a closed pair is taken off.
    const std::vector<DecodeCase> cases = {
        {"two values", "7,Alpha", 250, {{C::Id, "7"}, {C::EName, "Alpha"}}},
        {"leading blanks and tabs are skipped",
         "  7,\t Alpha  ,ENGINE",
         250,
         {{C::Id, "7"}, {C::EName, "Alpha"}, {C::EngineType, "ENGINE"}}},
        {"a value of blanks only is empty", "7,   ,FFA", 250, {{C::Id, "7"}, {C::EngineType, "FFA"}}},
        {"a quoted value keeps its comma",
         "7,\"Smith, Jones\",FFA",
         250,
         {{C::Id, "7"}, {C::EName, "Smith, Jones"}, {C::EngineType, "FFA"}}},
        {"a quote not followed by a comma stays in the value",
         "7,\"say \"hi\" now\",FFA",
         250,
         {{C::Id, "7"}, {C::EName, "say \"hi\" now"}, {C::EngineType, "FFA"}}},
        {"a quote followed by a comma ends the value",
         "7,\"a\",b\",FFA",
         250,
         {{C::Id, "7"}, {C::EName, "a"}, {C::EngineType, "b\""}, {C::DbType, "FFA"}}},
        {"a doubled quote is not an escape",
         "7,\"\"\"\",FFA",
         250,
         {{C::Id, "7"}, {C::EName, "\"\""}, {C::EngineType, "FFA"}}},
        {"an unclosed quote takes the rest of the line",
         "7,\"open,ENGINE",
         250,
         {{C::Id, "7"}, {C::EName, "\"open,ENGINE"}}},
        {"a quoted value keeps its leading blanks, loses trailing ones",
         "7,\"  a  \"",
         250,
         {{C::Id, "7"}, {C::EName, "  a"}}},
        {"an empty quoted value", "7,\"\",FFA", 250, {{C::Id, "7"}, {C::EngineType, "FFA"}}},
        {"values are cut to the width",
         "7,abcdef,ENGINE",
         3,
         {{C::Id, "7"}, {C::EName, "abc"}, {C::EngineType, "ENG"}}},
        {"a cut never splits a UTF-8 sequence", "7,ab\xC3\xA9z", 3, {{C::Id, "7"}, {C::EName, "ab"}}},
        {"a blank line is an empty record", "", 250, {}},
        {"a trailing comma adds nothing", "7,Alpha,", 250, {{C::Id, "7"}, {C::EName, "Alpha"}}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with every column empty, so the comparison also catches a value that turns up in
        // a column the case does not list.
        EngineRecord expected;
        for (const auto& [column, value] : c.expected)
            expected[column] = value;
        EXPECT_EQ(EngineFileFormat::DecodeLine(c.line, c.width), expected);
        // Column reads a single value straight from the line. It must agree with DecodeLine for
        // each column, including those past the end of a short line, which read as empty.
        for (std::size_t i = 0; i < kEngineColumnCount; ++i)
            EXPECT_EQ(EngineFileFormat::Column(c.line, static_cast<C>(i), c.width), expected.values[i]);
    }
}

TEST(EngineFileFormat, TextBeyondTheLastColumnIsIgnored)
{
    // Builds "1,2,...,40". Hidden is the last column and gets 36; the values 37 to 40 have no
    // column and are dropped rather than joined to the last one.
    std::string line;
    for (int i = 1; i <= 40; ++i)
        line += (i > 1 ? "," : "") + std::to_string(i);
    const EngineRecord record = EngineFileFormat::DecodeLine(line, 250);
    EXPECT_EQ(record[C::Id], "1");
    EXPECT_EQ(record[C::Hidden], "36");
}

TEST(EngineFileFormat, EncodesRecordsAsLines)
{
    struct Case {
        const char* name;
        std::vector<std::pair<C, std::string>> values;
        std::string line;
    };
    // Empty columns at the end leave no commas, but those before the last filled one must keep
    // theirs, or later values would move to the left. An empty id therefore gives a line that
    // begins with a comma. Each line break character becomes one blank, so "\r\n" gives two.
    const std::vector<Case> cases = {
        {"two values and one comma", {{C::Id, "7"}, {C::EName, "Alpha"}}, "7,Alpha"},
        {"all empty is an empty line", {}, ""},
        {"empty columns in the middle stay", {{C::Id, "7"}, {C::EngineType, "FFA"}}, "7,,FFA"},
        {"a comma puts the value in quotes", {{C::EName, "Smith, Jones"}}, ",\"Smith, Jones\""},
        {"blanks and control characters around a value go", {{C::EName, " \tAlpha \x01"}}, ",Alpha"},
        {"a quote inside is not escaped", {{C::EName, "say \"hi\""}}, ",say \"hi\""},
        {"a value that begins with a quote is quoted", {{C::EName, "\"Best\" engine"}}, ",\"\"Best\" engine\""},
        {"line breaks inside a value become blanks", {{C::EName, "a\r\nb"}, {C::EngineType, "FFA"}}, ",a  b,FFA"},
        {"the last column", {{C::Hidden, "&x=1"}}, std::string(35, ',') + "&x=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRecord record;
        for (const auto& [column, value] : c.values)
            record[column] = value;
        EXPECT_EQ(EngineFileFormat::EncodeRecord(record), c.line);
    }
}

TEST(EngineFileFormat, RoundTripKeepsCommasAndColumns)
{
    EngineRecord record;
    record[C::EName] = "Smith, Jones";
    record[C::Hidden] = "&a=1,2";
    // The width of 250 is far more than these values need, so nothing is cut and the records can
    // be compared whole.
    EXPECT_EQ(EngineFileFormat::DecodeLine(EngineFileFormat::EncodeRecord(record), 250), record);

    // A value that begins with a quote and holds no comma: read back unquoted it would run on into
    // the next columns, and the record would drop out of the counts.
    for (const char* value : {"\"Best engine", "\"quoted\"", "\"", "\"a\"b"}) {
        // The value "a"b, with its leading quote, is written as ""a"b". On reading, the first
        // quote opens the value and only a quote followed by a comma or the line end closes it, so
        // the inner quotes come back. The two filled columns after it would show any shift.
        EngineRecord quoted;
        quoted[C::EName] = value;
        quoted[C::EngineType] = "ENGINE";
        quoted[C::ECount] = "3";
        EXPECT_EQ(EngineFileFormat::DecodeLine(EngineFileFormat::EncodeRecord(quoted), 250), quoted) << value;
    }

    // A quote followed by a comma cannot be written inside quotes: it gets a blank, and the other
    // columns stay in place (they used to shift; the second value was found by the engine record
    // fuzz target).
    for (const auto& [value, readBack] : {std::pair{"a\",b", "a\" ,b"}, std::pair{"\",", "\" ,"}}) {
        // The value a",b holds the very pair that ends a quoted value, so it is written as "a" ,b"
        // with a blank between quote and comma. The reader then passes over that quote and stops
        // at the last one.
        EngineRecord awkward;
        awkward[C::EName] = value;
        awkward[C::EngineType] = "ENGINE";
        const std::string line = EngineFileFormat::EncodeRecord(awkward);
        const EngineRecord reread = EngineFileFormat::DecodeLine(line, 250);
        EXPECT_EQ(reread[C::EName], readBack) << line;
        EXPECT_EQ(reread[C::EngineType], "ENGINE") << line;
        // The added blank is now part of the value, so writing it again adds no second one. One
        // trip changes the value, further trips do not.
        EXPECT_EQ(EngineFileFormat::EncodeRecord(reread), line);
    }
}

TEST(EngineFileFormat, SplitsLinesAtAnyLineBreak)
{
    struct Case {
        std::string bytes;
        std::vector<std::string_view> lines;
    };
    // "\r\n" is one break, but "\r\r" and "\n\n" are two, with an empty line between them. A break
    // at the end closes the last line and does not start another, so "\r\n" alone gives one empty
    // line and no bytes give none.
    const std::vector<Case> cases = {
        {"", {}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\rb\n\n", {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(EngineFileFormat::SplitLines(c.bytes), c.lines);
    }
}

TEST(EngineFileFormat, WidthIsTheLongestLineOr250)
{
    // With no lines, or only empty ones, the longest length is 0, which would leave no room for a
    // value; 250 is used instead.
    EXPECT_EQ(EngineFileFormat::FieldWidth({}), 250u);
    EXPECT_EQ(EngineFileFormat::FieldWidth({"", ""}), 250u);
    EXPECT_EQ(EngineFileFormat::FieldWidth({"abc", "abcdefg", ""}), 7u);
}

TEST(EngineRecord, ColumnsHaveTheirFileNames)
{
    EXPECT_EQ(EngineColumnName(C::Id), "id");
    EXPECT_EQ(EngineColumnName(C::ECount), "e_count");
    EXPECT_EQ(EngineColumnName(C::CatType), "cat_type");
    EXPECT_EQ(EngineColumnName(C::Hidden), "hidden");
    // Going from column to name and back must give the same column. Two columns that shared a name
    // would fail here for one of them.
    for (std::size_t i = 0; i < kEngineColumnCount; ++i)
        EXPECT_EQ(FindEngineColumn(EngineColumnName(static_cast<C>(i))), static_cast<C>(i));
    // Names are matched with their case. FindEngineColumn answers with an empty result for an
    // unknown name, while EngineColumnByName throws.
    EXPECT_FALSE(FindEngineColumn("E_NAME"));
    EXPECT_THROW(EngineColumnByName("nope"), std::invalid_argument);
}

TEST(EngineRecord, PageCountFallsBackToOne)
{
    // Blanks around the number are allowed, but the rest of the text must be a number: "3x" gives
    // 1, not 3. 99999999999 would fit the long long used here and still falls back to 1, so the
    // accepted range is narrower.
    const std::vector<std::pair<std::string, long long>> cases = {
        {"10", 10},
        {" 5 ", 5},
        {"1", 1},
        {"", 1},
        {"ten", 1},
        {"3x", 1},
        {"99999999999", 1},
        // A count below 1 would take pages away from the tallies and the totals.
        {"0", 1},
        {"-2", 1},
        {"-2147483648", 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParsePageCount(text), value) << text;
}

TEST(EngineRecord, NewRecordsStartWithTheInsertDefaults)
{
    const EngineRecord record = NewEngineRecord("deutsch");
    // The whole record is compared, so a default added to any other column fails here. The
    // argument of NewEngineRecord ends up in DbType.
    EngineRecord expected;
    expected[C::EngineType] = "FFA";
    expected[C::DbType] = "deutsch";
    expected[C::ECount] = "1";
    expected[C::EFreq] = "Monthly";
    expected[C::EIndex] = "All";
    expected[C::Method] = "POST";
    expected[C::Confirm] = "NO";
    EXPECT_EQ(record, expected);
}

} // namespace
