// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/reports_wiring.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "ui/history_grid.h"
#include "ui/main_window.h"
#include "ui/reports_page.h"
#include "workspace/workspace.h"

#include <QLayout>

namespace halvora::ui {

// Each widget is created as a child of its panel area, which then owns it, and is added to that
// area's layout, while the registered actions keep a raw page pointer and a workspace reference
// that must outlive them.
void WireReports(TForm1& form, Workspace& workspace)
{
    QWidget* reportsArea = form.PanelArea(Page::Reports);
    auto* page = new ReportsPage(workspace, reportsArea);
    reportsArea->layout()->addWidget(page);

    QWidget* historyArea = form.PanelArea(Page::Projects, 3);
    auto* grid = new HistoryGrid(workspace.History(), workspace.Dialogs(), historyArea);
    historyArea->layout()->addWidget(grid);

    form.RegisterAction(Action::ReportPreview, [page] { page->ReportPreClick(); });
    form.RegisterAction(Action::ClearHistory, [&workspace] {
        // A PlatformError ends here as a dialog instead of leaving the action's callback.
        try {
            workspace.ClearHistory();
        } catch (const PlatformError& error) {
            workspace.Dialogs().ShowError(error.what());
        }
    });
}

} // namespace halvora::ui
