// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/errors.h"
#include "reports/report_generator.h"
#include "reports/report_preview.h"
#include "store/project_record.h"
#include "store/project_store.h"
#include "support/manual_clock.h"
#include "support/recording_dialogs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Rows are numbered from 0 in both name and address, so a test can tell from the output which row
// was written where.
std::vector<ReportRow> Rows(std::size_t count)
{
    std::vector<ReportRow> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({"E" + std::to_string(i), "http://e" + std::to_string(i) + ".example/", "OK",
                        "3/31/2026 10:30:00 AM", "ENGINE", "1"});
    return rows;
}

// Runs the same two steps as a real report, splitting the template and then filling it, but
// without files, so the results keep the exact line breaks.
std::string Build(const std::string& templateText, std::size_t rowCount, bool bands = true, HeadValues head = {})
{
    return BuildReportText(SplitReportTemplate(templateText), head, Rows(rowCount), bands);
}

// The head runs up to the start marker and the tail begins right after the end marker. The line
// break that followed the end marker belongs to the tail, which is where the empty line comes
// from.
TEST(ReportText, NoRowsGiveHeadAndTailWithoutTheMarkers)
{
    EXPECT_EQ(Build("H\r\n<!--STARTDATA-->\r\n<p>$engname</p>\r\n<!--ENDDATA-->\r\nT\r\n", 0), "H\r\n\r\nT\r\n");
}

// Every row writes a line feed, the band with its markers, and a CR LF. With the line break that
// opens the tail, this puts one empty line before each band and one before T.
TEST(ReportText, MarkersOnTheirOwnLinesRepeatWithExtraLineBreaks)
{
    const std::string text = Build("H\r\n<!--STARTDATA-->\r\n<p>$engname</p>\r\n<!--ENDDATA-->\r\nT\r\n", 2);
    const std::vector<std::string> expected = {"H",
                                               "",
                                               "<!--STARTDATA-->",
                                               "<p>E0</p>",
                                               "<!--ENDDATA-->",
                                               "",
                                               "<!--STARTDATA-->",
                                               "<p>E1</p>",
                                               "<!--ENDDATA-->",
                                               "",
                                               "T"};
    EXPECT_EQ(SplitTextLines(text), expected);
}

// $id is the row's index from 0, and the class alternates from band2 on even rows to band1 on odd
// ones. With bands off, $band becomes an empty text and the spaces around it stay, hence two
// spaces in a row in the expected text.
TEST(ReportText, RowPlaceholdersInTheirOrderWithBands)
{
    const std::string band = "<!--STARTDATA-->[$id $band $engname $engurl $engresult $engdatetime $engtype "
                             "$engcount]<!--ENDDATA-->\r\n";
    const struct {
        bool bands;
        std::vector<std::string> classes;
    } cases[] = {
        {true, {"band2", "band1", "band2"}},
        {false, {"", "", ""}},
    };
    for (const auto& c : cases) {
        const std::string text = Build(band, 3, c.bands);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            const std::string row = "[" + n + " " + c.classes[i] + " E" + n + " http://e" + n +
                                    ".example/ OK 3/31/2026 10:30:00 AM ENGINE 1]";
            EXPECT_NE(text.find(row), std::string::npos) << row << " in " << text;
        }
    }
}

// Head and band are filled separately, each with its own placeholders, and the tail is copied as
// it is. A placeholder in the wrong part therefore stays visible as text, while one that occurs
// twice in its own part is filled both times.
TEST(ReportText, HeadPlaceholdersStayOutOfTheTailAndRowPlaceholdersOutOfTheHead)
{
    HeadValues head;
    head.weburl = "http://site.example/";
    head.border = 4;
    const std::string text =
        Build("$weburl $border|$border $engname $id\r\n<!--STARTDATA-->$engname<!--ENDDATA-->\r\n$weburl $border\r\n",
              1, true, head);
    // The lone line feed before the start marker and the CR LF after the end marker are added for
    // the row; the next CR LF is the template's own and opens the tail.
    EXPECT_EQ(text, "http://site.example/ 4|4 $engname $id\r\n"
                    "\n<!--STARTDATA-->E0<!--ENDDATA-->\r\n"
                    "\r\n$weburl $border\r\n");
}

