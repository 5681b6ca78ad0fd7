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

// A line edit whose text stays within `maxBytes` bytes of UTF-8 (0: no limit of its own): a key
// that would make it longer is taken back; a longer text set by the program (a loaded value) can
// still be shortened.
QLineEdit* MakeLimitedEdit(std::size_t maxBytes, QWidget* parent);

// Marks a field whose text could not be written, or clears the mark: a tinted background and the
// reason as its tool tip. The property "unsaved" tells tests.
void MarkUnsaved(QWidget* field, bool unsaved, const QString& reason = {});

} // namespace halvora::ui
