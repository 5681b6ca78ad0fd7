// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_page.h"

#include "core/message_keys.h"
#include "core/messages.h"
#include "submit/submission.h"
#include "ui/html_tree_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"
#include "update/updater.h"
#include "workspace/workspace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Builds the panel with the updater's two dates and its status tree, and passes a press of the
// button on to the updater. The page keeps no update state of its own: the dates are read at
// construction and again on each Changed() signal, and the view is given the updater's own tree.
// The updater must therefore outlive the page. InstallUpdatePage creates the page and ties it to
// the submission run.
QString Text(std::string_view key)
{
    return FromBytes(MessageText(key));
}

QLineEdit* MakeDateItem(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMaximumWidth(160);
    return edit;
}

} // namespace

UpdatePage::UpdatePage(Updater& updater, QWidget* parent) : QWidget(parent), m_updater(updater)
{
    setObjectName(QStringLiteral("UpdatePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    auto* bar = new QGroupBox(this);
    bar->setObjectName(QStringLiteral("UpdateBar"));
    auto* items = new QFormLayout(bar);
    m_databasesDate = MakeDateItem("UpdateBarDatabases", bar);
    m_softwareDate = MakeDateItem("UpdateBarSoftware", bar);
    items->addRow(Text(msg::kDatabasesUpdatesItem), m_databasesDate);
    items->addRow(Text(msg::kSoftwareUpdatesItem), m_softwareDate);
    top->addWidget(bar);
    m_update = new QPushButton(Text(msg::kUpdateButton), this);
    m_update->setObjectName(QStringLiteral("dbupdate"));
    top->addWidget(m_update, 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);
    // Asked once, while the page is built: the note does not appear or go away later.
    if (m_updater.SoftwareFromPackageManager()) {
        auto* note = new QLabel(Text(msg::kUpdatesByPackageManager), this);
        note->setObjectName(QStringLiteral("UpdatePackageNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    auto* group = new QGroupBox(Text(msg::kUpdateStatusGroup), this);
    group->setObjectName(QStringLiteral("UpdateStatusGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    m_view = new HtmlTreeView(group);
    m_view->setObjectName(QStringLiteral("UpdateView"));
    m_view->SetTree(&m_updater.UpdateView());
    groupLayout->addWidget(m_view);
    // Stretch 1 gives the status group the spare height; the row with the dates and the button
    // keeps its natural size.
    layout->addWidget(group, 1);

    connect(m_update, &QPushButton::clicked, this, &UpdatePage::dbupdateClick);
    m_changed = m_updater.Changed().Connect([this] { ShowDates(); });
    ShowDates();
}

UpdatePage::~UpdatePage()
{
    // The view is a child widget, deleted by the QWidget destructor after this body has run.
    // Taking the tree away now means the view no longer refers to the updater during that later
    // teardown.
    m_view->SetTree(nullptr);
}

void UpdatePage::dbupdateClick()
{
    m_updater.dbupdateClick();
}

void UpdatePage::ShowDates()
{
    m_databasesDate->setText(FromBytes(m_updater.DatabasesDate()));
    m_softwareDate->setText(FromBytes(m_updater.SoftwareDate()));
}

UpdatePage* InstallUpdatePage(TForm1& form, Workspace& workspace)
{
    Updater* updater = workspace.Updater();
    if (!updater)
        return nullptr;
    // Panels are counted from 0 here, so 2 is the third panel of the page.
    QWidget* area = form.PanelArea(Page::Database, 2);
    auto* page = new UpdatePage(*updater, area);
    area->layout()->addWidget(page);
    // The submission start's update question: "Yes" opens this panel and presses "Update".
    if (SubmissionService* submission = workspace.Submission()) {
        // The handler holds a reference to the form and a plain pointer to the page, so both must
        // still exist whenever the run calls it.
        submission->Run().SetDatabaseUpdateHandler([&form, page] {
            form.Command(QStringLiteral("DatabaseUpdater1"));
            page->dbupdateClick();
        });
    }
    return page;
}

} // namespace halvora::ui
