// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLCDNumber;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace halvora {
class Dialogs;
class MetaTagCreator;
class MetaTagEditor;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class TForm1;

// The "MetaTag Creator" panel: the tag list with check marks (`TagList`), the name line
// (`TagName`), the value editors (`TagValue`, `TagValue2`), "Include when building meta tags"
// (`TagCheck`), the counters (`CharCount`, `WordCount`), `Warnings`, `Hints`, the element
// (`TagView`) and "Copy from project" (`MetaCopy`). It draws the creator's state and hands every
// user action to it.
class MetaTagCreatorView final : public QWidget {
    Q_OBJECT
public:
    MetaTagCreatorView(MetaTagCreator& creator, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MetaTagCreatorView() override;

    // Redraws every control from the creator.
    void Redraw();

private:
    void BuildControls();
    void RedrawList();
    void ShowCounter(QLCDNumber* led, int value, bool red);
    // Runs a handler; a file that cannot be written is shown, and marks `field` when given.
    bool Handle(const std::function<void()>& work, QWidget* field = nullptr);

    MetaTagCreator& m_creator;
    Dialogs& m_dialogs;
    Subscription m_watch;
    bool m_redrawing = false;

    QListWidget* m_tagList = nullptr;
    QLabel* m_tagName = nullptr;
    QLineEdit* m_tagValue = nullptr;
    QComboBox* m_tagValue2 = nullptr;
    QCheckBox* m_tagCheck = nullptr;
    QLCDNumber* m_charCount = nullptr;
    QLCDNumber* m_wordCount = nullptr;
    QLabel* m_warnings = nullptr;
    QLabel* m_hints = nullptr;
    QPlainTextEdit* m_tagView = nullptr;
    QPushButton* m_metaCopy = nullptr;
};

// The "MetaTag Editor" panel: the six buttons, the URL bar (`MetaUrlLabel`, `MetaUrl`, `MetaGo`)
// and the source box (`MetaSource`). The source box shows the editor's page decoded as UTF-8 when
// it is valid and as Latin-1 otherwise; what the user types goes back in the same encoding.
class MetaTagEditorView final : public QWidget {
    Q_OBJECT
public:
    MetaTagEditorView(MetaTagEditor& editor, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MetaTagEditorView() override;

    void Redraw();
    // The caret of the source box as a byte offset of the editor's source.
    std::size_t CaretOffset() const;

private:
    QPushButton* AddButton(const char* name, QWidget* parent);
    void SourceEdited();
    void Handle(const std::function<void()>& work);

    MetaTagEditor& m_editor;
    Dialogs& m_dialogs;
    Subscription m_watch;
    bool m_redrawing = false;
    std::uint64_t m_shownRevision = ~std::uint64_t(0); // the source that the box shows
    std::string m_shown;

    QWidget* m_urlBar = nullptr;
    QLabel* m_urlLabel = nullptr;
    QLineEdit* m_url = nullptr;
    QPushButton* m_go = nullptr;
    QPushButton* m_loadUrl = nullptr;
    QPlainTextEdit* m_source = nullptr;
};

// Puts both panels into the MetaTags page of the main window.
void InstallMetaTagPages(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
