// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/indexnow_panel.h"

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/message_keys.h"
#include "core/messages.h"
#include "indexnow/indexnow_service.h"
#include "store/indexnow_key.h"
#include "ui/text_codec.h"
#include "workspace/workspace.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halvora::ui {

namespace {

// Puts the IndexNow group on the given panel and turns its buttons, and the submit command, into
// calls on the workspace's IndexNowService. Checking and submitting answer in two stages: the call
// itself returns a problem text, shown at once if not empty, and the outcome comes later through
// KeyFileChecked or Submitted, whose handlers show a dialog. ShowKey and UpdateEnabled read the
// workspace afresh after list events and commands, so the panel keeps no selection of its own.
QString Text(std::string_view key)
{
    return FromBytes(MessageText(key));
}

} // namespace

// The panel and its group are both children of `area`, so Qt deletes them with it. The workspace
// and the dialogs are held by reference and must outlive the panel.
IndexNowPanel::IndexNowPanel(Workspace& workspace, Dialogs& dialogs, QWidget* area)
    : QObject(area), m_workspace(workspace), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("IndexNowPanel"));
    m_group = new QGroupBox(Text(msg::kIndexNowGroup), area);
    m_group->setObjectName(QStringLiteral("IndexNowGroup"));
    auto* column = new QVBoxLayout(m_group);
    auto* hint = new QLabel(Text(msg::kIndexNowHint), m_group);
    hint->setObjectName(QStringLiteral("IndexNowHint"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* keyRow = new QHBoxLayout;
    auto* caption = new QLabel(Text(msg::kIndexNowKeyLabel), m_group);
    caption->setObjectName(QStringLiteral("IndexNowKeyLabel"));
    m_key = new QLineEdit(m_group);
    m_key->setObjectName(QStringLiteral("IndexNowKey"));
    m_key->setReadOnly(true);
    m_key->setPlaceholderText(Text(msg::kIndexNowNoKeyYet));
    keyRow->addWidget(caption);
    keyRow->addWidget(m_key, 1);
    column->addLayout(keyRow);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(Text(msg::kIndexNowSaveKeyFile), m_group);
    m_save->setObjectName(QStringLiteral("IndexNowSaveKeyFile"));
    m_check = new QPushButton(Text(msg::kIndexNowCheckKeyFile), m_group);
    m_check->setObjectName(QStringLiteral("IndexNowCheckKeyFile"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_check);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The cast is unchecked: `area` must already have a box layout.
    auto* layout = static_cast<QBoxLayout*>(area->layout());
    // Inserts before the last item, which is the closing stretch: with 3 items the group gets
    // index 2. An empty layout gives index 0.
    layout->insertWidget(layout->count() > 0 ? layout->count() - 1 : 0, m_group);

    connect(m_save, &QPushButton::clicked, this, &IndexNowPanel::SaveKeyFile);
    connect(m_check, &QPushButton::clicked, this, &IndexNowPanel::CheckKeyFile);
    // Reacts to all list events, not just Changed, because a new selection also changes the key
    // and the buttons.
    m_listsWatch = m_workspace.Lists().Events().Connect([this](ListEvent) {
        ShowKey();
        UpdateEnabled();
    });
    // Without a service there are no replies to follow, and UpdateEnabled keeps both buttons off.
    if (IndexNowService* indexNow = m_workspace.IndexNow()) {
        m_checked = indexNow->KeyFileChecked().Connect([this](const indexnow::KeyFileCheck& check) {
            // The buttons are updated before the dialog, which may hold this handler until the
            // user answers.
            UpdateEnabled();
            m_dialogs.Execute(check.message, check.ok ? DialogType::Information : DialogType::Warning, ButtonOk);
        });
        m_submitted = indexNow->Submitted().Connect([this](const IndexNowOutcome& outcome) {
            UpdateEnabled();
            m_dialogs.Execute(outcome.Summary(), outcome.accepted ? DialogType::Information : DialogType::Warning,
                              ButtonOk);
        });
    }
    ShowKey();
    UpdateEnabled();
}

IndexNowPanel::~IndexNowPanel() = default;

void IndexNowPanel::ShowKey()
{
    const std::string& domain = m_workspace.Lists().CurrentDomain();
    // Stays empty when no domain is selected, when none is stored and when reading fails; the
    // field then shows its placeholder.
    std::string key;
    if (!domain.empty()) {
        try {
            key = ReadIndexNowKey(m_workspace.Store(), domain).value_or(std::string());
        } catch (const PlatformError&) {
            // A stored text that is no key is told when the key is needed.
        }
    }
    m_key->setText(FromBytes(key));
}

void IndexNowPanel::UpdateEnabled()
{
    const IndexNowService* indexNow = m_workspace.IndexNow();
    const bool project = m_workspace.Lists().HasCurrentProject();
    m_save->setEnabled(indexNow && project);
    // The null test comes first, so Busy() is not reached without a service. Saving stays possible
    // during a request; checking does not.
    m_check->setEnabled(indexNow && project && !indexNow->Busy());
}

void IndexNowPanel::SaveKeyFile()
{
    IndexNowService* indexNow = m_workspace.IndexNow();
    // Tested again because this method is public and can be called without the button.
    if (!indexNow || !m_workspace.Lists().HasCurrentProject())
        return;
    indexNow->SaveKeyFile(m_workspace.Lists().CurrentDomain(), m_workspace.Lists().CurrentProject().url);
    // Reads the store again, so that a key stored by the call appears.
    ShowKey();
}

void IndexNowPanel::CheckKeyFile()
{
    IndexNowService* indexNow = m_workspace.IndexNow();
    if (!indexNow)
        return;
    // No current project and a project without an address both end as an empty url and get the
    // same warning below.
    const std::string url = m_workspace.Lists().HasCurrentProject() ? m_workspace.Lists().CurrentProject().url : "";
    if (url.empty()) {
        m_dialogs.Execute(MessageText(msg::kIndexNowNoProject), DialogType::Warning, ButtonOk);
        return;
    }
    if (const std::string problem = indexNow->CheckKeyFile(m_workspace.Lists().CurrentDomain(), url);
        !problem.empty()) {
        m_dialogs.Execute(problem, DialogType::Warning, ButtonOk);
        return;
    }
    ShowKey();
    UpdateEnabled();
}

void IndexNowPanel::SubmitCheckedProjects()
{
    IndexNowService* indexNow = m_workspace.IndexNow();
    const std::string& domain = m_workspace.Lists().CurrentDomain();
    if (!indexNow)
        return;
    if (domain.empty()) {
        m_dialogs.Execute(MessageText(msg::kIndexNowNoProject), DialogType::Warning, ButtonOk);
        return;
    }
    // An empty text means there is nothing to report yet; the Submitted handler tells the outcome.
    if (const std::string problem = indexNow->Submit(domain, m_workspace.Lists().CheckedProjects()); !problem.empty()) {
        m_dialogs.Execute(problem, DialogType::Warning, ButtonOk);
        return;
    }
    ShowKey();
    UpdateEnabled();
}

} // namespace halvora::ui
