// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/messages.h"

#include <gtest/gtest.h>

using namespace halvora;

// Checks the message table and what is built on it: lookup of a text by key, filling in arguments,
// captions for named controls and the geometry of a message dialog. Rows of the table are either
// headers, whose key is in brackets, or messages, and their order matters to the first test. The
// lookups take a key and return text, while the layout test works from sizes and button flags
// alone. Expected strings are exact, including odd spelling and spacing, so a change to the
// table's wording has to be made here too.
TEST(MessageTable, HeadersAndOrder)
{
    const auto& table = MessageTable();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().key, "[lables]");
    std::vector<std::string_view> headers;
    for (const auto& row : table)
        if (row.header)
            headers.push_back(row.key);
    EXPECT_EQ(headers, (std::vector<std::string_view>{"[lables]", "[errors]", "[question]"}));
    EXPECT_EQ(table.back().key, "deleteallpro");
}

TEST(MessageText, LookupWithoutRegardToCase)
{
    struct Case {
        const char *key, *text;
    };
    // Keys are text even when they look like numbers. A header's key gives an empty text, just as
    // an unknown key does.
    const Case cases[] = {
        {"nodbedit", "Sorry you can not edit the database while a submission is active."},
        {"NODBEDIT", "Sorry you can not edit the database while a submission is active."},
        {"175", "You have no domain groups created. Do you want to create your first Domain group now?"},
        {"102", "Add Just this Project  \"I will fill out the rest\""},
        {"wrongdomain",
         "You can not add a different domain to this project group. Select \"New Domain' to add this url."},
        {"missing", ""},
        {"[errors]", ""},
        {"152", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageText(c.key), c.text) << c.key;
    // The space at the end belongs to the text and must not be trimmed.
    EXPECT_EQ(MessageText("60").back(), ' ');
}

TEST(MessageWith, PutsEachArgumentInItsPlaceOnce)
{
    struct Case {
        // The arrays behind these lists live as long as cases does, because the lists are members
        // set directly by the braces.
        std::initializer_list<std::string_view> args;
        const char* text;
    };
    // Marks are looked for in the message, not in text already put in. Replacing %1 and then %2
    // over the result would turn "50%2off" into "50Blogoff".
    const Case cases[] = {
        {{"Home", "Blog"},
         "\"Home\" cannot be added: its files would be those of the project \"Blog\" of this domain "},
        // Text put in for %1 that holds "%2" (a project's name) was replaced again by the next argument.
        {{"50%2off", "Blog"},
         "\"50%2off\" cannot be added: its files would be those of the project \"Blog\" of this domain "},
        // A missing argument leaves its mark.
        {{"Home"}, "\"Home\" cannot be added: its files would be those of the project \"%2\" of this domain "},
    };
    // Compared by its beginning because the message may go on after the part given here.
    for (const Case& c : cases)
        EXPECT_TRUE(MessageWith("sameprojectfile", c.args).starts_with(c.text))
            << MessageWith("sameprojectfile", c.args);
}

TEST(CaptionsByName, AppliesRowsToControlsOfTheSameName)
{
    const auto captions = CaptionsByName({"Label1", "SubmitFFA", "startsub", "Label2"});
    EXPECT_EQ(captions.at("Label1"), "Minimum Required Fields");
    EXPECT_EQ(captions.at("SubmitFFA"), "Submit to FFA's, Classifieds");
    EXPECT_EQ(captions.at("Label2"), "URL:");
    // A control without a row gets no entry at all, rather than an empty caption.
    EXPECT_EQ(captions.count("startsub"), 0u) << "no row names it";
}

TEST(DialogLayout, Geometry)
{
    struct Case {
        int labelWidth;
        DialogButtons buttons;
        int width, step;
        std::vector<int> lefts;
    };
    // The step is the width divided by the number of buttons plus one, rounded, and button i
    // stands at i * step - 45. For two buttons in 300 that is 100, so 55 and 155. A label of 450
    // gives a width of 550, but five buttons take 508 even with a label of 100.
    const Case cases[] = {
        {200, ButtonYes | ButtonNo, 300, 100, {55, 155}},
        {200, ButtonOk, 300, 150, {105}},
        {100, ButtonYes | ButtonNo | ButtonOk | ButtonCancel | ButtonAbort, 508, 85, {40, 125, 210, 295, 380}},
        {450, ButtonYes | ButtonNo | ButtonOk | ButtonCancel | ButtonAbort, 550, 92, {47, 139, 231, 323, 415}},
        // NoToAll and YesToAll take a share of the spacing without a button of their own.
        {200, ButtonOk | ButtonYesToAll, 300, 100, {55}},
        // 302 / 4 = 75.5 rounds to 76 (even); 310 / 4 = 77.5 rounds to 78.
        {202, ButtonYes | ButtonNo | ButtonOk, 302, 76, {31, 107, 183}},
        {210, ButtonYes | ButtonNo | ButtonOk, 310, 78, {33, 111, 189}},
    };
    for (const Case& c : cases) {
        const DialogLayout layout = LayoutDialog(c.labelWidth, 13, c.buttons);
        EXPECT_EQ(layout.width, c.width) << c.labelWidth;
        // The label's height of 13 plus 100.
        EXPECT_EQ(layout.height, 113);
        EXPECT_EQ(layout.step, c.step);
        std::vector<int> lefts;
        for (const auto& b : layout.buttons) {
            lefts.push_back(b.left);
            EXPECT_EQ(b.top, layout.height - 60);
        }
        // Comparing the whole list also checks how many buttons were placed.
        EXPECT_EQ(lefts, c.lefts) << c.labelWidth;
    }
    // The flags carry no order of their own; Yes comes before No however they are combined.
    EXPECT_EQ(LayoutDialog(10, 13, ButtonNo | ButtonYes).buttons.front().button, ButtonYes);
}
