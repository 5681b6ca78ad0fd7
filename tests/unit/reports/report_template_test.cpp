// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_template.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks the path from a template's raw text to its three parts. Text is first broken into lines
// and joined again with CR LF, then cut at the STARTDATA and ENDDATA markers into head, band and
// tail. The parts overlap: the band repeats the last character of the head, and its last two
// characters open the tail again. Joining the parts therefore does not give back the text.
TEST(TextLines, BreakAtCrLfOrEitherAlone)
{
    // CR LF is one break, but LF CR is two, so "a\n\rb" has an empty line in the middle. A break
    // at the very end opens no further line.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
        std::string joined;
        // The last line gets its CR LF even where the text had none: "a" becomes "a\r\n", while
        // empty text stays empty.
        for (const std::string& line : c.lines)
            joined += line + "\r\n";
        EXPECT_EQ(WithCrLf(c.text), joined) << c.text;
    }
}

TEST(ReportTemplateSplit, BandOverlapsHeadAndTailAsCounted)
{
    // In "ab[start]x[end]yz" the head is "ab", the band runs from "b" to "yz", and the tail starts
    // at "yz" again. A start marker at position 0 has no character before it to repeat.
    const struct {
        const char* name;
        std::string text;
        std::string head, band, tail;
    } cases[] = {
        {"markers on lines of their own", "H\r\n<!--STARTDATA-->\r\nROW\r\n<!--ENDDATA-->\r\nT\r\n", "H\r\n",
         "\n<!--STARTDATA-->\r\nROW\r\n<!--ENDDATA-->\r\n", "\r\nT\r\n"},
        {"markers inside a line", "ab<!--STARTDATA-->x<!--ENDDATA-->yz\r\n", "ab", "b<!--STARTDATA-->x<!--ENDDATA-->yz",
         "yz\r\n"},
        {"start marker opens the text", "<!--STARTDATA-->x<!--ENDDATA-->\r\n", "",
         "<!--STARTDATA-->x<!--ENDDATA-->\r\n", "\r\n"},
        {"first end marker after the start marker counts",
         "<!--ENDDATA-->a<!--STARTDATA-->b<!--ENDDATA-->cd<!--ENDDATA-->\r\n", "<!--ENDDATA-->a",
         "a<!--STARTDATA-->b<!--ENDDATA-->cd", "cd<!--ENDDATA-->\r\n"},
    };
    for (const auto& c : cases) {
        const ReportTemplate parts = SplitReportTemplate(c.text);
        EXPECT_TRUE(parts.hasBand) << c.name;
        EXPECT_EQ(parts.head, c.head) << c.name;
        EXPECT_EQ(parts.band, c.band) << c.name;
        EXPECT_EQ(parts.tail, c.tail) << c.name;
    }
}

TEST(ReportTemplateSplit, WithoutBothMarkersInOrderTheWholeTextIsTheHead)
{
    // In turn: no marker, only one of them, the two in the wrong order, and the pair in lower
    // case, which does not count.
    for (const std::string text : {"<p>plain</p>\r\n", "a<!--STARTDATA-->b\r\n", "a<!--ENDDATA-->b\r\n",
                                   "a<!--ENDDATA-->b<!--STARTDATA-->c\r\n", "a<!--startdata-->b<!--enddata-->\r\n"}) {
        const ReportTemplate parts = SplitReportTemplate(text);
        EXPECT_FALSE(parts.hasBand) << text;
        EXPECT_EQ(parts.head, text);
        EXPECT_EQ(parts.band, "");
        EXPECT_EQ(parts.tail, "");
    }
}

TEST(ReportTemplateFile, ReadAsLinesJoinedWithCrLf)
{
    test::TempDir dir;
    // Bare line feeds and no break at the end, so the CR LF pairs expected below show that the
    // text was normalised before it was cut.
    dir.Write("t.htm", "<h1>$domain</h1>\n<!--STARTDATA-->\n<p>$engname</p>\n<!--ENDDATA-->\n</body>");
    const auto parts = ReadReportTemplate(dir.File("t.htm"));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->head, "<h1>$domain</h1>\r\n");
    EXPECT_EQ(parts->band, "\n<!--STARTDATA-->\r\n<p>$engname</p>\r\n<!--ENDDATA-->\r\n");
    EXPECT_EQ(parts->tail, "\r\n</body>\r\n");

    // A missing file and a folder both give an empty result, not an exception.
    EXPECT_FALSE(ReadReportTemplate(dir.File("missing.htm")));
    EXPECT_FALSE(ReadReportTemplate(dir.Path()));
}

} // namespace
