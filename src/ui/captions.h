// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace halvora::ui {

// Sets the caption of a control, or its text when it has no caption (labels, buttons, group boxes,
// line edits, windows). Returns false for a control of another kind.
bool SetControlText(QWidget* control, const QString& text);

// Finds a control of `window` (the window itself included, the windows it owns left out) by name,
// without regard to case.
QWidget* FindControl(QWidget* window, const QString& name);

// The by-name caption pass: every control of `window` (not of the windows it owns) whose name is a
// key of the message table gets that row's text. `skip` may hold controls back.
void ApplyCaptionsByName(QWidget* window, const std::function<bool(const QString&)>& skip = {});

// Sets the caption of the named control, or the text of panel `panel` (0-based) of a named panel
// stack, to the message of `key`. Missing controls are passed over.
void SetCaptionFromKey(QWidget* window, const QString& control, const char* key);
void SetPanelCaptionFromKey(QWidget* window, const QString& stack, int panel, const char* key);

} // namespace halvora::ui
