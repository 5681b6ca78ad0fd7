// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"

#include <QTableWidget>
#include <array>

class QLabel;

namespace halvora {
class Dialogs;
class HistoryView;
} // namespace halvora

namespace halvora::ui {

// The submission history of the project open in the editor: four columns, the history file's first
// line as the heading row, the cells' HTML rendered; a click on a link (the report) opens its target
// with the desktop. It redraws whenever the history view changes.
class HistoryGrid final : public QTableWidget {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> kColumnWidths{79, 77, 94, 64};

    HistoryGrid(HistoryView& view, Dialogs& dialogs, QWidget* parent = nullptr);
    ~HistoryGrid() override;

    // Draws the view's table.
    void Reload();
    // The label that renders a data cell (row 0 is the first line below the heading).
    QLabel* CellLabel(int row, int column) const;

private:
    void LinkClicked(const QString& target);

    HistoryView& m_view;
    Subscription m_viewWatch;
    Dialogs& m_dialogs;
};

} // namespace halvora::ui
