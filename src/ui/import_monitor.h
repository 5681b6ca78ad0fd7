// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/http_client.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLCDNumber;
class QPlainTextEdit;
class QPushButton;

namespace halvora {
class Dialogs;
class SiteImport;
class Workspace;
struct ImportRequest;
} // namespace halvora

namespace halvora::ui {

class HtmlTreeView;

// The window "Import Monitor": the site import's entries, its log and counters, Stop and Close.
// Created at start-up; stays above the main window without blocking it. Closing only hides it: an
// import in progress goes on.
class TImportProjects : public QDialog {
    Q_OBJECT
public:
    explicit TImportProjects(QWidget* parent = nullptr);
    ~TImportProjects() override;

    // Gives the monitor its import, over a client of the workspace; unexpected failures go to
    // `errors` (the default error handler).
    void Attach(Workspace& workspace, Dialogs& errors);
    // The same over a given client, which must outlive the monitor.
    void Attach(Workspace& workspace, HttpClient& client, Dialogs& errors);
    SiteImport* Import() const { return m_import.get(); }

    // The wizards' hand-over: shows the window, enables Stop and starts the import.
    void ShowAndStart(const ImportRequest& request);

private Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void ParamTreeview1ParamClick(halvora::HtmlTree::NodeId node, const QString& target);

private:
    void Redraw();

    using ClientHolder = std::unique_ptr<HttpClient, std::function<void(HttpClient*)>>;
    ClientHolder m_client;
    std::unique_ptr<SiteImport> m_import;
    Workspace* m_workspace = nullptr;
    Dialogs* m_errors = nullptr;

    HtmlTreeView* m_tree = nullptr;
    QGroupBox* m_statusBox = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLCDNumber* m_found = nullptr;
    QLCDNumber* m_spidered = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};

// Wires the site import into the program: the monitor gets its import, and the wizards' hand-over
// (Workspace::StartImport) shows the monitor and starts it.
void WireSiteImport(TImportProjects& monitor, Workspace& workspace, Dialogs& errors);

} // namespace halvora::ui
