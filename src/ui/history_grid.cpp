// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_grid.h"

#include "core/dialogs.h"
#include "submit/history.h"
#include "ui/text_codec.h"

#include <QHeaderView>
#include <QLabel>

namespace halvora::ui {

// Shows a history table as a grid of labels, so that each cell's HTML is rendered and its links
// can be clicked. The grid keeps no copy of the table: the view's change signal and the
// constructor both call Reload, which reads the view again and rebuilds headings and cells. A
// clicked link travels from its label to LinkClicked and on to the desktop. The view and the
// dialogs are held by reference and must outlive the grid.
HistoryGrid::HistoryGrid(HistoryView& view, Dialogs& dialogs, QWidget* parent)
    : QTableWidget(parent), m_view(view), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("HistoryGrid"));
    setColumnCount(static_cast<int>(kColumnWidths.size()));
    for (int i = 0; i < columnCount(); ++i)
        setColumnWidth(i, kColumnWidths[static_cast<std::size_t>(i)]);
    // The report column takes the room that is left, so that its link is never cut.
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    m_viewWatch = m_view.Changed().Connect([this] { Reload(); });
    Reload();
}

HistoryGrid::~HistoryGrid() = default;

void HistoryGrid::Reload()
{
    const HistoryTable& table = m_view.Table();
    clearContents();
    QStringList heading;
    for (int i = 0; i < columnCount(); ++i)
        heading << (static_cast<std::size_t>(i) < table.heading.size()
                        ? FromBytes(table.heading[static_cast<std::size_t>(i)])
                        : QString());
    setHorizontalHeaderLabels(heading);
    setRowCount(static_cast<int>(table.rows.size()));
    for (int row = 0; row < rowCount(); ++row) {
        // The column count is fixed, so a row of two cells gets two empty labels at its end, and a
        // fifth cell would not be shown.
        const std::vector<std::string>& cells = table.rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < columnCount(); ++column) {
            const std::size_t at = static_cast<std::size_t>(column);
            auto* label = new QLabel(at < cells.size() ? FromBytes(cells[at]) : QString());
            label->setTextFormat(Qt::RichText);
            label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            // With this on, the label would open links itself and linkActivated would not be
            // emitted, so LinkClicked would not run.
            label->setOpenExternalLinks(false);
            label->setContentsMargins(2, 0, 2, 0);
            connect(label, &QLabel::linkActivated, this, &HistoryGrid::LinkClicked);
            // The grid takes ownership of the label here, which is why it is made without a
            // parent.
            setCellWidget(row, column, label);
        }
    }
}

// Gives null for a position outside the grid, as no widget is set there.
QLabel* HistoryGrid::CellLabel(int row, int column) const
{
    return qobject_cast<QLabel*>(cellWidget(row, column));
}

void HistoryGrid::LinkClicked(const QString& target)
{
    m_dialogs.OpenWithDesktop(ToBytes(target));
}

} // namespace halvora::ui
