// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/manual_engines.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

using Row = ManualEngineList::Row;

// Covers the list of engines that are submitted by hand: reading it from a file or from text, and
// the check of which link targets may be opened. The first line becomes the heading and the others
// become rows of three values.
TEST(ManualEngines, TheFirstLineIsTheHeadingAndValuesMayBeQuoted)
{
    const ManualEngineList list = ReadManualEngines(std::string(HALVORA_FIXTURES) + "/engines/datam.czc");
    EXPECT_TRUE(list.hasHeading);
    EXPECT_EQ(list.heading, (Row{"Engine", "Submit Page", "Notes"}));
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0],
              (Row{"Alpha, Inc.", "<a href='https://alpha.example.com/add'>Add URL</a>", "Say \"hello\""}));
    EXPECT_EQ(list.rows[1], (Row{"Beta", "<b>none</b>", ""}));
    // The heading counts as a line: one heading and two rows make 3.
    EXPECT_EQ(list.LineCount(), 3u);
}

TEST(ManualEngines, MissingOrEmptyFilesGiveAnEmptyGrid)
{
    // A file that cannot be read gives the same result as empty text, not an error.
    for (const ManualEngineList& list : {ReadManualEngines("/nonexistent/datam.czc"), ParseManualEngines("")}) {
        EXPECT_FALSE(list.hasHeading);
        EXPECT_TRUE(list.rows.empty());
        EXPECT_EQ(list.LineCount(), 0u);
    }
    // A row has three values, so the short line "x" is filled up with empty ones.
    EXPECT_EQ(ParseManualEngines("a,b,c,d\nx").rows.at(0), (Row{"x", "", ""}));
}

TEST(ManualEngines, OnlyWebLinksAreOpened)
{
    // The start of the target decides, whatever its case. Local paths and other schemes are
    // refused.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://www.bing.com/webmasters", true},
        {"HTTP://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    for (const auto& [target, web] : cases)
        EXPECT_EQ(IsWebLink(target), web) << target;
}

} // namespace
