// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/signal.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLCDNumber;
class QPlainTextEdit;
class QPushButton;

namespace halvora {
class SiteImport;
} // namespace halvora

namespace halvora::ui {

class HtmlTreeView;

// The window "Import Monitor": the site import's entries, its log and counters, Stop and Close.
// Created at start-up; stays above the main window without blocking it, and shows itself when an
// import starts. Closing only hides it: an import in progress goes on.
class TImportProjects final : public QDialog {
    Q_OBJECT
public:
    explicit TImportProjects(QWidget* parent = nullptr);
    ~TImportProjects() override;

    // Shows and commands `import` (null: nothing), which must outlive the monitor or be detached
    // with Attach(nullptr).
    void Attach(SiteImport* import);
    SiteImport* Import() const { return m_import; }

private Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void ParamTreeview1ParamClick(halvora::HtmlTree::NodeId node, const QString& target);

private:
    void Redraw();

    SiteImport* m_import = nullptr;
    Subscription m_changed;
    Subscription m_started;

    HtmlTreeView* m_tree = nullptr;
    QGroupBox* m_statusBox = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLCDNumber* m_found = nullptr;
    QLCDNumber* m_spidered = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace halvora::ui
