// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engines/engine_record.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

class Dialogs;
class EngineTable;

// What the record editor shows for a column.
enum class EngineItemKind {
    Text,     // free text
    PickList, // one of `choices` (a stored value outside the list is shown as it is)
    Integer,  // a whole number
    Hidden,   // carried, not shown
};

struct EngineEditorItem {
    EngineColumn column;
    std::string_view caption;
    EngineItemKind kind;
    std::vector<std::string> choices; // pick lists only
};

// The record editor's items in column order: every column but `id`, with `db_type` and `trial`
// hidden.
const std::vector<EngineEditorItem>& EngineEditorItems();

// The record editor's caption.
inline constexpr std::string_view kEngineEditorCaption = "Search Engine Editor";

// The navigator's ten buttons, in bar order.
enum class NavigatorButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
inline constexpr std::size_t kNavigatorButtonCount = 10;
inline constexpr std::array<NavigatorButton, kNavigatorButtonCount> kNavigatorButtons = {
    NavigatorButton::First,  NavigatorButton::Prior,   NavigatorButton::Next, NavigatorButton::Last,
    NavigatorButton::Insert, NavigatorButton::Delete,  NavigatorButton::Edit, NavigatorButton::Post,
    NavigatorButton::Cancel, NavigatorButton::Refresh,
};

// "First record", "Prior record", ... "Refresh data".
std::string_view NavigatorHint(NavigatorButton button);

// Which navigator buttons can be used now. Browsing: moves where there is a record to move to,
// Insert and Refresh, Delete and Edit on a record. Editing or inserting: moves (they post first),
// Post and Cancel, and Delete of an edited record. A closed table: none.
std::array<bool, kNavigatorButtonCount> NavigatorEnabled(const EngineTable& table);

// Carries out a navigator button on the table ("Refresh data" only asks for a redraw).
void PressNavigator(EngineTable& table, NavigatorButton button);

// The database page may not open while a submission run is active (its timer runs); a paused run
// does not lock it.
bool DatabaseEditLocked(bool runTimerActive);

// For the Database tab and the three Database menu commands: while locked shows `nodbedit` as a
// warning with OK and returns false; otherwise returns true.
bool MayOpenDatabasePage(bool runTimerActive, Dialogs& dialogs);

} // namespace halvora
