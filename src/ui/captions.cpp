// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/captions.h"

#include "core/messages.h"
#include "ui/text_codec.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolBox>
#include <QWidget>

namespace halvora::ui {

// Puts message-table texts on widgets, one control at a time or in one pass over a window. The two
// key-based setters find the control with FindControl and take its text by key. The whole-window
// pass gathers names and controls first, asks the message table once for all of them, and writes
// only what was found. Captions end in SetControlText, while panel texts go straight to the tool
// box.
bool SetControlText(QWidget* control, const QString& text)
{
    // A null control fails every cast and the window test, so it ends in the false branch. A combo
    // box that is not editable is not handled as one either.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setHtml(text);
    else if (control && control->isWindow())
        control->setWindowTitle(text);
    else
        return false;
    return true;
}

QWidget* FindControl(QWidget* window, const QString& name)
{
    if (!window)
        return nullptr;
    if (window->objectName().compare(name, Qt::CaseInsensitive) == 0)
        return window;
    // Only this window's own controls: the secondary windows are children of the main window.
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (child->window() == window->window() && child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

void ApplyCaptionsByName(QWidget* window, const std::function<bool(const QString&)>& skip)
{
    std::vector<std::string> names;
    std::vector<QWidget*> controls;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->objectName().isEmpty() || child->window() != window->window())
            continue;
        // Both lists grow together, so index i means the same control in each when the captions
        // are written below.
        names.push_back(child->objectName().toStdString());
        controls.push_back(child);
    }
    const auto captions = CaptionsByName(names);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto found = captions.find(names[i]);
        if (found == captions.end())
            continue;
        if (skip && skip(controls[i]->objectName()))
            continue;
        SetControlText(controls[i], FromBytes(found->second));
    }
}

void SetCaptionFromKey(QWidget* window, const QString& control, const char* key)
{
    if (QWidget* target = FindControl(window, control))
        SetControlText(target, FromBytes(MessageText(key)));
}

void SetPanelCaptionFromKey(QWidget* window, const QString& stack, int panel, const char* key)
{
    // A control that is no tool box gives a null cast and is passed over, as is panel 2 of a
    // two-panel stack.
    if (auto* box = qobject_cast<QToolBox*>(FindControl(window, stack)); box && panel < box->count())
        box->setItemText(panel, FromBytes(MessageText(key)));
}

} // namespace halvora::ui
