// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "store/project_editor.h"

#include <QObject>
#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLCDNumber;
class QLabel;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace halvora {
class Dialogs;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class TForm1;

// The project editor on the "Projects" page: the Information panel (the project's fields with
// their counters) and the Options panel (the option check boxes and the tips). Every field writes
// through to the project file on each key release, every option on each click; loading a project
// writes nothing.
class ProjectPage final : public QObject {
    Q_OBJECT
public:
    ProjectPage(Workspace& workspace, TForm1& window, Dialogs& dialogs);
    ~ProjectPage() override;

    QLineEdit* Edit(EditorField field) const;
    QComboBox* Category() const { return m_category; }
    QCheckBox* Option(EditorOption option) const;
    QLCDNumber* Counter(EditorField field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildInformation(QWidget* area);
    void BuildOptions(QWidget* area);
    void LoadProject();
    void UpdateEnabled();
    void WriteField(EditorField field, QWidget* control, const QString& text);
    void ShowUrlProblem(const std::string& problem);
    void OptionClicked(EditorOption option, QCheckBox* box);
    void ShowCounter(EditorField field, const CounterState& state);
    void FormResize();

    Workspace& m_workspace;
    TForm1& m_window;
    Dialogs& m_dialogs;
    Subscription m_listsWatch;
    bool m_loading = false;

    QWidget* m_information = nullptr;
    QWidget* m_options = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_shader = nullptr;
    std::map<EditorField, QLineEdit*> m_edits;
    QComboBox* m_category = nullptr;
    QLabel* m_urlProblem = nullptr;
    std::map<EditorOption, QCheckBox*> m_boxes;
    std::map<EditorField, QLCDNumber*> m_counters;
};

} // namespace halvora::ui
