// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dialogs.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace halvora {

// One row of the built-in message table: key=text. Header rows ("[lables]", "[errors]",
// "[question]") have an empty text and take no part in lookups.
struct MessageRow {
    std::string_view key;
    std::string_view text;
    bool header = false;
};

// The built-in table of user-visible texts, in table order, headers included.
const std::vector<MessageRow>& MessageTable();

// The text of the first row whose key equals `key` without regard to case; empty when none.
std::string MessageText(std::string_view key);
// The same with "%1", "%2", ... replaced by the arguments in order.
std::string MessageWith(std::string_view key, std::initializer_list<std::string_view> args);

// The by-name caption pass: for every row, in table order, a control whose name equals the row's
// key (without regard to case) gets the row's text; a control named by several rows keeps the last.
// Returns control name -> text for the controls that got a caption.
std::map<std::string, std::string> CaptionsByName(const std::vector<std::string>& controlNames);

// Where the message dialog puts its parts.
struct DialogLayout {
    int width = 0;
    int height = 0;
    int labelLeft = 60;
    int labelTop = 8;
    int step = 0;
    struct PlacedButton {
        DialogButton button;
        int left;
        int top;
    };
    std::vector<PlacedButton> buttons; // in placement order
};

// Rounds num/den to the nearest integer, halves to even.
int DivideRoundHalfEven(int num, int den);

// The geometry of the message dialog for a message label of the given size and a button set.
DialogLayout LayoutDialog(int labelWidth, int labelHeight, DialogButtons buttons);

// The result code of a dialog button.
int ResultOf(DialogButton button);

} // namespace halvora
