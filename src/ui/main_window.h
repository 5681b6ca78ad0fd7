// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signal.h"
#include "workspace/navigation.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <map>

class QAction;
class QLCDNumber;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QStackedWidget;
class QToolBox;

namespace halvora {
class Workspace;
}

namespace halvora::ui {

class TabPanel;
class TDialog97;
class QtDialogs;

// The main window: the tab strip, the left panel with the domain and project lists, and the page
// set with its captioned panel stacks. Commands are routed by the navigation table; actions that
// belong to other parts of the program are registered by the composition root.
class TForm1 final : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Workspace& workspace, TDialog97& dialog, QtDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up steps that fill the window; an error stops the remaining steps and is shown.
    // Extra steps run in order after the built-in ones (other parts of the program add theirs).
    void FormCreate();
    void AddCreateStep(std::function<void()> step) { m_createSteps.push_back(std::move(step)); }
    // Steps run every time the window is shown, after the built-in ones.
    void AddShowStep(std::function<void()> step) { m_showSteps.push_back(std::move(step)); }

    // Raises a command by its control name (menu item, tab or popup item).
    void Command(const QString& control);
    void RegisterAction(Action action, std::function<void()> handler);

    // The container of a panel of a page's panel stack (or of a page without a stack: panel -1),
    // where the page's own widgets go.
    QWidget* PanelArea(Page page, int panel = -1, int subPanel = -1) const;
    QToolBox* PanelStack(Page page) const;
    Page CurrentPage() const;
    QWidget* PageWidget(Page page) const;
    bool LeftPanelVisible() const;
    TabPanel* TabWidget(Tab tab) const { return m_tabs[static_cast<std::size_t>(tab)]; }
    QAction* MenuAction(const QString& name) const;

    // Refreshes the lists and counts from the workspace.
    void RefreshLists();

    bool SessionEnding() const { return m_sessionEnding; }
    void SetSessionEnding(bool ending) { m_sessionEnding = ending; }
    // Whether closing hides the window to the tray (the scheduler runs).
    void SetTrayEnabledQuery(std::function<bool()> query) { m_trayEnabled = std::move(query); }
    // How such a close puts the window away (hidden when unset; minimised where there is no tray).
    void SetPutAway(std::function<void()> putAway) { m_putAway = std::move(putAway); }

    // The window's caption pass over the message table (every other window sets its own).
    void ApplyCaptions();
    // A caption that the pass leaves alone while the predicate holds (the scheduler's status line).
    void HoldCaption(const QString& control, std::function<bool()> hold);

    // The window's size, place and state as saved by the window system (base64; empty or damaged:
    // the default size), and the hook that keeps them when the window closes.
    void RestoreWindowState(const std::string& geometry, const std::string& state);
    void SetWindowStateSaver(std::function<void(const std::string& geometry, const std::string& state)> saver)
    {
        m_saveWindowState = std::move(saver);
    }

    // Selects a tab: pictures and link colours. Throws PlatformError when a picture is missing.
    void SelectTab(Tab tab);

Q_SIGNALS:
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildTabStrip(QWidget* parent);
    void BuildLeftPanel(QWidget* parent);
    void BuildPages(QWidget* parent);
    QToolBox* AddPanelStack(QWidget* page, const char* name, const QStringList& captions);
    QAction* AddItem(QMenu* menu, const char* name, const QString& text);
    void GoTo(const Route& route);
    void ShowTabLooks(const std::array<TabLook, kTabCount>& looks);
    void FormShow();
    void SaveWindowState();
    void LoadSplash();

    Workspace& m_workspace;
    TDialog97& m_dialog;
    QtDialogs& m_dialogs;

    std::array<TabPanel*, kTabCount> m_tabs{};
    QWidget* m_panel3 = nullptr;
    QListWidget* m_domainList = nullptr;
    QListWidget* m_sesList = nullptr;
    QLCDNumber* m_domainCount = nullptr;
    QLCDNumber* m_projectCount = nullptr;
    QStackedWidget* m_notebook = nullptr;
    std::array<QWidget*, kPageCount> m_pages{};
    std::array<QToolBox*, kPageCount> m_stacks{};
    QToolBox* m_doorwayBuilder = nullptr;
    QLabel* m_splash = nullptr;
    std::map<QString, QAction*> m_actions;
    std::map<Action, std::function<void()>> m_handlers;
    std::vector<std::function<void()>> m_createSteps;
    std::vector<std::function<void()>> m_showSteps;
    std::function<bool()> m_trayEnabled;
    std::function<void()> m_putAway;
    std::function<void(const std::string&, const std::string&)> m_saveWindowState;
    std::map<QString, std::function<bool()>> m_heldCaptions;
    bool m_sessionEnding = false;
    bool m_refreshing = false;
    Subscription m_listsWatch;
};

} // namespace halvora::ui
