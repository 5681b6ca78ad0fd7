// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

class QLineEdit;
class QWidget;

namespace halvora {
class Dialogs;
}

namespace halvora::ui {

// Runs an event's work; a PlatformError (a write that failed) is shown by the default error
// handler and the rest of the work is skipped. Returns false when it failed.
bool ReportingErrors(Dialogs& dialogs, const std::function<void()>& work);

// A line edit whose text stays within `maxBytes` bytes of UTF-8 (0: no limit of its own), however
// the text comes: typed, pasted, dropped or middle-clicked. What does not fit of an insertion is
// left out, so that the field holds what will be kept. A longer text set with SetLimitedText (a
// loaded value) is shown whole and can be shortened, not lengthened.
QLineEdit* MakeLimitedEdit(std::size_t maxBytes, QWidget* parent);
// Gives an existing line edit (an editable combo box's) the same limit.
void LimitBytes(QLineEdit* edit, std::size_t maxBytes);
// Sets the text of a limited edit as the program's value: a longer text stays whole.
void SetLimitedText(QLineEdit* edit, const QString& text);

// Marks a field whose text could not be written, or clears the mark: a tinted background and the
// reason as its tool tip. The property "unsaved" tells tests.
void MarkUnsaved(QWidget* field, bool unsaved, const QString& reason = {});

} // namespace halvora::ui
