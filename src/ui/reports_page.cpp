// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/reports_page.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {
// Builds the report options form and ties it to the workspace's Reports object, which holds the
// options. A user's edit gathers the widgets' values into a new ReportOptions and hands it over
// whole; LoadItems goes the other way, with m_loading set so that its own writes do not count as
// edits. Save and Preview pass no values, so they rely on edits having been handed over already.
// Whether Save is enabled is asked of Reports again after a load, an edit or a save.
QSpinBox* MakeSpin(const char* name, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(ReportOptions::kMinValue, ReportOptions::kMaxValue);
    spin->setMaximumWidth(80);
    return spin;
}
} // namespace

ReportsPage::ReportsPage(Workspace& workspace, QWidget* parent) : QWidget(parent), m_workspace(workspace)
{
    setObjectName(QStringLiteral("ReportsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* inspector = new QGroupBox(tr("Report Options"), this);
    inspector->setObjectName(QStringLiteral("InspectorBar3"));
    auto* items = new QFormLayout(inspector);
    m_border = MakeSpin("ReportBorder", inspector);
    m_bands = new QCheckBox(inspector);
    m_bands->setObjectName(QStringLiteral("ReportBands"));
    m_cellpadding = MakeSpin("ReportCellpadding", inspector);
    m_cellspacing = MakeSpin("ReportCellspacing", inspector);
    auto* templateRow = new QWidget(inspector);
    auto* templateLayout = new QHBoxLayout(templateRow);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_templateFile = new QLineEdit(templateRow);
    m_templateFile->setObjectName(QStringLiteral("ReportTemplateFile"));
    m_browse = new QToolButton(templateRow);
    m_browse->setObjectName(QStringLiteral("ReportTemplateBrowse"));
    m_browse->setText(QStringLiteral("..."));
    templateLayout->addWidget(m_templateFile, 1);
    templateLayout->addWidget(m_browse);
    items->addRow(QStringLiteral("Border"), m_border);
    items->addRow(QStringLiteral("Bands"), m_bands);
    items->addRow(QStringLiteral("Cellpadding"), m_cellpadding);
    items->addRow(QStringLiteral("Cellspacing"), m_cellspacing);
    items->addRow(QStringLiteral("Template File"), templateRow);
    layout->addWidget(inspector);

    auto* buttons = new QHBoxLayout;
    m_preview = new QPushButton(QStringLiteral("Preview"), this);
    m_preview->setObjectName(QStringLiteral("ReportPre"));
    m_save = new QPushButton(QStringLiteral("Save  Properties"), this);
    m_save->setObjectName(QStringLiteral("SaveRep"));
    buttons->addWidget(m_preview);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // valueChanged and toggled also fire when the program sets a value, so the LoadItems call
    // below depends on m_loading to hold them off. textEdited, used for the template file, fires
    // for typing only.
    for (QSpinBox* spin : {m_border, m_cellpadding, m_cellspacing})
        connect(spin, &QSpinBox::valueChanged, this, &ReportsPage::InspectorBar3EditSpinChange);
    connect(m_bands, &QCheckBox::toggled, this, &ReportsPage::InspectorBar3EditUpdate);
    connect(m_templateFile, &QLineEdit::textEdited, this, &ReportsPage::InspectorBar3EditUpdate);
    connect(m_browse, &QToolButton::clicked, this, &ReportsPage::InspectorBar3EditBtnClick);
    connect(m_save, &QPushButton::clicked, this, &ReportsPage::SaveRepClick);
    connect(m_preview, &QPushButton::clicked, this, &ReportsPage::ReportPreClick);

    LoadItems();
}

void ReportsPage::LoadItems()
{
    // Without the flag, the first setValue would send a mix of new and old values to Edit. With
    // border 2 and cellpadding 5 to load over widgets showing 1 and 1, it would hand over border 2
    // with cellpadding 1.
    m_loading = true;
    const ReportOptions& options = m_workspace.Reports().Options();
    // setValue clamps to the spin box's range: a stored value outside it shows as the nearest
    // bound, and the next edit hands over that bound.
    m_border->setValue(options.border);
    m_bands->setChecked(options.bands);
    m_cellpadding->setValue(options.cellpadding);
    m_cellspacing->setValue(options.cellspacing);
    m_templateFile->setText(FromBytes(options.templateFile));
    m_loading = false;
    ShowSaveState();
}

// Starts from a default ReportOptions, so a field not copied here would reach Edit with its
// default. A new option needs a line both here and in LoadItems.
ReportOptions ReportsPage::ItemValues() const
{
    ReportOptions options;
    options.border = m_border->value();
    options.bands = m_bands->isChecked();
    options.cellpadding = m_cellpadding->value();
    options.cellspacing = m_cellspacing->value();
    options.templateFile = ToBytes(m_templateFile->text());
    return options;
}

void ReportsPage::ItemEdited()
{
    if (m_loading)
        return;
    m_workspace.Reports().Edit(ItemValues());
    // Comes after Edit, since the answer depends on what Reports now holds.
    ShowSaveState();
}

void ReportsPage::ShowSaveState()
{
    m_save->setEnabled(m_workspace.Reports().SaveEnabled());
}

// Qt lets a slot take fewer arguments than its signal; the new number is dropped here and read
// back from the widget by ItemValues.
void ReportsPage::InspectorBar3EditSpinChange()
{
    ItemEdited();
}

void ReportsPage::InspectorBar3EditUpdate()
{
    ItemEdited();
}

void ReportsPage::InspectorBar3EditBtnClick()
{
    // The choice is made inside Reports, so the widgets are read back from it; on false they stay
    // as they are.
    if (m_workspace.Reports().ChooseTemplate())
        LoadItems();
}

void ReportsPage::SaveRepClick()
{
    // Qt does not support exceptions leaving a slot, so a PlatformError ends here as an error box.
    // The button is refreshed after a failure too, to show the state Reports was left in.
    try {
        m_workspace.Reports().Save();
    } catch (const PlatformError& error) {
        m_workspace.Dialogs().ShowError(error.what());
    }
    ShowSaveState();
}

void ReportsPage::ReportPreClick()
{
    // A failed preview is reported in the same way, but the Save button is not refreshed.
    try {
        m_workspace.Reports().Preview();
    } catch (const PlatformError& error) {
        m_workspace.Dialogs().ShowError(error.what());
    }
}

} // namespace halvora::ui