// The placeholders are replaced one after another over the whole text, $status first and $webcat
// last. The $webcat inside the status value is still found later and becomes "$status", which then
// stays because its turn has passed. Changing the order would change this result.
TEST(ReportText, HeadValuesInTheirOrderAndALaterPlaceholderInAValueIsFilledToo)
{
    HeadValues head;
    head.status = "Status: <b>Submission Complete...</b> $webcat";
    head.databases = "Submits to: Engines,";
    head.total = "Total: 7";
    head.ok = "OK 5";
    head.failed = "Failed: 1";
    head.timeout = "Timeout: 1";
    head.domain = "example.com [/a.htm]";
    head.border = 1;
    head.cellpadding = 2;
    head.cellspacing = 3;
    head.weburl = "http://example.com/a.htm";
    head.webtitle = "T";
    head.webdesc = "D";
    head.webkeys = "k1,k2";
    head.webcat = "$status";
    EXPECT_EQ(FillHead("$status|$databases|$total|$ok|$failed|$timeout|$domain|$border|$cellpadding|$cellspacing|"
                       "$weburl|$webtitle|$webdesc|$webkeys|$webcat",
                       head),
              "Status: <b>Submission Complete...</b> $status|Submits to: Engines,|Total: 7|OK 5|Failed: 1|Timeout: 1|"
              "example.com [/a.htm]|1|2|3|http://example.com/a.htm|T|D|k1,k2|$status");
}

// The status line is the program's own markup and goes in unchanged, whereas title, domain and the
// row's name, address and result are escaped. Escaping the status as well would show its bold tags
// as text in the report.
TEST(ReportText, OutsideTextIsEscapedWhileTheEntryLinesKeepTheirMarkup)
{
    HeadValues head;
    head.status = "Status: <b>Submission Complete...</b>";
    head.webtitle = "Tom & Jerry <script>";
    head.domain = "example.com [/a<b>.htm]";
    EXPECT_EQ(FillHead("$status $webtitle $domain", head),
              "Status: <b>Submission Complete...</b> Tom &amp; Jerry &lt;script&gt; example.com [/a&lt;b&gt;.htm]");

    ReportRow row{"<i>E</i>", "http://e.example/?a=1&b=2", "<script>alert(1)</script>", "d", "t", "1"};
    EXPECT_EQ(FillBand("$engname|$engurl|$engresult", row, 0, true),
              "&lt;i&gt;E&lt;/i&gt;|http://e.example/?a=1&amp;b=2|&lt;script&gt;alert(1)&lt;/script&gt;");
}

// The name joins the project's file name, the short date with its slashes taken out, and ".htm".
// 3/31/2026 becomes 3312026, so Index gives Index3312026.htm. Only slashes are removed: a pattern
// with dots keeps them, and a file name that already ends in .htm gets the date and a second
// ending.
TEST(ReportPathRule, ProjectFileNameAndShortDateWithoutSlashes)
{
    test::TempDir dir;
    test::ManualClock clock;
    const struct {
        const char* pattern;
        const char* file;
        const char* expected;
    } cases[] = {
        {"M/d/yyyy", "Index", "/data/domains/projects/example.com/Index3312026.htm"},
        {"MM/dd/yyyy", "_news_a.htm", "/data/domains/projects/example.com/_news_a.htm03312026.htm"},
        {"dd.MM.yyyy", "Index", "/data/domains/projects/example.com/Index31.03.2026.htm"},
    };
    for (const auto& c : cases) {
        const DateTexts dates(c.pattern, "h:mm:ss AP");
        const ProjectStore store(dir.Path(), dates, clock, nullptr);
        EXPECT_EQ(ReportPath(store, "example.com", c.file, dates, {2026, 3, 31}), dir.Path() + c.expected);
    }
}

