// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_source.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Checks the text functions for putting meta tags into a page: deleting the old ones, inserting or
// pasting a new block, finding the offset of a caret, and settling line breaks and file names.
// Each test is a table of inputs with their exact results. Tag blocks end their lines with a lone
// CR, and the inserting functions keep it; NormalizeLineBreaks and SaveAsText turn such breaks
// into CRLF.
TEST(DeleteMetaTags, ElementsAndTitle)
{
    // In the row about joins, removing "<meta x>" from "<me<meta x>ta y>z" leaves "<meta y>z". The
    // search must look at that place again, or the new element would stay.
    const struct {
        const char *page, *expected;
    } cases[] = {
        // A meta element on a line of its own leaves no empty line.
        {"<head>\r\n<meta name=\"a\" content=\"b\">\r\n<p>\r\n", "<head>\r\n<p>\r\n"},
        {"<head>\r\n<META NAME=\"a\">\r\n<Meta name=\"b\">\r\n</head>", "<head>\r\n</head>"},
        // A lone CR goes; an LF without a CR before it stays.
        {"<meta a>\r<p>", "<p>"},
        {"<meta a>\n<p>", "\n<p>"},
        {"a<meta x>b<meta y>c", "abc"},
        // Any element whose name starts with the letters meta.
        {"<metadata>x</metadata>", "x</metadata>"},
        // Unclosed: everything from it to the end.
        {"<p>keep</p><meta name=\"a\" content=\"b\r\nlost", "<p>keep</p>"},
        // A join left by a removal is looked at again.
        {"<me<meta x>ta y>z", "z"},
        // The first title goes with its content; the line break after it stays.
        {"<head>\r\n<TITLE>Old</Title>\r\n</head>", "<head>\r\n\r\n</head>"},
        {"<title>One</title><title>Two</title>", "<title>Two</title>"},
        {"<title>Kept", "<title>Kept"},
        {"<title lang=\"en\">Kept</title>", "<title lang=\"en\">Kept</title>"},
        // An end tag before the title is not the title's end.
        {"</title>a<title>b</title>c", "</title>ac"},
        {"no tags at all", "no tags at all"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeleteMetaTags(c.page), c.expected) << c.page;
}

TEST(DeleteMetaTags, KeepsOtherBytesAsTheyAre)
{
    // A lone E9 byte is not valid UTF-8, so this fails if the text is decoded on the way. The
    // title leaves its line break behind and the meta element takes its own along, hence the
    // single CRLF at the start of the result.
    const std::string latin1 = "<title>Caf\xE9</title>\r\n<meta name=\"x\">\r\n<p>\xE9t\xE9</p>";
    EXPECT_EQ(DeleteMetaTags(latin1), "\r\n<p>\xE9t\xE9</p>");
}

TEST(InjectMetaTags, AfterTheHeadTag)
{
    const std::string block = "<TITLE>T</TITLE>\r<META name=\"Author\" CONTENT=\"A\">\r";
    const struct {
        std::string page;
        std::string block;
        // No value means that the page has no complete head tag, which differs from a page
        // returned with an empty block.
        std::optional<std::string> expected;
    } cases[] = {
        {"<html><HEAD>\r\n</HEAD>", block, "<html><HEAD>\r" + block + "\r\n</HEAD>"},
        {"<head lang=\"en\">\r\n</head>", block, "<head lang=\"en\">\r" + block + "\r\n</head>"},
        {"<Head>x", "", std::string("<Head>\rx")}, // no included tags: a lone CR
        {"<html><body>no head</body></html>", block, std::nullopt},
        {"<html><head", block, std::nullopt},
        // A header element is not the head.
        {"<header>h</header><head>", block, "<header>h</header><head>\r" + block},
        {"<body><header>h</header></body>", block, std::nullopt},
    };
    // The block goes right after the ">" of the head tag with one CR before it, so the line break
    // the page had there now follows the block.
    for (const auto& c : cases)
        EXPECT_EQ(InjectMetaTags(c.page, c.block), c.expected) << c.page;
}

TEST(PasteMetaTags, AtTheCaret)
{
    const std::string page = "one\r\ntwo\r\nthree\r\n";
    const std::string block = "<TITLE>T</TITLE>\r";
    const struct {
        std::size_t line, column;
        std::string expected;
    } cases[] = {
        {0, 0, block + page},
        {2, 0, "one\r\ntwo\r\n" + block + "three\r\n"},
        {1, 2, "one\r\ntw" + block + "o\r\nthree\r\n"},
        {1, 99, "one\r\ntwo" + block + "\r\nthree\r\n"},
        {3, 0, page + block},
        {9, 0, page + block},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteMetaTags(page, SourceOffset(page, c.line, c.column), block), c.expected)
            << c.line << ":" << c.column;
    EXPECT_EQ(PasteMetaTags(page, 4, ""), page);
    // An offset beyond the text appends: 99 is taken as 2 here.
    EXPECT_EQ(PasteMetaTags("ab", 99, "x"), "abx");
}

TEST(SourceOffset, LinesEndAtAnyLineBreak)
{
    const std::string text = "a\rbc\nd\r\ne";
    const struct {
        std::size_t line, column, offset;
    } cases[] = {{0, 0, 0}, {0, 5, 1}, {1, 0, 2}, {1, 1, 3}, {2, 1, 6}, {3, 0, 8}, {3, 4, 9}, {4, 0, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(SourceOffset(text, c.line, c.column), c.offset) << c.line << ":" << c.column;
}

TEST(LineBreaks, NormalizedAndSaved)
{
    // Saving also adds a final CRLF where none is, except to an empty text. Only CR followed by LF
    // is a pair, so "\n\r" is two breaks.
    const struct {
        const char *text, *normalized, *saved;
    } cases[] = {
        {"", "", ""},
        {"a", "a", "a\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n", "a\r\n", "a\r\n"},
        {"a\n\n", "a\r\n\r\n", "a\r\n\r\n"},
        {"<TITLE>T</TITLE>\r<META x>\r", "<TITLE>T</TITLE>\r\n<META x>\r\n", "<TITLE>T</TITLE>\r\n<META x>\r\n"},
        {"\n\r", "\r\n\r\n", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.normalized) << c.text;
        EXPECT_EQ(SaveAsText(c.text), c.saved) << c.text;
    }
}

TEST(FileChoices, TypesAndDefaultExtension)
{
    EXPECT_EQ(HtmlFileTypes(), "*.htm *.html (*.htm *.html);;*.shtm *.shtml (*.shtm *.shtml);;*.asp (*.asp);;"
                               "*.php *.php3 (*.php *.php3);;*.cfm (*.cfm);;All Files (*)");
    // Only the last part of the path is searched for an extension, and a dot at its start does not
    // count: "/home/a.b/page" and ".hidden" both get one. An extension already there is kept,
    // whichever it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/page", "/home/ann/page.html"}, {"/home/ann/page.htm", "/home/ann/page.htm"},
        {"/home/a.b/page", "/home/a.b/page.html"}, {"page.php", "page.php"},
        {"/tmp/.hidden", "/tmp/.hidden.html"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(WithDefaultExtension(path, "html"), expected);
}

} // namespace
