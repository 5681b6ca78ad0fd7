// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_monitor.h"

#include "core/dialogs.h"
#include "intake/import.h"
#include "ui/html_tree_view.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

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

QLCDNumber* MakeLed(const QString& name, QWidget* parent)
{
    auto* led = new QLCDNumber(5, parent);
    led->setObjectName(name);
    led->setSegmentStyle(QLCDNumber::Flat);
    led->setFixedHeight(26);
    return led;
}

} // namespace

TImportProjects::TImportProjects(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TImportProjects"));
    setWindowTitle(QStringLiteral("Import Monitor"));
    setModal(false);
    resize(620, 520);

    m_tree = new HtmlTreeView(this);
    m_tree->setObjectName(QStringLiteral("ParamTreeview1"));
    m_tree->setHeaderHidden(true);

    m_statusBox = new QGroupBox(QStringLiteral("Import Status"), this);
    m_statusBox->setObjectName(QStringLiteral("GroupBox1"));
    m_memo = new QPlainTextEdit(m_statusBox);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumBlockCount(static_cast<int>(SiteImport::kLogLines));
    auto* statusLayout = new QVBoxLayout(m_statusBox);
    statusLayout->addWidget(m_memo);

    auto* label1 = new QLabel(QStringLiteral("Url's Found"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_found = MakeLed(QStringLiteral("CLED2"), this);
    auto* label2 = new QLabel(QStringLiteral("Url's Spidered"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_spidered = MakeLed(QStringLiteral("CLED3"), this);

    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("Button1"));
    m_stop->setEnabled(false);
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
    if (m_workspace)
        m_workspace->SetImportStarter(nullptr);
    m_tree->SetTree(nullptr);
    m_import.reset();
    m_client.reset();
}

void TImportProjects::Attach(Workspace& workspace, Dialogs& errors)
{
    ClientHolder client = workspace.NewHttpClient();
    if (!client)
        return;
    HttpClient& held = *client;
    Attach(workspace, held, errors);
    m_client = std::move(client);
}

void TImportProjects::Attach(Workspace& workspace, HttpClient& client, Dialogs& errors)
{
    m_tree->SetTree(nullptr);
    m_import.reset();
    m_client.reset();
    m_workspace = &workspace;
    m_errors = &errors;
    m_import = std::make_unique<SiteImport>(workspace, client);
    m_import->SetChangedHandler([this] { Redraw(); });
    m_import->SetErrorHandler([this](const std::string& message) { m_errors->ShowError(message); });
    m_tree->SetTree(&m_import->Tree());
    Redraw();
}

void TImportProjects::ShowAndStart(const ImportRequest& request)
{
    show();
    raise();
    if (m_import)
        m_import->Start(request);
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
    if (m_memo->toPlainText() != text) {
        m_memo->setPlainText(text);
        m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
    }
    m_found->display(m_import->FoundCount());
    m_spidered->display(m_import->SpideredCount());
    m_stop->setEnabled(m_import->StopEnabled());
}

void WireSiteImport(TImportProjects& monitor, Workspace& workspace, Dialogs& errors)
{
    monitor.Attach(workspace, errors);
    workspace.SetImportStarter([&monitor](const ImportRequest& request) { monitor.ShowAndStart(request); });
}

} // namespace halvora::ui