// The template here uses bare line feeds, yet the file has CR LF throughout, including the line
// breaks added around the band, so line ends are unified when the report is written.
TEST(GenerateReportFile, WritesCrLfLinesAndNothingWithoutATemplate)
{
    test::TempDir dir;
    dir.Write("t.htm", "<h1>$domain</h1>\n<p>$webtitle: $ok</p>\n<!--STARTDATA-->\n<i>$engname</i>\n<!--ENDDATA-->\n");
    ReportOptions options;
    options.templateFile = dir.File("t.htm");
    // $domain is filled from the entry's top line and $ok from its ok line, while $webtitle comes
    // from the project record.
    EntryLines entry;
    entry.top = "example.com [Index]";
    entry.ok = "OK 3";
    ProjectRecord project;
    project.title = "Site";
    GenerateReport(dir.File("r.htm"), options, entry, Rows(1), project);
    EXPECT_EQ(dir.Read("r.htm"), "<h1>example.com [Index]</h1>\r\n<p>Site: OK 3</p>\r\n\r\n<!--STARTDATA-->\r\n"
                                 "<i>E0</i>\r\n<!--ENDDATA-->\r\n\r\n");

    options.templateFile = dir.File("missing.htm");
    // A template that cannot be read raises the error before the report file is created, so no
    // empty report is left behind.
    EXPECT_THROW(GenerateReport(dir.File("r2.htm"), options, entry, Rows(1), project), PlatformError);
    EXPECT_FALSE(dir.Exists("r2.htm"));
}

// The preview uses invented rows and head values, and only the layout options, here the border,
// come from the caller. The sample rows have no address, which is why $engurl leaves empty
// brackets.
TEST(Preview, FiftySampleRowsWithTheOptionValues)
{
    ReportOptions options;
    options.border = 3;
    const ReportTemplate parts =
        SplitReportTemplate("<table border=\"$border\">$status $domain $weburl\r\n<!--STARTDATA-->\r\n"
                            "<tr class=\"$band\"><td>$engname</td><td>$engresult $engtype $engcount $id "
                            "[$engurl] $engdatetime</td></tr>\r\n<!--ENDDATA-->\r\n</table>\r\n");
    const std::vector<std::string> lines = SplitTextLines(BuildPreviewText(parts, options, "3/31/2026 10:30:00 AM"));
    ASSERT_EQ(lines.front(), "<table border=\"3\">Status: <b>Submission Complete...</b> Test Website [/index1.htm] "
                             "http://www.example.com/index1.htm");
    std::vector<std::string> rows;
    // The template puts each table row on a line of its own, so counting the lines that begin with
    // the row tag counts the bands written.
    for (const std::string& line : lines)
        if (line.starts_with("<tr"))
            rows.push_back(line);
    // An assertion that ends the test, because the lines below read index 49 and would run past a
    // shorter list.
    ASSERT_EQ(rows.size(), kPreviewRows);
    EXPECT_EQ(rows[0], "<tr class=\"band2\"><td>Test Engine0</td><td>OK ENGINE 1 0 [] 3/31/2026 10:30:00 AM</td></tr>");
    EXPECT_EQ(rows[1], "<tr class=\"band1\"><td>Test Engine1</td><td>OK ENGINE 1 1 [] 3/31/2026 10:30:00 AM</td></tr>");
    EXPECT_EQ(rows[49],
              "<tr class=\"band1\"><td>Test Engine49</td><td>OK ENGINE 1 49 [] 3/31/2026 10:30:00 AM</td></tr>");
}

// Without a template the call throws before it writes or opens anything. Once the template exists,
// an older testreport.htm is replaced, and the path returned is the one that was opened.
TEST(Preview, WrittenToTheInstallationFolderAndOpened)
{
    test::TempDir dir;
    test::RecordingDialogs dialogs;
    ReportOptions options;
    options.templateFile = dir.File("t.htm");
    EXPECT_THROW(BuildPreview(dir.Path(), options, "now", dialogs), PlatformError);
    EXPECT_FALSE(dir.Exists("testreport.htm"));
    EXPECT_TRUE(dialogs.opened.empty());

    // A template without markers is all head: $total is filled with the number of sample rows, but
    // no row is written, so the file holds a single line.
    dir.Write("t.htm", "$total\n");
    dir.Write("testreport.htm", "old");
    EXPECT_EQ(BuildPreview(dir.Path(), options, "now", dialogs), dir.File("testreport.htm"));
    EXPECT_EQ(dir.Read("testreport.htm"), "Total: 50\r\n");
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{dir.File("testreport.htm")});
}

} // namespace
