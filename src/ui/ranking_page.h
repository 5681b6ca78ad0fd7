// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/html_tree.h"
#include "core/signal.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace halvora {
class RankingCheck;
class Workspace;
} // namespace halvora

namespace halvora::ui {

class HtmlTreeView;
class TForm1;

// The Ranking page: the URL to look for (`RankUrl`), the keyword phrase (`RankKey`, whose list the
// project editor fills), the depth "Check in Top" (`RankPage`), Start and Stop, the engine check
// list (`RankEngList`, with the popup "Select All" / "Deselect All") and the results tree
// (`RankView`). It shows and commands the workspace's ranking check.
class RankingPage final : public QWidget {
    Q_OBJECT
public:
    // `command` raises a menu command by its control name (the popup's items go through it).
    RankingPage(RankingCheck& check, std::function<void(const QString&)> command, QWidget* parent = nullptr);
    ~RankingPage() override;

public Q_SLOTS:
    void StartRankClick();
    void StopRankClick();
    void RankViewParamClick(halvora::HtmlTree::NodeId node, const QString& target);

private:
    void Redraw();
    void ShowEngines();
    void ShowKeywordList();
    void EngineItemChanged(QListWidgetItem* item);

    RankingCheck& m_check;
    std::function<void(const QString&)> m_command;
    Subscription m_changed;
    bool m_redrawing = false;

    QLineEdit* m_url = nullptr;
    QComboBox* m_keyword = nullptr;
    QComboBox* m_top = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_saveReport = nullptr;
    QListWidget* m_engines = nullptr;
    QMenu* m_popup = nullptr;
    HtmlTreeView* m_view = nullptr;
};

// Puts the Ranking page into the main window over the workspace's ranking check and registers the
// popup's "Select All" and "Deselect All". Returns the page (null when the workspace has no check).
RankingPage* InstallRankingPage(TForm1& form, Workspace& workspace);

} // namespace halvora::ui
