// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/manual_engines_view.h"

#include "core/dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace halvora {

namespace {

// Fills a table with one label per cell and routes link clicks out of it. The constructor builds
// an empty grid, Load replaces its contents from a list, and each label's linkActivated signal
// leads to OpenLink, which filters the target before passing it on. Text reaches the labels
// through FromBytes, which tries UTF-8 first and rereads the whole string as Latin-1 if any part
// is invalid, so the lone byte E9 becomes "é".
QString FromBytes(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being kept for a next call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

} // namespace

ManualEnginesView::ManualEnginesView(Dialogs* dialogs, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs), m_grid(new QTableWidget(0, ManualEngineList::kColumns, this))
{
    m_grid->setObjectName(QStringLiteral("ManualEngines"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void ManualEnginesView::Load(const ManualEngineList& list)
{
    m_grid->clearContents();
    m_grid->setRowCount(static_cast<int>(list.rows.size()));
    QStringList captions;
    // Header captions are shown as plain text, so markup is stripped here: "<b>Name</b>" gives
    // "Name".
    for (const std::string& cell : list.heading)
        captions << QTextDocumentFragment::fromHtml(FromBytes(cell)).toPlainText();
    m_grid->setHorizontalHeaderLabels(captions);
    for (std::size_t row = 0; row < list.rows.size(); ++row) {
        for (std::size_t column = 0; column < ManualEngineList::kColumns; ++column) {
            auto* cell = new QLabel(FromBytes(list.rows[row][column]));
            cell->setTextFormat(Qt::RichText);
            cell->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            // This has to stay off: a label that opens links itself does not emit linkActivated,
            // and OpenLink's filter would be bypassed.
            cell->setOpenExternalLinks(false);
            cell->setWordWrap(true);
            cell->setMargin(3);
            connect(cell, &QLabel::linkActivated, this, &ManualEnginesView::OpenLink);
            m_grid->setCellWidget(static_cast<int>(row), static_cast<int>(column), cell);
        }
    }
    m_grid->resizeColumnsToContents();
    m_grid->resizeRowsToContents();
    m_lineCount = static_cast<int>(list.LineCount());
}

void ManualEnginesView::OpenLink(const QString& target)
{
    const std::string bytes = target.toUtf8().toStdString();
    // The test comes before both outcomes, so a refused link is neither opened nor signalled.
    if (!IsWebLink(bytes))
        return;
    if (m_dialogs)
        m_dialogs->OpenWithDesktop(bytes);
    Q_EMIT LinkOpened(target);
}

} // namespace halvora
