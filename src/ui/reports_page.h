// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "reports/report_options.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace halvora {
class Workspace;
}

namespace halvora::ui {

// The Reports page: the report options inspector (`InspectorBar3`: "Border", "Bands",
// "Cellpadding", "Cellspacing", "Template File" with its browse button), "Preview" (`ReportPre`) and
// "Save  Properties" (`SaveRep`). The values live in the workspace's ReportOptionsEditor; the page
// shows them and passes every edit on.
class ReportsPage final : public QWidget {
    Q_OBJECT
public:
    ReportsPage(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the editor's current values and the enabled state of "Save  Properties".
    void LoadItems();

    void InspectorBar3EditSpinChange();
    void InspectorBar3EditUpdate();
    void InspectorBar3EditBtnClick();
    void SaveRepClick();
    void ReportPreClick();

private:
    ReportOptions ItemValues() const;
    void ItemEdited();
    void ShowSaveState();

    Workspace& m_workspace;
    QSpinBox* m_border = nullptr;
    QCheckBox* m_bands = nullptr;
    QSpinBox* m_cellpadding = nullptr;
    QSpinBox* m_cellspacing = nullptr;
    QLineEdit* m_templateFile = nullptr;
    QToolButton* m_browse = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_save = nullptr;
    bool m_loading = false;
};

} // namespace halvora::ui
