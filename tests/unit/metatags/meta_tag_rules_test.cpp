// SPDX-License-Identifier: GPL-3.0-or-later
#include "metatags/meta_tag_rules.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

// Pins down the rules for meta tag values: length and word count with their warnings, the element
// built from a value, and the room a value has in its file line. The tests are tables of inputs
// with exact expected results, mostly placed right at a limit, where an off-by-one would show.
// This helper builds values of a known length for them. Texts are compared letter by letter, so a
// changed wording of a warning or hint fails here too.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(EvaluateTagValue, LengthRulesAtTheLimits)
{
    // Both ends of a range are allowed: a Title of 30 or 60 characters has no warning, while 29 is
    // too short and 61 too long. Only too long turns the count red. Tags without a rule of their
    // own, such as Author, have no lower limit and may hold up to 250 characters.
    const struct {
        std::string name, value;
        int characters;
        bool red;
        std::string warnings, hints;
    } cases[] = {
        {"Title", Repeat("x", 61), 61, true, "Important! Title is to long",
         "Hint: Keep your Title length below 60 characters"},
        {"Title", Repeat("x", 60), 60, false, "None", "None"},
        {"Title", Repeat("x", 30), 30, false, "None", "None"},
        {"Title", Repeat("x", 29), 29, false, "Important! Title to short",
         "Hint: Keep your Title length above 30 characters"},
        {"Description", Repeat("x", 20), 20, false, "Important! Description to short",
         "Hint: Keep your Description length above 60 characters"},
        {"Description", Repeat("x", 150), 150, false, "None", "None"},
        {"Description", Repeat("x", 151), 151, true, "Important! Description is to long",
         "Hint: Keep your Description length below 150 characters"},
        {"Keywords", Repeat("x", 99), 99, false, "Important! Keywords to short",
         "Hint: Keep your Keywords length above 100 characters"},
        {"Keywords", Repeat("x", 250), 250, false, "None", "None"},
        {"Author", "", 0, false, "None", "None"},
        {"Author", Repeat("x", 251), 251, true, "Important! Author is to long",
         "Hint: Keep your Author length below 250 characters"},
        {"title", Repeat("x", 61), 61, false, "None", "None"}, // only "Title" has the title's rule
        // Characters, not bytes: 60 two-byte letters fit a title; Latin-1 bytes are one each.
        {"Title", Repeat("\xC3\xA9", 60), 60, false, "None", "None"},
        {"Title", Repeat("\xE9", 61), 61, true, "Important! Title is to long",
         "Hint: Keep your Title length below 60 characters"},
    };
    for (const auto& c : cases) {
        const TagValueState state = EvaluateTagValue(c.name, c.value);
        // The message gives the size in bytes to tell the rows apart; it can differ from the
        // character count, as in the row with 60 two-byte letters, which prints 120.
        EXPECT_EQ(state.characters, c.characters) << c.name << " " << c.value.size();
        EXPECT_EQ(state.charactersRed, c.red) << c.name << " " << c.value.size();
        EXPECT_EQ(state.warnings, c.warnings) << c.name << " " << c.value.size();
        EXPECT_EQ(state.hints, c.hints) << c.name << " " << c.value.size();
    }
}

TEST(EvaluateTagValue, WordsBySeparatorOfTheTag)
{
    // Keywords are split at commas, the other tags here at blanks. The count is the separators
    // plus one, so empty pieces count: "," gives 2 and two blanks in a row give 3. An empty value
    // is the exception with 0 words.
    const struct {
        const char *name, *value;
        int words;
    } cases[] = {
        {"Keywords", "red,green,blue", 3},
        {"Keywords", "red green blue", 1},
        {"Title", "red green blue", 3},
        {"Title", "red,green,blue", 1},
        {"Keywords", "", 0},
        {"Title", "", 0},
        {"Keywords", ",", 2},
        {"Description", "two  blanks", 3},
    };
    for (const auto& c : cases) {
        const TagValueState state = EvaluateTagValue(c.name, c.value);
        EXPECT_EQ(state.words, c.words) << c.name << " '" << c.value << "'";
        EXPECT_FALSE(state.wordsRed);
    }
    // The empty value of the three ruled tags is too short, of any other tag fine.
    for (const char* name : {"Title", "Description", "Keywords"})
        EXPECT_NE(EvaluateTagValue(name, "").warnings.find("to short"), std::string::npos) << name;
    // The 61 blanks give 62 words by the same counting, which is over the limit for a Title.
    EXPECT_TRUE(EvaluateTagValue("Title", Repeat("a ", 61)).wordsRed);
}

TEST(BuildMetaTag, Elements)
{
    // Exactly "Title" becomes a TITLE element, and its type is ignored; in any other spelling it
    // is an ordinary META element, with the type as the attribute that holds the name. Double
    // quotes are replaced inside the CONTENT attribute but not in TITLE, where they end nothing.
    // An ampersand is left alone, so an entity the user typed is not escaped a second time.
    const struct {
        const char *name, *value, *type, *element;
    } cases[] = {
        {"Title", "Hand-made widgets", "name", "<TITLE>Hand-made widgets</TITLE>"},
        {"title", "Hand-made widgets", "name", "<META name=\"title\" CONTENT=\"Hand-made widgets\">"},
        {"Description", "Widgets", "name", "<META name=\"Description\" CONTENT=\"Widgets\">"},
        {"Refresh", "5; url=http://example.com/", "http-equiv",
         "<META http-equiv=\"Refresh\" CONTENT=\"5; url=http://example.com/\">"},
        {"Author", "", "name", "<META name=\"Author\" CONTENT=\"\">"},
        {"Author", "", "", "<META =\"Author\" CONTENT=\"\">"},
        // A quote would end the attribute; the user's own entities and markup stay as typed.
        {"Description", "The \"best\" widgets &amp; <b>more</b>", "name",
         "<META name=\"Description\" CONTENT=\"The &quot;best&quot; widgets &amp; <b>more</b>\">"},
        {"Title", "Say \"hi\"", "name", "<TITLE>Say \"hi\"</TITLE>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildMetaTag(c.name, c.value, c.type), c.element) << c.name;
}

TEST(MaxValueBytes, TheRestOfTheFileLine)
{
    // Name and value share 254 bytes, which with the equals sign makes a line of 255: "Title"
    // takes 5 and leaves 249, "Keywords" takes 8 and leaves 246.
    EXPECT_EQ(MaxValueBytes("Title"), 249u);
    EXPECT_EQ(MaxValueBytes("Keywords"), 246u);
    // A name longer than the line leaves 0; the unsigned result must not wrap round to a huge
    // number.
    EXPECT_EQ(MaxValueBytes(std::string(300, 'k')), 0u);
}

} // namespace
