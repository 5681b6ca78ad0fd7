// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs.h"
#include "engines/engine_editor.h"
#include "engines/engine_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace halvora;

namespace {

using C = EngineColumn;
using B = NavigatorButton;

TEST(EngineEditor, ItemsFollowTheColumnOrderWithoutId)
{
    const auto& items = EngineEditorItems();
    ASSERT_EQ(items.size(), kEngineColumnCount - 1);
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].column, static_cast<C>(i + 1));
    // The list has no item for the id, so each column sits one place before its own index. C::Id
    // must not be passed here, as it has no item.
    auto item = [&](C column) { return items[ColumnIndex(column) - 1]; };
    EXPECT_EQ(item(C::DbType).kind, EngineItemKind::Hidden);
    EXPECT_EQ(item(C::Trial).kind, EngineItemKind::Hidden);
    EXPECT_EQ(item(C::ECount).kind, EngineItemKind::Integer);
    EXPECT_EQ(item(C::EName).caption, "Engine name");
    EXPECT_EQ(item(C::Country).caption, "County Field");
    EXPECT_EQ(item(C::Hidden).caption, "Hidden Fields");
    EXPECT_EQ(item(C::EngineType).choices, (std::vector<std::string>{"ENGINE", "FFA", "NETWORKS"}));
    EXPECT_EQ(item(C::EFreq).choices, (std::vector<std::string>{"Daily", "Weekly", "Monthly", "Yearly"}));
    EXPECT_EQ(item(C::EIndex).choices, (std::vector<std::string>{"All", "Index Only"}));
    EXPECT_EQ(item(C::Method).choices, (std::vector<std::string>{"POST", "GET"}));
    EXPECT_EQ(item(C::Confirm).choices, (std::vector<std::string>{"YES", "NO"}));
    ASSERT_EQ(item(C::CatType).choices.size(), 40u);
    EXPECT_EQ(item(C::CatType).choices.front(), "Cat1");
    EXPECT_EQ(item(C::CatType).choices.back(), "Cat40");
}

TEST(EngineEditor, NavigatorButtonsFollowTheTableState)
{
    test::TempDir dir;
    dir.Write("data.czc", "1,A\r\n2,B\r\n3,C\r\n");
    EngineTable table(dir.File("data.czc"));

    // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    using Row = std::array<bool, kNavigatorButtonCount>;
    // Before Open there is nothing to act on, so all ten buttons are off.
    EXPECT_EQ(NavigatorEnabled(table), Row{});
    table.Open();
    // Open puts the cursor on the first of three records: nothing lies before it, and with no edit
    // pending there is nothing to post or cancel.
    EXPECT_EQ(NavigatorEnabled(table), (Row{0, 0, 1, 1, 1, 1, 1, 0, 0, 1}));
    table.Next();
    EXPECT_EQ(NavigatorEnabled(table), (Row{1, 1, 1, 1, 1, 1, 1, 0, 0, 1}));
    table.Last();
    EXPECT_EQ(NavigatorEnabled(table), (Row{1, 1, 0, 0, 1, 1, 1, 0, 0, 1}));
    PressNavigator(table, B::Edit);
    // A pending edit turns off Insert, Edit and Refresh and turns on Post and Cancel. Delete and
    // the moves back stay on.
    EXPECT_EQ(NavigatorEnabled(table), (Row{1, 1, 0, 0, 0, 1, 0, 1, 1, 0}));
    PressNavigator(table, B::Cancel);
    PressNavigator(table, B::Insert);
    // The new record goes in before the last one, so a record now follows the cursor and Next and
    // Last come on. Delete is off, since the new record is not stored yet.
    EXPECT_EQ(NavigatorEnabled(table), (Row{1, 1, 1, 1, 0, 0, 0, 1, 1, 0}));
    PressNavigator(table, B::Cancel);
    // No record has this type, so the view is empty although the table still has three lines. Only
    // Insert and Refresh remain.
    table.SetFilter("none");
    EXPECT_EQ(NavigatorEnabled(table), (Row{0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(EngineEditor, NavigatorHints)
{
    std::vector<std::string_view> hints;
    for (const B button : kNavigatorButtons)
        hints.push_back(NavigatorHint(button));
    EXPECT_EQ(hints, (std::vector<std::string_view>{"First record", "Prior record", "Next record", "Last record",
                                                    "Insert record", "Delete record", "Edit record", "Post edit",
                                                    "Cancel edit", "Refresh data"}));
}

// Keeps the arguments of each Execute call and answers ResultOk at once, so a test can check a
// message without a desktop. The file choosers answer as if the user had cancelled.
struct RecordingDialogs final : Dialogs {
    std::vector<std::tuple<std::string, DialogType, DialogButtons>> shown;
    int Execute(const std::string& message, DialogType type, DialogButtons buttons, int) override
    {
        shown.emplace_back(message, type, buttons);
        return ResultOk;
    }
    void ShowError(const std::string&) override {}
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    void OpenWithDesktop(const std::string&) override {}
};

TEST(EngineEditor, TheDatabasePageIsLockedOnlyWhileARunIsActive)
{
    RecordingDialogs dialogs;
    // With no run active the page opens silently; the empty list shows that no message came up.
    EXPECT_TRUE(MayOpenDatabasePage(false, dialogs));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(MayOpenDatabasePage(true, dialogs));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(std::get<0>(dialogs.shown[0]), "Sorry you can not edit the database while a submission is active.");
    EXPECT_EQ(std::get<1>(dialogs.shown[0]), DialogType::Warning);
    EXPECT_EQ(std::get<2>(dialogs.shown[0]), ButtonOk);
}

} // namespace
