// SPDX-License-Identifier: GPL-3.0-or-later
#include "engines/engine_editor.h"

#include "core/dialogs.h"
#include "core/messages.h"
#include "engines/engine_table.h"

namespace halvora {

namespace {

// Supplies the record editor's field list and the rules of its navigator bar. EngineEditorItems
// hands out one shared list, which MakeItems fills in from literals and from the names
// CategoryTypes generates. For the bar, NavigatorEnabled works out the usable buttons from the
// table's state and position, while PressNavigator passes a press on to the table without looking
// at those flags itself. MayOpenDatabasePage relies on DatabaseEditLocked for its answer and adds
// the warning.
std::vector<std::string> CategoryTypes()
{
    std::vector<std::string> types;
    // The bound is inclusive and the numbers are not padded, so the list runs from "Cat1" through
    // "Cat9" and "Cat10" to "Cat40".
    for (int i = 1; i <= 40; ++i)
        types.push_back("Cat" + std::to_string(i));
    return types;
}

std::vector<EngineEditorItem> MakeItems()
{
    using C = EngineColumn;
    using K = EngineItemKind;
    // Nothing ties these rows to EngineColumn at compile time: a column added to the enum needs
    // its own row at the matching place, or the editor lacks it. The three type choices repeat the
    // texts of kTypeEngine, kTypeFfa and kTypeNetworks, which the type filter also uses, so they
    // have to change together.
    return {
        {C::EName, "Engine name", K::Text, {}},
        {C::EngineType, "Engine Type", K::PickList, {"ENGINE", "FFA", "NETWORKS"}},
        {C::DbType, "db_type", K::Hidden, {}},
        {C::Trial, "trial", K::Hidden, {}},
        {C::ECountry, "Engine Country", K::Text, {}},
        {C::ECount, "Page Count", K::Integer, {}},
        {C::EFreq, "Max Submission", K::PickList, {"Daily", "Weekly", "Monthly", "Yearly"}},
        {C::EIndex, "Pages Allowed", K::PickList, {"All", "Index Only"}},
        {C::ESpecific, "Domain Specific", K::Text, {}},
        {C::EUrl, "Home Page", K::Text, {}},
        {C::CgiUrl, "Posting Page", K::Text, {}},
        {C::Method, "Method", K::PickList, {"POST", "GET"}},
        {C::Title, "Title Field", K::Text, {}},
        {C::Url, "URL Field", K::Text, {}},
        {C::Descr, "Description Field", K::Text, {}},
        {C::Cat, "Category Field", K::Text, {}},
        {C::CatType, "Category Type", K::PickList, CategoryTypes()},
        {C::FName, "First Name Field", K::Text, {}},
        {C::LName, "Last Name Field", K::Text, {}},
        {C::Company, "Company Field", K::Text, {}},
        {C::Add1, "Address 1 Field", K::Text, {}},
        {C::Add2, "Address 2 Field", K::Text, {}},
        {C::Email, "Email Field", K::Text, {}},
        {C::City, "City Field", K::Text, {}},
        {C::State, "State Field", K::Text, {}},
        {C::Zip, "Zip/Postal Field", K::Text, {}},
        {C::Country, "County Field", K::Text, {}},
        {C::Phone, "Phone Field", K::Text, {}},
        {C::Fax, "Fax Field", K::Text, {}},
        {C::Key1, "Keyword Field", K::Text, {}},
        {C::Username, "Username Field", K::Text, {}},
        {C::Password, "Password 1 Field", K::Text, {}},
        {C::Password2, "Password 2 Field", K::Text, {}},
        {C::Confirm, "Requires Confirmation", K::PickList, {"YES", "NO"}},
        {C::Hidden, "Hidden Fields", K::Text, {}},
    };
}

} // namespace

const std::vector<EngineEditorItem>& EngineEditorItems()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<EngineEditorItem> items = MakeItems();
    return items;
}

std::string_view NavigatorHint(NavigatorButton button)
{
    switch (button) {
    case NavigatorButton::First: return "First record";
    case NavigatorButton::Prior: return "Prior record";
    case NavigatorButton::Next: return "Next record";
    case NavigatorButton::Last: return "Last record";
    case NavigatorButton::Insert: return "Insert record";
    case NavigatorButton::Delete: return "Delete record";
    case NavigatorButton::Edit: return "Edit record";
    case NavigatorButton::Post: return "Post edit";
    case NavigatorButton::Cancel: return "Cancel edit";
    case NavigatorButton::Refresh: break;
    }
    // Refresh leaves the switch and ends up here, so a value outside the enum also gets a text.
    return "Refresh data";
}

std::array<bool, kNavigatorButtonCount> NavigatorEnabled(const EngineTable& table)
{
    // The braces set every flag to false, which is already the complete answer for a closed table.
    std::array<bool, kNavigatorButtonCount> enabled{};
    // The enum value is the index into the array, so NavigatorButton has to keep counting from 0
    // in the order of kNavigatorButtons.
    auto set = [&](NavigatorButton button, bool on) { enabled[static_cast<std::size_t>(button)] = on; };
    const EngineTableState state = table.State();
    if (state == EngineTableState::Closed)
        return enabled;
    const bool editing = state == EngineTableState::Edit || state == EngineTableState::Insert;
    // During an insert the position says nothing about where a move may go, so HasRecord decides
    // for both directions. When browsing with HasPrior false and HasNext true, First and Prior are
    // off and Next and Last on; in an insert with HasRecord true, all four are on.
    const bool prior = state == EngineTableState::Insert ? table.HasRecord() : table.HasPrior();
    const bool next = state == EngineTableState::Insert ? table.HasRecord() : table.HasNext();
    set(NavigatorButton::First, prior);
    set(NavigatorButton::Prior, prior);
    set(NavigatorButton::Next, next);
    set(NavigatorButton::Last, next);
    set(NavigatorButton::Insert, !editing);
    set(NavigatorButton::Delete, state != EngineTableState::Insert && table.HasRecord());
    set(NavigatorButton::Edit, !editing && table.HasRecord());
    set(NavigatorButton::Post, editing);
    set(NavigatorButton::Cancel, editing);
    set(NavigatorButton::Refresh, !editing);
    return enabled;
}

void PressNavigator(EngineTable& table, NavigatorButton button)
{
    // Without a default label, a compiler that checks enum switches can report a button added
    // without a case.
    switch (button) {
    case NavigatorButton::First: table.First(); break;
    case NavigatorButton::Prior: table.Prior(); break;
    case NavigatorButton::Next: table.Next(); break;
    case NavigatorButton::Last: table.Last(); break;
    case NavigatorButton::Insert: table.Insert(); break;
    case NavigatorButton::Delete: table.Delete(); break;
    case NavigatorButton::Edit: table.Edit(); break;
    case NavigatorButton::Post: table.Post(); break;
    case NavigatorButton::Cancel: table.Cancel(); break;
    case NavigatorButton::Refresh: break;
    }
}

bool DatabaseEditLocked(bool runTimerActive)
{
    return runTimerActive;
}

bool MayOpenDatabasePage(bool runTimerActive, Dialogs& dialogs)
{
    if (!DatabaseEditLocked(runTimerActive))
        return true;
    // OK is the only button, so there is no choice to act on and the page stays shut.
    dialogs.Execute(MessageText("nodbedit"), DialogType::Warning, ButtonOk);
    return false;
}

} // namespace halvora
