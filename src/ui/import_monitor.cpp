// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_monitor.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "intake/import.h"
#include "ui/html_tree_view.h"
#include "ui/led_display.h"
#include "ui/text_codec.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Builds the import window and keeps it in step with one SiteImport. Attach subscribes to the
// import's signals and hands its tree to the view; a Changed signal then runs Redraw, which copies
// the log, the counters and the state of Stop into the widgets. Clicks go the other way: the slots
// pass Stop and link clicks on to the attached import and do nothing while none is attached.
QLCDNumber* MakeLed(const QString& name, QWidget* parent)
{
    QLCDNumber* led = MakeLedDisplay(name, 5, parent);
    led->setFixedHeight(26);
    return led;
}

} // namespace

TImportProjects::TImportProjects(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImportProjects"));
    setWindowTitle(FromBytes(MessageText(msg::kImportMonitorTitle)));
    setModal(false);
    resize(620, 520);

    m_tree = new HtmlTreeView(this);
    m_tree->setObjectName(QStringLiteral("ParamTreeview1"));
    m_tree->setHeaderHidden(true);

    m_statusBox = new QGroupBox(FromBytes(MessageText(msg::kImportStatus)), this);
    m_statusBox->setObjectName(QStringLiteral("GroupBox1"));
    m_memo = new QPlainTextEdit(m_statusBox);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    // The memo drops its oldest lines beyond this number. A log of at most kLogLines lines fits
    // whole, so the comparison in Redraw can find it unchanged.
    m_memo->setMaximumBlockCount(static_cast<int>(SiteImport::kLogLines));
    auto* statusLayout = new QVBoxLayout(m_statusBox);
    statusLayout->addWidget(m_memo);

    auto* label1 = new QLabel(FromBytes(MessageText(msg::kUrlsFound)), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_found = MakeLed(QStringLiteral("CLED2"), this);
    auto* label2 = new QLabel(FromBytes(MessageText(msg::kUrlsSpidered)), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_spidered = MakeLed(QStringLiteral("CLED3"), this);

    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("Button1"));
    // Off until Redraw has an import to ask whether it can be stopped.
    m_stop->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter would press one of them; this is
    // switched off here and for Close.
    m_stop->setAutoDefault(false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Button2"));
    m_close->setAutoDefault(false);

    auto* side = new QVBoxLayout;
    side->addWidget(label1);
    side->addWidget(m_found);
    side->addWidget(label2);
    side->addWidget(m_spidered);
    side->addStretch(1);
    side->addWidget(m_stop);
    side->addWidget(m_close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_statusBox, 1);
    bottom->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 3);
    layout->addLayout(bottom, 2);

    connect(m_stop, &QPushButton::clicked, this, &TImportProjects::Button1Click);
    connect(m_close, &QPushButton::clicked, this, &TImportProjects::Button2Click);
    connect(m_tree, &HtmlTreeView::linkClicked, this, &TImportProjects::ParamTreeview1ParamClick);
}

TImportProjects::~TImportProjects()
{
    // Detaches while the widgets still exist, since Attach uses the tree view.
    Attach(nullptr);
}

void TImportProjects::Attach(SiteImport* import)
{
    // The old subscriptions go before m_import changes, so that signals of the former import no
    // longer drive this window.
    m_changed.Reset();
    m_started.Reset();
    m_tree->SetTree(nullptr);
    m_import = import;
    if (m_import) {
        m_changed = m_import->Changed().Connect([this] { Redraw(); });
        m_started = m_import->Started().Connect([this] {
            show();
            raise();
        });
        m_tree->SetTree(&m_import->Tree());
    }
    // Fills the widgets from the import's present state rather than waiting for its first Changed.
    Redraw();
}

void TImportProjects::Button1Click()
{
    if (m_import)
        m_import->Button1Click();
}

void TImportProjects::Button2Click()
{
    hide();
}

void TImportProjects::ParamTreeview1ParamClick(HtmlTree::NodeId node, const QString& target)
{
    if (m_import)
        m_import->ParamTreeview1ParamClick(node, ToBytes(target));
}

void TImportProjects::Redraw()
{
    if (!m_import)
        return;
    QStringList lines;
    for (const std::string& line : m_import->Log())
        lines << FromBytes(line);
    const QString text = lines.join(QLatin1Char('\n'));
    // Setting the text resets the scroll position. When just the counters moved, the memo is left
    // alone and the reader keeps their place.
    if (m_memo->toPlainText() != text) {
        m_memo->setPlainText(text);
        m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
    }
    m_found->display(m_import->FoundCount());
    m_spidered->display(m_import->SpideredCount());
    m_stop->setEnabled(m_import->StopEnabled());
}

} // namespace halvora::ui
