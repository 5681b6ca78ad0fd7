// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "doorway/doorway_options.h"

#include <QTextBrowser>
#include <QWidget>
#include <functional>
#include <string>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace halvora {
class Dialogs;
class DoorwayBuilder;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class TForm1;

// The embedded viewer of the doorway preview (`WebBrowser1`). It shows the page it is given and
// goes nowhere else: a link is not followed, a navigation that the builder's filter refuses does
// not happen, and nothing outside the page is loaded (no pictures, no style sheets, no scripts).
class DoorwayBrowser final : public QTextBrowser {
    Q_OBJECT
public:
    explicit DoorwayBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

// "Doorway Page Options": border, colours, spacing, the two fonts and "Java Redirect", and
// "Save Properties" (`SaveDoorProp`) below the builder's panels.
class DoorwayOptionsView final : public QWidget {
    Q_OBJECT
public:
    explicit DoorwayOptionsView(DoorwayBuilder& builder, QWidget* parent = nullptr);
    ~DoorwayOptionsView() override;

    void Redraw();
    // The colour button of an option; tests set colours through it without the colour dialog.
    void SetColour(QToolButton* button, DoorwayColour colour);

private:
    QToolButton* AddColour(const char* name, QWidget* parent);
    DoorwayOptions ItemValues() const;
    void ItemEdited();

    DoorwayBuilder& m_builder;
    Subscription m_watch;
    bool m_redrawing = false;
    QSpinBox* m_border = nullptr;
    QToolButton* m_borderColour = nullptr;
    QToolButton* m_pageBg = nullptr;
    QToolButton* m_tableBg = nullptr;
    QSpinBox* m_cellpadding = nullptr;
    QSpinBox* m_cellspacing = nullptr;
    QComboBox* m_titleFace = nullptr;
    QSpinBox* m_titleSize = nullptr;
    QToolButton* m_titleColour = nullptr;
    QComboBox* m_bodyFace = nullptr;
    QSpinBox* m_bodySize = nullptr;
    QToolButton* m_bodyColour = nullptr;
    QComboBox* m_java = nullptr;
};

// "Customize Doorway Page Content": the Header, Body and Footer texts (`Memo1`, `Memo2`, `Memo3`).
class DoorwayContentView final : public QWidget {
    Q_OBJECT
public:
    explicit DoorwayContentView(DoorwayBuilder& builder, QWidget* parent = nullptr);
    ~DoorwayContentView() override;

    void Redraw();

private:
    void TextEdited();

    DoorwayBuilder& m_builder;
    Subscription m_watch;
    bool m_redrawing = false;
    QPlainTextEdit* m_memos[3] = {};
};

// "Doorway Page Preview and Save": the template list "Select Table Style" with its thumbnails, the
// preview, "Preview" (`DoorPre`) and "Save As" (`DoorSave`).
class DoorwayPreviewView final : public QWidget {
    Q_OBJECT
public:
    DoorwayPreviewView(DoorwayBuilder& builder, Dialogs& dialogs, QWidget* parent = nullptr);
    ~DoorwayPreviewView() override;

    void Redraw();
    void DoorPreClick();
    void DoorSaveClick();

private:
    DoorwayBuilder& m_builder;
    Dialogs& m_dialogs;
    Subscription m_watch;
    bool m_redrawing = false;
    std::string m_shown;
    QListWidget* m_templates = nullptr;
    DoorwayBrowser* m_browser = nullptr;
    QPushButton* m_save = nullptr;
};

// Puts the doorway panels into the Doorways page of the main window.
void InstallDoorwayPages(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
